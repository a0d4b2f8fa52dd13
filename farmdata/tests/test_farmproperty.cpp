// The farm property dialog: fields stored as they are left, numbers in their ranges, the herd
// type by name, district and province under their own captions; the structure editor opens
// it for the chosen farm and writes what OK hands back.
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/forms/farmentry.h"
#include "farmdata/forms/farmproperty.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace farmdata;

namespace {

// Fixture for both tests: a temporary program folder holding the reference tables, an empty
// net-control file and empty farm-name, unit-name and unit-equipment tables, with TFarmData opened
// on it. Messages shown during a test are read back through the scripted message scope.
class FarmPropertyTest : public testing::Test {
protected:
    testsupport::TempFolder temp;
    QString program;
    core::GlobalContext ctx;
    core::ScriptedMessageScope messages;
    std::unique_ptr<TFarmData> data;

    void SetUp() override
    {
        // WithSeparator ends the path with a separator, so program + a file name, as with
        // FarmName.DB in the second test, names a file inside the folder.
        program = core::Global::WithSeparator(temp.subfolder(QStringLiteral("program")));
        QString error;
        // ASSERT inside SetUp ends the test before any table is created on a folder whose
        // reference tables failed to write.
        ASSERT_TRUE(writeReferenceTables(program, error)) << error.toStdString();
        testsupport::writeBytes(program + core::Global::NetControlFileName, {});
        // These tables must exist before OpenFarmDataDB below, which must succeed for either test
        // to run.
        for (const db::TableDef &def :
             {farmNameTableDef(), unitNameTableDef(), unitEquipTableDef()})
            db::Table::createTable(QDir(program).filePath(def.fileName), def);
        // All three paths name the same folder, so the program folder serves as both the net and
        // the main data folder.
        ctx.programpath = program;
        ctx.zqnetfilepath = program;
        ctx.zqMainFilePath = program;
        ctx.TimeOutRound = 3;
        ctx.zqTimeOut = 1000;
        // Built only after ctx is filled in, from that context.
        data = std::make_unique<TFarmData>(ctx);
        ASSERT_TRUE(data->OpenFarmDataDB(program));
    }

    // The herd-type names the dialog offers. A name's place in this list, counted from 1, is the
    // HerdType code: HerdType 2 shows the second name, and completing to the third gives 3.
    QStringList herdTypes() const
    {
        return {QStringLiteral("ฟาร์มครบวงจร"), QStringLiteral("ฟาร์มผลิตลูกสุกร"),
                QStringLiteral("ฟาร์มสุกรขุน")};
    }

    // Finds a widget by object name. A missing one records a failure that names it, but the test
    // goes on and the null is returned.
    template <typename T> T *child(QWidget &parent, const char *name)
    {
        T *widget = parent.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The caption whose buddy is the edit.
    QString captionOf(QWidget &dialog, QWidget *edit)
    {
        // The first label whose buddy is the edit wins. An empty string comes back when none
        // matches, so a missing caption fails the comparison instead of crashing.
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->buddy() == edit)
                return label->text();
        return {};
    }
};

} // namespace

