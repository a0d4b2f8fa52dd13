#pragma once

#include "farmdata/herdrules.h"
#include "farmdata/sowrecords.h"

#include <QString>
#include <QStringList>

// What the gilt and sow selection aids (reports 8 and 9) both take from a dam's events:
// her averages over all her litters, and the boars of one heat. Every rounding here goes to
// the nearest whole number, halves to the even one.
namespace sowreports {

// A dam's sums over all her litters, with averages of piglet counts kept as ten times the
// average.
struct DamAverages {
    int IntervalSum = 0; // days between farrowings of consecutive parities
    int IntervalCount = 0;
    int BornAliveSum = 0;
    int FarrowCount = 0;
    int BornAliveAvg10 = 0;
    int WeanedSum = 0;
    int WeanCount = 0;
    int WeanedAvg10 = 0;
    int WeightSum = 0; // rounded adjusted 21-day litter weights
    int WeightCount = 0;
    int WeightAvg = 0;
};

// Takes a dam's events in order into her sums.
class DamAverager {
public:
    explicit DamAverager(bool weightsInPounds) : m_pounds(weightsInPounds) {}

    // A farrowing (4), fostering (5), piglet deaths (12) or weaning (6); other codes are
    // passed over.
    void Add(const farmdata::PackedEvent &event);
    // The averages from the sums.
    DamAverages Finish() const;

    bool HasFarrowing() const { return m_farrowed; }
    int LatestParity() const { return m_parity; }

private:
    bool m_pounds;
    DamAverages m_sums;
    bool m_farrowed = false;
    double m_date = 0;
    int m_parity = 0;
    int m_bornAlive = 0;
    int m_fostered = 0; // of the latest litter
    int m_deaths = 0;
};

// The boars of the latest heat of a run of services: a service more than 10 days after the
// noted one starts a new heat (the list is emptied); a boar joins with at most 8
// characters, when it has any, while fewer than four are listed and it is not listed yet.
class HeatBoars {
public:
    void Service(const farmdata::PackedEvent &service);
    void Clear() { m_boars.clear(); }
    double NotedDate() const { return m_noted; }
    bool IsEmpty() const { return m_boars.isEmpty(); }
    // The first boar, then each further one after two blanks while the text's length + 1 +
    // the boar's length stays within `limit`; cut to `limit` characters.
    QString Joined(int limit) const;

private:
    double m_noted = 0;
    QStringList m_boars;
};

// Whether a heat served on `serviceDate` begot a litter born on `farrowDate`.
using farmdata::herdrules::BegotLitter;

} // namespace sowreports
