// Every window of the core as a farm office meets it: on a 1,024 x 768 screen, in Thai,
// every control named. The walk itself is testsupport's (testsupport/screenwalk.h); this
// file lists the core's windows, each built as it first opens.
#include "core/adminpassword.h"
#include "core/farmnotes.h"
#include "core/forms/about.h"
#include "core/forms/aboutteam.h"
#include "core/forms/adminpasswordform.h"
#include "core/forms/farmnotes.h"
#include "core/forms/formservices.h"
#include "core/forms/jxsetupdateform.h"
#include "core/forms/logo.h"
#include "core/forms/main.h"
#include "core/forms/netset.h"
#include "core/forms/netuser.h"
#include "core/forms/picklistform.h"
#include "core/forms/previewtb.h"
#include "core/forms/progress.h"
#include "core/forms/qvmessage.h"
#include "core/forms/result.h"
#include "core/forms/setfield.h"
#include "core/forms/setword.h"
#include "core/forms/statcalcform.h"
#include "core/forms/workingform.h"
#include "core/global.h"
#include "core/mainsignon.h"
#include "core/passwordhash.h"
#include "core/scriptedmessages.h"
#include "core/statcalc.h"
#include "db/table.h"
#include "testsupport/screenwalk.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>

using namespace core;
using testsupport::ScreenFixture;

namespace {

// The administrator's password for the sign-on; it is stored before each main window is built.
const QString AdminSecret = QStringLiteral("krua5678");

// A program folder ready for a sign-on, and the program state pointing at it.
QString programFolder(ScreenFixture &fixture)
{
    // Starts from a fresh global context so no earlier screen's program path or private folder
    // carries over.
    resetGlobalContext();
    const QString folder = fixture.folder().subfolder(QStringLiteral("program"));
    // Creates the empty user table and an empty PDOXUSRS.NET file in the program folder, the state
    // a sign-on starts from.
    db::Table::createTable(QDir(folder).filePath(UserData::FileName), UserData::TableDef());
    testsupport::writeBytes(QDir(folder).filePath(QStringLiteral("PDOXUSRS.NET")), {});
    // WithSeparator gives the path its trailing separator before it becomes the program path.
    globalContext().programpath = Global::WithSeparator(folder);
    return folder;
}

// The main window signed on as the administrator, alone on the host.
std::unique_ptr<TMain> signedOnMainWindow(ScreenFixture &fixture)
{
    const QString folder = programFolder(fixture);
    // The fixture keeps the scoped hash cost of 4 alive for the whole screen; it is in place
    // before AdminPassword::Store runs.
    fixture.keep(std::make_unique<PasswordHash::ScopedCost>(4));
    AdminPassword::Store(AdminSecret, globalContext());
    // Answers the logo form instead of showing it: types admin and the secret, then accepts, so
    // FormCreate's sign-on goes ahead with no user at the keyboard.
    ScopedLogoRunner login([](TLogo &form) {
        form.UserNameEd()->setText(QStringLiteral("admin"));
        form.PassWordEd()->setText(AdminSecret);
        return int(QDialog::Accepted);
    });
    auto window = std::make_unique<TMain>();
    StartupOptions options;
    options.programFolder = folder;
    options.privateDir = fixture.folder().subfolder(QStringLiteral("private"));
    // A failed start-up returns null instead of a half-built window.
    if (!window->FormCreate(options))
        return nullptr;
    return window;
}

// An open table of the given definition in the fixture's folder.
db::Table &openTable(ScreenFixture &fixture, const db::TableDef &def)
{
    // The table is kept by the fixture, so the returned reference stays valid after this function;
    // it is not opened here, leaving callers to add fields first or open it themselves.
    db::Table::createTable(fixture.folder().file(def.fileName), def);
    db::Table &table = fixture.keep(std::make_unique<db::Table>());
    table.setDatabaseName(fixture.folder().path());
    table.setTableName(def.fileName);
    return table;
}

// A question box with no title and the given buttons, shared by the three message-box screens
// below.
std::unique_ptr<QWidget> messageBox(Buttons buttons)
{
    return CreateMessageBox(
        {MessageKind::Question, QString(), QStringLiteral("ยืนยันครับ ?"), buttons});
}

} // namespace

