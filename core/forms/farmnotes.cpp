/*
 * Shows a folder's farm-notes table as a grid of date and title, with the current note's memo
 * beside it, and adds, edits, deletes, previews and prints notes. TFarmRecord owns the table and
 * its model; OpenTable has to succeed before the grid shows anything. After that, the table's
 * scroll and change signals refresh the memo, and the grid's current row and the model's current
 * row follow each other. TMemoEntry edits the table's current note or a new one, checking the date
 * and title before it saves, previews or prints. ShowFarmNotes runs the notebook modally and calls
 * FreeMemoPrint once it closes.
 */
#include "core/forms/farmnotes.h"

#include "core/forms/farmnotesprint.h"
#include "core/global.h"
#include "core/forms/jxsetupdateform.h"
#include "core/forms/jxutilsdate.h"
#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "db/tablemodel.h"

#include "ui_farmnotes.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace core {

namespace {

// The system's date number with the fraction of the day dropped, so 12.75 becomes 12.
double systemToday()
{
    return std::floor(Global::CurrentDateNumber());
}

double workingDate()
{
    // The context's today counts only when above zero; zero or less falls back to the system date.
    const double today = globalContext().today;
    return today > 0 ? today : systemToday();
}

// The text, one blank line, then the engine's message under it.
QString withEngineMessage(const QString &text, const QString &message)
{
    return text + QStringLiteral("\n\n") + message;
}

} // namespace

// The upper bound for a note's date is the later of the working and system dates. For example,
// working 100 and system 98 give 100, while working 95 and system 98 still allow 98.
double FarmNoteLatestDate()
{
    return std::max(workingDate(), systemToday());
}

// --- The notebook ----------------------------------------------------------------------

TFarmRecord::TFarmRecord(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFarmRecord>()),
      m_table(std::make_unique<db::Table>())
{
    // The .ui widgets have to exist before any of the connects below can reach them.
    m_ui->setupUi(this);
    // The calculated fields are added here, before OpenTable opens the table.
    FarmNotes::AddCalculatedFields(*m_table);
    connect(m_ui->bbAdd, &QPushButton::clicked, this, &TFarmRecord::bbAddClick);
    connect(m_ui->bbEdit, &QPushButton::clicked, this, &TFarmRecord::bbEditClick);
    connect(m_ui->bbDelete, &QPushButton::clicked, this, &TFarmRecord::bbDeleteClick);
    connect(m_ui->bbPreview, &QPushButton::clicked, this, &TFarmRecord::bbPreviewClick);
    connect(m_ui->bbPrint, &QPushButton::clicked, this, &TFarmRecord::bbPrintClick);
    connect(m_ui->bbDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { bbEditClick(); });
    // The grid's key presses go through eventFilter, so Insert, Enter and Delete act as the
    // buttons do.
    m_ui->DBGrid1->installEventFilter(this);
    // The memo follows the current note both when the table moves and when the row's data changes.
    connect(m_table.get(), &db::Table::afterScroll, this, [this] { showMemo(); });
    connect(m_table.get(), &db::Table::dataChanged, this, [this] { showMemo(); });
}

TFarmRecord::~TFarmRecord()
{
    // The view lets go of the model before the model is deleted and the table closed, so it never
    // points to a deleted model.
    m_ui->DBGrid1->setModel(nullptr);
    delete m_model;
    m_table->close();
}

bool TFarmRecord::OpenTable(const QString &folder, QString &message)
{
    // A DbError from any of the three steps closes the table and returns its message; no model is
    // made, and the buttons do nothing on a closed table.
    try {
        m_table->setDatabaseName(folder);
        m_table->setTableName(FarmNotes::FileName);
        m_table->open();
    } catch (const db::DbError &error) {
        message = error.message();
        m_table->close();
        return false;
    }
    m_model = new db::TableModel(m_table.get(), this);
    // The model shows two columns only: the date, then the title.
    m_model->setFieldIndexes({m_table->fieldByName(FarmNotes::Fields::TDate).index(),
                              m_table->fieldByName(FarmNotes::Fields::Title).index()});
    m_ui->DBGrid1->setModel(m_model);
    // The last column, the title, takes up the grid's spare width.
    m_ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // A move in the grid sets the model's row only when the two differ, and the model's change
    // calls selectRow back; the inequality keeps them from driving each other in a loop.
    connect(m_ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && current.row() != m_model->currentRow())
                    m_model->setCurrentRow(current.row());
            });
    connect(m_model, &db::TableModel::currentRowChanged, this, [this] { selectRow(); });
    // After standing on the first row, the grid and memo are brought in line at once rather than
    // left to a signal.
    m_table->first();
    selectRow();
    showMemo();
    return true;
}

void TFarmRecord::showMemo()
{
    // A closed or empty table shows no text; the memo is rewritten only when its text differs, so
    // a scroll to the same note leaves its cursor alone.
    const QString text = m_table->isOpen() && !m_table->isEmpty()
                             ? m_table->fieldByName(FarmNotes::Fields::Memo).asString()
                             : QString();
    if (m_ui->DBMemo->toPlainText() != text)
        m_ui->DBMemo->setPlainText(text);
}

