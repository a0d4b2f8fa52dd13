/*
 * Maps a TestEntry onto the weight or carcass test record and back. For each TestKind it picks the
 * table, the open and close calls, the save and delete calls and the fixed screen description.
 * Saves and deletes go through pigentry's functions on a record built from the entry. The outcome
 * is then copied back: the new key into TestRef, or the deleted row into the entry.
 */
#include "trading/pigtests.h"

#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/pigentry.h"
#include "trading/pigrules.h"

namespace trading {

namespace fld = farmtables::fld;

namespace {

// Aggregate initialisation fills the record in its declaration order. Number is narrowed to
// qint16, and Values[2] is not used.
farmtables::TTestWtRec weightRecord(const TestEntry &e)
{
    return {e.TestRef, e.UnitNumber, e.Date, qint16(e.Number), e.Values[0], e.Values[1]};
}

farmtables::TTestP2Rec carcassRecord(const TestEntry &e)
{
    return {e.TestRef, e.UnitNumber, e.Date, e.Number, e.Values[0], e.Values[1], e.Values[2]};
}

// The weight record has no third value, so Values[2] comes back as 0.
TestEntry entryOf(const farmtables::TTestWtRec &r)
{
    return {r.TestRef, r.UnitNumber, r.Date, r.Number, {r.AveAge, r.AveWt, 0}};
}

TestEntry entryOf(const farmtables::TTestP2Rec &r)
{
    return {r.TestRef, r.UnitNumber, r.Date, r.Number, {r.AveWt, r.Carcus, r.P2backFat}};
}

} // namespace

// Both descriptions are built once, on the first call. The carcass print columns leave out Number,
// which its grid shows.
const TestKindInfo &InfoOf(TestKind kind)
{
    static const TestKindInfo weight{
        farmtables::File::TestWt,
        fld::TestRef,
        {1000000000, 1000000000},
        {fld::UnitName, fld::DateThai, fld::Number, fld::AveAge, fld::AveWt},
        {{fld::UnitName, 8},
         {fld::DateThai, 10},
         {fld::Number, 10},
         {fld::AveAge, 10},
         {fld::AveWt, 10}},
        {fld::AveAge, fld::AveWt}};
    static const TestKindInfo carcass{
        farmtables::File::TestP2,
        fld::TestRef,
        {150, 100, 100},
        {fld::UnitName, fld::DateThai, fld::Number, fld::AveWt, fld::Carcus, fld::P2backFat},
        {{fld::UnitName, 8},
         {fld::DateThai, 10},
         {fld::AveWt, 10},
         {fld::Carcus, 10},
         {fld::P2backFat, 10}},
        {fld::AveWt, fld::Carcus, fld::P2backFat}};
    return kind == TestKind::Weight ? weight : carcass;
}

bool OpenTestFiles(trading::TTradeData &data, TestKind kind)
{
    return kind == TestKind::Weight ? data.OpenTestWtFiles() : data.OpenTestP2Files();
}

void CloseTestFiles(trading::TTradeData &data, TestKind kind)
{
    if (kind == TestKind::Weight)
        data.CloseTestWtFiles();
    else
        data.CloseTestP2Files();
}

db::Table &TestTable(trading::TTradeData &data, TestKind kind)
{
    return kind == TestKind::Weight ? data.TestWtTB() : data.TestP2TB();
}

// Reuses the pigrules checks by building the record that the save would write.
bool TestCanSave(TestKind kind, const TestEntry &entry)
{
    return kind == TestKind::Weight ? TestWtCanSave(weightRecord(entry))
                                    : TestP2CanSave(carcassRecord(entry));
}

int SaveTest(trading::TTradeData &data, TestKind kind, TestEntry &entry)
{
    int key = -1;
    if (kind == TestKind::Weight) {
        farmtables::TTestWtRec record = weightRecord(entry);
        key = SaveWeightTest(data, record);
    } else {
        farmtables::TTestP2Rec record = carcassRecord(entry);
        key = SaveCarcassTest(data, record);
    }
    // Only a real key is copied back; on -1 the entry keeps its TestRef.
    if (key > 0)
        entry.TestRef = key;
    return key;
}

// The entry is overwritten only when the delete succeeds. On refusal it keeps what the caller had.
bool DeleteTest(trading::TTradeData &data, TestKind kind, int testRef, TestEntry &entry)
{
    if (kind == TestKind::Weight) {
        farmtables::TTestWtRec record;
        if (!DeleteWeightTest(data, testRef, record))
            return false;
        entry = entryOf(record);
        return true;
    }
    farmtables::TTestP2Rec record;
    if (!DeleteCarcassTest(data, testRef, record))
        return false;
    entry = entryOf(record);
    return true;
}

} // namespace trading
