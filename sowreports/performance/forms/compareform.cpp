/*
 * Builds the option forms of the three comparison reports (units of one farm, farms of one site,
 * or sites) from one class. The kind picks the texts, the name table and the checks. The site and
 * farm edits write the chosen site and farm straight into the program context and repoint the site
 * tables, so later lookups follow the new scope. The grid holds up to twelve names, each checked
 * against its table as it is left. Prepare re-checks the scope silently, rebuilds the compared
 * names from the stored slots and passes the parameters to PrepareCompare.
 */
#include "sowreports/performance/forms/compareform.h"

#include "core/messages.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "farmdata/unittables.h"
#include "reporting/forms/reportscope.h"
#include "reporting/repdata.h"
#include "sowreports/performance/sowperfoptions.h"

#include <algorithm>
#include <stdexcept>

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sowreports {

namespace {

using farmdata::CentralSiteName;
namespace FarmNameFields = farmdata::FarmNameFields;
namespace SiteFields = farmdata::SiteFields;
namespace UnitNameFields = farmdata::UnitNameFields;

// These messages are shown by ErrorBox: the first two when a site or farm has no data folder, the
// last two when Prepare cannot reach the unit comparison's farm or the farm comparison's site.
const QString NoSiteText = QStringLiteral("ไม่มีข้อมูลสถานที่นี้อยู่บนคอมพิวเตอร์เครื่องนี้ครับ !!!");
const QString NoFarmText = QStringLiteral("ไม่มีข้อมูลฟาร์มนี้อยู่บนคอมพิวเตอร์เครื่องนี้ครับ!!!");
const QString NoUnitAccessText = QStringLiteral("ระบบยังไม่สามารถเข้าหาข้อมูลของยูนิตได้???");
const QString NoFarmAccessText = QStringLiteral("ระบบยังไม่สามารถเข้าหาข้อมูลของฟาร์มได้???");
const QString NumbersText = QStringLiteral("ตัวเลข");
// Grid texts are cut to this many characters before lookup, and the site and farm edits are given
// it as their length.
constexpr int NameLength = 8;

// What differs between the three forms.
struct CompareTexts {
    const char16_t *title;
    // 1 for sites, 2 for farms and 3 for units, the same numbers as the report level each kind's
    // scope function sets.
    int gridTag;
    const char16_t *gridCaption;
    const char16_t *nameHeader;
    const char16_t *gridHint;
    const char16_t *siteHint;
    const char16_t *lastDayHint;
    const char16_t *summaryHint;
    const char16_t *headingItem;
    const char16_t *headingHint;
    const char16_t *deviceHint;
    const char16_t *noNamesText;
};

const CompareTexts &TextsOf(SowPerfKind kind)
{
    // The three tables are function-local statics built on the first call. Any kind other than
    // UnitComp and FarmComp gets the site texts.
    static const CompareTexts units = {
        u"เปรียบเทียบยูนิตแม่พันธุ์",
        3,
        u"ชื่อยูนิตที่ต้องการเปรียบเทียบ",
        u"ชื่อยูนิต",
        u"ชื่อยูนิตที่ท่านต้องการเปรียบเทียบ",
        u"ถ้าท่านไม่เคยนำข้อมูลจากที่อื่นมาลงในระบบเลย สถานที่ของท่านคือ \"ส่วนกลาง\" ครับ",
        u"วันสุดท้านของช่วงเวลาที่ต้องการรายงานประสิทธิภาพ",
        u"ต้องการให้มีคอลลัมน์สรุปในรายงานหรือไม่",
        u"ชื่อยูนิต",
        u"ให้ใช้ชื่อยูนิตเป็นชื่อคอลลัมน์ หรือให้ระบบจัดสรรตัวเลขให้เอง",
        u"ส่งรายงานไปที่เครื่องพิมพ์หรือจอภาพ",
        u"รายชื่อยูนิตที่ต้องการเปรียบเทียบไม่ผ่านขั้นตอนการตรวจสอบครับ!!!"};
    static const CompareTexts farms = {u"เปรียบเทียบฟาร์ม",
                                      2,
                                      u"ชื่อฟาร์มที่ต้องการเปรียบเทียบ",
                                      u"ชื่อฟาร์ม",
                                      u"ให้ชื่อฟาร์มที่ท่านต้องการเปรียบเทียบ",
                                      u"ถ้าท่านไม่เคยนำข้อมูลจากที่อื่นมาลง สถานที่จะเป็น \"ส่วนกลาง\" ครับ",
                                      u"วันสุดท้ายของช่วงเวลาที่ต้องการให้รายงานประสิทธิภาพ",
                                      u"ต้องการให้รายงานมีคอลลัมน์สรุปหรือไม่",
                                      u"ชื่อฟาร์ม",
                                      u"จะให้ใช้ชื่อฟาร์มเป็นชื่อคอลลัมน์ หรือ ให้ใช้เป็นตัวเลขแทน",
                                      u"ต้องการให้ส่งรายงานไปที่จอภาพหรือเครื่องพิมพ์",
                                      u"รายชื่อฟาร์มที่ต้องการเปรียบเทียบไม่ผ่านขั้นตอนการตรวจสอบครับ!!!"};
    static const CompareTexts sites = {u"เปรียบเทียบสถานที่",
                                      1,
                                      u"สถานที่ที่ต้องการเปรียบเทียบ",
                                      u"ชื่อสถานที่",
                                      u"ให้ชื่อสถานที่ที่ท่านต้องการเปรียบเทียบ",
                                      u"",
                                      u"วันสุดท้ายของช่วงเวลาที่ต้องการให้รายงานประสิทธิภาพ",
                                      u"ต้องการให้รายงานมีคอลลัมน์สรุปหรือไม่",
                                      u"ชื่อสถานที่",
                                      u"จะให้ใช้ชื่อสถานที่เป็นชื่อคอลลัมน์ หรือ ให้ใช้เป็นตัวเลขแทน",
                                      u"ต้องการให้ส่งรายงานไปที่จอภาพหรือเครื่องพิมพ์",
                                      u"รายชื่อสถานที่ที่ต้องการเปรียบเทียบไม่ผ่านขั้นตอนการตรวจสอบครับ!!!"};
    switch (kind) {
    case SowPerfKind::UnitComp:
        return units;
    case SowPerfKind::FarmComp:
        return farms;
    default:
        return sites;
    }
}

QString Text(const char16_t *text)
{
    // The tables hold UTF-16 literals; each use converts one afresh.
    return QString::fromUtf16(text);
}

using reporting::ReportScope::FarmFolderOf;
using reporting::ReportScope::IsFolder;
using reporting::ReportScope::LocateOrPickName;
using reporting::ReportScope::ReapplyUnitFilter;
using reporting::ReportScope::SiteFolderOf;

reporting::TRepData &Rep()
{
    // Every table lookup of these forms passes through here. Using a form before the report data
    // is opened throws std::runtime_error carrying a message, instead of dereferencing null.
    reporting::TRepData *rep = reporting::RepData();
    if (!rep)
        throw std::runtime_error(QStringLiteral("ยังไม่ได้เปิดไฟล์ข้อมูลรายงานครับ !!!").toStdString());
    return *rep;
}

} // namespace

TCompareForm::TCompareForm(SowPerfKind kind, const QString &title, QWidget *parent,
                           core::GlobalContext &ctx)
    : TSowPerfForm(kind, title, parent, ctx), m_gridTag(TextsOf(kind).gridTag)
{
    const CompareTexts &texts = TextsOf(kind);
    // Controls are built in tab order. The site edit appears unless sites are compared, and the
    // farm edit only for units. Then come the grid, last day, period length, the summary and
    // heading radios, and the device. Site and farm use fixed tags 1 and 2, the rest Tag and Slot
    // of their offsets.
    if (kind != SowPerfKind::SiteComp) {
        SitenameEd = AddEdit(QStringLiteral("SitenameEd"), QStringLiteral("ชื่อสถานที่"),
                             Text(texts.siteHint), 1, NameLength);
    }
    if (kind == SowPerfKind::UnitComp) {
        FarmNameEd =
            AddEdit(QStringLiteral("FarmNameEd"), QStringLiteral("ชื่อฟาร์ม"),
                    QStringLiteral("ชื่อฟาร์มที่ท่านต้องการนำยูนิตของฟาร์มนี้มาเปรียบเทียบกัน"), 2, NameLength);
    }
    StrGrid =
        AddGrid(Text(texts.gridCaption), Text(texts.nameHeader), Text(texts.gridHint));
    LastDayEd = AddEdit(QStringLiteral("LastDayEd"), QStringLiteral("วันสุดท้าย"),
                        Text(texts.lastDayHint), Tag(LastDayOffset), 12);
    PeriodlenEd = AddEdit(QStringLiteral("PeriodlenEd"), QStringLiteral("ความยาวช่วงเวลา"),
                          QStringLiteral("ความยาวช่วงเวลาอาจเป็น วัน เดือน ปี หรือ สัปดาห์ก็ได้"),
                          Tag(PeriodOffset), 10);
    SumColGr = AddRadio(QStringLiteral("SumColGr"), QStringLiteral("คอลลัมน์สรุป"),
                        {WantedText, NotWantedText}, Text(texts.summaryHint), Tag(SummaryOffset));
    UseIdGr =
        AddRadio(QStringLiteral("UseIdGr"), QStringLiteral("ชื่อคอลลัมน์ใช้เป็น"),
                 {Text(texts.headingItem), NumbersText}, Text(texts.headingHint), Tag(HeadingOffset));
    DeviceNameEd = AddDeviceEdit(Text(texts.deviceHint), Tag(DeviceOffset));
    RightColumn()->addStretch();
    SetLastDayEdit(LastDayEd);
    // F5 in these opens their lists.
    for (QWidget *picks : {static_cast<QWidget *>(SitenameEd), static_cast<QWidget *>(FarmNameEd),
                           static_cast<QWidget *>(StrGrid)}) {
        // The site and farm edits stay null for kinds that lack them, so only the built controls
        // get the filter.
        if (picks)
            picks->installEventFilter(this);
    }

    // The site and farm options hold names; the grid's names are kept as typed
    // (StoreGridRow).
    std::vector<reporting::OptionRow> rows;
    // Opening resolves the stored site (SiteOpen). Leaving takes the typed text and always
    // accepts, because an unknown site falls back to the central one instead of blocking the exit.
    if (SitenameEd) {
        rows.push_back(opt::Custom(
            1, SitenameEd, 1, [this](QString &) { SiteOpen(); },
            [this](QString &) {
                ProcessSiteData();
                return true;
            }));
    }
    // Leaving always accepts; an unknown farm is cleared instead of refused.
    if (FarmNameEd) {
        rows.push_back(opt::Custom(
            2, FarmNameEd, 2, [this](QString &) { FarmOpen(); },
            [this](QString &) {
                ProcessFarmData();
                return true;
            }));
    }
    rows.push_back(LastDayRow(Tag(LastDayOffset), LastDayEd, Slot(LastDayOffset)));
    rows.push_back(PeriodRow(Tag(PeriodOffset), PeriodlenEd, Slot(PeriodOffset)));
    rows.push_back(SummaryRow(Tag(SummaryOffset), SumColGr, Slot(SummaryOffset)));
    // Checked item 0 sets UseColumnNames and item 1 clears it, both when the option is opened and
    // when it is left.
    rows.push_back(opt::Custom(
        Tag(HeadingOffset), UseIdGr, Slot(HeadingOffset),
        [this](QString &slot) { Params().UseColumnNames = RadioOpen(UseIdGr, slot, 0) == 0; },
        [this](QString &slot) {
            Params().UseColumnNames = RadioExit(UseIdGr, slot) == 0;
            return true;
        }));
    rows.push_back(DeviceRow(Tag(DeviceOffset), DeviceNameEd, Slot(DeviceOffset)));
    ListOptions(std::move(rows));
}

// ---- opening

void TCompareForm::ChooseCentralSite()
{
    // The central site has no name in the context and keeps its data in the program folder. The
    // slot still holds the central name, so the edit never shows blank.
    ctx().SiteName.clear();
    ctx().zqMainFilePath = ctx().programpath;
    Option(1) = CentralSiteName;
}

void TCompareForm::ClearFarm()
{
    // Only the unit comparison has a farm slot to clear. The farm, herd and folder in the context
    // are always reset, and the unit filter is reapplied so the unit list stops following the old
    // farm.
    if (Kind() == SowPerfKind::UnitComp)
        Option(2).clear();
    ctx().FarmName.clear();
    ctx().HerdRef = 0;
    ctx().zqFarmFilePath.clear();
    ReapplyUnitFilter(Rep().UnitTB());
}

void TCompareForm::SiteOpen()
{
    QString &slot = Option(1);
    // A blank stored site means the central one.
    if (slot.isEmpty())
        slot = CentralSiteName;
    db::Table &sites = Rep().SiteTB();
    // A site becomes current only if the site table is open, holds the name in any letter case,
    // the name is not central, and its folder exists. Anything else ends in ChooseCentralSite.
    // Example: a stored "north" found as "NORTH" with a folder leaves "NORTH" in the slot.
    if (sites.isOpen() &&
        sites.locate(SiteFields::SiteName, {slot}, db::LocateOption::CaseInsensitive)) {
        const QString name = sites.fieldByName(SiteFields::SiteName).asString();
        const QString folder = SiteFolderOf(ctx(), name);
        if (name != CentralSiteName && IsFolder(folder)) {
            ctx().SiteName = name;
            ctx().zqMainFilePath = folder;
            slot = name;
        } else {
            ChooseCentralSite();
        }
    } else {
        ChooseCentralSite();
    }
    // The farm folder is dropped and the site tables are repointed at the chosen main folder
    // before the edit shows the result.
    ctx().zqFarmFilePath.clear();
    PointSiteTables(ctx().zqMainFilePath);
    SitenameEd->setText(slot);
}

void TCompareForm::FarmOpen()
{
    QString &slot = Option(2);
    db::Table &farms = Rep().FarmTB();
    // A farm becomes current only if it is stored, found in an open farm table and has a folder.
    // Its herd number comes from the located record, and the unit filter is reapplied so the units
    // listed belong to it.
    if (!slot.isEmpty() && farms.isOpen() &&
        farms.locate(FarmNameFields::FarmName, {slot}, db::LocateOption::CaseInsensitive)) {
        const QString name = farms.fieldByName(FarmNameFields::FarmName).asString();
        const QString folder = FarmFolderOf(ctx(), name);
        if (IsFolder(folder)) {
            slot = name;
            ctx().FarmName = name;
            ctx().HerdRef = farms.fieldByName(FarmNameFields::HerdNumber).asInteger();
            ctx().zqFarmFilePath = folder;
            ReapplyUnitFilter(Rep().UnitTB());
        } else {
            ClearFarm();
        }
    } else {
        // Otherwise ClearFarm resets the farm, which for this form also empties the slot.
        ClearFarm();
    }
    FarmNameEd->setText(slot);
}

void TCompareForm::LoadOptions()
{
    SowPerfParams &p = Params();
    // Every load starts from one pass with no compared names.
    p.PassCount = 1;
    p.CompareCount = 0;
    for (QString &name : p.ColumnNames)
        name.clear();
    // The twelve stored names are copied into the grid before the base form loads the listed
    // options, since the grid rows are not in that list.
    for (int r = 0; r < 12; ++r)
        SetGridText(StrGrid, r, Option(NameSlot(r)));
    TSowPerfForm::LoadOptions();
}

// ---- site and farm entries

QString TCompareForm::Pick(db::Table &table, const QString &field, const QString &start)
{
    // Callers treat an empty result as nothing picked.
    core::PickRequest request;
    request.fieldName = field;
    request.table = &table;
    request.value = start;
    return core::PickFromTable(request);
}

void TCompareForm::ProcessSiteData(bool tell)
{
    core::GlobalContext &c = ctx();
    QString &slot = Option(1);
    // Typed text is compared and looked up in upper case.
    const QString text = SitenameEd->text().trimmed().toUpper();
    // Empty text only restores the current site in the edit.
    if (text.isEmpty()) {
        SitenameEd->setText(c.SiteName.isEmpty() ? CentralSiteName : c.SiteName);
        return;
    }
    // Text equal to the current site, or the central name while no site is set, changes nothing.
    // Leaving the edit again therefore keeps the chosen farm and unit.
    if (text == c.SiteName || (text == CentralSiteName && c.SiteName.isEmpty()))
        return;
    const QString name = LocateOrPickName(Rep().SiteTB(), SiteFields::SiteName, text, true);
    // A blank or central result picks the central site, whose write to Option(1) also shows
    // through `slot`, a reference to it.
    if (name.isEmpty() || name == CentralSiteName) {
        ChooseCentralSite();
    } else {
        slot = name;
        c.SiteName = name;
        c.zqMainFilePath = SiteFolderOf(c, name);
    }
    // Any site change drops the farm and unit from the context, so they cannot point into the old
    // site's folder.
    c.zqFarmFilePath.clear();
    c.FarmName.clear();
    c.HerdRef = 0;
    c.UnitName.clear();
    c.UnitRef = 0;
    const bool present = IsFolder(c.zqMainFilePath);
    // A site whose folder is missing falls back to central; the message is shown only when `tell`
    // is set.
    if (!present)
        ChooseCentralSite();
    PointSiteTables(c.zqMainFilePath);
    SitenameEd->setText(slot);
    if (!present && tell)
        core::ErrorBox(NoSiteText);
}

void TCompareForm::ProcessFarmData(bool tell)
{
    core::GlobalContext &c = ctx();
    QString &slot = Option(2);
    const QString text = FarmNameEd->text().trimmed().toUpper();
    // Empty text restores the current farm in the edit and changes nothing.
    if (text.isEmpty()) {
        FarmNameEd->setText(c.FarmName);
        return;
    }
    if (text == c.FarmName)
        return;
    db::Table &farms = Rep().FarmTB();
    const QString name = LocateOrPickName(farms, FarmNameFields::FarmName, text, false);
    // An empty name gives herd 0, which fails the check below and clears the farm.
    const int herd = name.isEmpty() ? 0 : farms.fieldByName(FarmNameFields::HerdNumber).asInteger();
    // The context takes the new farm before the check so the unit filter follows it. A failed
    // check is undone through ClearFarm.
    slot = name;
    c.FarmName = name;
    c.HerdRef = herd;
    c.zqFarmFilePath = FarmFolderOf(c, name);
    c.UnitName.clear();
    c.UnitRef = 0;
    ReapplyUnitFilter(Rep().UnitTB());
    // A farm is kept only with a positive herd number and an existing folder.
    if (herd > 0 && IsFolder(c.zqFarmFilePath)) {
        FarmNameEd->setText(slot);
        return;
    }
    ClearFarm();
    FarmNameEd->clear();
    if (tell)
        core::ErrorBox(NoFarmText);
}

// ---- the grid

db::Table *TCompareForm::NameTable() const
{
    reporting::TRepData &rep = Rep();
    // The kind chooses which report table holds the compared names; NameField must return the
    // matching field.
    switch (Kind()) {
    case SowPerfKind::UnitComp:
        return &rep.UnitTB();
    case SowPerfKind::FarmComp:
        return &rep.FarmTB();
    default:
        return &rep.SiteTB();
    }
}

QString TCompareForm::NameField() const
{
    switch (Kind()) {
    case SowPerfKind::UnitComp:
        return UnitNameFields::UnitName;
    case SowPerfKind::FarmComp:
        return FarmNameFields::FarmName;
    default:
        return SiteFields::SiteName;
    }
}

QString TCompareForm::FindName(const QString &name) const
{
    // Returns the name as the table spells it, found in any letter case. It is empty for an empty
    // name, a closed table or no match. Example: "u1" finds a stored "U1" and returns "U1".
    db::Table *table = NameTable();
    if (name.isEmpty() || !table->isOpen() ||
        !table->locate(NameField(), {name}, db::LocateOption::CaseInsensitive))
        return QString();
    return table->fieldByName(NameField()).asString();
}

bool TCompareForm::DataPresent(const QString &name)
{
    const core::GlobalContext &c = ctx();
    switch (Kind()) {
    // A unit has data when its header path resolves, a farm folder is set and the header file
    // exists.
    case SowPerfKind::UnitComp: {
        const core::Global::PathResult header =
            core::Global::UnitFile(c.zqFarmFilePath, name, farmdata::SowHeaderSuffix);
        return header.ok() && !c.zqFarmFilePath.isEmpty() &&
               QFileInfo::exists(
                   core::Global::ResolveFile(c.zqFarmFilePath, name + farmdata::SowHeaderSuffix));
    }
    case SowPerfKind::FarmComp:
        return IsFolder(FarmFolderOf(c, name));
    default:
        // The central site always counts as present; any other site needs its folder.
        return name == CentralSiteName || IsFolder(SiteFolderOf(c, name));
    }
}

void TCompareForm::StoreGridRow(int row)
{
    // The row's text is trimmed, cut to eight characters and uppercased, then located or picked in
    // the name table.
    QString &slot = Option(NameSlot(row));
    QString name =
        LocateOrPickName(*NameTable(), NameField(),
                         GridText(StrGrid, row).trimmed().left(NameLength).toUpper(), false);
    // Farms and sites whose data folder is gone are rejected with a message. Units are not checked
    // here; Prepare checks them.
    if (!name.isEmpty() && Kind() != SowPerfKind::UnitComp && !DataPresent(name)) {
        core::ErrorBox((Kind() == SowPerfKind::FarmComp ? QStringLiteral("ข้อมูลสำหรับฟาร์ม ")
                                                        : QStringLiteral("ข้อมูลสำหรับสถานที่ ")) +
                       name + QStringLiteral(" ไม่ได้เก็บรักษาไว้ในระบบแล้วครับ !!!"));
        name.clear();
    }
    // The slot and grid both take the result, empty when nothing matched.
    slot = name;
    SetGridText(StrGrid, row, name);
}

// ---- exits and the run

bool TCompareForm::Prepare()
{
    core::GlobalContext &c = ctx();
    // A unit comparison needs a working farm. Site and farm are re-taken silently from their
    // edits, and a missing herd or farm folder stops the run. A farm comparison needs the site
    // folder. A site comparison checks no scope.
    if (Kind() == SowPerfKind::UnitComp) {
        ProcessSiteData(false);
        ProcessFarmData(false);
        if (c.HerdRef <= 0 || !IsFolder(c.zqFarmFilePath)) {
            core::ErrorBox(NoUnitAccessText);
            return false;
        }
    } else if (Kind() == SowPerfKind::FarmComp) {
        ProcessSiteData(false);
        if (!IsFolder(c.zqMainFilePath)) {
            core::ErrorBox(NoFarmAccessText);
            return false;
        }
    }
    SowPerfParams &p = Params();
    // The compared names are rebuilt from nothing on each run.
    p.CompareCount = 0;
    for (QString &name : p.ColumnNames)
        name.clear();
    // The stored names only: a text never taken in is never looked at.
    for (int r = 0; r < 12; ++r) {
        QString &slot = Option(NameSlot(r));
        if (slot.trimmed().isEmpty())
            continue;
        // Each stored slot is looked up again. A name gone from the table or without data is
        // dropped from its slot and the grid, and the run goes on.
        const QString name = FindName(slot.trimmed());
        if (name.isEmpty() || !DataPresent(name)) {
            slot.clear();
            SetGridText(StrGrid, r, QString());
            continue;
        }
        // Names fill ColumnNames from index 1, leaving index 0 empty, and duplicates are skipped.
        // Example: slots "A", "b", "A" with a table holding "A" and "B" give CompareCount 2, with
        // [1] "A" and [2] "B".
        const auto end = p.ColumnNames.begin() + 1 + p.CompareCount;
        if (std::find(p.ColumnNames.begin() + 1, end, name) == end)
            p.ColumnNames[size_t(++p.CompareCount)] = name;
    }
    // At least one usable name is required.
    if (p.CompareCount == 0) {
        core::ErrorBox(Text(TextsOf(Kind()).noNamesText));
        return false;
    }
    // Item 0 of each radio means a summary column and name headings; both are read from the radios
    // themselves.
    p.HasSummary = SumColGr->checkedId() == 0;
    p.UseColumnNames = UseIdGr->checkedId() == 0;
    PrepareCompare(p);
    return true;
}

bool TCompareForm::eventFilter(QObject *watched, QEvent *event)
{
    // F5 is consumed on the site edit, farm edit and grid even when nothing is picked.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        // F5 picks from the list of the control.
        if (watched == SitenameEd || watched == FarmNameEd) {
            const bool site = watched == SitenameEd;
            db::Table &table = site ? Rep().SiteTB() : Rep().FarmTB();
            const QString picked =
                Pick(table, site ? SiteFields::SiteName : FarmNameFields::FarmName,
                     static_cast<QLineEdit *>(watched)->text());
            // The picked name goes into the edit uppercased but unprocessed; the option's exit
            // step takes it when the edit is left.
            if (!picked.isEmpty())
                static_cast<QLineEdit *>(watched)->setText(picked.toUpper());
            return true;
        }
        if (watched == StrGrid) {
            const QString picked =
                Pick(*NameTable(), NameField(), GridText(StrGrid, StrGrid->currentRow()));
            // The pick is written to column 1 of the current row, and only when a row is current.
            if (!picked.isEmpty() && StrGrid->currentRow() >= 0)
                StrGrid->item(StrGrid->currentRow(), 1)->setText(picked.toUpper());
            return true;
        }
    }
    return TSowPerfForm::eventFilter(watched, event);
}

