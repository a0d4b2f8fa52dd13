/*
 * Runs a dialog for viewing and editing the herd parameter block of the current farm or of one of
 * its active units, and reads and writes that block through parameter files. Four binding tables
 * tie each widget, by object name, to one HerdParams field through getter and setter lambdas,
 * along with its range, decimals or text length. setUpEdits, ShowParams, storeControls and
 * SaveParams all walk these same tables. ShowParams records what each number edit shows, and
 * m_backup holds the block as last loaded or saved; together they drive change detection, Cancel
 * and the confirmation that guards leaving a node or closing. ShowFarmParameters opens the farm
 * database, runs the dialog modally and then reloads the block for the current unit or farm.
 */
#include "farmdata/forms/farmparamform.h"

#include "ui_farmparamform.h"

#include "core/forms/fltedit.h"
#include "core/global.h"
#include "core/forms/intedit.h"
#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "db/errors.h"
#include "farmdata/farmdata.h"
#include "farmdata/weightequation.h"
#include "farmdata/forms/weightequationform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTreeWidget>

#include <cstring>
#include <limits>

namespace farmdata {

namespace {

// Tree items store their NodeKind under this role, and unit items also store their unit name under
// NameRole.
constexpr int KindRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;
// Bound used by real edits that have no range of their own, so any value within ten million either
// way passes.
constexpr double RealLimit = 10000000.0;
// Upper bound for integer edits with no range of their own: 32767, the largest qint16.
constexpr int ShortMax = std::numeric_limits<qint16>::max();
// Prefix passed to every number edit as its error message when a value is out of range.
const QString RangeMessage = QStringLiteral("ตัวเลขต้องอยู่ระหว่าง ");
const QString UnsavedQuestion = QStringLiteral("ตัวแปรที่แก้ไขไว้ยังไม่ได้บันทึก ต้องการบันทึกก่อนใช่ไหมครับ ?");

// One number or text edit, check box or text bound to its field of the block.
struct IntBinding {
    // Object name of the TIntEdit found with findChild. min and max become that edit's range.
    const char *edit;
    int min;
    int max;
    // get widens the field to int for display, and set narrows the int back into the field.
    int (*get)(const HerdParams &);
    void (*set)(HerdParams &, int);
};
struct RealBinding {
    const char *edit;
    double min;
    double max;
    int decimals;
    double (*get)(const HerdParams &);
    void (*set)(HerdParams &, double);
};
struct CheckBinding {
    const char *box;
    bool (*get)(const HerdParams &);
    void (*set)(HerdParams &, bool);
};
struct TextBinding {
    const char *edit;
    int chars;
    QString (*get)(const HerdParams &);
    void (*set)(HerdParams &, const QString &);
};

// The setter casts to the member's declared type, so one macro serves fields of any integer width.
#define INT_FIELD(edit, member, lo, hi)                                                            \
    IntBinding                                                                                     \
    {                                                                                              \
        edit, lo, hi, [](const HerdParams &p) { return int(p.member); },                           \
            [](HerdParams &p, int v) { p.member = static_cast<decltype(p.member)>(v); }            \
    }
// Real fields are read and written as double. decimals sets how many places the TFltEdit shows.
#define REAL_FIELD(edit, member, lo, hi, decimals)                                                 \
    RealBinding                                                                                    \
    {                                                                                              \
        edit, lo, hi, decimals, [](const HerdParams &p) { return double(p.member); },              \
            [](HerdParams &p, double v) { p.member = v; }                                          \
    }
// A check box reads any nonzero field as checked and writes back exactly 1 or 0.
#define CHECK_FIELD(box, member)                                                                   \
    CheckBinding                                                                                   \
    {                                                                                              \
        box, [](const HerdParams &p) { return p.member != 0; },                                    \
            [](HerdParams &p, bool v) { p.member = v ? 1 : 0; }                                    \
    }
// Text fields go through the member's text() and setText(). chars becomes the line edit's maximum
// length.
#define TEXT_FIELD(edit, member, chars)                                                            \
    TextBinding                                                                                    \
    {                                                                                              \
        edit, chars, [](const HerdParams &p) { return p.member.text(); },                          \
            [](HerdParams &p, const QString &v) { p.member.setText(v); }                           \
    }

// Edits without a range of their own keep to what their field can hold.
const IntBinding IntFields[] = {
    INT_FIELD("iedInt", VisitInterval, 1, 31),
    INT_FIELD("iedEstLen", EstLen, 14, 24),
    INT_FIELD("iedEstVar", EstVar, 1, 3),
    INT_FIELD("iedGestLen", GestLen, 100, 120),
    INT_FIELD("iedGestVar", GestVar, 1, 5),
    INT_FIELD("iedPdAt", PdAt, 21, 42),
    INT_FIELD("iedNurseLen", NurseLen, 21, 28),
    INT_FIELD("iedNurseVar", NurseVar, 0, ShortMax),
    INT_FIELD("iedGEnter", GEnter, 120, 365),
    INT_FIELD("iedBredGilt", BredGilt, 180, 270),
    INT_FIELD("iedBoarOK", BoarOK, 240, 2000),
    INT_FIELD("IedBoarGone", BoarGone, 0, ShortMax),
    INT_FIELD("iedNumBred", NumBred, 0, 2500),
    INT_FIELD("iedPercRS", PercRS, 0, 100),
    INT_FIELD("iedWTFS", WTFS, 0, 65),
    INT_FIELD("iedFR", FR, 0, 100),
    INT_FIELD("iedOutPerMos", OutPerMos, 0, 20000),
    INT_FIELD("iedNumWean", NumWean, 100, 20000),
    INT_FIELD("iedPWFY", PWFY, 15, 25),
    INT_FIELD("iedLactLen", LactLen, 14, 30),
    INT_FIELD("iedHerdSize", HerdSize, 0, 10000),
    INT_FIELD("iedNumCull", NumCull, 0, 1000),
    INT_FIELD("iedP0", P0, 0, 100),
    INT_FIELD("iedP1", P1, 0, 100),
    INT_FIELD("iedP2", P2, 0, 100),
    INT_FIELD("iedP3", P3, 0, 100),
    INT_FIELD("iedP4", P4, 0, 100),
    INT_FIELD("iedP5", P5, 0, 100),
    INT_FIELD("iedP6", P6, 0, 100),
    INT_FIELD("iedP7Plus", P7Plus, 0, 100),
    INT_FIELD("iedNumMan", Breeder.NumMan, 0, 500),
    INT_FIELD("iedCleanDays", Breeder.CleanDays, 0, 14),
    INT_FIELD("iedWaitDays", Breeder.WaitDays, 3, 10),
    INT_FIELD("iedPracLactLen", Breeder.PracLactLen, 14, 30),
    INT_FIELD("iedNumCrates", Breeder.NumCrates, 75, 7500),
    INT_FIELD("iedCrateWidth", Breeder.CrateWidth, 60, 90),
    INT_FIELD("iedNumStalls", Breeder.NumStalls, 25, 2500),
    INT_FIELD("IedBoarPeriod", Breeder.BoarPeriod, 0, 5),
    INT_FIELD("iedSowPeriod", Breeder.SowPeriod, 0, 5),
};

// Expands to ten bindings for one growth stage. The object name is built by literal concatenation,
// so P "N" with "ADG" gives "fedNADG", bound to S.ADG.
#define GROWTH_COMMON_REALS(P, S)                                                                  \
    REAL_FIELD("fed" P "Inflection", S.Inflection, -RealLimit, RealLimit, 2),                      \
        REAL_FIELD("fed" P "Turnover", S.Turnover, -RealLimit, RealLimit, 2),                      \
        REAL_FIELD("fed" P "ADG", S.ADG, -RealLimit, RealLimit, 2),                                \
        REAL_FIELD("fed" P "FCR", S.FCR, -RealLimit, RealLimit, 2),                                \
        REAL_FIELD("fed" P "CostOfGain", S.CostOfGain, -RealLimit, RealLimit, 2),                  \
        REAL_FIELD("fed" P "PercDeath", S.PercDeath, -RealLimit, RealLimit, 2),                    \
        REAL_FIELD("fed" P "DaysInBarn", S.DaysInBarn, -RealLimit, RealLimit, 2),                  \
        REAL_FIELD("fed" P "ADFI", S.ADFI, -RealLimit, RealLimit, 2),                              \
        REAL_FIELD("fed" P "SpacePerPig", S.SpacePerPig, -RealLimit, RealLimit, 2),                \
        REAL_FIELD("fed" P "AirVolume", S.AirVolume, -RealLimit, RealLimit, 2)

// The nursery's mature weight takes the general range: the narrow range once given to it
// (15 to 35) would refuse the built-in 250.
const RealBinding RealFields[] = {
    REAL_FIELD("fedPerc7Day", Perc7Day, 0, 100, 2),
    REAL_FIELD("fedTBorn", TBorn, 0, 20, 2),
    REAL_FIELD("fedNBA", NBA, 0, 20, 2),
    REAL_FIELD("fedLSY", LSY, 0, 3, 2),
    REAL_FIELD("fedWPerLit", WPerLit, 7, 12, 2),
    REAL_FIELD("fedSpacePerSow", Breeder.SpacePerSow, 3.5, 4.5, 2),
    REAL_FIELD("fedBoarInValue", Breeder.BoarInValue, 0, 500000, 2),
    REAL_FIELD("fedBoarOutValue", Breeder.BoarOutValue, 0, 500000, 2),
    REAL_FIELD("fedSowInValue", Breeder.SowInValue, 0, 500000, 2),
    REAL_FIELD("fedSowOutValue", Breeder.SowOutValue, 0, 500000, 2),
    REAL_FIELD("fedNAgeIn", Nursery.AgeIn, 14, 35, 2),
    REAL_FIELD("fedNWeightIn", Nursery.WeightIn, 4, 10, 2),
    REAL_FIELD("fedNAgeOut", Nursery.AgeOut, 50, 80, 2),
    REAL_FIELD("fedNWeightOut", Nursery.WeightOut, 15, 35, 2),
    REAL_FIELD("fedNGamPertz", Nursery.GamPertz, 0, 1, 3),
    REAL_FIELD("fedNMatureWt", Nursery.MatureWt, -RealLimit, RealLimit, 2),
    GROWTH_COMMON_REALS("N", Nursery),
    REAL_FIELD("fedGAgeIn", Finisher.AgeIn, -RealLimit, RealLimit, 2),
    REAL_FIELD("fedGWeightIn", Finisher.WeightIn, -RealLimit, RealLimit, 2),
    REAL_FIELD("fedGAgeOut", Finisher.AgeOut, -RealLimit, RealLimit, 2),
    REAL_FIELD("fedGWeightOut", Finisher.WeightOut, -RealLimit, RealLimit, 2),
    REAL_FIELD("fedGGamPertz", Finisher.GamPertz, -RealLimit, RealLimit, 3),
    REAL_FIELD("fedGMatureWt", Finisher.MatureWt, -RealLimit, RealLimit, 2),
    GROWTH_COMMON_REALS("G", Finisher),
};

// Five check boxes per growth stage, named the same way, for example "cbGHasFan" for
// Finisher.HasFan.
#define GROWTH_CHECKS(P, S)                                                                        \
    CHECK_FIELD("cb" P "SolidFloor", S.SolidFloor), CHECK_FIELD("cb" P "Evap", S.Evap),            \
        CHECK_FIELD("cb" P "HasSpray", S.HasSpray), CHECK_FIELD("cb" P "HasFan", S.HasFan),        \
        CHECK_FIELD("cb" P "HasDrip", S.HasDrip)

// The breeder section has four check boxes and no solid-floor box.
const CheckBinding CheckFields[] = {
    CHECK_FIELD("cbBEvap", Breeder.BEvap),
    CHECK_FIELD("cbBHasSpray", Breeder.BHasSpray),
    CHECK_FIELD("cbBHasFan", Breeder.BHasFan),
    CHECK_FIELD("cbBHasDrip", Breeder.BHasDrip),
    GROWTH_CHECKS("N", Nursery),
    GROWTH_CHECKS("G", Finisher),
};

const TextBinding TextFields[] = {
    TEXT_FIELD("edFullFarmName", FullFarmName, 44),
    TEXT_FIELD("edManagerName", ManagerName, 44),
    TEXT_FIELD("edAdd1", Add1, 44),
    TEXT_FIELD("edAdd2", Add2, 44),
    TEXT_FIELD("edAdd3", Add3, 44),
    TEXT_FIELD("edFarmPhoneNo", FarmPhoneNo, 12),
    TEXT_FIELD("edVetName", VetName, 44),
    TEXT_FIELD("edVetPhoneNo", VetPhoneNo, 12),
};

// Vaccine rows are numbered 1 to 8 in widget names (edVacName1, cbbB4Farrow1, iedVacWeek1 …) and 0
// to 7 in Vaccines.
constexpr int VaccineRows = 8;
constexpr int VaccineNameChars = 20;

// Looks up a child widget of the form by object name and type. It is searched again on every pass
// over the tables.
template <typename W> W *control(const QWidget *form, const QString &name)
{
    return form->findChild<W *>(name);
}

template <typename W> W *control(const QWidget *form, const char *name)
{
    return control<W>(form, QString::fromLatin1(name));
}

// Builds a per-row widget name, for example ("iedVacWeek", 3) gives "iedVacWeek3".
QString rowName(const char *prefix, int row)
{
    return QString::fromLatin1(prefix) + QString::number(row);
}

} // namespace

// The dialog edits the caller's block in place through m_params; loading, Cancel and saving all
// change that same block.
TfmFarmParam::TfmFarmParam(TFarmData &farmData, core::GlobalContext &ctx, HerdParams &params,
                           QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfmFarmParam>()), m_farmData(farmData), m_ctx(ctx),
      m_params(params)
{
    // setupUi must run first: setUpEdits finds the widgets it creates by name.
    ui->setupUi(this);
    setUpEdits();

    const std::pair<QPushButton *, Tag> buttons[] = {
        {ui->bbSelect, Tag::Select},     {ui->bbFromDefault, Tag::FromDefault},
        {ui->bbFromFarm, Tag::FromFarm}, {ui->bbCancel, Tag::Cancel},
        {ui->bbRecord, Tag::Record},     {ui->bbExit, Tag::Exit}};
    for (const auto &[button, tag] : buttons) {
        // Each button carries its Tag as an int property, and one shared handler reads it back, so
        // BitBtnClick dispatches every button.
        button->setProperty("Tag", int(tag));
        connect(button, &QPushButton::clicked, this,
                [this, button] { BitBtnClick(Tag(button->property("Tag").toInt())); });
    }
    connect(ui->tvFarmParam, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { ChooseNode(item); });
    connect(ui->bbNTargetWt, &QPushButton::clicked, this,
            [this] { TargetWeightClick(NurseryStage); });
    connect(ui->bbGTargetWt, &QPushButton::clicked, this,
            [this] { TargetWeightClick(FinisherStage); });
    // The tree filter turns Return/Enter into Select, and the tab bar filter can refuse a tab
    // change.
    ui->tvFarmParam->installEventFilter(this);
    ui->pcFarmParam->tabBar()->installEventFilter(this);
    // The dialog starts on the farm's own parameter file.
    m_paramFileBase = farmBase();
}

TfmFarmParam::~TfmFarmParam() = default;

// Applies each binding's range, decimals or length to its widget once, before any values are
// shown.
void TfmFarmParam::setUpEdits()
{
    for (const IntBinding &b : IntFields) {
        auto *edit = control<core::TIntEdit>(this, b.edit);
        edit->setMinValue(b.min);
        edit->setMaxValue(b.max);
        edit->setErrorMsg(RangeMessage);
    }
    for (const RealBinding &b : RealFields) {
        auto *edit = control<core::TFltEdit>(this, b.edit);
        edit->setDecimal(b.decimals);
        edit->setMinValue(b.min);
        edit->setMaxValue(b.max);
        edit->setErrorMsg(RangeMessage);
    }
    for (const TextBinding &b : TextFields)
        control<QLineEdit>(this, b.edit)->setMaxLength(b.chars);
    // Vaccine week edits accept an empty text, because an unused row has no week.
    for (int row = 1; row <= VaccineRows; ++row) {
        control<QLineEdit>(this, rowName("edVacName", row))->setMaxLength(VaccineNameChars);
        auto *week = control<core::TIntEdit>(this, rowName("iedVacWeek", row));
        week->setMinValue(0);
        week->setMaxValue(ShortMax);
        week->setPermitEmpty(true);
        week->setErrorMsg(RangeMessage);
    }
}

QString TfmFarmParam::farmBase() const
{
    // The farm's parameter file base is the farm path with "KTParam" appended.
    return m_ctx.zqFarmFilePath + QStringLiteral("KTParam");
}

void TfmFarmParam::takeBackup()
{
    // m_backup is what Cancel restores and what ParamsChanged compares against.
    m_backup = m_params;
}

void TfmFarmParam::showFileError(const QString &message)
{
    core::ErrorBox(message);
}

// Builds the tree: a farm node, then a unit parent node holding each active unit of the current
// farm.
void TfmFarmParam::FillParamTree()
{
    QTreeWidget *tree = ui->tvFarmParam;
    tree->clear();
    auto *farmNode = new QTreeWidgetItem(tree, {QStringLiteral("ตัวแปรฟาร์ม")});
    farmNode->setData(0, KindRole, int(NodeKind::Farm));
    auto *unitNode = new QTreeWidgetItem(tree, {QStringLiteral("ตัวแปรยูนิต")});
    unitNode->setData(0, KindRole, int(NodeKind::UnitParent));

    db::Table &farms = m_farmData.FarmTable();
    db::Table &units = m_farmData.UnitTable();
    // Units are listed only when both tables are open and the current farm is found by name,
    // ignoring case. Otherwise the unit parent stays empty.
    if (farms.isOpen() && units.isOpen() &&
        farms.locate(FarmNameFields::FarmName, {m_ctx.FarmName},
                     db::LocateOption::CaseInsensitive)) {
        // The isEmpty test stops the loop at once on an empty unit table.
        for (units.first(); !units.isEmpty() && !units.eof(); units.next()) {
            const QString name = units.fieldByName(UnitNameFields::UnitName).asString();
            // Units whose status is not 1, and the office unit, are left out.
            if (units.fieldByName(UnitNameFields::Status).asInteger() != 1 ||
                name == OfficeUnitName)
                continue;
            // Each unit goes first, so the list shows the table's order reversed.
            auto *item = new QTreeWidgetItem({name});
            item->setData(0, KindRole, int(NodeKind::Unit));
            item->setData(0, NameRole, name);
            unitNode->insertChild(0, item);
        }
    }
    tree->expandAll();
    // Making the farm node current lets Select or Enter pick the farm until the user moves.
    tree->setCurrentItem(farmNode);
}

// Switches the dialog to the chosen farm or unit. Double-clicking the unit parent does nothing and
// asks nothing.
void TfmFarmParam::ChooseNode(QTreeWidgetItem *item)
{
    // If ConfirmLeave returns false, a save was refused, so the dialog stays on the current node.
    if (!item || NodeKind(item->data(0, KindRole).toInt()) == NodeKind::UnitParent ||
        !ConfirmLeave())
        return;
    switch (NodeKind(item->data(0, KindRole).toInt())) {
    case NodeKind::Farm:
        m_paramUnitName.clear();
        m_paramFileBase = farmBase();
        LoadFarmParams();
        ShowParams();
        break;
    case NodeKind::UnitParent:
        break;
    case NodeKind::Unit: {
        const QString name = item->data(0, NameRole).toString();
        // Builds the unit's parameter file path. If that fails, the previous node and block stay
        // loaded.
        const core::Global::PathResult file =
            core::Global::UnitFile(m_ctx.zqFarmFilePath, name, QString());
        if (!file.ok()) {
            core::ErrorBox(file.error);
            return;
        }
        // Name and file base change only once the path is known to be good.
        m_paramUnitName = name;
        m_paramFileBase = file.path;
        LoadUnitParams();
        ShowParams();
        break;
    }
    }
}

// Loads the farm file into the block. From-farm is disabled because the farm is already the
// source, and every tab is enabled again because a unit load disables the farm-detail tab.
void TfmFarmParam::LoadFarmParams()
{
    ui->bbFromFarm->setEnabled(false);
    for (int i = 0; i < ui->pcFarmParam->count(); ++i)
        ui->pcFarmParam->widget(i)->setEnabled(true);
    ui->pnFile->setText(QStringLiteral("  กำลังเปิดใช้แฟ้ม : ตัวแปรฟาร์ม..."));
    try {
        // On a read error the message is shown, and the block keeps whatever it held. The backup
        // below is still taken from it.
        RWParam::ReadHerdParams(m_paramFileBase, m_params);
    } catch (const RWParam::ParamFileError &e) {
        showFileError(e.message());
    }
    takeBackup();
    // The farm counts as unit type 0, and both target-weight buttons are enabled for it.
    m_unitType = 0;
    ui->bbNTargetWt->setEnabled(true);
    ui->bbGTargetWt->setEnabled(true);
}

// Loads the selected unit's file into the block and limits the target-weight buttons to the unit's
// own stage.
void TfmFarmParam::LoadUnitParams()
{
    ui->bbFromFarm->setEnabled(true);
    for (int i = 0; i < ui->pcFarmParam->count(); ++i)
        ui->pcFarmParam->widget(i)->setEnabled(true);
    ui->tsFarmDetail->setEnabled(false); // a unit has no farm description
    ui->pnFile->setText(QStringLiteral("  กำลังเปิดใช้แฟ้มตัวแปรยูนิต : ") + m_paramUnitName +
                        QStringLiteral("..."));
    try {
        RWParam::ReadHerdParams(m_paramFileBase, m_params);
    } catch (const RWParam::ParamFileError &e) {
        showFileError(e.message());
    }
    takeBackup();
    db::Table &units = m_farmData.UnitTable();
    try {
        // The unit row is located by herd number and unit name. If it is not found, m_unitType and
        // the two buttons keep their earlier state.
        if (units.isOpen() &&
            units.locate(db::fieldList({UnitNameFields::HerdNumber, UnitNameFields::UnitName}),
                         {m_ctx.HerdRef, m_paramUnitName})) {
            m_unitType = units.fieldByName(UnitNameFields::UnitType).asInteger();
            ui->bbNTargetWt->setEnabled(m_unitType == NurseryStage);
            ui->bbGTargetWt->setEnabled(m_unitType == FinisherStage);
        }
    } catch (const db::DbError &e) {
        core::ErrorBox(QString::fromUtf8(e.what()));
    }
}

// Copies the block into every bound widget and rebuilds m_shown from scratch. It must follow any
// change to m_params, or the edits and the checks would disagree.
void TfmFarmParam::ShowParams()
{
    m_shown.clear();
    for (const IntBinding &b : IntFields) {
        auto *edit = control<core::TIntEdit>(this, b.edit);
        edit->setValue(b.get(m_params));
        rememberShown(edit, b.get(m_params));
    }
    for (const RealBinding &b : RealFields) {
        auto *edit = control<core::TFltEdit>(this, b.edit);
        edit->setValue(b.get(m_params));
        rememberShown(edit, b.get(m_params));
    }
    for (const CheckBinding &b : CheckFields)
        control<QCheckBox>(this, b.box)->setChecked(b.get(m_params));
    for (const TextBinding &b : TextFields)
        control<QLineEdit>(this, b.edit)->setText(b.get(m_params));
    for (int row = 1; row <= VaccineRows; ++row) {
        const VaccineEntry &entry = m_params.Vaccines[row - 1];
        auto *name = control<QLineEdit>(this, rowName("edVacName", row));
        auto *when = control<QComboBox>(this, rowName("cbbB4Farrow", row));
        auto *week = control<core::TIntEdit>(this, rowName("iedVacWeek", row));
        const QString text = entry.VacName.text();
        // An empty vaccine name blanks the whole row. The week is set to 0 before clearing, so its
        // Value() is 0 while its text is empty.
        if (text.isEmpty()) {
            name->clear();
            when->setCurrentIndex(-1);
            week->setValue(0);
            week->clear();
        } else {
            name->setText(text);
            // B4Farrow 1 selects the first entry; any other value selects the second.
            // storeControls maps index 0 back to before farrowing.
            when->setCurrentIndex(entry.B4Farrow == 1 ? 0 : 1);
            week->setValue(entry.VacWeek);
        }
        // The week is remembered as displayed, empty text included, so an untouched blank row
        // counts as unchanged.
        rememberShown(week, week->Value());
    }
}

void TfmFarmParam::rememberShown(core::TNumEdit *edit, double value)
{
    // Pairs the edit's displayed text with the exact value it was given, which may carry more
    // decimals than the text shows.
    m_shown.insert(edit, {edit->text(), value});
}

// Returns whether an edit may be saved. Untouched text passes even when out of range, for example
// a value loaded from a file. Empty text passes only where permitted. Non-numeric text such as
// "abc" fails, and so does a number outside the range. A failing edit takes the focus.
bool TfmFarmParam::checkEdit(core::TNumEdit *edit)
{
    const QString text = edit->text().trimmed();
    const auto shown = m_shown.constFind(edit);
    if (shown != m_shown.cend() && text == shown->first) {
        // Still what ShowParams put there: the value stands as shown, in range or not.
        if (auto *integer = qobject_cast<core::TIntEdit *>(edit))
            integer->setValue(int(shown->second));
        else if (auto *real = qobject_cast<core::TFltEdit *>(edit))
            real->setValue(shown->second);
        // The text is restored after setValue because setValue may reformat it, and later
        // comparisons with m_shown rely on an exact match.
        edit->setText(shown->first);
        return true;
    }
    if (text.isEmpty() && edit->PermitEmpty())
        return true;
    bool number = false;
    text.toDouble(&number);
    if (!number) {
        core::ErrorBox(QStringLiteral("กรุณาป้อนตัวเลขให้ถูกต้องครับ !"));
        edit->setFocus();
        return false;
    }
    if (!edit->RangeValid()) {
        edit->setFocus();
        return false;
    }
    return true;
}

// Writes the controls into the given block. It is used both to save into m_params and to build a
// scratch copy for ParamsChanged.
void TfmFarmParam::storeControls(HerdParams &block) const
{
    // An edit that still shows what ShowParams put there stands for the value it was given
    // (a real value shows two decimals of what may have more).
    const auto value = [this](core::TNumEdit *edit, double typed) {
        const auto shown = m_shown.constFind(edit);
        return shown != m_shown.cend() && edit->text().trimmed() == shown->first ? shown->second
                                                                                 : typed;
    };
    for (const IntBinding &b : IntFields) {
        auto *edit = control<core::TIntEdit>(this, b.edit);
        // The int() cast truncates any fractional part of the chosen value.
        b.set(block, int(value(edit, edit->Value())));
    }
    for (const RealBinding &b : RealFields) {
        auto *edit = control<core::TFltEdit>(this, b.edit);
        b.set(block, value(edit, edit->Value()));
    }
    for (const CheckBinding &b : CheckFields)
        b.set(block, control<QCheckBox>(this, b.box)->isChecked());
    for (const TextBinding &b : TextFields)
        b.set(block, control<QLineEdit>(this, b.edit)->text().left(b.chars));
    QList<HerdParams::VaccineRow> rows;
    for (int row = 1; row <= VaccineRows; ++row) {
        const QString name = control<QLineEdit>(this, rowName("edVacName", row))->text();
        // Rows with an empty name are left out of the programme.
        if (name.isEmpty())
            continue;
        auto *week = control<core::TIntEdit>(this, rowName("iedVacWeek", row));
        HerdParams::VaccineRow vaccine;
        vaccine.name = name.left(VaccineNameChars);
        vaccine.beforeFarrowing =
            control<QComboBox>(this, rowName("cbbB4Farrow", row))->currentIndex() == 0;
        // An empty week is stored as 0.
        vaccine.week = week->text().isEmpty() ? 0 : week->Value();
        rows << vaccine;
    }
    block.setVaccineProgramme(rows);
}

// Checks integers first, then reals, then vaccine weeks, and stops at the first failure. Only when
// all pass is the block filled, shown again and written.
bool TfmFarmParam::SaveParams()
{
    // Every number edit reads its text first (a value typed but not yet left counts); one
    // that fails keeps the block and the file as they are.
    for (const IntBinding &b : IntFields) {
        if (!checkEdit(control<core::TIntEdit>(this, b.edit)))
            return false;
    }
    for (const RealBinding &b : RealFields) {
        if (!checkEdit(control<core::TFltEdit>(this, b.edit)))
            return false;
    }
    for (int row = 1; row <= VaccineRows; ++row) {
        if (!checkEdit(control<core::TIntEdit>(this, rowName("iedVacWeek", row))))
            return false;
    }
    storeControls(m_params);
    // Showing again makes m_shown match the stored values, so the saved state reads as unchanged.
    ShowParams();
    try {
        RWParam::WriteHerdParams(m_paramFileBase, m_params);
    } catch (const RWParam::ParamFileError &e) {
        showFileError(e.message());
        // After a write error no backup is taken, so the block still differs from m_backup and
        // still counts as unsaved.
        return false;
    }
    takeBackup();
    return true;
}

// Reports unsaved edits in two steps: any number edit whose text differs from what ShowParams put
// there, then the block the controls would produce compared with m_backup byte for byte.
bool TfmFarmParam::ParamsChanged() const
{
    // A number typed but not yet read counts, whatever it reads as.
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (it.key()->text().trimmed() != it.value().first)
            return true;
    }
    HerdParams pending = m_params;
    storeControls(pending);
    return std::memcmp(&pending, &m_backup, sizeof(HerdParams)) != 0;
}

