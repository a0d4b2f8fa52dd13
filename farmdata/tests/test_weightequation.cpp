// The target-weight equation: the quadratic fit against fits worked out by hand, the group
// span of the weight tests, recording into a parameter file, and the dialog on a small farm
// whose unit, group and weight-test tables are built here.
#include "core/global.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/weightequation.h"
#include "farmdata/forms/weightequationform.h"
#include "farmtables/farmtables.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "core/forms/fltedit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace farmdata;
namespace File = farmtables::File;
namespace fld = farmtables::fld;

namespace {

// --- The quadratic fit ---------------------------------------------------------------------

struct FitCase {
    // Used as the instantiated test's name by the generator in the suite instantiation, so each
    // value must be unique and made only of letters, digits or underscores, as gtest requires of
    // test names.
    const char *name;
    QList<WeightPoint> points;
    // The status FitQuadratic must return. When it is not Ok, the coefficient fields below are
    // left zero and never read.
    FitStatus status;
    // Expected coefficients of B0 + B1·age + B2·age² and the fit's R². The sameWeight case expects
    // RSqr 0 even though every weight equals the mean, so the total variation is zero. The
    // threePoints case shows the fit needs at least four points. twoAges and oneAge have four
    // points but fewer than three distinct ages, which a quadratic cannot separate.
    double B0, B1, B2, RSqr;
};

// Worked by hand: the first is the exact quadratic 2 + 0.5x + 0.01x^2; the second has the
// normal equations (centred at 2.5) 4c0 + 5c2 = 10, 5c1 = 4, 5c0 + 10.25c2 = 12.5, giving
// 0.5 + 0.8x with SSR 3.2 of SST 5; the third is -50 + 0.9x + 0.002x^2 at finisher ages.
const FitCase FitCases[] = {
    {"exact", {{10, 8}, {20, 16}, {30, 26}, {40, 38}}, FitStatus::Ok, 2, 0.5, 0.01, 1},
    {"straight", {{1, 1}, {2, 3}, {3, 2}, {4, 4}}, FitStatus::Ok, 0.5, 0.8, 0, 0.64},
    {"finisherAges",
     {{150, -50 + 135 + 45},
      {160, -50 + 144 + 51.2},
      {170, -50 + 153 + 57.8},
      {180, -50 + 162 + 64.8},
      {190, -50 + 171 + 72.2}},
     FitStatus::Ok,
     -50,
     0.9,
     0.002,
     1},
    {"sameWeight", {{10, 5}, {20, 5}, {30, 5}, {40, 5}}, FitStatus::Ok, 5, 0, 0, 0},
    {"threePoints", {{10, 8}, {20, 16}, {30, 26}}, FitStatus::TooFewPoints, 0, 0, 0, 0},
    {"none", {}, FitStatus::TooFewPoints, 0, 0, 0, 0},
    {"twoAges", {{10, 8}, {10, 9}, {20, 16}, {20, 17}}, FitStatus::Singular, 0, 0, 0, 0},
    {"oneAge", {{30, 8}, {30, 9}, {30, 16}, {30, 17}}, FitStatus::Singular, 0, 0, 0, 0},
    {"notANumber", {{10, 8}, {20, NAN}, {30, 26}, {40, 38}}, FitStatus::NotFinite, 0, 0, 0, 0},
};

// Holds no state; each instance only reads its FitCase through GetParam.
class QuadraticFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(QuadraticFitTest, MatchesHandComputedFit)
{
    const FitCase &c = GetParam();
    QuadraticFit fit;
    fit.B0 = 99; // untouched on failure
    // ASSERT rather than EXPECT: once the status is wrong, the coefficient checks below would
    // compare meaningless values.
    ASSERT_EQ(FitQuadratic(c.points, fit), c.status);
    // Every failing status must leave the output untouched, which the sentinel B0 of 99 shows, and
    // must have a nonempty message for the user.
    if (c.status != FitStatus::Ok) {
        EXPECT_EQ(fit.B0, 99);
        EXPECT_FALSE(FitStatusMessage(c.status).isEmpty());
        return;
    }
    // The tolerances shrink with the power of age, so each term's allowed error stays small at the
    // ages used. For example, 1e-11 on B2 at age 40 (1600) gives 1.6e-8.
    EXPECT_NEAR(fit.B0, c.B0, 1e-7);
    EXPECT_NEAR(fit.B1, c.B1, 1e-9);
    EXPECT_NEAR(fit.B2, c.B2, 1e-11);
    EXPECT_NEAR(fit.RSqr, c.RSqr, 1e-9);
}

// The lambda turns each case's name into its test name, so a failing case is reported by name
// instead of by index.
INSTANTIATE_TEST_SUITE_P(Cases, QuadraticFitTest, testing::ValuesIn(FitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WeightEquation, TooFewTestsMessageIsTheUsersText)
{
    // The text must match exactly, including the CRLF line break inside it.
    EXPECT_EQ(FitStatusMessage(FitStatus::TooFewPoints),
              QStringLiteral("ข้อมูลน้ำหนักทดสอบจะต้องมีอย่างน้อย 4 ค่า\r\nจึงจะสร้างสมการได้"));
}

struct SpanCase {
    // A test date and a group's begin and end dates, all as serial date numbers; an end of 0
    // stands for a group still open.
    double test, begin, end;
    bool in;
};

TEST(WeightEquation, TestsCountInsideTheGroupSpan)
{
    // Both ends are inclusive: 45000 and 45060 count, 44999 and 45061 do not. With an end of 0,
    // anything from the begin date on counts, so 50000 is in. A test dated 0 stays out because it
    // precedes the begin date.
    const SpanCase cases[] = {
        {44999, 45000, 45060, false}, {45000, 45000, 45060, true}, {45060, 45000, 45060, true},
        {45061, 45000, 45060, false}, {50000, 45000, 0, true},     {44999, 45000, 0, false},
        {0, 45000, 0, false},
    };
    for (const SpanCase &c : cases)
        EXPECT_EQ(TestInGroupSpan(c.test, c.begin, c.end), c.in)
            << c.test << " in " << c.begin << ".." << c.end;
}

TEST(WeightEquation, SectionRoundTripAndStageChoice)
{
    // Value-initialised, so every field starts at zero; that is what lets the nursery section be
    // checked as untouched afterwards.
    HerdParams params{};
    WeightEquation e;
    e.present = true;
    e.used = true;
    e.date = 45123;
    e.unit = QStringLiteral("อนุบาลหนึ่งสองสาม"); // longer than 12: cut
    e.group = 7;
    e.count = 9;
    e.B0 = 1.5;
    e.B1 = 0.25;
    e.B2 = 0.001;
    e.RSqr = 0.9;
    // StageSection picks the finisher section, and toSection writes the equation into it.
    e.toSection(StageSection(params, FinisherStage));
    EXPECT_EQ(params.Nursery.EquationPresent, 0);
    const WeightEquation back = WeightEquation::fromSection(params.Finisher);
    EXPECT_EQ(back.unit, e.unit.left(12));
    EXPECT_EQ(back.group, 7);
    // Compared exactly: the section must keep B2 without rounding.
    EXPECT_EQ(back.B2, 0.001);
    EXPECT_TRUE(back.used);
    // 1.5 + 0.25·10 + 0.001·10² = 4.1.
    EXPECT_DOUBLE_EQ(back.weightAt(10), 1.5 + 2.5 + 0.1);
    // StageSection returns a reference to the member itself, not a copy, which is why the write
    // through it reaches params.
    EXPECT_EQ(&StageSection(params, NurseryStage), &params.Nursery);
}

// --- A small farm --------------------------------------------------------------------------

void addRow(const QString &folder, const QString &table, const QVariantMap &values)
{
    // Each row opens its own Table, appends, sets the given fields by name and posts, so every row
    // is committed before the next one is added.
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(table);
    t.open();
    t.append();
    for (auto it = values.begin(); it != values.end(); ++it)
        t.fieldByName(it.key()).setValue(it.value());
    t.post();
}

// Serial date numbers. Group 1 of NURA runs from Open1 to Close1 inclusive; group 2 starts at
// Open2 and has no end.
constexpr double Open1 = 45000, Close1 = 45060, Open2 = 45070;

// The weight of the exact quadratic 2 + 0.5 age + 0.01 age^2.
double exactWeight(double age)
{
    // Same curve as the "exact" fit case; for example, age 30 gives 2 + 15 + 9 = 26.
    return 2 + 0.5 * age + 0.01 * age * age;
}

} // namespace

// Each test gets a fresh temporary SITE folder with FARM1 inside it. The global context points at
// them, and the unit, group and weight-test tables are created and filled there before
// TUserTgWtData opens them.
class WeightEquationFarm : public testing::Test {
protected:
    testsupport::TempFolder temp;
    QString site;
    QString farm;
    // Process-wide state: it is reset in both SetUp and TearDown so that no test sees another
    // test's paths or herd.
    core::GlobalContext &ctx = core::globalContext();
    // Collects the texts, kinds and beeps of messages; the tests read them through shownTexts,
    // shown and beeps, and call clear between steps.
    core::ScriptedMessageScope messages;
    // Memory copy handed to the dialog. It starts from the defaults, not from any file, so the
    // recording tests can make memory and file differ.
    HerdParams params = HerdParams::defaults();
    // Created last in SetUp, since its constructor's object then opens the tables created above.
    std::unique_ptr<TUserTgWtData> data;

