// The farm parameter dialog on a small site: the tree of farm and units, loading, saving,
// the default and farm-value buttons, the vaccination rows and the entry routine.
#include "core/forms/fltedit.h"
#include "core/global.h"
#include "core/forms/intedit.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "farmdata/farmdata.h"
#include "farmdata/forms/farmparamform.h"
#include "farmdata/herdparams.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace farmdata;

class FarmParamForm : public testing::Test {
protected:
    // Temporary folder that holds the program, site and farm folders for one test; its contents
    // last as long as the fixture does.
    testsupport::TempFolder temp;
    QString program;
    QString site;
    QString farm;
    // Reference to the shared global context; SetUp and TearDown both reset it, so no test sees
    // another test's paths, farm or unit.
    core::GlobalContext &ctx = core::globalContext();
    // Records every message text and beep the code shows, and supplies queued answers to its
    // questions; tests read shownTexts() after each action.
    core::ScriptedMessageScope messages;
    std::unique_ptr<TFarmData> data;
    // The HerdParams the form is built with; later tests compare its bytes after form actions, so
    // the form's loads and edits are expected to show up here.
    HerdParams params{};
    // Farm reference returned by AddFarmName, used to connect the farm folder and to add each
    // unit.
    int herd = 0;

    void SetUp() override
    {
        // Both the global context and the program-wide herd parameters start from fresh values,
        // because the entry routine tests read programHerdParams().
        core::resetGlobalContext();
        programHerdParams() = HerdParams{};
        program = temp.subfolder(QStringLiteral("program"));
        site = temp.subfolder(QStringLiteral("program/SITE1"));
        farm = temp.subfolder(QStringLiteral("program/SITE1/FARM1"));
        QString error;
        // The reference tables must exist in the program folder before the farm data is opened.
        ASSERT_TRUE(writeReferenceTables(program, error)) << error.toStdString();
        // An empty file under the net control name is created in the program folder; only its
        // presence is set up here.
        QFile control(QDir(program).filePath(core::Global::NetControlFileName));
        ASSERT_TRUE(control.open(QIODevice::WriteOnly));
        control.close();
        // The farm-name, unit-name and unit-equipment tables go in the site folder; the
        // active-unit table goes in the farm folder.
        for (const db::TableDef &def :
             {farmNameTableDef(), unitNameTableDef(), unitEquipTableDef()})
            db::Table::createTable(QDir(site).filePath(def.fileName), def);
        db::Table::createTable(QDir(farm).filePath(activeUnitTableDef().fileName),
                               activeUnitTableDef());
        QFile::copy(QDir(program).filePath(QStringLiteral("zqBackUp.DB")),
                    QDir(farm).filePath(QStringLiteral("zqBackUp.DB")));

        // Each path gets a trailing separator; the net path is the same folder as the program
        // path.
        ctx.programpath = core::Global::WithSeparator(program);
        ctx.zqnetfilepath = ctx.programpath;
        ctx.zqMainFilePath = core::Global::WithSeparator(site);
        ctx.zqFarmFilePath = core::Global::WithSeparator(farm);
        ctx.TimeOutRound = 1;
        ctx.zqTimeOut = 1000;
        // A fixed day number, so any date the code takes from the context is the same in every
        // run.
        ctx.today = 45000;
        data = std::make_unique<TFarmData>(ctx);
        ASSERT_TRUE(data->OpenFarmDataDB(site));
        herd = data->AddFarmName(QStringLiteral("FARM1"));
        ASSERT_GT(herd, 0);
        ASSERT_GT(data->ConnectFarmToUnit(farm, herd), 0);
        ctx.FarmName = QStringLiteral("FARM1");
        ctx.HerdRef = herd;
        // Four units are added in the order SOW1, NUR1, FIN1, GONE; GONE is removed right after,
        // so the tree should list only the three units still in use.
        for (const auto &[name, type] :
             std::initializer_list<std::pair<const char *, UnitType>>{{"SOW1", UnitType::Sow},
                                                                      {"NUR1", UnitType::Nursery},
                                                                      {"FIN1", UnitType::Finisher},
                                                                      {"GONE", UnitType::Sow}}) {
            TUnitRec unit;
            unit.UnitName = QString::fromLatin1(name);
            unit.UnitType = qint16(type);
            unit.Status = 1;
            ASSERT_GT(data->AddUnit(farm, unit, herd), 0) << name;
        }
        ASSERT_TRUE(data->DeleteOneUnit(farm, QStringLiteral("FARM1"), QStringLiteral("GONE")));
        // Setup may show messages of its own; clearing them means each test counts only what its
        // own steps show.
        messages.clear();
    }