// The main window as it stands after the administrator's sign-on.
TELLORN_SCREEN(TMain)
{
    return signedOnMainWindow(fixture);
}

TELLORN_SCREEN(TAbout)
{
    return std::make_unique<TAbout>();
}

TELLORN_SCREEN(TAboutTeam)
{
    // The team window gets the fixture folder and two Thai names.
    return std::make_unique<TAboutTeam>(
        fixture.folder().path(),
        QList<TeamMember>{{QStringLiteral("สมชาย"), {}}, {QStringLiteral("สมศรี"), {}}});
}

TELLORN_SCREEN(TAdminPassword)
{
    return std::make_unique<TAdminPassword>();
}

TELLORN_SCREEN(TLogo)
{
    return std::make_unique<TLogo>();
}

TELLORN_SCREEN(TSetupDate)
{
    auto dialog = std::make_unique<TSetupDate>();
    dialog->Prepare(QStringLiteral("ตั้งวันที่"), 45000, 0, 46000);
    return dialog;
}

TELLORN_SCREEN(TNetSet)
{
    // Both the program folder and the private folder are set in the global context before the form
    // is built.
    programFolder(fixture);
    globalContext().zqPrivateDir =
        Global::WithSeparator(fixture.folder().subfolder(QStringLiteral("private")));
    return std::make_unique<TNetSet>();
}

TELLORN_SCREEN(TNetUser)
{
    auto box = std::make_unique<TNetUser>();
    box->setValues(QStringLiteral("USER1"), QStringLiteral("admin"), QStringLiteral("desk1"));
    return box;
}

TELLORN_SCREEN(TSetWord)
{
    // TSetWord is built only after the program folder is prepared.
    programFolder(fixture);
    return std::make_unique<TSetWord>();
}

TELLORN_SCREEN(TFarmRecord)
{
    // The notes table is created before OpenTable; any message OpenTable returns is ignored here.
    db::Table::createTable(fixture.folder().file(FarmNotes::FileName), FarmNotes::TableDef());
    auto form = std::make_unique<TFarmRecord>();
    QString message;
    form->OpenTable(fixture.folder().path(), message);
    return form;
}

TELLORN_SCREEN(TMemoEntry)
{
    // Calculated fields are added before the table is opened.
    db::Table &table = openTable(fixture, FarmNotes::TableDef());
    FarmNotes::AddCalculatedFields(table);
    table.open();
    return std::make_unique<TMemoEntry>(table, TMemoEntry::Mode::Add);
}

TELLORN_SCREEN(TCV)
{
    // TCV is given a folder holding both the head and the body table.
    db::Table::createTable(fixture.folder().file(StatCalc::HeadFileName), StatCalc::HeadTableDef());
    db::Table::createTable(fixture.folder().file(StatCalc::BodyFileName), StatCalc::BodyTableDef());
    return std::make_unique<TCV>(fixture.folder().path());
}

TELLORN_SCREEN(TCVEntry)
{
    db::Table::createTable(fixture.folder().file(StatCalc::HeadFileName), StatCalc::HeadTableDef());
    db::Table::createTable(fixture.folder().file(StatCalc::BodyFileName), StatCalc::BodyTableDef());
    // The data object is kept by the fixture so that it outlives the entry form built on it.
    TStatData &data = fixture.keep(std::make_unique<TStatData>());
    QString message;
    data.Open(fixture.folder().path(), message);
    return std::make_unique<TCVEntry>(data, TCVEntry::Mode::Add);
}

TELLORN_SCREEN(TPickList)
{
    const QString code = QStringLiteral("Code");
    db::TableDef def;
    def.fileName = QStringLiteral("Pick.DB");
    def.fields = {db::makeField(code, db::FieldType::Alpha, 10, QStringLiteral("รหัส"))};
    def.keyFieldCount = 1;
    db::Table &table = openTable(fixture, def);
    table.open();
    // One row, A1, so the pick list has an entry to show.
    table.append();
    table.fieldByName(code).setAsString(QStringLiteral("A1"));
    table.post();
    PickRequest request;
    request.fieldName = code;
    // The request points at the fixture-owned table and names the field to pick from.
    request.table = &table;
    return std::make_unique<TPickList>(request);
}