// ---- the three forms and their runners

TUnitComp::TUnitComp(QWidget *parent, core::GlobalContext &ctx)
    : TCompareForm(SowPerfKind::UnitComp, Text(TextsOf(SowPerfKind::UnitComp).title), parent, ctx)
{
}

// Each of the three forms passes its kind and that kind's title to the shared constructor.
TFarmComp::TFarmComp(QWidget *parent, core::GlobalContext &ctx)
    : TCompareForm(SowPerfKind::FarmComp, Text(TextsOf(SowPerfKind::FarmComp).title), parent, ctx)
{
}

TSiteComp::TSiteComp(QWidget *parent, core::GlobalContext &ctx)
    : TCompareForm(SowPerfKind::SiteComp, Text(TextsOf(SowPerfKind::SiteComp).title), parent, ctx)
{
}

void UnitCompScope(core::GlobalContext &ctx)
{
    // A unit comparison keeps the site and farm and clears only the unit.
    ctx.ReportLevel = 3;
    ctx.UnitName.clear();
    ctx.UnitRef = 0;
}

void FarmCompScope(core::GlobalContext &ctx)
{
    // A farm comparison keeps the site and clears the farm, its folder and the unit.
    ctx.ReportLevel = 2;
    ctx.FarmName.clear();
    ctx.HerdRef = 0;
    ctx.zqFarmFilePath.clear();
    ctx.UnitName.clear();
    ctx.UnitRef = 0;
}

void SiteCompScope(core::GlobalContext &ctx)
{
    // The farm scope is applied first and the level is overridden after it. This order matters
    // because FarmCompScope sets level 2.
    FarmCompScope(ctx);
    ctx.ReportLevel = 1;
    ctx.zqMainFilePath.clear();
    ctx.SiteName.clear();
}

void RunUnitCompReport()
{
    // Each runner gives RunSowPerfReport a factory for a fresh form and its kind's scope function.
    RunSowPerfReport([] { return std::make_unique<TUnitComp>(); }, UnitCompScope);
}

void RunFarmCompReport()
{
    RunSowPerfReport([] { return std::make_unique<TFarmComp>(); }, FarmCompScope);
}

void RunSiteCompReport()
{
    RunSowPerfReport([] { return std::make_unique<TSiteComp>(); }, SiteCompScope);
}

} // namespace sowreports
