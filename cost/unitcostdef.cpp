/*
 * Supplies the wording, printed groups and transaction routing of the 84-line unit cost and
 * expense statements, plus the section windows taken from herd parameters. Captions come from one
 * static table indexed by line number. Each layout builder copies the captions, resets the layout,
 * then appends groups whose lines sit one after another in LineOrder from position 1. The expense
 * builder also rewrites captions and picks the summary lines by unit type. The class and pay maps
 * add input and payment amounts into a CostLineTable, after OwnInputValue or ServiceInputValue has
 * applied the price rule.
 */
#include "cost/unitcostdef.h"

#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "stock/costdata.h"

#include <cmath>

namespace cost {

namespace {

// The table is built once on the first call and shared by reference afterwards. The index is the
// line number, so there are 84 entries to match LineCount. Working lines such as the weight lines
// and 78 to 83 have an empty caption.
const std::vector<QString> &costCaptions()
{
    static const std::vector<QString> captions{
        QStringLiteral("#พ่อพันธุ์คัดทิ้ง"),            // 0
        QStringLiteral(""),                      // 1
        QStringLiteral("#แม่พันธุ์คัดทิ้ง"),            // 2
        QStringLiteral(""),                      // 3
        QStringLiteral("#สุกรทดแทนเข้า(ตัว)"),      // 4
        QStringLiteral("#น้ำเชื้อเข้า(โด๊ส)"),        // 5
        QStringLiteral("#ลูกหย่านมเข้า(ตัว)"),       // 6
        QStringLiteral("#อนุบาลเข้า(ตัว)"),         // 7
        QStringLiteral("#สุกรขุนเข้า(ตัว)"),         // 8
        QStringLiteral("#สุกรทดแทนซื้อ(ตัว)"),       // 9
        QStringLiteral(""),                      // 10
        QStringLiteral("#จำนวนพ่อพันธุ์ซื้อ(ตัว)"),     // 11
        QStringLiteral(""),                      // 12
        QStringLiteral("#จำนวนน้ำเชื้อซื้อ(โด๊ส)"),    // 13
        QStringLiteral("#ลูกหย่านมซื้อ(ตัว)"),        // 14
        QStringLiteral("#อนุบาลซื้อ(ตัว)"),          // 15
        QStringLiteral("#สุกรขุนซื้อ(ตัว)"),          // 16
        QStringLiteral("ต้นทุนสุกรทดแทนโอน"),       // 17
        QStringLiteral("ต้นทุนซื้อพ่อพันธุ์"),           // 18
        QStringLiteral("ต้นทุนซื้อสุกรสาวทดแทน"),     // 19
        QStringLiteral("ต้นทุนน้ำเชื้อโอน"),          // 20
        QStringLiteral("ต้นทุนหย่านมโอน"),          // 21
        QStringLiteral("ต้นทุนอนุบาลโอน"),          // 22
        QStringLiteral("ต้นทุนสุกรขุนโอน"),          // 23
        QStringLiteral("ต้นทุนซื้อน้ำเชื้อ"),           // 24
        QStringLiteral("ต้นทุนซื้อลูกหย่านม"),         // 25
        QStringLiteral("ต้นทุนซื้อลูกอนุบาล"),         // 26
        QStringLiteral("ต้นทุนซื้อสุกรขุน"),           // 27
        QStringLiteral("ปันส่วนค่าใช้จ่ายสำนักงาน"),   // 28
        QStringLiteral("ปันส่วนค่าใช้จ่ายโรงอาหาร"),  // 29
        QStringLiteral("ค่าเสื่อมโรงเรือนและอุปกรณ์"), // 30
        QStringLiteral("ค่าเสื่อมแม่พันธุ์"),           // 31
        QStringLiteral("ค่าเสื่อมพ่อพันธุ์"),           // 32
        QStringLiteral("ค่าวัสดุเชื้อเพลิง"),          // 33
        QStringLiteral("ค่าวัสดุหล่อลื่น"),            // 34
        QStringLiteral("ค่าเวชภัณฑ์"),              // 35
        QStringLiteral("ค่ายาผสมอาหาร"),          // 36
        QStringLiteral("ค่ายาฆ่าเชื้อ"),             // 37
        QStringLiteral("ค่าวัคซีน"),                // 38
        QStringLiteral("ค่าพรีมิกซ์"),               // 39
        QStringLiteral("ค่าอาหารตักเสริม"),         // 40
        QStringLiteral("ค่าวัสดุสิ้นเปลือง"),          // 41
        QStringLiteral("ค่าอาหารสัตว์"),            // 42
        QStringLiteral("ค่าวัตถุดิบอาหารสัตว์"),       // 43
        QStringLiteral("ค่าเคมีภัณฑ์"),              // 44
        QStringLiteral("ดอกเบี้ยจ่ายจริง"),          // 45
        QStringLiteral("ค่าสาธารณูปโภคอื่นๆ"),       // 46
        QStringLiteral("ค่าสาธารณกุศล"),           // 47
        QStringLiteral("ค่าอำนวยความสะดวก"),      // 48
        QStringLiteral("ค่าปรึกษาวิชาการ"),         // 49
        QStringLiteral("ค่าน้ำ"),                  // 50
        QStringLiteral("ค่าไฟฟ้า"),                // 51
        QStringLiteral("ค่าโทรศัพท์"),              // 52
        QStringLiteral("ค่าใช้สอย"),               // 53
        QStringLiteral("ค่าจ้างเหมาจ่าย"),          // 54
        QStringLiteral("ค่ายานพาหนะ"),            // 55
        QStringLiteral("ค่าที่พัก"),                 // 56
        QStringLiteral("ค่าเบี้ยเลี้ยง"),             // 57
        QStringLiteral("เงินเดือนพนักงาน"),         // 58
        QStringLiteral("เงินโบนัส"),               // 59
        QStringLiteral("ภาษี"),                   // 60
        QStringLiteral("ค่าแรงงานรายวัน"),         // 61
        QStringLiteral("ค่าแรงงานรายสัปดาห์"),      // 62
        QStringLiteral("เงินรางวัลตอบแทนผลผลิต"),   // 63
        QStringLiteral("ค่าล่วงเวลา"),             // 64
        QStringLiteral("ค่ารักษาพยาบาล"),          // 65
        QStringLiteral("อื่นๆ"),                   // 66
        QStringLiteral("ต้นทุนรวมทั้งสิ้น"),           // 67
        QStringLiteral("จำนวนผลผลิตขายก่อนกำหนด"), // 68
        QStringLiteral("มูลค่าผลผลิตขายก่อนกำหนด"),  // 69
        QStringLiteral("มูลค่าพ่อพันธุ์คัดทิ้ง"),         // 70
        QStringLiteral("มูลค่าแม่พันธุ์คัดทิ้ง"),         // 71
        QStringLiteral("ต้นทุนสุทธิ"),               // 72
        QStringLiteral("จำนวนตัวสุกรขาย"),         // 73
        QStringLiteral("นน.สุกรหรือโด๊สน้ำเชื้อขาย"),  // 74
        QStringLiteral("ต้นทุน/ตัว"),               // 75
        QStringLiteral("ต้นทุน/กกหรือต้นทุน/โด๊ส"),    // 76
        QStringLiteral("มูลค่าขาย"),               // 77
        QStringLiteral(""),                      // 78
        QStringLiteral(""),                      // 79
        QStringLiteral(""),                      // 80
        QStringLiteral(""),                      // 81
        QStringLiteral(""),                      // 82
        QStringLiteral(""),                      // 83
    };
    return captions;
}

using UcostDef::GroupSpec;

// Resets only order and groups; captions are left as they are. LineOrder keeps one placeholder 0
// so real positions start at 1. LineGroupCount 0 makes the next group land at index 1.
void clearLayout(CostLayout &layout)
{
    layout.LineOrder.assign(1, 0);
    layout.LineGroups = {};
    layout.LineGroupCount = 0;
}

void addGroups(CostLayout &layout, const std::vector<GroupSpec> &groups)
{
    for (const GroupSpec &g : groups) {
        // The pre-increment fills LineGroups from index 1, which matches the 1..10 range the
        // layout declares.
        ReportHead &head = layout.LineGroups[size_t(++layout.LineGroupCount)];
        head.Title = g.title;
        // The positions are worked out from the LineOrder size before and after the append. After
        // clearLayout the size is 1, so an 8-line group gets FirstLine 1 and LastLine 8, and the
        // next 8-line group gets 9..16. An empty group gets LastLine = FirstLine - 1.
        head.FirstLine = int(layout.LineOrder.size());
        layout.LineOrder.insert(layout.LineOrder.end(), g.lines.begin(), g.lines.end());
        head.LastLine = int(layout.LineOrder.size()) - 1;
        head.PageBreak = g.pageBreak;
    }
}

// Line lists shared by both builders; the order given here is the printing order within the group.
const std::vector<int> MaterialLines{Line::Fuel,       Line::Lubricants,   Line::Consumables,
                                     Line::Supplies,   Line::Water,        Line::Electricity,
                                     Line::Telephone,  Line::Vehicles,     Line::Lodging,
                                     Line::Allowances, Line::OtherPayments};
const std::vector<int> LabourLines{Line::Salaries,    Line::Bonuses,       Line::DailyWages,
                                   Line::WeeklyWages, Line::OutputRewards, Line::Overtime,
                                   Line::Contracts,   Line::MedicalCare};
const std::vector<int> MainInputLines{Line::Feed,          Line::FeedIngredients, Line::Chemicals,
                                      Line::Premix,        Line::FeedSupplements, Line::Vaccines,
                                      Line::Disinfectants, Line::FeedMedicines,   Line::Medicines};
const std::vector<int> OverheadLines{Line::OfficeShare, Line::FeedHouseShare,
                                     Line::HouseDepreciation, Line::SowDepreciation,
                                     Line::BoarDepreciation};
const std::vector<int> SundryLines{Line::Interest,    Line::OtherUtilities, Line::Charity,
                                   Line::Hospitality, Line::Consulting,     Line::Taxes};
// Each count line is followed by its cost line, so head counts or doses print next to their value.
const std::vector<int> BoughtLines{Line::SemenBought,       Line::SemenBoughtCost,
                                   Line::WeanersBought,     Line::WeanersBoughtCost,
                                   Line::NurseryPigsBought, Line::NurseryPigsBoughtCost,
                                   Line::FinishersBought,   Line::FinishersBoughtCost};

using farmdata::UnitType;

// Unit types arrive as plain ints, so the enum is cast before comparing.
bool isType(int unitType, UnitType type)
{
    return unitType == int(type);
}

// The sow unit and the parent-stock, nursery, finisher, gilt and sale houses.
bool isPigHouse(int unitType)
{
    // The range test depends on the enumerators from ParentStock to SaleHouse being consecutive.
    return isType(unitType, UnitType::Sow) ||
           (unitType >= int(UnitType::ParentStock) && unitType <= int(UnitType::SaleHouse));
}

int roundedDays(double days)
{
    // std::lround rounds halves away from zero, so 34.5 days becomes 35.
    return int(std::lround(days));
}

} // namespace

bool IsCountLine(int line)
{
    return line == Line::CulledBoarsSold || line == Line::CulledSowsSold ||
           (line >= Line::GiltsIn && line <= Line::GiltsBought) || line == Line::BoarsBought ||
           (line >= Line::SemenBought && line <= Line::FinishersBought) ||
           (line >= Line::TotalCost && line <= Line::OutputValue);
}

namespace UcostDef {

// Captions are not touched, so a caller can regroup a layout whose captions are already set.
void SetGroups(CostLayout &layout, const std::vector<GroupSpec> &groups)
{
    clearLayout(layout);
    addGroups(layout, groups);
}

QString CostCaption(int line)
{
    // at() throws std::out_of_range for a line outside 0..83 instead of reading past the table.
    return costCaptions().at(size_t(line));
}

void InitLineCaptions(CostLayout &layout)
{
    // Copies the shared table, so later edits to a layout's captions leave the static table and
    // other layouts unchanged.
    layout.LineCaptions = costCaptions();
}

void InitExpenseCaptions(CostLayout &layout, int unitType)
{
    InitLineCaptions(layout);
    auto &c = layout.LineCaptions;
    c[Line::TotalCost] = QStringLiteral("รวมค่าใช้จ่ายทั้งสิ้น");
    c[Line::NetCost] = QStringLiteral("ค่าใช้จ่ายสุทธิ");
    c[Line::OutputValue] = QStringLiteral("ค่าใช้จ่าย/หน่วยผลิต");
    const QString stars10(10, QLatin1Char('*'));
    const QString stars19(19, QLatin1Char('*'));
    if (isType(unitType, UnitType::Office)) {
        c[Line::OutputHead] = c[Line::OutputWeight] = c[Line::CostPerHead] =
            c[Line::CostPerWeight] = stars10;
    } else if (isPigHouse(unitType)) {
        c[Line::OutputHead] = QStringLiteral("จำนวนตัวสุกรขายหรือย้ายออก");
        c[Line::OutputWeight] = QStringLiteral("นน.สุกรขายหรือย้ายออก");
        c[Line::CostPerHead] = QStringLiteral("ค่าใช้จ่าย/ตัว");
        c[Line::CostPerWeight] = QStringLiteral("ค่าใช้จ่าย/กิโลกรัม");
    } else if (isType(unitType, UnitType::Boar)) {
        c[Line::OutputHead] = c[Line::CostPerHead] = stars19;
        c[Line::OutputWeight] = QStringLiteral("จำนวนโด๊สน้ำเชื้อที่ผลิต");
        c[Line::CostPerWeight] = QStringLiteral("ค่าใช้จ่าย/โด๊ส");
    } else if (isType(unitType, UnitType::FeedHouse)) {
        c[Line::OutputHead] = c[Line::CostPerHead] = stars19;
        c[Line::OutputWeight] = QStringLiteral("กิโลกรัมอาหารที่ผลิต");
        c[Line::CostPerWeight] = QStringLiteral("ค่าใช้จ่าย/กิโลกรัมอาหาร");
    }
}

// Builds eight groups: transfers in, purchases, overhead and depreciation, sundries, materials,
// labour, main inputs and the unit summary. A page break follows the sundry, main-input and
// summary groups. The summary mixes cost lines with count lines, which IsCountLine keeps out of
// the totals.
void BuildCostLayout(CostLayout &layout)
{
    InitLineCaptions(layout);
    clearLayout(layout);
    addGroups(layout, {{QStringLiteral("สุกร/น้ำเชื้อโอนย้ายภายในฟาร์ม"),
                        {Line::SemenIn, Line::SemenInCost, Line::WeanersIn, Line::WeanersInCost,
                         Line::NurseryPigsIn, Line::NurseryPigsInCost, Line::FinishersIn,
                         Line::FinishersInCost},
                        false},
                       {QStringLiteral("สุกร/น้ำเชื้อซื้อเข้าฟาร์ม"), BoughtLines, false},
                       {QStringLiteral("ปันส่วนค่าใช้จ่ายส่วนกลางและค่าเสื่อม"), OverheadLines, false},
                       {QStringLiteral("เบ็ดเตล็ด"), SundryLines, true},
                       {QStringLiteral("ค่าวัสดุ/ค่าใช้สอย/สาธารณูปโภค"), MaterialLines, false},
                       {QStringLiteral("ค่าแรงงาน/เงินเดือน"), LabourLines, false},
                       {QStringLiteral("ปัจจัยการผลิตหลัก"), MainInputLines, true},
                       {QStringLiteral("สรุปต้นทุนระดับยูนิต"),
                        {Line::TotalCost, Line::EarlySalesValue, Line::NetCost, Line::OutputHead,
                         Line::CostPerHead, Line::OutputWeight, Line::CostPerWeight},
                        true}});
}

// Captions are set first because they depend on the unit type. The layout then has seven groups,
// with page breaks after materials and after the summary. Unlike BuildCostLayout, there is no
// transfer-in group.
void BuildExpenseLayout(CostLayout &layout, int unitType, int summaryLevel)
{
    InitExpenseCaptions(layout, unitType);
    clearLayout(layout);
    // The purchase group opens with gilts, continues with the shared bought lines and ends with
    // boars, so it covers every bought line in the catalogue.
    std::vector<int> bought{Line::GiltsBought, Line::GiltsBoughtCost};
    bought.insert(bought.end(), BoughtLines.begin(), BoughtLines.end());
    bought.insert(bought.end(), {Line::BoarsBought, Line::BoarsBoughtCost});
    std::vector<int> summary;
    // The summary lines match the captions set in InitExpenseCaptions. Output lines that were
    // starred for a unit type are left out, for example head and cost per head for boar and
    // feed-house units. Any unit type not listed gets only the totals and OutputValue.
    if (isType(unitType, UnitType::Office))
        summary = {Line::TotalCost, Line::EarlySalesValue, Line::NetCost};
    else if (isPigHouse(unitType))
        summary = {Line::TotalCost,     Line::EarlySalesValue, Line::NetCost,
                   Line::OutputHead,    Line::CostPerHead,     Line::OutputWeight,
                   Line::CostPerWeight, Line::OutputValue};
    else if (isType(unitType, UnitType::Boar))
        summary = {Line::TotalCost,    Line::EarlySalesValue, Line::NetCost,
                   Line::OutputWeight, Line::CostPerWeight,   Line::OutputValue};
    else if (isType(unitType, UnitType::FeedHouse))
        summary = {Line::TotalCost, Line::EarlySalesValue, Line::NetCost, Line::OutputWeight,
                   Line::CostPerWeight};
    else
        summary = {Line::TotalCost, Line::EarlySalesValue, Line::NetCost, Line::OutputValue};
    // Level 0 titles the summary by section and level 1 by unit. Any other level leaves the title
    // empty, but the group is still printed.
    const QString summaryTitle = summaryLevel == 0 ? QStringLiteral("สรุปค่าใช้จ่ายระดับส่วนการผลิต")
                                 : summaryLevel == 1 ? QStringLiteral("สรุปค่าใช้จ่ายระดับยูนิต")
                                                     : QString();
    addGroups(layout, {{QStringLiteral("สุกร/น้ำเชื้อซื้อเข้าฟาร์ม"), bought, false},
                       {QStringLiteral("ค่าใช้จ่ายปันจากส่วนกลางและค่าเสื่อม"), OverheadLines, false},
                       {QStringLiteral("เบ็ดเตล็ด"), SundryLines, false},
                       {QStringLiteral("ค่าวัสดุ/ค่าใช้สอย/สาธารณูปโภค"), MaterialLines, true},
                       {QStringLiteral("ค่าแรงงาน/เงินเดือน"), LabourLines, false},
                       {QStringLiteral("ปัจจัยการผลิตหลัก"), MainInputLines, false},
                       {summaryTitle, summary, true}});
}

} // namespace UcostDef

// Each window falls back to a default when its inputs are not positive: nursery 35, finisher 120,
// sow cycle 140 and nursery end 175 (140 + 35). For example, GestLen 114, NurseLen 21 and WTFS 5
// give a cycle of 140. With nursery days of 42.4 rounded to 42, the nursery end is 182.
StageLags LagsFromHerdParams(const farmdata::HerdParams &p)
{
    StageLags lags;
    const double nursery = p.Nursery.DaysInBarn;
    const double finisher = p.Finisher.DaysInBarn;
    lags.NurseryDays = nursery > 0 ? roundedDays(nursery) : 35;
    lags.FinisherDays = finisher > 0 ? roundedDays(finisher) : 120;
    const bool sowKnown = p.GestLen > 0 && p.NurseLen > 0 && p.WTFS > 0;
    lags.SowCycleDays = sowKnown ? p.GestLen + p.NurseLen + p.WTFS : 140;
    // NurseryEndDays needs both the sow cycle and the nursery days. If the nursery days are
    // missing, it stays at 175 even when the cycle is known.
    lags.NurseryEndDays = sowKnown && nursery > 0 ? lags.SowCycleDays + lags.NurseryDays : 175;
    // GEnter 180 and BredGilt 240 give 60 days. When GEnter is not below BredGilt, the default of
    // 60 is used.
    lags.GiltRearingDays = p.GEnter < p.BredGilt ? p.BredGilt - p.GEnter : 60;
    return lags;
}

// Returns a reference to a block owned by this state, so callers fill the block in place. An
// unknown stage type lands in MainBlock instead of failing.
StageBlock &UcostState::SectionBlock(int stageType)
{
    using Section = stock::TCostData;
    switch (stageType) {
    case Section::WeaningSection:
        return WeaningBlock;
    case Section::NurserySection:
        return NurseryBlock;
    case Section::FinishingSection:
        return FinishingBlock;
    case Section::SemenSection:
        return SemenBlock;
    case Section::ReplacementSection:
        return ReplacementBlock;
    default:
        return MainBlock;
    }
}

namespace UcostProc {

// Classes 605 and 626 share Premix, and classes 610 and 615 share Feed. Every class not listed,
// such as 613, 618 or 620, yields -1, and AddClassAmount then ignores it.
int ClassLine(int prodClass)
{
    switch (prodClass) {
    case 601:
        return Line::Medicines;
    case 602:
        return Line::FeedMedicines;
    case 603:
        return Line::Disinfectants;
    case 604:
        return Line::Vaccines;
    case 605:
    case 626:
        return Line::Premix;
    case 606:
        return Line::FeedSupplements;
    case 607:
        return Line::Consumables;
    case 608:
        return Line::Fuel;
    case 609:
        return Line::Lubricants;
    case 610:
    case 615:
        return Line::Feed;
    case 611:
        return Line::FeedIngredients;
    case 612:
        return Line::Chemicals;
    case 614:
        return Line::SemenBoughtCost;
    case 617:
        return Line::GiltsBoughtCost;
    case 619:
        return Line::BoarsBoughtCost;
    case 621:
        return Line::WeanersBoughtCost;
    case 622:
        return Line::NurseryPigsBoughtCost;
    case 623:
        return Line::FinishersBoughtCost;
    default:
        return -1;
    }
}

// An unmapped class returns before the table is touched. The column is not checked, so the caller
// must keep it below TableColumns. After the value is added to its line, some classes also add
// quantities. Class 614 adds standard quantity as doses, and class 615 adds it as feed taken.
// Classes 617 and 619 add head count and weight, and classes 621 to 623 add head count only.
void AddClassAmount(int prodClass, int column, CostLineTable &table, double value,
                    double stdQuantity, double quantity)
{
    const int line = ClassLine(prodClass);
    if (line < 0)
        return;
    const auto c = size_t(column);
    // Example: class 617 with value 50000, quantity 5 and standard quantity 600 adds 50000 to
    // GiltsBoughtCost, 5 to GiltsBought and 600 to GiltsWeight.
    table[size_t(line)][c] += value;
    switch (prodClass) {
    case 614:
        table[Line::SemenBought][c] += stdQuantity;
        break;
    case 615:
        table[Line::MixedFeedTaken][c] += stdQuantity;
        break;
    case 617:
        table[Line::GiltsBought][c] += quantity;
        table[Line::GiltsWeight][c] += stdQuantity;
        break;
    case 619:
        table[Line::BoarsBought][c] += quantity;
        table[Line::BoarsBoughtWeight][c] += stdQuantity;
        break;
    case 621:
        table[Line::WeanersBought][c] += quantity;
        break;
    case 622:
        table[Line::NurseryPigsBought][c] += quantity;
        break;
    case 623:
        table[Line::FinishersBought][c] += quantity;
        break;
    default:
        break;
    }
}

// Starts at OtherPayments, so unlisted classes such as 808 and 818 fall there. The result is
// therefore never negative. Pay class 821 goes to Overtime (64) and 822 to OutputRewards (63), the
// reverse of their numeric order.
int PayLine(int payClass)
{
    int line = Line::OtherPayments;
    switch (payClass) {
    case 801:
        line = Line::OtherUtilities;
        break;
    case 802:
        line = Line::Charity;
        break;
    case 803:
        line = Line::Hospitality;
        break;
    case 804:
        line = Line::Consulting;
        break;
    case 805:
        line = Line::Interest;
        break;
    case 806:
        line = Line::Water;
        break;
    case 807:
        line = Line::Electricity;
        break;
    case 809:
        line = Line::Telephone;
        break;
    case 810:
        line = Line::Supplies;
        break;
    case 811:
        line = Line::Contracts;
        break;
    case 812:
        line = Line::Vehicles;
        break;
    case 813:
        line = Line::Lodging;
        break;
    case 814:
        line = Line::Allowances;
        break;
    case 815:
        line = Line::Salaries;
        break;
    case 816:
        line = Line::Bonuses;
        break;
    case 817:
        line = Line::Taxes;
        break;
    case 819:
        line = Line::DailyWages;
        break;
    case 820:
        line = Line::WeeklyWages;
        break;
    case 821:
        line = Line::Overtime;
        break;
    case 822:
        line = Line::OutputRewards;
        break;
    case 823:
        line = Line::MedicalCare;
        break;
    default:
        break;
    }
    return line;
}

void AddPayAmount(int payClass, int column, CostLineTable &table, double amount)
{
    // Needs no range check on the line, because PayLine always returns a line within the
    // catalogue; the column still has to be valid.
    table[size_t(PayLine(payClass))][size_t(column)] += amount;
}

// Only the standard-price rule replaces the booked value, and the bought-animal classes 617 to 623
// always keep it. Example: a standard price of 12, a standard quantity of 100 and a booked value
// of -1150 give -1200, keeping the booked value's sign. A booked value of 1150 would give 1200.
double OwnInputValue(int priceType, int prodClass, double stdPrice, double totalValue,
                     double stdQuantity)
{
    if (priceType == StandardPrice && stdPrice > 0 && (prodClass < 617 || prodClass > 623)) {
        const double value = stdPrice * stdQuantity;
        return totalValue < 0 ? -value : value;
    }
    return totalValue;
}

// The same rule with no class exception and no sign matching. A standard price of 12 and a
// standard quantity of 100 give 1200 whatever the booked value was.
double ServiceInputValue(int priceType, double stdPrice, double totalValue, double stdQuantity)
{
    return priceType == StandardPrice && stdPrice > 0 ? stdPrice * stdQuantity : totalValue;
}

} // namespace UcostProc

} // namespace cost