TELLORN_SCREEN(TPreviewTB)
{
    db::TableDef def;
    def.fileName = QStringLiteral("Product.DB");
    def.fields = {
        db::makeField(QStringLiteral("Code"), db::FieldType::Alpha, 6, QStringLiteral("รหัส"))};
    def.keyFieldCount = 1;
    // The table is left unopened; the form gets it with a single column headed in Thai.
    db::Table &table = openTable(fixture, def);
    auto form = std::make_unique<TPreviewTB>();
    PrintColumnList list;
    qint16 count = 0;
    Global::AddPreviewColumn(list, count, 0, 10, QStringLiteral("รหัส"));
    form->SetPrintTable(table, list, count);
    return form;
}

TELLORN_SCREEN(TSetField)
{
    return std::make_unique<TSetField>();
}

TELLORN_SCREEN(TfmProgress)
{
    auto form = std::make_unique<TfmProgress>();
    // The form is opened mid-run, at 40 for FarmName.DB.
    form->showProgress(QString(), QStringLiteral("FarmName.DB"), 40);
    return form;
}

TELLORN_SCREEN(TfmResult)
{
    auto form = std::make_unique<TfmResult>();
    // Three Thai column headings, one file and one default result.
    form->setResults(
        {QStringLiteral("แฟ้มข้อมูล"), QStringLiteral("ผลการตรวจ"), QStringLiteral("รายละเอียด")},
        {QStringLiteral("FarmName.DB")}, {RepairResult{}});
    return form;
}

TELLORN_SCREEN(TQvBox)
{
    auto box = std::make_unique<TQvBox>();
    // ShowMessage makes the box visible, so the walk meets it as shown.
    box->ShowMessage(QStringLiteral("ใจเย็นๆครับ"), QStringLiteral("กำลังทำงานอยู่ครับ !"));
    return box;
}

TELLORN_SCREEN(TWorking)
{
    auto form = std::make_unique<TWorking>();
    // StartPanel gives the form its texts and a count of 10 before the walk.
    form->StartPanel(QString(), QStringLiteral("ฟาร์มหนึ่ง"), QStringLiteral("U1"),
                     QStringLiteral("123"), QStringLiteral("กำลังคำนวณ"), 10);
    return form;
}

