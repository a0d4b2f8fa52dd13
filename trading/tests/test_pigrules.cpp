// The rule tables of the pig stock screens, each read as a whole: what each unit type
// enters and saves, which pairs of units may exchange pigs, who may receive a transfer,
// what "*" multiplies, and when a price, a test or a dated record may be saved.
#include "trading/pigrules.h"

#include <gtest/gtest.h>

using namespace trading;

namespace {

constexpr double RuleDay = 45000;

RunSet runSet(std::initializer_list<RunField> fields)
{
    RunSet set = 0;
    for (RunField f : fields)
        set |= bit(f);
    return set;
}

PigSet pigSet(std::initializer_list<Pig> pigs)
{
    PigSet set = 0;
    for (Pig p : pigs)
        set |= bit(p);
    return set;
}

} // namespace

TEST(PigRules, InOutFieldsAndSaveCountsByUnitType)
{
    using F = RunField;
    const RunSet parent = runSet({F::SowOut, F::BoarOut, F::SucklingIn, F::SucklingOut});
    const struct {
        int type;
        RunSet fields;
    } cases[] = {
        {51, 0},
        {52, parent},
        {53, runSet({F::BoarOut, F::SowOut})},
        {54, parent},
        {55, parent},
        {56, runSet({F::NurseryOut, F::TotalWeight})},
        {57, runSet({F::FinisherOut, F::TotalWeight})},
        {58, runSet({F::GiltOut, F::TotalWeight})},
        {59, runSet({F::FinisherOut, F::TotalWeight})},
        {60, 0},
        {0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RunPigFields(c.type), c.fields) << c.type;

    // A boar unit enters sows out too, but only boars make it savable.
    TRunPigRec boarUnit{0, 7, RuleDay};
    boarUnit.SowOut = 3;
    EXPECT_FALSE(RunPigCanSave(boarUnit, 53));
    boarUnit.BoarOut = 1;
    EXPECT_TRUE(RunPigCanSave(boarUnit, 53));
    // A parent unit with nurseries (55) saves on nursery counts; a sow unit (52) does not.
    TRunPigRec nurseries{0, 7, RuleDay};
    nurseries.NurseryOut = 2;
    EXPECT_TRUE(RunPigCanSave(nurseries, 55));
    EXPECT_FALSE(RunPigCanSave(nurseries, 52));
    EXPECT_TRUE(RunPigCanSave(nurseries, 59));
    EXPECT_FALSE(RunPigCanSave(nurseries, 51));
}

TEST(PigRules, DatedRecordsOnlyAreSaved)
{
    // A record that starts at 0 and is saved without its date would be counted never (an
    // event) or would become the base of every later count (a count at day zero).
    TRunPigRec event{0, 7, 0};
    event.FinisherOut = 5;
    EXPECT_FALSE(RunPigCanSave(event, 57));
    event.Date = RuleDay;
    EXPECT_TRUE(RunPigCanSave(event, 57));

    TCheckPigRec count{0, 7, 0};
    EXPECT_FALSE(CheckPigCanSave(count, 57));
    count.Date = RuleDay;
    EXPECT_TRUE(CheckPigCanSave(count, 57)); // a count of 0 pigs is a count
    EXPECT_FALSE(CheckPigCanSave(count, 51));
    EXPECT_FALSE(CheckPigCanSave(count, 60));
    count.UnitNumber = -1;
    EXPECT_FALSE(CheckPigCanSave(count, 57));

    TMovePigRec move{0, 0, 3};
    move.ToUnit = 4;
    move.Finisher = 10;
    EXPECT_FALSE(MovePigCanSave(move, 57, 57));
    move.Date = RuleDay;
    EXPECT_TRUE(MovePigCanSave(move, 57, 57));
}

TEST(PigRules, CountAndMoveFieldsByUnitType)
{
    const PigSet parent = pigSet({Pig::Sow, Pig::Boar, Pig::Suckling});
    const struct {
        int type;
        PigSet count, move;
        bool weight;
    } cases[] = {
        {52, parent, parent, false},
        {53, pigSet({Pig::Boar}), pigSet({Pig::Sow, Pig::Boar}), false},
        {54, parent, parent, false},
        {55, parent, parent, false},
        {56, pigSet({Pig::Nursery}), pigSet({Pig::Nursery}), true},
        {57, pigSet({Pig::Finisher}), pigSet({Pig::Finisher}), true},
        {58, pigSet({Pig::Gilt}), pigSet({Pig::Gilt}), true},
        {59, pigSet({Pig::Finisher}), pigSet({Pig::Finisher}), true},
        {51, 0, 0, false},
        {60, 0, 0, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CheckPigFields(c.type), c.count) << c.type;
        EXPECT_EQ(MovePigFields(c.type), c.move) << c.type;
        EXPECT_EQ(MovePigHasWeight(c.type), c.weight) << c.type;
    }
}

TEST(PigRules, PairsOfUnitTypesAMoveAllows)
{
    const struct {
        int from, to;
        bool suckling, allowed;
    } cases[] = {
        {52, 52, true, true},   {52, 54, true, true},   {54, 55, false, true},
        {52, 53, false, true},  {52, 53, true, false},  // to a boar unit only without piglets
        {53, 52, false, true},  {53, 53, false, true},  {53, 55, false, true},
        {53, 56, false, false}, {56, 56, false, true},  {56, 57, false, false}, // nursery to finisher
        {57, 56, false, false}, {57, 59, false, false}, {58, 58, false, true},
        {59, 59, false, true},  {52, 56, false, false}, {51, 52, false, false}, {0, 0, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MovePairAllowed(c.from, c.to, c.suckling), c.allowed)
            << c.from << " -> " << c.to << (c.suckling ? " with piglets" : "");

    // The same unit is refused whatever its type; so is a move of no pigs.
    TMovePigRec move{0, RuleDay, 3};
    move.ToUnit = 3;
    move.Nursery = 20;
    EXPECT_FALSE(MovePigCanSave(move, 56, 56));
    move.ToUnit = 4;
    EXPECT_TRUE(MovePigCanSave(move, 56, 56));
    move.Nursery = 0;
    EXPECT_FALSE(MovePigCanSave(move, 56, 56));
    // Counts hidden by a later change of the from-unit still make the move.
    move.Sow = 2;
    EXPECT_TRUE(MovePigCanSave(move, 52, 52));
}

TEST(PigRules, TransferReceivers)
{
    constexpr int office = 9;
    const struct {
        int send, get, getType;
        ReceiverRefusal refusal;
    } cases[] = {
        {1, 2, 57, ReceiverRefusal::None},     {1, 1, 57, ReceiverRefusal::SameUnit},
        {1, office, 51, ReceiverRefusal::Office}, {1, 2, 53, ReceiverRefusal::BuysOnly},
        {1, 2, 58, ReceiverRefusal::BuysOnly}, {1, 0, 0, ReceiverRefusal::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TransferReceiver(c.send, c.get, c.getType, office), c.refusal) << c.get;
    EXPECT_FALSE(ReceiverMessage(ReceiverRefusal::BuysOnly).isEmpty());

    // Semen goes without a head count; pigs need one.
    TSendProdRec semen{0, 1, 50, RuleDay, 0, 30, 2};
    EXPECT_TRUE(SendProdCanSave(semen, 616));
    semen.Amount = 3;
    EXPECT_FALSE(SendProdCanSave(semen, 616));
    TSendProdRec pigs{0, 1, 51, RuleDay, 0, 600, 2};
    EXPECT_FALSE(SendProdCanSave(pigs, 623));
    pigs.Amount = 10;
    EXPECT_TRUE(SendProdCanSave(pigs, 623));
    pigs.GetUnit = 1;
    EXPECT_FALSE(SendProdCanSave(pigs, 623));
}

TEST(PigRules, WeightsTypedWithAStar)
{
    TRunPigRec event;
    event.GiltOut = 3;
    event.NurseryOut = 5;
    event.FinisherOut = 12;
    EXPECT_EQ(RunPigWeightFactor(event, RunPigFields(58)), 3);
    EXPECT_EQ(RunPigWeightFactor(event, RunPigFields(56)), 5);
    EXPECT_EQ(RunPigWeightFactor(event, RunPigFields(57)), 12);
    EXPECT_EQ(RunPigWeightFactor(event, RunPigFields(59)), 12);

    TMovePigRec move;
    move.Gilt = 4;
    move.Nursery = 6;
    move.Finisher = 8;
    EXPECT_EQ(MovePigWeightFactor(move, MovePigFields(58)), 4);
    EXPECT_EQ(MovePigWeightFactor(move, MovePigFields(56)), 6);
    EXPECT_EQ(MovePigWeightFactor(move, MovePigFields(57)), 8);

    // A transfer's standard quantity below the set weight times the heads is questioned.
    TSendProdRec pigs{0, 1, 51, RuleDay, 10, 950, 2};
    const TPigPriceRec price{1, 51, RuleDay, 100, 3000, 40};
    EXPECT_EQ(TransferWeightWarning(pigs, PigScale::ByHead, price),
              QStringLiteral("น้ำหนักควร >= 1000.00 กก. ผิดหรือเปล่าครับ??? ตรวจทานด้วย"));
    pigs.PerAmount = 1000;
    EXPECT_TRUE(TransferWeightWarning(pigs, PigScale::ByHead, price).isEmpty());
    pigs.PerAmount = 950;
    EXPECT_TRUE(TransferWeightWarning(pigs, PigScale::ByWeight, price).isEmpty());
    EXPECT_TRUE(TransferWeightWarning(pigs, PigScale::ByHead, TPigPriceRec{}).isEmpty());
}

TEST(PigRules, PricesAndTests)
{
    const struct {
        TPigPriceRec price;
        int scale;
        bool savable;
    } prices[] = {
        {{0, 5, RuleDay, 100, 3000, 40}, PigScale::ByHead, true},
        {{0, 5, RuleDay, 0, 3000, 40}, PigScale::ByHead, false},
        {{0, 5, RuleDay, 0, 0, 40}, PigScale::ByWeight, true},
        {{0, 5, RuleDay, 100, 3000, 40}, PigScale::ByWeight, false},
        {{0, 5, RuleDay, 0, 0, 40}, 1, false}, // not a pig unit: never saved
        {{0, 5, RuleDay, 0, 0, 0}, PigScale::ByWeight, false},
        {{0, 0, RuleDay, 0, 0, 40}, PigScale::ByWeight, false},
        {{0, 5, 0, 0, 0, 40}, PigScale::ByWeight, false},
    };
    for (const auto &c : prices)
        EXPECT_EQ(PriceCanSave(c.price, c.scale), c.savable)
            << c.price.StdAmount << " " << c.scale;

    // A test needs a unit of the list: one saved at -1 no report could ever read.
    EXPECT_TRUE(TestWtCanSave({0, 3, RuleDay, 10, 60, 25}));
    EXPECT_FALSE(TestWtCanSave({0, -1, RuleDay, 10, 60, 25}));
    EXPECT_FALSE(TestWtCanSave({0, 3, RuleDay, 10, 0, 25}));
    EXPECT_TRUE(TestP2CanSave({0, 3, RuleDay, 10, 100, 0, 12})); // back fat alone is enough
    EXPECT_FALSE(TestP2CanSave({0, 3, RuleDay, 10, 100, 0, 0}));
    EXPECT_FALSE(TestP2CanSave({0, 0, RuleDay, 10, 100, 75, 12}));
}