    void SetUp() override
    {
        core::resetGlobalContext();
        site = temp.subfolder(QStringLiteral("SITE"));
        farm = temp.subfolder(QStringLiteral("SITE/FARM1"));
        ctx.programpath = core::Global::WithSeparator(temp.path());
        ctx.zqMainFilePath = core::Global::WithSeparator(site);
        ctx.zqFarmFilePath = core::Global::WithSeparator(farm);
        ctx.FarmName = QStringLiteral("FARM1");
        // The unit lists include only units whose herd number matches this one, which is why OTHER
        // (herd 2) never appears.
        ctx.HerdRef = 1;
        ctx.TimeOutRound = 1;
        ctx.zqTimeOut = 1000;
        // The unit table lives at site level; the group and weight-test tables live in the farm
        // folder.
        db::Table::createTable(QDir(site).filePath(File::UnitName), unitNameTableDef());
        db::Table::createTable(QDir(farm).filePath(File::GrowView), farmtables::growViewTableDef());
        db::Table::createTable(QDir(farm).filePath(File::TestWt), farmtables::testWtTableDef());
        // Units 1 to 4: two nursery units and a finisher of this farm, a nursery elsewhere.
        const QList<std::tuple<QString, int, int>> units = {{QStringLiteral("NURB"), 1, 56},
                                                            {QStringLiteral("NURA"), 1, 56},
                                                            {QStringLiteral("FIN1"), 1, 57},
                                                            {QStringLiteral("OTHER"), 2, 56}};
        // Units are numbered in insertion order, so NURA is unit 2, the number the group and test
        // rows below refer to.
        for (const auto &[name, herd, type] : units)
            addRow(site, File::UnitName,
                   {{UnitNameFields::HerdNumber, herd},
                    {UnitNameFields::UnitName, name},
                    {UnitNameFields::UnitType, type},
                    {UnitNameFields::Status, 1}});
        // NURA (unit 2): a closed group and an open one.
        addRow(farm, File::GrowView,
               {{fld::UnitNumber, 2},
                {fld::GroupNo, 1},
                {fld::BeginDate, Open1},
                {fld::EndDate, Close1}});
        // An end date of 0 marks group 2 as open.
        addRow(farm, File::GrowView,
               {{fld::UnitNumber, 2},
                {fld::GroupNo, 2},
                {fld::BeginDate, Open2},
                {fld::EndDate, 0}});
        // Group 1 spans four tests on the exact quadratic; tests outside it are wild, so
        // taking one in would spoil the fit. Group 2 (open) has three.
        const QList<std::pair<double, double>> tests = {
            {0, 300},     {44999, 300}, {Open1, 30}, {45010, 40}, {45020, 50},
            {Close1, 60}, {45065, 300}, {45080, 70}, {45090, 80}, {46000, 90}};
        // Dates 0 and 44999 fall before group 1, and 45065 falls between Close1 and Open2, so
        // those rows belong to neither group. 46000 lies far past Open2 but still counts, because
        // group 2 has no end.
        for (const auto &[date, age] : tests) {
            // Age 300 marks the wild rows: a weight of 500 sits far from the curve's 1052 at that
            // age.
            const double weight = age == 300 ? 500 : exactWeight(age);
            addRow(farm, File::TestWt,
                   {{fld::UnitNumber, 2},
                    {fld::Date, date},
                    {fld::Number, 10},
                    {fld::AveAge, age},
                    {fld::AveWt, weight}});
        }
        // This row is for NURB (unit 1) and its date is inside group 1's span. NURB has no group
        // rows, so it must show nowhere, and its off-curve weight must not reach NURA's fit.
        addRow(farm, File::TestWt,
               {{fld::UnitNumber, 1},
                {fld::Date, 45010},
                {fld::Number, 5},
                {fld::AveAge, 30},
                {fld::AveWt, 1}});
        data = std::make_unique<TUserTgWtData>(ctx);
        // ASSERT inside SetUp stops the test before any form is built on tables that failed to
        // open.
        ASSERT_TRUE(data->OpenWeightTables());
    }