    void TearDown() override
    {
        // The farm data is released before the context it was built from is reset.
        data.reset();
        core::resetGlobalContext();
        programHerdParams() = HerdParams{};
    }

    // Path in the farm folder without an extension; ParamFileBase() is compared against this form,
    // while the file on disk carries ".PAM".
    QString base(const QString &name) const { return QDir(farm).filePath(name); }

    // p starts value-initialised and the read's result is not checked, so tests compare only the
    // fields they wrote or expect.
    HerdParams fileParams(const QString &name)
    {
        HerdParams p{};
        RWParam::ReadHerdParams(base(name), p);
        return p;
    }

    // Builds the form on the fixture's params and runs the same three steps for every test: build
    // the tree, load the farm file, then put the values into the controls.
    std::unique_ptr<TfmFarmParam> openForm()
    {
        auto form = std::make_unique<TfmFarmParam>(*data, ctx, params);
        form->FillParamTree();
        form->LoadFarmParams();
        form->ShowParams();
        return form;
    }

    // EXPECT rather than ASSERT, so a missing widget is reported with its name and the test goes
    // on; the null result is then returned to the caller.
    template <typename W> W *child(QWidget &form, const QString &name)
    {
        W *w = form.findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // Top-level item 1 is the units node; its children are matched by the text of column 0. A
    // missing unit adds a failure and returns null.
    QTreeWidgetItem *unitItem(TfmFarmParam &form, const QString &name)
    {
        QTreeWidgetItem *units = child<QTreeWidget>(form, "tvFarmParam")->topLevelItem(1);
        for (int i = 0; i < units->childCount(); ++i) {
            if (units->child(i)->text(0) == name)
                return units->child(i);
        }
        ADD_FAILURE() << "no unit " << name.toStdString();
        return nullptr;
    }
};

// Every address line is named, for the eye and for the tooltip-less reader alike.
TEST_F(FarmParamForm, EveryAddressLineHasItsLabel)
{
    // Each address edit "edAddN" has a label named "lb_edAddN"; only the middle line is also
    // checked for its buddy link.
    auto form = openForm();
    for (const char *name : {"edAdd1", "edAdd2", "edAdd3"}) {
        auto *label = child<QLabel>(*form, QStringLiteral("lb_") + QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->text().isEmpty()) << name;
    }
    EXPECT_EQ(child<QLabel>(*form, QStringLiteral("lb_edAdd2"))->buddy(),
              child<QWidget>(*form, QStringLiteral("edAdd2")));
}

TEST_F(FarmParamForm, TreeHoldsTheFarmAndItsUnitsInUseReversed)
{
    auto form = openForm();
    auto *tree = child<QTreeWidget>(*form, "tvFarmParam");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("ตัวแปรฟาร์ม"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("ตัวแปรยูนิต"));
    QStringList units;
    for (int i = 0; i < tree->topLevelItem(1)->childCount(); ++i)
        units << tree->topLevelItem(1)->child(i)->text(0);
    // Reverse of insertion order (SOW1, NUR1, FIN1), and GONE, deleted in SetUp, does not appear.
    EXPECT_EQ(units, QStringList({"FIN1", "NUR1", "SOW1"}));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("กำหนดค่าตัวแปรฟาร์ม หรือ ยูนิต"));
    // The farm's file did not exist: it is made with the defaults.
    EXPECT_EQ(form->ParamFileBase(), base(QStringLiteral("KTParam")));
    // The farm's file is compared byte for byte with the defaults.
    EXPECT_EQ(fileParams(QStringLiteral("KTParam")).toBytes(), HerdParams::defaults().toBytes());
    EXPECT_EQ(child<QLabel>(*form, "pnFile")->text(),
              QStringLiteral("  กำลังเปิดใช้แฟ้ม : ตัวแปรฟาร์ม..."));
    // Copying farm values is disabled while the farm node itself is shown.
    EXPECT_FALSE(child<QPushButton>(*form, "bbFromFarm")->isEnabled());
}

