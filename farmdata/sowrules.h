#pragma once

#include <QString>

namespace farmdata {
class TSowData;
struct PackedEvent;
struct PackedSow;
} // namespace farmdata

// The walks over one packed sow that the sow-herd reports share: the header look-up, the
// current location, the services of a parity and the outcome of one service. Event numbers
// run from 1 to the record's event count; nothing outside them is ever read, whatever
// index a caller passes. The day counts are the herd rules' (farmdata/herdrules.h).
namespace farmdata::sowrules {

// The Rectype letters by record type index, 0 sow "S" to 7 "I".
inline constexpr char SowHeaderLetters[] = "SBLGEFRI";

// Puts the data module's header table on (letter, ear number cut to 12), ignoring letter
// case; LocatePackSowHeader also packs the header into `record`. False when not found, for
// an index outside the letters and when the header table is closed.
bool LocatePackSowHeader(TSowData &data, const QString &earNumber, int recordTypeIndex,
                         PackedSow &record);
bool LocateSowHeader(TSowData &data, const QString &earNumber, int recordTypeIndex);

// Pen, stall and house of the latest location event not followed by a state-changing
// event; empty texts otherwise.
void FindCurrentLocation(const PackedSow &record, QString &pen, QString &stall, QString &house);

// The first service (code 1) from event `fromIndex` on that lies more than 10 days after
// `afterDate`: its date and event number; date 0 and event count + 1 when none.
void FindNextService(const PackedSow &record, int fromIndex, double afterDate, double &serviceDate,
                     int &serviceIndex);

// Heats served in the parity of the last event (services within 10 days are one heat).
int CountParityServices(const PackedSow &record);

// Outcome kinds of a service.
namespace ServiceOutcome {
constexpr int Conceived = 0; // also: not conceived, found out at a later farrowing or service
constexpr int CheckedEmpty = 1;
constexpr int Aborted = 2;
constexpr int Returned = 3;
constexpr int Other = 4;
} // namespace ServiceOutcome

// The outcome of the service at event `serviceIndex` dated `serviceDate`: the date and
// kind of the event that decided it, the flags for a lost ear number (14) and a cull of
// kind 3, and the farrowing that followed (or an expected one: code 4 at service + 114
// when the sow went on to a later parity without a recorded farrowing).
void ClassifyServiceOutcome(const PackedSow &record, int serviceIndex, double serviceDate,
                            double &outcomeDate, int &outcome, bool &earLost, bool &culledKind3,
                            PackedEvent &farrowing);

} // namespace farmdata::sowrules