    void TearDown() override { core::resetGlobalContext(); }

    // Parameter file base without extension; recording adds ".PAM" to it.
    QString base() const { return QDir(farm).filePath(QStringLiteral("NURA")); }

    HerdParams fileParams()
    {
        // Starts from zeroed params and reads the file into them, so comparisons see what was
        // written, not the memory copy.
        HerdParams p{};
        RWParam::ReadHerdParams(base(), p);
        return p;
    }

    template <typename W> W *child(QWidget &form, const char *name)
    {
        W *w = form.findChild<W *>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(WeightEquationFarm, UnitListFollowsTheStageAndTheFarm)
{
    TUserTgWt form(*data, params);
    // An empty unit name leaves the combo free. It lists this herd's nursery units sorted by name
    // and starts on the first, NURA.
    form.Prepare(base(), QString(), NurseryStage);
    auto *combo = child<QComboBox>(form, "cbUName");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, QStringList({"NURA", "NURB"}));
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->currentText(), QStringLiteral("NURA"));
    EXPECT_EQ(child<QLabel>(form, "dbtUType")->text(), QStringLiteral("อนุบาล"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("สร้างสมการทำนายน้ำหนักสำหรับ  สุกรอนุบาล"));

    TUserTgWt fixed(*data, params);
    // The fixed name is given in lower case yet selects NURB, and the combo is locked.
    fixed.Prepare(base(), QStringLiteral("nurb"), NurseryStage);
    auto *fixedCombo = child<QComboBox>(fixed, "cbUName");
    EXPECT_FALSE(fixedCombo->isEnabled());
    EXPECT_EQ(fixedCombo->currentText(), QStringLiteral("NURB"));

    TUserTgWt finisher(*data, params);
    finisher.Prepare(base(), QString(), FinisherStage);
    // Only FIN1 has the finisher unit type.
    EXPECT_EQ(child<QComboBox>(finisher, "cbUName")->count(), 1);
    EXPECT_EQ(finisher.windowTitle(), QStringLiteral("สร้างสมการทำนายน้ำหนักสำหรับ  สุกรขุน"));
}

TEST_F(WeightEquationFarm, TestsShownAreThoseOfTheCurrentGroupsSpan)
{
    ASSERT_TRUE(data->LocateUnit(QStringLiteral("NURA")));
    // ShownTests follows the current group row, so moving this cursor changes which tests are
    // listed.
    data->tbGrowView().first();
    QList<double> ages;
    for (const WeightPoint &p : data->ShownTests())
        ages << p.age;
    EXPECT_EQ(ages, QList<double>({30, 40, 50, 60}));
    data->tbGrowView().next(); // the open group: every test from its open date on
    ages.clear();
    for (const WeightPoint &p : data->ShownTests())
        ages << p.age;
    EXPECT_EQ(ages, QList<double>({70, 80, 90}));
    ASSERT_TRUE(data->LocateUnit(QStringLiteral("NURB"))); // no group: nothing
    EXPECT_EQ(data->ShownTestCount(), 0);
}

TEST_F(WeightEquationFarm, FitOnFourTestsAndRefusalOnThree)
{
    TUserTgWt form(*data, params);
    form.Prepare(base(), QString(), NurseryStage);
    // The fit uses the tests of the current group, which after Prepare is group 1, on the exact
    // curve.
    child<QPushButton>(form, "bbCreate")->click();
    const WeightEquation &e = form.WorkingEquation();
    ASSERT_TRUE(e.present);
    EXPECT_NEAR(e.B0, 2, 1e-7);
    EXPECT_NEAR(e.B1, 0.5, 1e-8);
    EXPECT_NEAR(e.B2, 0.01, 1e-10);
    EXPECT_NEAR(e.RSqr, 1, 1e-12);
    EXPECT_EQ(e.count, 4);
    EXPECT_EQ(e.group, 1);
    EXPECT_EQ(e.unit, QStringLiteral("NURA"));
    // The equation is dated today, with the day number floored so any fraction of the day is
    // dropped.
    EXPECT_EQ(e.date, std::floor(core::Global::CurrentDateNumber()));
    EXPECT_EQ(messages.shownTexts(), QStringList({QStringLiteral("สร้างสมการใหม่เรียบร้อยแล้ว")}));
    EXPECT_EQ(child<QLabel>(form, "lbB1")->text(), QStringLiteral("0.5000"));
    EXPECT_EQ(child<QLabel>(form, "lbNumData")->text(), QStringLiteral("4"));
    EXPECT_FALSE(form.SavedEquation().present); // nothing recorded yet

    messages.clear();
    // Moves to the open group, whose three tests are too few for a fit.
    data->tbGrowView().next();
    const WeightEquation before = form.WorkingEquation();
    child<QPushButton>(form, "bbCreate")->click();
    // A refused fit leaves the working equation as it was and gives one warning text with a
    // warning beep.
    EXPECT_EQ(form.WorkingEquation(), before);
    ASSERT_EQ(messages.shownTexts().size(), 1);
    EXPECT_EQ(messages.shownTexts().front(), FitStatusMessage(FitStatus::TooFewPoints));
    EXPECT_EQ(messages.beeps(), std::vector<core::Beep>({core::Beep::Warning}));
}

TEST_F(WeightEquationFarm, TryingTheEquationOnAnAge)
{
    WeightEquation e;
    e.present = true;
    e.B0 = 1000;
    e.B1 = 2;
    e.B2 = 0.5;
    // Placed in memory before Prepare, so the dialog starts from this equation.
    e.toSection(params.Nursery);
    TUserTgWt form(*data, params);
    form.Prepare(base(), QString(), NurseryStage);
    auto *age = child<core::TFltEdit>(form, "fedAge");
    age->setText(QStringLiteral("100"));
    child<QPushButton>(form, "bbTest")->click();
    // 1000 + 2·100 + 0.5·100² = 6200, shown with a thousands separator and two decimals.
    EXPECT_EQ(child<QLabel>(form, "pnResult")->text(), QStringLiteral("6,200.00"));
}

TEST_F(WeightEquationFarm, RecordingWritesOnlyTheEquationOfTheStage)
{
    // The file holds values that memory does not: memory may hold offered defaults that were
    // never saved, and recording must not carry them into the file.
    HerdParams onFile = HerdParams::defaults();
    onFile.Breeder.NumMan = 321;
    onFile.Finisher.ADG = 777;
    RWParam::WriteHerdParams(base(), onFile);
    // Memory now disagrees with the file, which holds 321.
    params.Breeder.NumMan = 5;

    TUserTgWt form(*data, params);
    form.Prepare(base(), QString(), NurseryStage);
    child<QCheckBox>(form, "cbUsed")->setChecked(true);
    child<QPushButton>(form, "bbCreate")->click();
    child<QCheckBox>(form, "cbUsed")->setChecked(false); // unchecked after the fit
    messages.clear();
    child<QPushButton>(form, "bbRecord")->click();
    EXPECT_EQ(messages.shownTexts(), QStringList({QStringLiteral("บันทึกข้อมูลเรียบร้อยแล้ว")}));

    const HerdParams written = fileParams();
    const WeightEquation stored = WeightEquation::fromSection(written.Nursery);
    EXPECT_TRUE(stored.present);
    // The saved flag follows the checkbox at the time of recording, not at the time of the fit.
    EXPECT_FALSE(stored.used);
    EXPECT_NEAR(stored.B1, 0.5, 1e-8);
    // Recording reads the file and replaces only the nursery equation, so the file's breeder and
    // finisher values survive while memory's 5 is not written.
    EXPECT_EQ(written.Breeder.NumMan, 321);
    EXPECT_EQ(written.Finisher.ADG, 777);
    EXPECT_EQ(written.Finisher.EquationPresent, 0);
    // After a successful write, the memory section matches the file, while memory's other values
    // keep their own state.
    EXPECT_EQ(WeightEquation::fromSection(params.Nursery), stored);
    EXPECT_EQ(params.Breeder.NumMan, 5);
    EXPECT_EQ(form.SavedEquation(), stored);
}

TEST_F(WeightEquationFarm, RestoreThenRecordWritesTheEquationFoundAtOpening)
{
    WeightEquation original;
    original.present = true;
    original.used = true;
    original.unit = QStringLiteral("NURB");
    original.group = 3;
    original.count = 6;
    original.date = 44000;
    original.B0 = 1;
    original.B1 = 2;
    original.B2 = 3;
    original.RSqr = 0.5;
    original.toSection(params.Nursery);
    // The equation is now both in memory and on file, as if an earlier session had saved it.
    RWParam::WriteHerdParams(base(), params);

    TUserTgWt form(*data, params);
    form.Prepare(base(), QString(), NurseryStage);
    // The unit label shows the stored equation's unit, not the unit selected in the combo.
    EXPECT_EQ(child<QLabel>(form, "lbUnitNo")->text(), QStringLiteral("NURB"));
    child<QPushButton>(form, "bbCreate")->click();
    EXPECT_NE(form.WorkingEquation(), original);
    // Restore brings back the equation found when the dialog opened, discarding the fit just made.
    child<QPushButton>(form, "bbRestore")->click();
    EXPECT_EQ(form.WorkingEquation(), original);
    child<QPushButton>(form, "bbRecord")->click();
    EXPECT_EQ(WeightEquation::fromSection(fileParams().Nursery), original);
}

TEST_F(WeightEquationFarm, RecordingWithoutAnEquationIsRefused)
{
    TUserTgWt form(*data, params);
    form.Prepare(base(), QString(), NurseryStage);
    // With no equation present, the labels show a placeholder text and "-".
    EXPECT_EQ(child<QLabel>(form, "lbB0")->text(), QStringLiteral("ไม่ได้กำหนด"));
    EXPECT_EQ(child<QLabel>(form, "lbDate")->text(), QStringLiteral("-"));
    child<QPushButton>(form, "bbRecord")->click();
    EXPECT_EQ(messages.shownTexts(), QStringList({QStringLiteral("ท่านต้องสร้างสมการก่อน")}));
    // A refused recording writes nothing, not even an empty parameter file.
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral(".PAM")));
}