void TFarmRecord::selectRow()
{
    // No model exists before OpenTable succeeds, and a row below zero (no current row) leaves the
    // selection as it is.
    if (!m_model)
        return;
    const int row = m_model->currentRow();
    if (row >= 0)
        m_ui->DBGrid1->setCurrentIndex(m_model->index(row, 0));
}

// The lines come from the memo as shown, which showMemo keeps equal to the current note's field.
QStringList TFarmRecord::currentLines() const
{
    return FarmNotes::MemoLines(m_ui->DBMemo->toPlainText());
}

void TFarmRecord::bbAddClick()
{
    if (!m_table->isOpen())
        return;
    // After the entry dialog closes, the memo shows whatever note the table now stands on.
    AddFarmNote(*m_table, this);
    showMemo();
}

void TFarmRecord::bbEditClick()
{
    if (!m_table->isOpen())
        return;
    // Adding needs no current row, but editing does, so an empty table gets a message instead of a
    // dialog.
    if (m_table->isEmpty()) {
        ErrorBox2(QStringLiteral("ไม่มีข้อมูลที่ต้องการแก้ไข"));
        return;
    }
    EditFarmNote(*m_table, this);
    showMemo();
}

void TFarmRecord::bbDeleteClick()
{
    // Nothing to delete needs no question.
    if (!m_table->isOpen() || m_table->isEmpty())
        return;
    // Only OK deletes; Cancel, or closing the question, keeps the note.
    if (ConfirmOkCancelBox(QStringLiteral("โปรดยืนยันการลบข้อมูล ?")) != Answer::Ok)
        return;
    try {
        FarmNotes::DeleteNote(*m_table);
    } catch (const db::DbError &error) {
        ErrorBox2(withEngineMessage(FarmNotes::SaveErrorText, error.message()));
    }
    selectRow();
    showMemo();
}

void TFarmRecord::bbPreviewClick()
{
    if (!m_table->isOpen() || m_table->isEmpty())
        return;
    PreviewMemoPrint(m_table->fieldByName(FarmNotes::Fields::TDate).asString(),
                     m_table->fieldByName(FarmNotes::Fields::Title).asString(), currentLines());
}

void TFarmRecord::bbPrintClick()
{
    if (!m_table->isOpen() || m_table->isEmpty())
        return;
    PrintMemoText(m_table->fieldByName(FarmNotes::Fields::TDate).asString(),
                  m_table->fieldByName(FarmNotes::Fields::Title).asString(), currentLines());
}

void TFarmRecord::done(int result)
{
    // The printout is freed on every way out: accept, reject or close.
    FreeMemoPrint();
    QDialog::done(result);
}