// One tree node and the enabled state expected for the nursery and finisher target-weight buttons
// when it is selected.
struct ButtonCase {
    const char *unit; // empty: the farm node
    bool nursery, finisher;
};

TEST_F(FarmParamForm, TargetWeightButtonsFollowTheUnitType)
{
    // The farm node enables both buttons, a sow unit enables neither, and each other unit enables
    // only the button of its own type.
    const ButtonCase cases[] = {
        {"SOW1", false, false}, {"NUR1", true, false}, {"FIN1", false, true}, {"", true, true}};
    auto form = openForm();
    for (const ButtonCase &c : cases) {
        const QString name = QString::fromLatin1(c.unit);
        auto *tree = child<QTreeWidget>(*form, "tvFarmParam");
        tree->setCurrentItem(name.isEmpty() ? tree->topLevelItem(0) : unitItem(*form, name));
        // Selecting an item in the tree alone is not enough: the bbSelect click applies it. After
        // that, the full farm name is editable only on the farm node, and the unit name is empty
        // there.
        child<QPushButton>(*form, "bbSelect")->click();
        EXPECT_EQ(child<QPushButton>(*form, "bbNTargetWt")->isEnabled(), c.nursery) << c.unit;
        EXPECT_EQ(child<QPushButton>(*form, "bbGTargetWt")->isEnabled(), c.finisher) << c.unit;
        EXPECT_EQ(child<QLineEdit>(*form, "edFullFarmName")->isEnabled(), name.isEmpty());
        EXPECT_EQ(form->ParamUnitName(), name);
    }
}

TEST_F(FarmParamForm, ChoosingAUnitWithoutAFileMakesItWithDefaults)
{
    auto form = openForm();
    form->ChooseNode(unitItem(*form, QStringLiteral("NUR1")));
    EXPECT_EQ(form->ParamFileBase(), base(QStringLiteral("NUR1")));
    EXPECT_EQ(form->UnitType(), 56);
    // The file on disk is the base name plus ".PAM", written because it did not exist.
    EXPECT_TRUE(QFile::exists(base(QStringLiteral("NUR1.PAM"))));
    EXPECT_EQ(params.toBytes(), HerdParams::defaults().toBytes());
    EXPECT_EQ(child<QLabel>(*form, "pnFile")->text(),
              QStringLiteral("  กำลังเปิดใช้แฟ้มตัวแปรยูนิต : NUR1..."));
    EXPECT_TRUE(child<QPushButton>(*form, "bbFromFarm")->isEnabled());
    // The unit node itself chooses nothing.
    const QString before = form->ParamFileBase();
    // Top-level item 1 is the units header, not a unit, so the file base must stay as it was.
    form->ChooseNode(child<QTreeWidget>(*form, "tvFarmParam")->topLevelItem(1));
    EXPECT_EQ(form->ParamFileBase(), before);
}

