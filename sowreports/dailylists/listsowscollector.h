#pragma once

#include "sowreports/dailylists/listsowsparams.h"

#include <QString>

#include <vector>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
class TSowData;
}

// The collection of the ear-number list (report 14): per kind of animal, the animals that
// pass the status filter in ear-number order, and how many records of the kind the unit
// has.
namespace sowreports {

struct ListedAnimal {
    QString SowID;
    double LastEvent = 0;
    double BirthDate = 0;
    QString Sire;
    QString Dam;
    QString Breed;
    QString Origin; // the text of the first event (the entry's origin)
    QString AltID;
};

struct AnimalList {
    bool boars = false;
    int records = 0; // of the kind in the unit; 0: the list is left out
    std::vector<ListedAnimal> animals;
};

struct ListSowsResult {
    std::vector<AnimalList> lists; // sows, then boars, as listed
    bool cancelled = false;
};

inline const QString ListSowsTitle = QStringLiteral("เรียกเบอร์พ่อแม่พันธุ์");

ListSowsResult CollectListSows(const ListSowsParams &params, farmdata::TSowData &data,
                               const core::GlobalContext &ctx, core::ProgressWindow *progress);

} // namespace sowreports
