/*
 * Answers questions about one animal's record: it finds the header row by record kind and ear
 * number, and reads the current place and the services of the latest parity from the packed
 * events. It also settles what became of a service. Each function reads a PackedSow whose events
 * are in date order, event 1 the oldest. FindNextService is the shared step: CountParityServices
 * calls it in a loop, each search starting from the service found before.
 */
#include "farmdata/sowrules.h"

#include "db/table.h"
#include "farmdata/herdrules.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowrecords.h"
#include "farmdata/sowsearch.h"

#include <cstring>

namespace farmdata::sowrules {

namespace {

using herdrules::GestationDays;
using herdrules::SameHeatDays;

int code(const PackedEvent &event)
{
    return static_cast<int>(event.EventNum);
}

} // namespace

bool LocateSowHeader(TSowData &data, const QString &earNumber, int recordTypeIndex)
{
    // An index outside SowHeaderLetters, ignoring its last element, or a closed header table gives
    // false without a search.
    if (recordTypeIndex < 0 || recordTypeIndex >= int(sizeof(SowHeaderLetters)) - 1)
        return false;
    db::Table &head = data.HeadTB();
    if (!head.isOpen())
        return false;
    const QString letter(QLatin1Char(SowHeaderLetters[recordTypeIndex]));
    // The search matches the kind letter and only the first 12 characters of the ear number,
    // ignoring case.
    return head.locate(db::fieldList({SowHeaderFields::Rectype, SowHeaderFields::SowID}),
                       {letter, earNumber.left(12)}, db::LocateOption::CaseInsensitive);
}

bool LocatePackSowHeader(TSowData &data, const QString &earNumber, int recordTypeIndex,
                         PackedSow &record)
{
    if (!LocateSowHeader(data, earNumber, recordTypeIndex))
        return false;
    QString sowId;
    bool isBoar = false;
    // PackHeader is called only after a successful locate; the ear number and boar flag it returns
    // are dropped, and only the record is kept.
    data.PackHeader(sowId, isBoar, record);
    return true;
}

void FindCurrentLocation(const PackedSow &record, QString &pen, QString &stall, QString &house)
{
    // The three texts stay empty when no Location event is reached before one of the ending
    // events.
    pen.clear();
    stall.clear();
    house.clear();
    EventKinds ends{
        SowEventCode::Entry,         SowEventCode::Abortion,        SowEventCode::Farrowing,
        SowEventCode::Weaning,       SowEventCode::NurseChange,     SowEventCode::Culling,
        SowEventCode::BoarEntry,     SowEventCode::EarNumberLost,   SowEventCode::ParityStart,
        SowEventCode::HeatNotServed, SowEventCode::PseudoPregnancy, SowEventCode::OtherService};
    // While she is served or checked, a service or check does not move her; otherwise it
    // starts a new stay whose place is not known.
    switch (record.Status) {
    case SowStatus::Served:
    case SowStatus::Pregnant:
    case SowStatus::NotPregnant:
    case SowStatus::ServedInLactation:
        break;
    default:
        ends.add(SowEventCode::Service);
        ends.add(SowEventCode::PregnancyCheck);
        break;
    }
    // Walks from the newest event back. For a weaned sow whose last events are Location then
    // Service, the Service is met first and ends the search with empty texts. For a served sow the
    // Service is skipped and the place is read.
    for (int k = record.eventCount(); k >= 1; --k) {
        const PackedEvent &event = record.event(k);
        if (event.EventNum == SowEventCode::Location) {
            // Each 4-character text takes 5 bytes with its length prefix, so the texts lie at 0, 5
            // and 10.
            pen = event.textAt(0, 4);
            stall = event.textAt(5, 4);
            house = event.textAt(10, 4);
            return;
        }
        if (ends.contains(event.EventNum))
            return;
    }
}

void FindNextService(const PackedSow &record, int fromIndex, double afterDate, double &serviceDate,
                     int &serviceIndex)
{
    const int count = record.eventCount();
    // The search includes fromIndex itself; an index below 1 starts at event 1.
    for (int k = std::max(fromIndex, 1); k <= count; ++k) {
        const PackedEvent &event = record.event(k);
        if (event.EventNum == SowEventCode::Service &&
            herdrules::StartsNewHeat(afterDate, event.EventDate)) {
            serviceDate = event.EventDate;
            serviceIndex = k;
            return;
        }
    }
    serviceDate = 0;
    // Not finding a service is shown by date 0 and an index one past the last event.
    serviceIndex = count + 1;
}

int CountParityServices(const PackedSow &record)
{
    const int count = record.eventCount();
    if (count == 0)
        return 0;
    // Only the last event's parity is counted. The loop below moves first back to that parity's
    // earliest event.
    const int parity = record.event(count).Parity;
    int first = count;
    while (first > 1 && record.event(first - 1).Parity == parity)
        --first;
    int services = 0;
    int index = first;
    double date = 0;
    for (;;) {
        double found = 0;
        int at = 0;
        // Each search starts at the last service counted and compares against its date. A service
        // counts only when StartsNewHeat holds against the one before, so repeat services within
        // the same heat are not counted again.
        FindNextService(record, index, date, found, at);
        if (found == 0 || at > count)
            break;
        ++services;
        index = at;
        date = found;
    }
    return services;
}

void ClassifyServiceOutcome(const PackedSow &record, int serviceIndex, double serviceDate,
                            double &outcomeDate, int &outcome, bool &earLost, bool &culledKind3,
                            PackedEvent &farrowing)
{
    outcomeDate = 0;
    outcome = ServiceOutcome::Conceived;
    earLost = false;
    culledKind3 = false;
    // The defaults are kept when serviceIndex is not a valid event: Conceived, no date, no flags
    // and an all-zero farrowing.
    std::memset(&farrowing, 0, sizeof farrowing);
    const int count = record.eventCount();
    if (serviceIndex < 1 || serviceIndex > count)
        return;
    const int parity = record.event(serviceIndex).Parity;
    const double s = serviceDate;
    bool decided = false;
    bool farrowed = false;
    bool laterParity = false;
    // Only the first deciding event sets the outcome and its date. The scan goes on so that
    // farrowing holds the last farrowing seen. It stops after examining the first event of a
    // different parity.
    for (int k = serviceIndex + 1; k <= count; ++k) {
        const PackedEvent &event = record.event(k);
        laterParity = event.Parity != parity;
        if (event.EventNum == SowEventCode::Farrowing) {
            farrowing = event;
            farrowed = true;
        }
        if (!decided) {
            switch (code(event)) {
            case 3:
                decided = true;
                outcome = ServiceOutcome::Aborted;
                break;
            case 1:
                if (herdrules::StartsNewHeat(s, event.EventDate)) {
                    decided = true;
                    // The outcome depends on how many days after the service the new-heat service
                    // falls: fewer than 90 gives Conceived, 90 or more gives Returned.
                    outcome = event.EventDate - s < 90 ? ServiceOutcome::Conceived
                                                       : ServiceOutcome::Returned;
                }
                break;
            case 2:
                if (event.count() == 1) {
                    decided = true;
                    outcome = ServiceOutcome::CheckedEmpty;
                }
                break;
            case 18:
                decided = true;
                outcome = ServiceOutcome::Returned;
                break;
            case 14:
                decided = true;
                earLost = true;
                outcome = ServiceOutcome::Conceived;
                break;
            case 8:
                decided = true;
                // A culling whose first value is 3 only sets culledKind3; otherwise its second
                // value picks the outcome.
                if (event.int16At(0) == 3) {
                    culledKind3 = true;
                    outcome = ServiceOutcome::Conceived;
                } else {
                    switch (event.int16At(2)) {
                    case 2:
                        outcome = ServiceOutcome::Conceived;
                        break;
                    case 3:
                        outcome = ServiceOutcome::CheckedEmpty;
                        break;
                    case 4:
                        outcome = ServiceOutcome::Returned;
                        break;
                    case 5:
                        outcome = ServiceOutcome::Aborted;
                        break;
                    default:
                        outcome = ServiceOutcome::Other;
                        break;
                    }
                }
                break;
            default:
                break;
            }
            if (decided)
                outcomeDate = event.EventDate;
        }
        if (laterParity)
            break;
    }
    if (culledKind3 || decided)
        return;
    if (farrowed) {
        // A litter born more than 124 days after the service came from a later one.
        if (s + SameHeatDays < farrowing.EventDate - GestationDays) {
            // The service is dated from the farrowing, counting GestationDays back, and the
            // farrowing is cleared because it is not this service's litter.
            outcomeDate = farrowing.EventDate - GestationDays;
            outcome = ServiceOutcome::Conceived;
            std::memset(&farrowing, 0, sizeof farrowing);
        }
    } else if (laterParity) {
        // A new parity with no farrowing event after the service gets a farrowing made up for it,
        // dated GestationDays after the service.
        farrowing.EventNum = SowEventCode::Farrowing;
        farrowing.EventDate = s + GestationDays;
    }
}

} // namespace farmdata::sowrules