// Three different NumMan values (farm 11, NUR1 7, "Default" 9) show which file each button reads
// from or writes to.
TEST_F(FarmParamForm, DefaultsAndFarmValuesAreOfferedUntilSave)
{
    HerdParams farmValues = HerdParams::defaults();
    farmValues.Breeder.NumMan = 11;
    RWParam::WriteHerdParams(base(QStringLiteral("KTParam")), farmValues);
    HerdParams unitValues = HerdParams::defaults();
    unitValues.Breeder.NumMan = 7;
    RWParam::WriteHerdParams(base(QStringLiteral("NUR1")), unitValues);
    // A unit whose file name the defaults button once borrowed for a scratch file.
    HerdParams other = HerdParams::defaults();
    other.Breeder.NumMan = 9;
    RWParam::WriteHerdParams(base(QStringLiteral("Default")), other);

    auto form = openForm();
    form->ChooseNode(unitItem(*form, QStringLiteral("NUR1")));
    auto *numMan = child<core::TIntEdit>(*form, "iedNumMan");
    EXPECT_EQ(numMan->text(), QStringLiteral("7"));

    // The defaults button changes the controls and params only: the "Default" file keeps its 9 and
    // NUR1's file keeps its 7.
    child<QPushButton>(*form, "bbFromDefault")->click();
    EXPECT_EQ(numMan->Value(), HerdParams::defaults().Breeder.NumMan);
    EXPECT_EQ(params.toBytes(), HerdParams::defaults().toBytes());
    EXPECT_EQ(fileParams(QStringLiteral("Default")).Breeder.NumMan, 9);
    EXPECT_EQ(fileParams(QStringLiteral("NUR1")).Breeder.NumMan, 7);

    // The farm button shows the farm's 11 but writes nothing yet.
    child<QPushButton>(*form, "bbFromFarm")->click();
    EXPECT_EQ(numMan->text(), QStringLiteral("11"));
    EXPECT_EQ(fileParams(QStringLiteral("NUR1")).Breeder.NumMan, 7);

    // Cancel brings back the unit's saved 7 in both the control and params.
    child<QPushButton>(*form, "bbCancel")->click();
    EXPECT_EQ(numMan->text(), QStringLiteral("7"));
    EXPECT_EQ(params.Breeder.NumMan, 7);

    child<QPushButton>(*form, "bbFromFarm")->click();
    // Only Record writes the farm's 11 into NUR1's file, and none of these steps shows a message.
    child<QPushButton>(*form, "bbRecord")->click();
    EXPECT_EQ(fileParams(QStringLiteral("NUR1")).Breeder.NumMan, 11);
    EXPECT_TRUE(messages.shownTexts().isEmpty());
}

