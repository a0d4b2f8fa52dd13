#pragma once

#include "core/global.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "sowentry/herdimport.h"
#include "testsupport/testsupport.h"

#include <QString>

// A small installation for the importer tests: a program folder (the central site) with the
// reference tables and the unit list, and one farm folder. Herd number 4; its breeding units
// are "SOW1" (number 1) and "BOAR2" (number 2); "NURS3" is a nursery of the farm and "OTHER"
// a breeding unit of another farm.
namespace importfarm {

inline const QString Unit = QStringLiteral("SOW1");
constexpr int HerdNumber = 4;

struct Farm {
    testsupport::TempFolder dir;
    core::GlobalContext global;
    farmdata::SowContext sow;
    farmdata::HerdParams params{};

    Farm();
    QString file(const QString &name) const { return dir.file(name); }
    QString headerPath() const;
    QString eventPath() const;
    hervold::HerdImportRequest request(const hervold::HerdFileFormat &format,
                                       const QString &oldFile) const;
};

} // namespace importfarm