// Returns true when the current block may be left. Yes saves and returns the save's result. No
// restores the backup and redisplays it before leaving.
bool TfmFarmParam::ConfirmLeave()
{
    if (!ParamsChanged())
        return true;
    if (core::ConfirmBox(UnsavedQuestion) == core::Answer::Yes)
        return SaveParams(); // a refused edit keeps the dialog where it is
    m_params = m_backup;
    ShowParams();
    return true;
}

// accept() and reject() both end here, so Exit, Escape and closing all pass through the
// unsaved-changes question.
void TfmFarmParam::done(int result)
{
    if (ConfirmLeave())
        QDialog::done(result);
}

void TfmFarmParam::BitBtnClick(Tag tag)
{
    switch (tag) {
    case Tag::Select:
        ChooseNode(ui->tvFarmParam->currentItem());
        break;
    // The defaults are not added to the backup, so they count as a change until recorded.
    case Tag::FromDefault:
        // The built-in defaults straight into the block: no file is written for them, so
        // no parameter file of the farm (a unit may be called "Default") is touched.
        m_params = HerdParams::defaults();
        ShowParams();
        break;
    case Tag::FromFarm:
        try {
            // Reads the farm's file into the block even while a unit is selected, without taking a
            // backup, so the copied values show as unsaved changes to the unit.
            RWParam::ReadHerdParams(farmBase(), m_params);
        } catch (const RWParam::ParamFileError &e) {
            showFileError(e.message());
        }
        ShowParams();
        break;
    case Tag::Cancel:
        // Cancel discards every edit since the last load or save.
        m_params = m_backup;
        ShowParams();
        break;
    case Tag::Record:
        SaveParams();
        break;
    case Tag::Exit:
        // Exit goes through done(), which asks about unsaved changes first.
        accept();
        break;
    }
}