TEST_F(FarmPropertyTest, FieldsAreStoredWhenLeft)
{
    TFarmRec farm;
    farm.FarmName = QStringLiteral("FARM1");
    farm.County = QStringLiteral("เมือง");
    farm.District = QStringLiteral("ลำพูน");
    farm.HerdType = 2;
    farm.HerdSize = 300;
    // The dialog works on its own record, read back through Record(), and receives the herd-type
    // names and the code table.
    TFarmProperty dialog(farm, herdTypes(), data->CodeTable());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("คุณสมบัติฟาร์ม"));
    auto *name = child<QLineEdit>(dialog, "FPFarmNameEd");
    auto *county = child<QLineEdit>(dialog, "FPCountyEd");
    auto *district = child<QLineEdit>(dialog, "FPDistrictEd");
    auto *fullName = child<QLineEdit>(dialog, "FPFullNameEd");
    auto *land = child<QLineEdit>(dialog, "FPLandInRaiEd");
    auto *size = child<QLineEdit>(dialog, "FPHerdSizeEd");
    auto *type = child<QComboBox>(dialog, "FPHerdTypeCB");
    // The farm name is shown but cannot be changed in this dialog.
    EXPECT_FALSE(name->isEnabled());
    EXPECT_EQ(name->text(), QStringLiteral("FARM1"));
    // The district is the farm's County and the province its District, as the structure view
    // shows them.
    EXPECT_EQ(captionOf(dialog, county), QStringLiteral("อำเภอ"));
    EXPECT_EQ(county->text(), QStringLiteral("เมือง"));
    EXPECT_EQ(captionOf(dialog, district), QStringLiteral("จังหวัด"));
    EXPECT_EQ(district->text(), QStringLiteral("ลำพูน"));
    EXPECT_EQ(type->currentText(), QStringLiteral("ฟาร์มผลิตลูกสุกร"));

    // Forty letters typed, thirty kept: FPTextExit cuts the full name to 30 characters.
    fullName->setText(QString(40, QChar(u'ก')));
    // The exit handlers are called directly rather than by moving focus. The record changes only
    // when they run.
    dialog.FPTextExit(fullName);
    EXPECT_EQ(dialog.Record().FullName, QString(30, QChar(u'ก')));
    county->setText(QStringLiteral("สันทราย"));
    dialog.FPTextExit(county);
    EXPECT_EQ(dialog.Record().County, QStringLiteral("สันทราย"));

    // The text typed, the value expected both in the record and written back into the edit, and
    // whether one warning was shown.
    struct Case {
        const char *typed;
        int value;
        bool warned;
    };
    // Land accepts values up to 10000. Zero, 10001 and non-numeric text each become 1 with exactly
    // one warning.
    const Case lands[] = {{"25", 25, false},
                          {"0", 1, true},
                          {"10001", 1, true},
                          {"abc", 1, true},
                          {"10000", 10000, false}};
    for (const Case &c : lands) {
        // Cleared each round so every case counts only its own warning.
        messages.clear();
        land->setText(QString::fromLatin1(c.typed));
        dialog.FPLandInRaiExit();
        EXPECT_EQ(dialog.Record().LandinRai, c.value) << c.typed;
        // A refused entry is rewritten in the edit as the stored 1, not left as typed.
        EXPECT_EQ(land->text(), QString::number(c.value));
        EXPECT_EQ(messages.shownTexts().size(), c.warned ? 1 : 0) << c.typed;
    }
    // The herd size follows the same pattern: 500001 is refused and becomes 1, while 1200 is kept.
    size->setText(QStringLiteral("500001"));
    dialog.FPHerdSizeExit();
    EXPECT_EQ(dialog.Record().HerdSize, 1);
    size->setText(QStringLiteral("1200"));
    dialog.FPHerdSizeExit();
    EXPECT_EQ(dialog.Record().HerdSize, 1200);

    // The herd type completes from its first letters and becomes its code-book code.
    type->setEditText(QStringLiteral("ฟาร์มสุกร"));
    dialog.FPHerdTypeExit();
    EXPECT_EQ(type->currentText(), QStringLiteral("ฟาร์มสุกรขุน"));
    EXPECT_EQ(dialog.Record().HerdType, 3);
    type->setEditText(QStringLiteral("ไม่มี"));
    dialog.FPHerdTypeExit();
    EXPECT_EQ(dialog.Record().HerdType, 1);

    // The screen fits and is kept for the record.
    dialog.show();
    QApplication::processEvents();
    EXPECT_LE(dialog.width(), 1024);
    EXPECT_LE(dialog.height(), 768);
    // The picture goes to an artifacts folder next to the application's folder, which must exist
    // before grab().save can write.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/farmproperty.png")));

    child<QPushButton>(dialog, "FPOk")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Record().FarmName, QStringLiteral("FARM1"));
}

TEST_F(FarmPropertyTest, EditorWritesWhatTheDialogHandsBack)
{
    // The farm is added through TFarmData, and HerdRef is the value HerdNameExists returns for it.
    ASSERT_GT(data->AddFarmName(QStringLiteral("FARM1")), 0);
    ctx.FarmName = QStringLiteral("FARM1");
    ctx.HerdRef = data->HerdNameExists(ctx.FarmName);
    TFarmEntry form(ctx);
    auto *selectButton = child<QPushButton>(form, "SFProperty");
    auto *createButton = child<QPushButton>(form, "CFProperty");
    EXPECT_FALSE(selectButton->isHidden());
    EXPECT_TRUE(selectButton->isEnabled());
    EXPECT_TRUE(createButton->isEnabled());

    int shown = 0;
    // The runner stands in for the modal dialog. It gets the editor's record, may change it, and
    // returns true for OK. The editor stores the record only on true.
    form.setPropertyDialogRunner([&](TFarmRec &record) {
        ++shown;
        EXPECT_EQ(record.FarmName, QStringLiteral("FARM1"));
        record.Owner = QStringLiteral("สมศรี");
        record.County = QStringLiteral("สารภี");
        return shown == 1; // OK the first time, Cancel the second
    });
    selectButton->click();
    TFarmRec stored;
    ASSERT_GT(data->GetFarmRecord(stored, QStringLiteral("FARM1")), 0);
    EXPECT_EQ(stored.Owner, QStringLiteral("สมศรี"));
    EXPECT_EQ(stored.County, QStringLiteral("สารภี"));

    // A runner that changes the owner but returns false. The stored owner stays as written by the
    // first click, and the first runner's count stays at 1.
    form.setPropertyDialogRunner([&](TFarmRec &record) {
        record.Owner = QStringLiteral("ยกเลิก");
        return false;
    });
    createButton->click();
    ASSERT_GT(data->GetFarmRecord(stored, QStringLiteral("FARM1")), 0);
    EXPECT_EQ(stored.Owner, QStringLiteral("สมศรี"));
    EXPECT_EQ(shown, 1);

    // A farm that went away meanwhile: the dialog does not open.
    db::Table farms;
    farms.setTableName(program + QStringLiteral("FarmName.DB"));
    farms.open();
    farms.first();
    farms.deleteRecord();
    messages.clear();
    selectButton->click();
    EXPECT_EQ(messages.shownTexts(), QStringList{QStringLiteral("ไม่พบชื่อฟาร์มในฐานข้อมูลครับ !")});
    EXPECT_EQ(shown, 1);
}
