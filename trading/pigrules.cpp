/*
 * Answers the pig stock screens' questions from fixed tables and field checks, reading no database
 * table. Each unit type code maps through lookUp to a bit set of RunField or Pig values. One set
 * says which fields a screen enables, and another says which counts may carry a save. The checks
 * read record counts through member pointers indexed by the same enums. Move, transfer and price
 * rules compare unit type and scale codes directly.
 */
#include "trading/pigrules.h"

#include "core/zqdate.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"

namespace trading {

namespace {

using farmdata::UnitType;

using R = RunField;

// Folds the listed fields into one bit set at compile time.
constexpr RunSet runSet(std::initializer_list<RunField> fields)
{
    RunSet set = 0;
    for (RunField f : fields)
        set |= bit(f);
    return set;
}

constexpr PigSet pigSet(std::initializer_list<Pig> pigs)
{
    PigSet set = 0;
    for (Pig p : pigs)
        set |= bit(p);
    return set;
}

// A unit type and what it enters or what its save rule looks at.
template <class Set> struct ByType {
    UnitType type;
    Set set;
};

// A linear scan on the type's integer code. A type that no row names gives 0, so it enables
// nothing, and both RunPigCanSave and CheckPigCanSave refuse it.
template <class Set, size_t N> Set lookUp(const std::array<ByType<Set>, N> &table, int type)
{
    for (const ByType<Set> &row : table)
        if (int(row.type) == type)
            return row.set;
    return 0;
}

// Parents enter outs and suckling counts but no total weight. ParentSave also lets the sow and
// boar in counts carry a save.
constexpr RunSet ParentOut = runSet({R::SowOut, R::BoarOut, R::SucklingIn, R::SucklingOut});
constexpr RunSet ParentSave =
    runSet({R::SowIn, R::SowOut, R::BoarIn, R::BoarOut, R::SucklingIn, R::SucklingOut});

constexpr std::array<ByType<RunSet>, 8> RunFields{{
    {UnitType::Sow, ParentOut},
    {UnitType::ParentStock, ParentOut},
    {UnitType::ParentStockNursery, ParentOut},
    {UnitType::Boar, runSet({R::BoarOut, R::SowOut})},
    {UnitType::Nursery, runSet({R::NurseryOut, R::TotalWeight})},
    {UnitType::Finisher, runSet({R::FinisherOut, R::TotalWeight})},
    {UnitType::SaleHouse, runSet({R::FinisherOut, R::TotalWeight})},
    {UnitType::ReplacementGilt, runSet({R::GiltOut, R::TotalWeight})},
}};

// A parent-stock nursery adds the nursery counts to the parent ones, and a sale house looks at
// both nursery and finisher counts.
constexpr std::array<ByType<RunSet>, 8> RunSave{{
    {UnitType::Sow, ParentSave},
    {UnitType::ParentStock, ParentSave},
    {UnitType::Boar, runSet({R::BoarIn, R::BoarOut})},
    {UnitType::ParentStockNursery, ParentSave | runSet({R::NurseryIn, R::NurseryOut})},
    {UnitType::Nursery, runSet({R::NurseryIn, R::NurseryOut})},
    {UnitType::Finisher, runSet({R::FinisherIn, R::FinisherOut})},
    {UnitType::ReplacementGilt, runSet({R::GiltIn, R::GiltOut})},
    {UnitType::SaleHouse, runSet({R::NurseryIn, R::NurseryOut, R::FinisherIn, R::FinisherOut})},
}};

constexpr PigSet ParentPigs = pigSet({Pig::Sow, Pig::Boar, Pig::Suckling});

constexpr std::array<ByType<PigSet>, 8> CountFields{{
    {UnitType::Sow, ParentPigs},
    {UnitType::ParentStock, ParentPigs},
    {UnitType::ParentStockNursery, ParentPigs},
    {UnitType::Boar, pigSet({Pig::Boar})},
    {UnitType::Nursery, pigSet({Pig::Nursery})},
    {UnitType::Finisher, pigSet({Pig::Finisher})},
    {UnitType::SaleHouse, pigSet({Pig::Finisher})},
    {UnitType::ReplacementGilt, pigSet({Pig::Gilt})},
}};

// Differs from CountFields only in the boar unit, which may move sows as well as boars.
constexpr std::array<ByType<PigSet>, 8> MoveFields{{
    {UnitType::Sow, ParentPigs},
    {UnitType::ParentStock, ParentPigs},
    {UnitType::ParentStockNursery, ParentPigs},
    {UnitType::Boar, pigSet({Pig::Sow, Pig::Boar})},
    {UnitType::Nursery, pigSet({Pig::Nursery})},
    {UnitType::Finisher, pigSet({Pig::Finisher})},
    {UnitType::SaleHouse, pigSet({Pig::Finisher})},
    {UnitType::ReplacementGilt, pigSet({Pig::Gilt})},
}};

bool isParent(int type)
{
    return type == int(UnitType::Sow) || type == int(UnitType::ParentStock) ||
           type == int(UnitType::ParentStockNursery);
}

bool dated(double date)
{
    return date > ZqDate::NoDate;
}

} // namespace

// In enum order, Sow to Gilt, so element i is the count of Pig(i). p must be one of the six.
qint32 TCheckPigRec::*CountMember(Pig p)
{
    static constexpr std::array<qint32 TCheckPigRec::*, PigKinds> members{
        &TCheckPigRec::Sow,     &TCheckPigRec::Boar,     &TCheckPigRec::Suckling,
        &TCheckPigRec::Nursery, &TCheckPigRec::Finisher, &TCheckPigRec::Gilt};
    return members[size_t(p)];
}

qint32 TMovePigRec::*MoveMember(Pig p)
{
    static constexpr std::array<qint32 TMovePigRec::*, PigKinds> members{
        &TMovePigRec::Sow,     &TMovePigRec::Boar,     &TMovePigRec::Suckling,
        &TMovePigRec::Nursery, &TMovePigRec::Finisher, &TMovePigRec::Gilt};
    return members[size_t(p)];
}

// Indexed in RunField order. TotalWeight is not a count and yields nullptr, which callers must not
// dereference.
qint16 TRunPigRec::*RunMember(RunField f)
{
    using T = TRunPigRec;
    static constexpr std::array<qint16 T::*, RunCounts> members{
        &T::SowIn,      &T::SowOut,      &T::BoarIn,    &T::BoarOut,
        &T::SucklingIn, &T::SucklingOut, &T::NurseryIn, &T::NurseryOut,
        &T::FinisherIn, &T::FinisherOut, &T::GiltIn,    &T::GiltOut};
    return f == RunField::TotalWeight ? nullptr : members[size_t(f)];
}

RunSet RunPigFields(int unitType)
{
    return lookUp(RunFields, unitType);
}

RunSet RunPigSaveCounts(int unitType)
{
    return lookUp(RunSave, unitType);
}

// Example: a finisher unit with FinisherOut 5 saves, but one with only SowIn 3 does not, because
// its save set holds just the finisher counts. The loop stops before TotalWeight, so the nullptr
// is never used.
bool RunPigCanSave(const TRunPigRec &record, int unitType)
{
    if (record.UnitNumber <= 0 || !dated(record.Date))
        return false;
    const RunSet counts = RunPigSaveCounts(unitType);
    for (int f = 0; f < RunCounts; ++f)
        if ((counts & bit(RunField(f))) && record.*RunMember(RunField(f)) > 0)
            return true;
    return false;
}

// Gilt is checked before nursery, and nursery before finisher. A set with none of the three, such
// as a parent unit's, falls through to FinisherOut.
double RunPigWeightFactor(const TRunPigRec &record, RunSet enabled)
{
    if (enabled & bit(RunField::GiltOut))
        return record.GiltOut;
    if (enabled & bit(RunField::NurseryOut))
        return record.NurseryOut;
    return record.FinisherOut;
}

PigSet CheckPigFields(int unitType)
{
    return lookUp(CountFields, unitType);
}

// Counts are not looked at, so a record whose counts are all zero still saves.
bool CheckPigCanSave(const TCheckPigRec &record, int unitType)
{
    return record.UnitNumber > 0 && dated(record.Date) && CheckPigFields(unitType) != 0;
}

PigSet MovePigFields(int fromType)
{
    return lookUp(MoveFields, fromType);
}

// Takes every type code from Nursery's to SaleHouse's inclusive, so this follows the numeric order
// of UnitType.
bool MovePigHasWeight(int fromType)
{
    return fromType >= int(UnitType::Nursery) && fromType <= int(UnitType::SaleHouse);
}

// Parents go to parents, or to a boar unit when no suckling moves. A boar unit goes to parents or
// to a boar unit. A growing type goes only to its own type, and any other source is refused.
// Example: sow to boar with two sucklings is refused.
bool MovePairAllowed(int fromType, int toType, bool sucklingMoved)
{
    if (isParent(fromType))
        return isParent(toType) || (toType == int(UnitType::Boar) && !sucklingMoved);
    if (fromType == int(UnitType::Boar))
        return isParent(toType) || toType == int(UnitType::Boar);
    if (fromType >= int(UnitType::Nursery) && fromType <= int(UnitType::SaleHouse))
        return toType == fromType;
    return false;
}

bool MovePigCanSave(const TMovePigRec &record, int fromType, int toType)
{
    if (record.FromUnit <= 0 || record.ToUnit <= 0 || record.FromUnit == record.ToUnit ||
        !dated(record.Date))
        return false;
    if (!MovePairAllowed(fromType, toType, record.Suckling > 0))
        return false;
    // All six counts are summed, whatever the from type enables. The sum is kept in 64 bits so the
    // 32-bit counts cannot overflow the total.
    qint64 heads = 0;
    for (int p = 0; p < PigKinds; ++p)
        heads += record.*MoveMember(Pig(p));
    return heads > 0;
}

double MovePigWeightFactor(const TMovePigRec &record, PigSet enabled)
{
    if (enabled & bit(Pig::Gilt))
        return record.Gilt;
    if (enabled & bit(Pig::Nursery))
        return record.Nursery;
    return record.Finisher;
}

// With no receiver yet, nothing is refused. After that the same unit is reported before the office
// and type checks, and an officeUnit of 0 or less skips the office check. Example: send 5, get 5,
// office 5 gives SameUnit.
ReceiverRefusal TransferReceiver(int sendUnit, int getUnit, int getUnitType, int officeUnit)
{
    if (getUnit <= 0)
        return ReceiverRefusal::None;
    if (sendUnit == getUnit)
        return ReceiverRefusal::SameUnit;
    if (officeUnit > 0 && getUnit == officeUnit)
        return ReceiverRefusal::Office;
    if (getUnitType == int(UnitType::Boar) || getUnitType == int(UnitType::ReplacementGilt))
        return ReceiverRefusal::BuysOnly;
    return ReceiverRefusal::None;
}

QString ReceiverMessage(ReceiverRefusal refusal)
{
    switch (refusal) {
    case ReceiverRefusal::SameUnit:
        return QStringLiteral("ส่งผลผลิตให้ยูนิตตัวเองไม่ได้ครับ !!!");
    case ReceiverRefusal::Office:
        return QStringLiteral("สำนักงาน เป็นหน่วยบริหารไม่ใช่หน่วยผลิตครับ !!!");
    case ReceiverRefusal::BuysOnly:
        return QStringLiteral("ยูนิตสุกรสาวและพ่อพันธุ์ต้องซื้อหมูเข้าเท่านั้นจะส่งผลผลิตไม่ได้ครับ !!!");
    case ReceiverRefusal::None:
        break;
    }
    return {};
}

bool IsPigClass(int prodClass)
{
    return prodClass >= farmtables::ProductClass::FirstPig &&
           prodClass <= farmtables::ProductClass::LastPig;
}

// PerAmount is tested as !(x > 0), so a NaN refuses too. A pig class then needs Amount above 0,
// and any other class needs exactly 0.
bool SendProdCanSave(const TSendProdRec &record, int prodClass)
{
    if (record.SendUnit <= 0 || record.GetUnit <= 0 || record.ProdCode <= 0 ||
        !dated(record.Date) || !(record.PerAmount > 0) || record.SendUnit == record.GetUnit)
        return false;
    return IsPigClass(prodClass) ? record.Amount > 0 : record.Amount == 0;
}

QString TransferWeightWarning(const TSendProdRec &record, int scaleCode, const TPigPriceRec &price)
{
    // Only a head-priced product with a set weight is checked. Example: StdAmount 100, Amount 10
    // heads and PerAmount 900 give 900 / 100 = 9 < 10, so it warns with 1000.00.
    if (scaleCode != PigScale::ByHead || !(price.StdAmount > 0) ||
        !(record.PerAmount / price.StdAmount < record.Amount))
        return {};
    return QStringLiteral("น้ำหนักควร >= ") +
           QString::number(price.StdAmount * record.Amount, 'f', 2) +
           QStringLiteral(" กก. ผิดหรือเปล่าครับ??? ตรวจทานด้วย");
}

// A head-priced scale needs StdAmount and AmountPrice non-zero, and a weight-priced scale needs
// both zero. Any other scale code refuses.
bool PriceCanSave(const TPigPriceRec &record, int scaleCode)
{
    if (record.ProdCode <= 0 || record.PerAmountPrice == 0 || !dated(record.Date))
        return false;
    if (scaleCode == PigScale::ByHead)
        return record.StdAmount != 0 && record.AmountPrice != 0;
    if (scaleCode == PigScale::ByWeight)
        return record.StdAmount == 0 && record.AmountPrice == 0;
    return false;
}

bool TestWtCanSave(const TTestWtRec &record)
{
    return record.UnitNumber > 0 && dated(record.Date) && record.AveAge > 0 && record.AveWt > 0;
}

bool TestP2CanSave(const TTestP2Rec &record)
{
    return record.UnitNumber > 0 && dated(record.Date) && record.AveWt > 0 &&
           (record.Carcus > 0 || record.P2backFat > 0);
}

} // namespace trading