// Returns whether a tab change may go ahead. With no widget given, it checks the focused one, and
// it refuses only when that widget is a number edit inside the tab widget and is out of range.
bool TfmFarmParam::pcFarmParamChanging(QWidget *focused)
{
    if (!focused)
        focused = QApplication::focusWidget();
    auto *edit = qobject_cast<core::TNumEdit *>(focused);
    if (!edit || !ui->pcFarmParam->isAncestorOf(edit))
        return true;
    return edit->RangeValid();
}

void TfmFarmParam::TargetWeightClick(int stageType)
{
    // The target weight dialog works on the same file base, unit name and block as this dialog.
    ShowUserTargetWeight(m_paramFileBase, m_paramUnitName, stageType, this, m_ctx, m_params);
    // A recorded equation is in the file now: Cancel must not bring the old one back.
    for (int stage : {NurseryStage, FinisherStage})
        WeightEquation::fromSection(StageSection(m_params, stage))
            .toSection(StageSection(m_backup, stage));
}

// Return/Enter on the tree acts like Select. Mouse presses, keys and wheel events on the tab bar
// are swallowed while pcFarmParamChanging refuses.
bool TfmFarmParam::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->tvFarmParam && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ChooseNode(ui->tvFarmParam->currentItem());
            return true;
        }
    }
    if (watched == ui->pcFarmParam->tabBar() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
         event->type() == QEvent::Wheel)) {
        if (!pcFarmParamChanging())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Shows the parameter dialog for the current farm. It needs a selected farm and warns and returns
// without one.
void ShowFarmParameters(QWidget *owner, core::GlobalContext &ctx)
{
    if (ctx.FarmName.isEmpty()) {
        core::WarningBox(QStringLiteral("ท่านต้องเลือกฟาร์มที่ต้องการป้อนข้อมูลก่อนครับ ! ไปที่จัดระบบไฟล์ข้อมูล"));
        return;
    }
    HerdParams &params = programHerdParams();
    // Whatever happens in the dialog, the block again holds the current unit's or farm's
    // parameters afterwards.
    struct Reload {
        core::GlobalContext &ctx;
        HerdParams &params;
        ~Reload()
        {
            const QString base =
                ctx.zqFarmFilePath +
                (ctx.UnitName.isEmpty() ? QStringLiteral("KTParam") : ctx.UnitName);
            try {
                RWParam::ReadHerdParams(base, params);
            } catch (const RWParam::ParamFileError &e) {
                core::ErrorBox(e.message());
            }
        }
    } reload{ctx, params};

    TFarmData data(ctx);
    try {
        // If the database does not open, the dialog is not shown.
        if (!data.OpenFarmDataDB(ctx.zqMainFilePath))
            return;
        TfmFarmParam form(data, ctx, params, owner);
        // The tree is filled and the farm is loaded and shown before the dialog runs, so it opens
        // on the farm's parameters.
        form.FillParamTree();
        form.LoadFarmParams();
        form.ShowParams();
        core::MainCommands::ExecModal(form);
    } catch (const db::DbError &e) {
        core::ErrorBox(QString::fromUtf8(e.what()));
    }
    // Reached after the dialog closes or after a DbError was reported.
    data.CloseFarmDataDB();
}

void ShowFarmParameters()
{
    // Uses the global context and no owner widget.
    ShowFarmParameters(nullptr, core::globalContext());
}

} // namespace farmdata