// The file dialog of printing into a PDF file when no printer is installed.
TELLORN_SCREEN(PdfFileDialog)
{
    // Built as the file dialog of printing to PDF, titled and filtered in Thai and opened on the
    // fixture folder.
    auto dialog =
        std::make_unique<QFileDialog>(nullptr, QStringLiteral("พิมพ์ลงแฟ้ม PDF"),
                                      fixture.folder().path(), QStringLiteral("แฟ้ม PDF (*.pdf)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog rather than the platform's, so its controls are widgets the walk can check.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

TELLORN_SCREEN(MessageBoxOk)
{
    return messageBox(Buttons::Ok);
}

TELLORN_SCREEN(MessageBoxYesNo)
{
    return messageBox(Buttons::YesNo);
}

TELLORN_SCREEN(MessageBoxOkCancel)
{
    return messageBox(Buttons::OkCancel);
}

TEST(Screens, EveryWindowOfTheCoreIsUsableOnASmallScreenInThai)
{
    // Messages raised while the windows are built go to the scripted scope rather than the screen.
    ScriptedMessageScope messages;
    // The walk covers the screens above and returns one line per problem it finds in layout or
    // focus.
    const QStringList problems = testsupport::WalkScreens(testsupport::WalkChecks::LayoutAndFocus);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    // The builders change the global context, so it is reset for the tests that follow.
    resetGlobalContext();
}

// The standard buttons of the message boxes speak Thai.
TEST(Screens, MessageBoxButtonsAreThai)
{
    struct Case {
        Buttons buttons;
        QStringList texts;
    };
    // Each button set is paired with the Thai texts its buttons must show.
    for (const Case &c :
         {Case{Buttons::Ok, {QStringLiteral("ตกลง")}},
          Case{Buttons::YesNo, {QStringLiteral("ใช่"), QStringLiteral("ไม่ใช่")}},
          Case{Buttons::OkCancel, {QStringLiteral("ตกลง"), QStringLiteral("ยกเลิก")}}}) {
        const auto box =
            CreateMessageBox({MessageKind::Question, QString(), QStringLiteral("?"), c.buttons});
        QStringList texts;
        for (QAbstractButton *button : box->buttons())
            texts << button->text().remove(QLatin1Char('&'));
        // Both lists are sorted, so the order in which the style lays the buttons out does not
        // matter.
        texts.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(texts, expected);
    }
    // A plain QDialogButtonBox, made outside CreateMessageBox, must also show Close in Thai.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    EXPECT_EQ(box.button(QDialogButtonBox::Close)->text().remove(QLatin1Char('&')),
              QStringLiteral("ปิด"));
}

// The walk itself finds what it is there to find.
TEST(Screens, TheWalkFindsUnnamedControlsEnglishButtonsAndOversizedWindows)
{
    // A dialog with each fault the walk is meant to find, then mended step by step.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("Bad"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("Nameless"));
    layout->addWidget(edit);
    auto *button = new QPushButton(QStringLiteral("Cancel"), &dialog);
    button->setObjectName(QStringLiteral("English"));
    layout->addWidget(button);
    // Wider than the 1,024 pixels of the small screen.
    dialog.resize(1200, 500);
    dialog.show();
    const QStringList problems = testsupport::CheckScreen(dialog, QStringLiteral("Bad"));
    // Each fault is reported exactly once; the full list is printed if the first check fails.
    EXPECT_EQ(problems.filter(QStringLiteral("Nameless has no text")).size(), 1)
        << problems.join('\n').toStdString();
    EXPECT_EQ(problems.filter(QStringLiteral("English says")).size(), 1);
    EXPECT_EQ(problems.filter(QStringLiteral("opens 1200")).size(), 1);

    // A label beside it names the edit; Thai text mends the button.
    auto *label = new QLabel(QStringLiteral("ชื่อ"), &dialog);
    // The buddy label names the edit, which clears the nameless fault.
    label->setBuddy(edit);
    layout->insertWidget(0, label);
    button->setText(QStringLiteral("บันทึก"));
    dialog.resize(600, 400);
    // Lets the new label and the resize take effect before the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::CheckScreen(dialog, QStringLiteral("Bad")), QStringList());

    // Enter from the field must not reach Cancel: neither as the first button Tab reaches
    // after the fields, nor as the default button.
    auto *cancel = new QPushButton(QStringLiteral("ยกเลิก"), &dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(cancel);
    // Tab from the edit now reaches Cancel before the other button.
    QWidget::setTabOrder(edit, cancel);
    QWidget::setTabOrder(cancel, button);
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::CheckScreen(dialog, QStringLiteral("Bad")),
              QStringList{QStringLiteral(
                  "Bad: Tab from Nameless reaches CancelButton (ยกเลิก) before any other button")});
    // Putting the other button first clears that fault.
    QWidget::setTabOrder(edit, button);
    QWidget::setTabOrder(button, cancel);
    EXPECT_EQ(testsupport::CheckScreen(dialog, QStringLiteral("Bad")), QStringList());
    // A default button answers Enter from the field, which is a fault on its own.
    cancel->setDefault(true);
    EXPECT_EQ(testsupport::CheckScreen(dialog, QStringLiteral("Bad")),
              QStringList{QStringLiteral("Bad: Enter in a field presses CancelButton (ยกเลิก)")});

    // An English word in brackets after the Thai, a field's raw name on a label or in a
    // list: the export dialog's, the pick lists' and the table printer's faults.
    auto *group = new QGroupBox(QStringLiteral("กำหนดตัวแบ่งวรรค (Delimiter)"), &dialog);
    group->setObjectName(QStringLiteral("Delimiters"));
    auto *choice = new QRadioButton(QStringLiteral("Tab (Tab)"), group);
    choice->setObjectName(QStringLiteral("TabChoice"));
    (new QVBoxLayout(group))->addWidget(choice);
    layout->addWidget(group);
    // A field's raw name on a label is reported, and so is one among a list's items, while the
    // Thai item passes.
    auto *raw = new QLabel(QStringLiteral("FarmName"), &dialog);
    raw->setObjectName(QStringLiteral("RawLabel"));
    layout->addWidget(raw);
    auto *fields = new QListWidget(&dialog);
    fields->setObjectName(QStringLiteral("Fields"));
    fields->addItems({QStringLiteral("ชื่อสินค้า"), QStringLiteral("SubClass")});
    layout->addWidget(fields);
    QCoreApplication::processEvents();
    const QStringList english = testsupport::CheckScreen(dialog, QStringLiteral("Bad"));
    EXPECT_EQ(english.filter(QStringLiteral("Delimiters says")).size(), 1)
        << english.join('\n').toStdString();
    EXPECT_EQ(english.filter(QStringLiteral("TabChoice says")).size(), 1);
    EXPECT_EQ(english.filter(QStringLiteral("RawLabel shows the field name")).size(), 1);
    EXPECT_EQ(english.filter(QStringLiteral("Fields shows the field name \"SubClass\"")).size(), 1);
}

// Every form opens on its first field with the focus in sight; the check finds the forms that
// do not, and the program's windows put the focus there themselves.
TEST(Screens, FormsOpenOnTheirFirstFieldWithTheFocusInSight)
{
    struct Case {
        const char *what;
        std::function<void(QDialog &, QVBoxLayout &)> build;
        QString problem; // empty: none
    };
    const auto button = [](QDialog &d, QVBoxLayout &l) {
        auto *b = new QPushButton(QStringLiteral("ค้นหา"), &d);
        // Not auto-default, so it does not become the button Enter presses while it has the focus.
        b->setAutoDefault(false);
        b->setObjectName(QStringLiteral("Find"));
        l.addWidget(b);
    };
    const auto edit = [](QDialog &d, QVBoxLayout &l, const char *name) {
        auto *e = new QLineEdit(&d);
        e->setObjectName(QString::fromLatin1(name));
        l.addWidget(e);
        return e;
    };
    // Each case builds its widgets into a fresh dialog and names the one problem expected, if any.
    const Case cases[] = {
        {"a button first in the tab order: the first field takes the focus",
         [&](QDialog &d, QVBoxLayout &l) {
             // The button comes first in the tab order, yet the case expects no problem: the focus
             // still ends on First.
             button(d, l);
             edit(d, l, "First");
             edit(d, l, "Second");
         },
         {}},
        {"the form puts the focus on its second field",
         [&](QDialog &d, QVBoxLayout &l) {
             edit(d, l, "First");
             // Focus put on the second field before showing is reported as the form opening off
             // its first field.
             edit(d, l, "Second")->setFocus();
         },
         QStringLiteral("Form: opens with the focus on Second, not on its first field First")},
        {"a control that draws no focus",
         [&](QDialog &d, QVBoxLayout &l) {
             auto *label = new QLabel(QStringLiteral("ทุกฟาร์ม"), &d);
             label->setObjectName(QStringLiteral("Plain"));
             // A label made focusable takes the focus but draws no sign of it, which the check
             // reports.
             label->setFocusPolicy(Qt::StrongFocus);
             l.addWidget(label);
         },
         QStringLiteral("Form: the focus on Plain does not show")},
        {"a form with nothing to focus",
         [](QDialog &d, QVBoxLayout &l) {
             // With nothing focusable there is no field to check, so there is no problem.
             l.addWidget(new QLabel(QStringLiteral("กำลังทำงาน"), &d));
         },
         {}},
    };
    for (const Case &c : cases) {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        c.build(dialog, *layout);
        // Shown and given a pass of the event loop so the focus has settled before the check.
        dialog.show();
        QCoreApplication::processEvents();
        const QStringList problems = testsupport::CheckFocus(dialog, QStringLiteral("Form"));
        // An empty expected text means no problems at all.
        EXPECT_EQ(problems, c.problem.isEmpty() ? QStringList() : QStringList{c.problem})
            << c.what << ": " << problems.join('\n').toStdString();
    }
}