bool TFarmRecord::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the grid are taken, and returning true consumes the key so the grid does
    // not act on it as well.
    if (watched == m_ui->DBGrid1 && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Insert:
            bbAddClick();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            bbEditClick();
            return true;
        case Qt::Key_Delete:
            bbDeleteClick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- The note dialog -------------------------------------------------------------------

TMemoEntry::TMemoEntry(db::Table &table, Mode mode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_table(table), m_mode(mode)
{
    setObjectName(QStringLiteral("TMemoEntry"));
    setWindowTitle(mode == Mode::Add ? QStringLiteral("เพิ่มข้อมูล") : QStringLiteral("แก้ไขข้อมูล"));
    m_edDate = new QLineEdit(this);
    m_edDate->setObjectName(QStringLiteral("edDate"));
    m_speedButton = new QToolButton(this);
    m_speedButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_speedButton->setText(QStringLiteral("..."));
    m_edTitle = new QLineEdit(this);
    m_edTitle->setObjectName(QStringLiteral("edTitle"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // No button is auto-default, so Enter in a field presses none; each carries a Tag property
    // from 1 to 5 in layout order.
    auto makeButton = [this](const char *name, const QString &text, int tag) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        button->setProperty("Tag", tag);
        return button;
    };
    QPushButton *bbRecord = makeButton("bbRecord", QStringLiteral("บันทึก"), 1);
    QPushButton *bbClear = makeButton("bbClear", QStringLiteral("ล้างข้อมูล"), 2);
    QPushButton *bbPreview = makeButton("bbPreview", QStringLiteral("ก่อนพิมพ์"), 3);
    QPushButton *bbPrint = makeButton("bbPrint", QStringLiteral("พิมพ์"), 4);
    m_bbExit = makeButton("bbExit", QStringLiteral("เสร็จแล้ว"), 5);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_edDate);
    dateRow->addWidget(m_speedButton);
    dateRow->addStretch();
    auto *form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("วันที่"), this), dateRow);
    form->addRow(new QLabel(QStringLiteral("ชื่อหัวข้อ"), this), m_edTitle);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {bbRecord, bbClear, bbPreview, bbPrint, m_bbExit})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);

    // Add starts m_date at the working date and shows the system date's text, while Edit loads the
    // date, title and memo of the table's current row.
    if (mode == Mode::Add) {
        m_date = workingDate();
        m_edDate->setText(ZqDate::ThaiDateText(1, systemToday()));
    } else {
        m_date = m_table.fieldByName(FarmNotes::Fields::Date).asDateTime();
        m_edDate->setText(ZqDate::ThaiDateText(1, m_date));
        m_edTitle->setText(m_table.fieldByName(FarmNotes::Fields::Title).asString());
        m_memo->setPlainText(m_table.fieldByName(FarmNotes::Fields::Memo).asString());
    }

    // Leaving the date field checks it through edDateExit, with the exit button also handed to
    // CheckOnLeave.
    jxUtils::CheckOnLeave(m_edDate, m_bbExit, [this] { edDateExit(); });
    connect(m_speedButton, &QToolButton::clicked, this, &TMemoEntry::SpeedButton1Click);
    connect(bbRecord, &QPushButton::clicked, this, &TMemoEntry::bbRecordClick);
    connect(bbClear, &QPushButton::clicked, this, &TMemoEntry::bbClearClick);
    connect(bbPreview, &QPushButton::clicked, this, &TMemoEntry::bbPreviewClick);
    connect(bbPrint, &QPushButton::clicked, this, &TMemoEntry::bbPrintClick);
    // Done rejects, so nothing is saved by closing.
    connect(m_bbExit, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TMemoEntry::Lines() const
{
    return FarmNotes::MemoLines(m_memo->toPlainText());
}

bool TMemoEntry::edDateExit()
{
    // The field's text is checked against m_date, with FarmNoteLatestDate as the latest day
    // allowed.
    return jxUtils::CheckEntryDate(m_edDate, m_date, FarmNoteLatestDate());
}

bool TMemoEntry::ValidateEntry()
{
    // The date is checked first, then the title; a blank or spaces-only title sends the focus to
    // the title field.
    if (!edDateExit())
        return false;
    if (m_edTitle->text().trimmed().isEmpty()) {
        ErrorBox2(QStringLiteral("กรุณาระบุชื่อหัวข้อ"));
        m_edTitle->setFocus();
        return false;
    }
    return true;
}

void TMemoEntry::SpeedButton1Click()
{
    // The picker starts from m_date, with 0 and the system date passed as its further arguments,
    // and the field is rewritten from the date it returns.
    m_date = jxSetupDateForm::ExecuteSetupDate(QStringLiteral("ตั้งวันที่"), m_date, 0, systemToday());
    m_edDate->setText(ZqDate::ThaiDateText(1, m_date));
}

void TMemoEntry::bbRecordClick()
{
    if (!ValidateEntry())
        return;
    // The date saved is read back from the field's text, not taken from m_date.
    const double date = ZqDate::ThaiTextToDate(m_edDate->text());
    try {
        // A lock that could not be had was explained; what was typed stays for another try.
        if (!FarmNotes::SaveNote(m_table, m_mode == Mode::Add, date, m_edTitle->text(), Lines()))
            return;
    } catch (const db::DbError &error) {
        // An engine error is shown and then closes the dialog without saving, which drops what was
        // typed.
        ErrorBox2(withEngineMessage(FarmNotes::SaveErrorText, error.message()));
        reject();
        return;
    }
    // The dialog accepts only after a save that went through.
    accept();
}

void TMemoEntry::bbClearClick()
{
    // Only the memo is emptied; the date and title stay.
    m_memo->clear();
}

void TMemoEntry::bbPreviewClick()
{
    // Preview and print use the date as its text is shown, once the entry passes its checks.
    if (ValidateEntry())
        PreviewMemoPrint(m_edDate->text(), m_edTitle->text(), Lines());
}

void TMemoEntry::bbPrintClick()
{
    if (ValidateEntry())
        PrintMemoText(m_edDate->text(), m_edTitle->text(), Lines());
}

void AddFarmNote(db::Table &table, QWidget *parent)
{
    // The dialog lives on the stack: ExecModal runs it, and it is destroyed on return.
    TMemoEntry entry(table, TMemoEntry::Mode::Add, parent);
    MainCommands::ExecModal(entry);
}

void EditFarmNote(db::Table &table, QWidget *parent)
{
    TMemoEntry entry(table, TMemoEntry::Mode::Edit, parent);
    MainCommands::ExecModal(entry);
}

void ShowFarmNotes(const QString &folder)
{
    TFarmRecord form;
    QString message;
    // If the table cannot be opened, the user sees the message and no window appears.
    if (!form.OpenTable(folder, message)) {
        ErrorBox2(withEngineMessage(FarmNotes::SaveErrorText, message));
        return;
    }
    MainCommands::ExecModal(form);
    // However the window went away, the printout goes with it.
    FreeMemoPrint();
}

} // namespace core