TEST_F(WeightEquationFarm, AFailedWriteLeavesMemoryAsTheFile)
{
    // The folder "gone" is never created, so writing the parameter file fails.
    const QString missing = QDir(farm).filePath(QStringLiteral("gone/NURA"));
    TUserTgWt form(*data, params);
    form.Prepare(missing, QString(), NurseryStage);
    child<QPushButton>(form, "bbCreate")->click();
    messages.clear();
    const HerdParams before = params;
    child<QPushButton>(form, "bbRecord")->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().front().kind, core::MessageKind::Error);
    // A failed write leaves memory byte for byte as before.
    EXPECT_EQ(params.toBytes(), before.toBytes());
    EXPECT_FALSE(form.SavedEquation().present);
}

TEST_F(WeightEquationFarm, EntryRoutineRunsTheDialogModally)
{
    int runs = 0;
    // Stands in for the dialog's modal run while in scope; it clicks through the form and reports
    // Accepted.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        ++runs;
        auto *form = qobject_cast<TUserTgWt *>(&dialog);
        EXPECT_NE(form, nullptr);
        if (form) {
            // The entry routine passes a unit name, so the unit combo must be locked.
            EXPECT_FALSE(form->findChild<QComboBox *>(QStringLiteral("cbUName"))->isEnabled());
            form->bbCreateClick();
            form->bbRecordClick();
        }
        return int(QDialog::Accepted);
    });
    // Passing a null parent makes the dialog top-level.
    ShowUserTargetWeight(base(), QStringLiteral("NURA"), NurseryStage, nullptr, ctx, params);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(fileParams().Nursery.EquationPresent);

    // Without the weight-test table the dialog does not open.
    QFile::remove(QDir(farm).filePath(File::TestWt));
    // The weight tables fail to open, so the routine returns before reaching the modal runner and
    // runs stays at 1.
    ShowUserTargetWeight(base(), QStringLiteral("NURA"), NurseryStage, nullptr, ctx, params);
    EXPECT_EQ(runs, 1);
}