// Changes are never dropped without a question: not by choosing another farm or unit,
// not by leaving the dialog. Yes saves them, No drops them; no change, no question.
TEST_F(FarmParamForm, LeavingChangesAsksWhetherToSaveThem)
{
    // The question shown when unsaved changes would be lost.
    const QString question = QStringLiteral("ตัวแปรที่แก้ไขไว้ยังไม่ได้บันทึก ต้องการบันทึกก่อนใช่ไหมครับ ?");
    auto form = openForm();
    auto *numMan = child<core::TIntEdit>(*form, "iedNumMan");
    const int loaded = numMan->Value();

    // Nothing changed: another unit without a question.
    form->ChooseNode(unitItem(*form, QStringLiteral("SOW1")));
    EXPECT_TRUE(messages.shownTexts().isEmpty());

    // Typed and another unit chosen: No drops it.
    numMan->setText(QString::number(loaded + 3));
    messages.queueAnswer(core::Answer::No);
    form->ChooseNode(unitItem(*form, QStringLiteral("NUR1")));
    EXPECT_EQ(messages.shownTexts(), QStringList{question});
    EXPECT_EQ(fileParams(QStringLiteral("SOW1")).Breeder.NumMan, loaded);
    EXPECT_EQ(form->ParamUnitName(), QStringLiteral("NUR1"));

    // The defaults offered and the farm chosen: Yes saves them for the unit first.
    messages.clear();
    // NUR1's file is rewritten with 33 outside the form; choosing NUR1 again reloads it without a
    // question because nothing was edited.
    HerdParams mine = HerdParams::defaults();
    mine.Breeder.NumMan = 33;
    RWParam::WriteHerdParams(base(QStringLiteral("NUR1")), mine);
    form->ChooseNode(unitItem(*form, QStringLiteral("NUR1")));
    EXPECT_TRUE(messages.shownTexts().isEmpty());
    // The defaults button counts as a change, so leaving for the farm node asks; Yes writes the
    // defaults into NUR1's file before the switch.
    child<QPushButton>(*form, "bbFromDefault")->click();
    messages.queueAnswer(core::Answer::Yes);
    form->ChooseNode(child<QTreeWidget>(*form, "tvFarmParam")->topLevelItem(0));
    EXPECT_EQ(messages.shownTexts(), QStringList{question});
    EXPECT_EQ(fileParams(QStringLiteral("NUR1")).Breeder.NumMan,
              HerdParams::defaults().Breeder.NumMan);
    EXPECT_EQ(form->ParamUnitName(), QString());

    // Leaving the dialog: Yes saves; a text that is no number keeps it open.
    messages.clear();
    // The form is shown so that isVisible() says whether leaving closed it; with Yes, bbExit saves
    // the vet name to the farm file and hides the form.
    form->show();
    child<QLineEdit>(*form, "edVetName")->setText(QStringLiteral("หมอสมชาย"));
    messages.queueAnswer(core::Answer::Yes);
    child<QPushButton>(*form, "bbExit")->click();
    EXPECT_EQ(fileParams(QStringLiteral("KTParam")).VetName.text(), QStringLiteral("หมอสมชาย"));
    EXPECT_FALSE(form->isVisible());

    form->show();
    // A non-numeric value in a number edit: after Yes the save fails its number check, a second
    // message follows the question, and the dialog stays open.
    numMan->setText(QStringLiteral("สิบ"));
    messages.clear();
    messages.queueAnswer(core::Answer::Yes);
    form->reject(); // Esc
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(messages.shownTexts(),
              (QStringList{question, QStringLiteral("กรุณาป้อนตัวเลขให้ถูกต้องครับ !")}));
}

// One control of each kind (line edit, integer edit, float edit, check box), including a negative
// float and a 50-character name.
TEST_F(FarmParamForm, SaveStoresEveryKindOfControl)
{
    auto form = openForm();
    child<QLineEdit>(*form, "edFullFarmName")->setText(QString(50, QChar(u'ก')));
    child<QLineEdit>(*form, "edVetPhoneNo")->setText(QStringLiteral("0812345678"));
    child<core::TIntEdit>(*form, "iedEstLen")->setText(QStringLiteral("22"));
    child<core::TIntEdit>(*form, "IedBoarPeriod")->setText(QStringLiteral("4"));
    child<core::TFltEdit>(*form, "fedSpacePerSow")->setText(QStringLiteral("4.25"));
    child<core::TFltEdit>(*form, "fedNGamPertz")->setText(QStringLiteral("0.125"));
    child<core::TFltEdit>(*form, "fedNMatureWt")->setText(QStringLiteral("250"));
    child<core::TFltEdit>(*form, "fedGADFI")->setText(QStringLiteral("-3.5"));
    child<QCheckBox>(*form, "cbGHasDrip")->setChecked(true);
    child<QPushButton>(*form, "bbRecord")->click();
    EXPECT_TRUE(messages.shownTexts().isEmpty()) << messages.shownTexts().join("|").toStdString();

    const HerdParams p = fileParams(QStringLiteral("KTParam"));
    // The 50-character name is expected back as its first 44 characters.
    EXPECT_EQ(p.FullFarmName.text(), QString(44, QChar(u'ก')));
    EXPECT_EQ(p.VetPhoneNo.text(), QStringLiteral("0812345678"));
    EXPECT_EQ(p.EstLen, 22);
    EXPECT_EQ(p.Breeder.BoarPeriod, 4);
    EXPECT_EQ(p.Breeder.SpacePerSow, 4.25);
    EXPECT_EQ(p.Nursery.GamPertz, 0.125);
    EXPECT_EQ(p.Nursery.MatureWt, 250);
    EXPECT_EQ(p.Finisher.ADFI, -3.5);
    EXPECT_EQ(p.Finisher.HasDrip, 1);
    // After a save, the form's backup equals what was written, and the float edit keeps the text
    // "0.125" as typed.
    EXPECT_EQ(form->Backup().toBytes(), p.toBytes());
    EXPECT_EQ(child<core::TFltEdit>(*form, "fedNGamPertz")->text(), QStringLiteral("0.125"));
}

