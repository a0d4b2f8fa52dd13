// Every window of the farm and herd data as a farm office meets it: on a 1,024 x 768
// screen, in Thai, every control named (the walk is testsupport/screenwalk.h). The farm
// structure editor's unit page is kept as a picture beside the build.
#include "core/forms/picklistform.h"
#include "core/forms/previewtb.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/forms/farmentry.h"
#include "farmdata/forms/farmparamform.h"
#include "farmdata/forms/getcodeform.h"
#include "farmdata/forms/makesite.h"
#include "farmdata/forms/weightequationform.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowrecords.h"
#include "farmdata/weightequation.h"
#include "farmtables/farmtables.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace farmdata;
using testsupport::ScreenFixture;

namespace {

// A program folder that is also the central site, with the farm FARM1 chosen and a sow
// unit and a nursery unit in it; the farm data module open on it.
TFarmData &siteWithFarm(ScreenFixture &fixture)
{
    core::resetGlobalContext();
    core::GlobalContext &ctx = core::globalContext();
    const QString program = fixture.folder().subfolder(QStringLiteral("program"));
    const QString farm = fixture.folder().subfolder(QStringLiteral("program/FARM1"));
    QString error;
    writeReferenceTables(program, error);
    testsupport::writeBytes(QDir(program).filePath(core::Global::NetControlFileName), {});
    for (const db::TableDef &def : {farmNameTableDef(), unitNameTableDef(), unitEquipTableDef()})
        db::Table::createTable(QDir(program).filePath(def.fileName), def);
    db::Table::createTable(QDir(farm).filePath(activeUnitTableDef().fileName),
                           activeUnitTableDef());
    ctx.programpath = core::Global::WithSeparator(program);
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = ctx.programpath;
    ctx.zqFarmFilePath = core::Global::WithSeparator(farm);
    ctx.TimeOutRound = 1;
    ctx.zqTimeOut = 1000;
    ctx.today = 45000;
    TFarmData &data = fixture.keep(std::make_unique<TFarmData>(ctx));
    data.OpenFarmDataDB(program);
    ctx.HerdRef = data.AddFarmName(QStringLiteral("FARM1"));
    data.ConnectFarmToUnit(farm, ctx.HerdRef);
    ctx.FarmName = QStringLiteral("FARM1");
    for (const auto &[name, type] :
         {std::pair{"SOW1", UnitType::Sow}, std::pair{"NUR1", UnitType::Nursery}}) {
        TUnitRec unit;
        unit.UnitName = QString::fromLatin1(name);
        unit.UnitType = qint16(type);
        unit.Status = 1;
        data.AddUnit(farm, unit, ctx.HerdRef);
    }
    return data;
}

} // namespace

TELLORN_SCREEN(TFarmEntry)
{
    siteWithFarm(fixture);
    return std::make_unique<TFarmEntry>(core::globalContext());
}

TELLORN_SCREEN(TfmFarmParam)
{
    TFarmData &data = siteWithFarm(fixture);
    auto form = std::make_unique<TfmFarmParam>(data, core::globalContext(), programHerdParams());
    form->FillParamTree();
    form->LoadFarmParams();
    form->ShowParams();
    return form;
}

TELLORN_SCREEN(TUserTgWt)
{
    siteWithFarm(fixture);
    TUserTgWtData &data = fixture.keep(std::make_unique<TUserTgWtData>(core::globalContext()));
    data.OpenWeightTables();
    HerdParams &params = fixture.keep(std::make_unique<HerdParams>(HerdParams::defaults()));
    auto form = std::make_unique<TUserTgWt>(data, params);
    form->Prepare(core::globalContext().zqFarmFilePath + QStringLiteral("NUR1"), QString(),
                  NurseryStage);
    return form;
}

TELLORN_SCREEN(TMakeSite)
{
    siteWithFarm(fixture);
    return std::make_unique<TMakeSite>(core::globalContext());
}

TELLORN_SCREEN(TGetCodeBox)
{
    const QString path = fixture.folder().file(QStringLiteral("CodeBook.DB"));
    writeCodeBookTable(path, {{2, 56, QStringLiteral("อนุบาล"), 1}});
    db::Table &codes = fixture.keep(std::make_unique<db::Table>());
    codes.setTableName(path);
    codes.open();
    auto box = std::make_unique<TGetCodeBox>();
    box->Prepare(300, 368, true, codeGroupCaption(2), &codes, QStringLiteral("Name"),
                 QStringLiteral("Code"), QString(), TGetCodeBox::NoRecordKind);
    return box;
}

namespace {

// A table file of an older program: its fields carry no Thai names of their own.
db::Table &oldTable(ScreenFixture &fixture, db::TableDef def)
{
    for (db::FieldDef &field : def.fields)
        field.displayLabel.clear();
    const QString path = fixture.folder().file(def.fileName);
    db::Table::createTable(path, def);
    db::Table &table = fixture.keep(std::make_unique<db::Table>());
    table.setTableName(path);
    table.open();
    return table;
}

std::unique_ptr<QWidget> pickList(ScreenFixture &fixture, const db::TableDef &def,
                                  const QString &field, const QString &value)
{
    db::Table &table = oldTable(fixture, def);
    table.append();
    table.fieldByName(field).setAsString(value);
    table.post();
    core::PickRequest request;
    request.fieldName = field;
    request.table = &table;
    return std::make_unique<core::TPickList>(request);
}

} // namespace

// The pick lists of farms and units, and the table printer's field list of the products,
// on files that do not name their fields: Thai headings all the same.
TELLORN_SCREEN(TPickListFarms)
{
    return pickList(fixture, farmNameTableDef(), FarmNameFields::FarmName, QStringLiteral("FARM1"));
}

TELLORN_SCREEN(TPickListUnits)
{
    return pickList(fixture, unitNameTableDef(), UnitNameFields::UnitName, QStringLiteral("SOW1"));
}

TELLORN_SCREEN(TPreviewTBProducts)
{
    db::Table &products = oldTable(fixture, farmtables::productTableDef());
    auto form = std::make_unique<core::TPreviewTB>();
    core::PrintColumnList list;
    qint16 count = 0;
    core::Global::AddPreviewColumn(list, count, 0, 10, QStringLiteral("รหัสสินค้า"));
    form->SetPrintTable(products, list, count);
    return form;
}

TEST(Screens, EveryWindowOfTheFarmDataIsUsableOnASmallScreenInThai)
{
    core::ScriptedMessageScope messages;
    const QStringList problems = testsupport::WalkScreens(testsupport::WalkChecks::LayoutAndFocus);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    core::resetGlobalContext();
}

// The unit page as a farm office first fills it in, kept for review beside the build.
TEST(Screens, FarmEditorUnitPageScreenshot)
{
    core::ScriptedMessageScope messages;
    ScreenFixture fixture;
    siteWithFarm(fixture);
    TFarmEntry form(core::globalContext());
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("FarmPages"));
    pages->setCurrentWidget(form.findChild<QWidget *>(QStringLiteral("CreateUnitTab")));
    form.show();
    QApplication::setActiveWindow(&form);
    auto *name = form.findChild<QComboBox *>(QStringLiteral("AUUnitNameCB"));
    name->setFocus();
    QTest::keyClicks(name->lineEdit(), QStringLiteral("FIN2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(testsupport::CheckScreen(form, QStringLiteral("TFarmEntry")).isEmpty());
    EXPECT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("farmentry-unitpage")));
    form.close();
    core::resetGlobalContext();
}
