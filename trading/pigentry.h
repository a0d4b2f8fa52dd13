#pragma once

#include "farmtables/farmrecords.h"

#include <QString>

#include <functional>

namespace core {
struct GlobalContext;
}
namespace db {
class Table;
}
namespace stock {
class TCostData;
} // namespace stock
namespace trading {
class TTradeData;
}

// The writes of the pig price, transfer, pig count, in/out, move and test screens without
// their widgets. Each save appends one row and each delete removes one, under the table's
// write lock, after reading again what the change depends on: a refusal is told in Thai
// and leaves every table as it was. The trading data module must have the screen's set open.
namespace trading {

// Appends one row: under the lock `refusal` reads again what the row depends on and gives
// the message to refuse with (empty: go on), then `add` appends through the record layer
// (its key, or -1).
// The new key, or -1 when refused (told) or not written.
int AppendUnderLock(TTradeData &data, db::Table &table, const std::function<QString()> &refusal,
                    const std::function<int()> &add);
// Deletes the row `key` of `table`: under the lock the row is found again, `read` copies it
// into the caller's record (its key, or -1) and `remove` deletes it. False, told, when another
// workstation deleted it meanwhile or the lock could not be had.
bool DeleteUnderLock(const core::GlobalContext &ctx, db::Table &table, const QString &keyField,
                     int key, const std::function<int()> &read,
                     const std::function<void()> &remove);
bool DeleteUnderLock(TTradeData &data, db::Table &table, const QString &keyField, int key,
                     const std::function<int()> &read, const std::function<void()> &remove);

// Copies the empty template of a farm table from the program folder when the farm has none.
void EnsureFarmTable(const QString &programFolder, const QString &farmFolder, const QString &file);

// A unit the record names that is no longer in the set's unit list: the message, else empty.
QString UnitGoneMessage(TTradeData &data, std::initializer_list<int> units);

// --- The seven tables --------------------------------------------------------------------
// Saves give the new key (also set in the record) or -1; deletes fill the record.
int SavePigPrice(TTradeData &data, farmtables::TPigPriceRec &record); // one price a product a day
// A correction of a price: `seen` is the row as the user read it (GetPriceRecord). Once
// locked, a row another workstation changed or deleted meanwhile refuses it with
// db::changedElsewhereText() and nothing is written.
bool PutPigPrice(TTradeData &data, const farmtables::TPigPriceRec &record,
                 const farmtables::TPigPriceRec &seen);
bool DeletePigPrice(TTradeData &data, int priceNo);
int SaveTransfer(TTradeData &data, farmtables::TSendProdRec &record);
bool DeleteTransfer(TTradeData &data, int sendNo, farmtables::TSendProdRec &record);
int SaveCount(TTradeData &data, farmtables::TCheckPigRec &record); // one count a unit a day
bool DeleteCount(TTradeData &data, int pigInvNo, farmtables::TCheckPigRec &record);
int SaveEvent(TTradeData &data, farmtables::TRunPigRec &record);
bool DeleteEvent(TTradeData &data, int pigInvNo, farmtables::TRunPigRec &record);
int SaveMove(TTradeData &data, farmtables::TMovePigRec &record);
bool DeleteMove(TTradeData &data, int refNo, farmtables::TMovePigRec &record);
int SaveWeightTest(TTradeData &data, farmtables::TTestWtRec &record);
bool DeleteWeightTest(TTradeData &data, int testRef, farmtables::TTestWtRec &record);
int SaveCarcassTest(TTradeData &data, farmtables::TTestP2Rec &record);
bool DeleteCarcassTest(TTradeData &data, int testRef, farmtables::TTestP2Rec &record);

// --- Prices of a day -----------------------------------------------------------------------
// Each workstation lists the day's prices in its own work table: the empty template is
// copied into the private work folder before the price set opens.
void PrepareDayPriceList(const QString &programFolder, const QString &privateFolder);
// Rewrites the work table "ShowPrice.DB" with the price in force at `date` of every pig
// product (in code order), as one change. The rows listed.
int ListPricesOfDay(TTradeData &data, double date);

// --- Pig counts as at a date -----------------------------------------------------------------
// The unit number of the total row of the search.
constexpr int TotalRowUnit = 99999;
// Called after each unit (position from 1, units in all, the unit's name); false stops.
using SearchProgress = std::function<bool(int done, int total, const QString &unitName)>;
// Rewrites "ShowPigInv.DB" with the pig count of every active unit as at `date` (in unit
// type, then name order) and, unless stopped, the total row. The count set of the stock data
// module must be open with both count tables held. The rows of units written, or -1 when
// stopped (the units done so far stay, without a total) or the counts could not be read.
int SearchPigCounts(TTradeData &data, double date, const SearchProgress &progress = {});

// The one-workstation claim of the pig count screen: the count table and the work table
// opened exclusively by the count set, held from the probe until Release (or the end of
// the process, also a killed one). The work table starts empty.
class PigCountClaim {
public:
    explicit PigCountClaim(TTradeData &data);
    ~PigCountClaim();
    PigCountClaim(const PigCountClaim &) = delete;
    PigCountClaim &operator=(const PigCountClaim &) = delete;

    // Probes, then opens the count set. False, with the message that another workstation
    // is counting, when either table is held elsewhere; nothing is read or written then.
    bool Claim();
    bool held() const { return m_held; }
    void Release(); // closes the count set

    static QString BusyMessage();

private:
    TTradeData &m_data;
    bool m_open = false;
    bool m_held = false;
};

} // namespace trading