// A number edit, the text typed into it, and whether the value should be accepted and saved
// without a message.
struct RangeCase {
    const char *edit;
    const char *text;
    bool saved;
};

TEST_F(FarmParamForm, OutOfRangeValuesAreRefusedAndNothingIsWritten)
{
    // For example, an EstLen of 25 is refused while 14 is accepted, and an empty BoarOK is
    // refused.
    const RangeCase cases[] = {
        {"iedEstLen", "25", false},     {"iedEstLen", "14", true},
        {"iedInt", "0", false},         {"fedSpacePerSow", "3.4", false},
        {"fedNGamPertz", "1.5", false}, {"iedNumWean", "99", false},
        {"iedP7Plus", "100", true},     {"iedBoarOK", "", false},
    };
    for (const RangeCase &c : cases) {
        // A new form for each case, so a refused value cannot carry over into the next case; the
        // farm file's bytes are taken before anything is typed.
        auto form = openForm();
        const QByteArray before = testsupport::readBytes(base(QStringLiteral("KTParam.PAM")));
        messages.clear();
        auto *edit = child<core::TNumEdit>(*form, QString::fromLatin1(c.edit));
        edit->setText(QString::fromLatin1(c.text));
        // The change check returns whether the value is accepted; messages are cleared again so
        // the next check counts only what Record shows.
        EXPECT_EQ(form->pcFarmParamChanging(edit), c.saved) << c.edit << " " << c.text;
        messages.clear();
        child<QPushButton>(*form, "bbRecord")->click();
        const QByteArray after = testsupport::readBytes(base(QStringLiteral("KTParam.PAM")));
        EXPECT_EQ(messages.shownTexts().isEmpty(), c.saved) << c.edit << " " << c.text;
        // Only a refused value must leave the file byte for byte as it was.
        if (!c.saved) {
            EXPECT_EQ(after, before) << c.edit;
        }
    }
}

TEST_F(FarmParamForm, VaccineRowsMoveUpWhenSaved)
{
    auto form = openForm();
    // All eight rows are cleared first, so only the typed rows exist.
    for (int row = 1; row <= 8; ++row) // the built-in programme fills some rows
        child<QLineEdit>(*form, QStringLiteral("edVacName%1").arg(row))->clear();
    // Row, vaccine name, combo index and week; rows 1, 3 and 5 are filled, with gaps between them.
    const QList<std::tuple<int, QString, int, int>> typed = {{1, QStringLiteral("อหิวาต์"), 0, 2},
                                                             {3, QStringLiteral("ปากเท้า"), 1, 3},
                                                             {5, QStringLiteral("พาร์โว"), 0, 4}};
    for (const auto &[row, name, when, week] : typed) {
        child<QLineEdit>(*form, QStringLiteral("edVacName%1").arg(row))->setText(name);
        child<QComboBox>(*form, QStringLiteral("cbbB4Farrow%1").arg(row))->setCurrentIndex(when);
        child<core::TIntEdit>(*form, QStringLiteral("iedVacWeek%1").arg(row))
            ->setText(QString::number(week));
    }
    // Saving packs the filled rows into rows 1 to 3 in their order, both in the file and in the
    // controls. Combo index 0 is stored as B4Farrow 1, and index 1 as 0.
    child<QPushButton>(*form, "bbRecord")->click();

    const HerdParams p = fileParams(QStringLiteral("KTParam"));
    int shownRow = 1;
    for (const auto &[row, name, when, week] : typed) {
        const VaccineEntry &entry = p.Vaccines[shownRow - 1];
        EXPECT_EQ(entry.VacName.text(), name);
        EXPECT_EQ(entry.B4Farrow, when == 0 ? 1 : 0);
        EXPECT_EQ(entry.VacWeek, week);
        EXPECT_EQ(child<QLineEdit>(*form, QStringLiteral("edVacName%1").arg(shownRow))->text(),
                  name);
        EXPECT_EQ(
            child<QComboBox>(*form, QStringLiteral("cbbB4Farrow%1").arg(shownRow))->currentText(),
            when == 0 ? QStringLiteral("ก่อนคลอด") : QStringLiteral("หลังคลอด"));
        ++shownRow;
    }
    // Rows 4 to 8 are empty in the file; on screen the names and weeks are blank and the combo has
    // no selection (index -1).
    for (int row = 4; row <= 8; ++row) {
        EXPECT_TRUE(p.Vaccines[row - 1].VacName.text().isEmpty());
        EXPECT_TRUE(
            child<QLineEdit>(*form, QStringLiteral("edVacName%1").arg(row))->text().isEmpty());
        EXPECT_EQ(child<QComboBox>(*form, QStringLiteral("cbbB4Farrow%1").arg(row))->currentIndex(),
                  -1);
        EXPECT_TRUE(child<core::TIntEdit>(*form, QStringLiteral("iedVacWeek%1").arg(row))
                        ->text()
                        .isEmpty());
    }
}

TEST_F(FarmParamForm, EntryRoutineWarnsWithoutAFarm)
{
    // Without a farm name, the modal runner counts how often a dialog would run: never. Only the
    // warning text and one warning beep are expected.
    ctx.FarmName.clear();
    int runs = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &) { return ++runs; });
    ShowFarmParameters(nullptr, ctx);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(
        messages.shownTexts(),
        QStringList({QStringLiteral("ท่านต้องเลือกฟาร์มที่ต้องการป้อนข้อมูลก่อนครับ ! ไปที่จัดระบบไฟล์ข้อมูล")}));
    EXPECT_EQ(messages.beeps(), std::vector<core::Beep>({core::Beep::Warning}));
}

TEST_F(FarmParamForm, EntryRoutineReloadsTheCurrentUnitAfterwards)
{
    // SOW1's file holds 33 and SOW1 is the current unit; the fixture's data is released before
    // ShowFarmParameters runs.
    HerdParams unitValues = HerdParams::defaults();
    unitValues.Breeder.NumMan = 33;
    RWParam::WriteHerdParams(base(QStringLiteral("SOW1")), unitValues);
    ctx.UnitName = QStringLiteral("SOW1");
    data.reset();
    int runs = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        ++runs;
        auto *form = qobject_cast<TfmFarmParam *>(&dialog);
        EXPECT_NE(form, nullptr);
        if (form) {
            // Inside the dialog, the farm file is open and the program-wide params are still the
            // defaults; the dialog moves to NUR1 and then exits.
            EXPECT_EQ(form->ParamFileBase(), base(QStringLiteral("KTParam")));
            EXPECT_EQ(programHerdParams().toBytes(), HerdParams::defaults().toBytes());
            form->ChooseNode(unitItem(*form, QStringLiteral("NUR1")));
            form->BitBtnClick(TfmFarmParam::Tag::Exit);
        }
        // The runner's return value is used as the dialog's result.
        return int(QDialog::Accepted);
    });
    ShowFarmParameters(nullptr, ctx);
    EXPECT_EQ(runs, 1);
    // Afterwards the program-wide params hold SOW1's 33: the current unit's values, not those of
    // NUR1, the unit the dialog last showed.
    EXPECT_EQ(programHerdParams().Breeder.NumMan, 33);
}
