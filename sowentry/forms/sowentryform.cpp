/*
 * Implements the sow entry screen. The constructor opens the data files and builds the grid, info
 * panels and event list; after a unit is opened, each grid row is read as the user leaves it:
 * GridRowLeft or processRow pass the row's text through GetEvent to SowEntryLogic, which holds the
 * animal and the event being typed, and PostClick and SetGridRow then pick the next row and
 * whether F8 works. Add mode shows the list of changes made; edit mode shows the held animal's
 * header and events, where the command row pages, edits the header, or deletes or edits an event.
 * m_commandCode, m_currentRow, m_lastKey and m_addMode are shared by all these steps.
 */
#include "sowentry/forms/sowentryform.h"

#include "core/codec.h"
#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "core/forms/entrybrowse.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "sowentry/forms/goodbye.h"
#include "sowentry/forms/mystringgrid.h"
#include "sowentry/forms/newrec.h"
#include "sowentry/forms/pigheader.h"

#include "ui_sowentryform.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace hervold {

namespace {

// Key codes as the entry routines know them.
constexpr quint16 VkEnter = 13;
constexpr quint16 VkEsc = 27;
constexpr quint16 VkUp = 38;
constexpr quint16 VkDown = 40;
constexpr quint16 VkInsert = 45;
constexpr quint16 VkF5 = 116;

// Only these six keys map to a code; any other key gives 0, which the row readers receive as no
// special key.
quint16 vkOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VkEnter;
    case Qt::Key_Escape:
        return VkEsc;
    case Qt::Key_Up:
        return VkUp;
    case Qt::Key_Down:
        return VkDown;
    case Qt::Key_Insert:
        return VkInsert;
    case Qt::Key_F5:
        return VkF5;
    default:
        return 0;
    }
}

const QString NextEarNumberText = QStringLiteral("เบอร์ต่อไป");
// Paging counts whole lines: the list is 7 lines of 20 pixels, 140 pixels plus its frame.
constexpr int VisibleEventLines = 7;
constexpr int LineHeight = 20;

// A line of the event list: 20 pixels high, as the paging counts them.
QListWidgetItem *eventItem(const QString &line)
{
    auto *item = new QListWidgetItem(line);
    item->setSizeHint(QSize(0, LineHeight));
    return item;
}

bool listCommand(qint16 code)
{
    // The commands that pick a line from the event list; while one runs, F8, the mode and the
    // record kind stay unavailable.
    return code == EntryCommand::DeleteEvent || code == EntryCommand::EditEvent;
}

} // namespace

// --- Creation ----------------------------------------------------------------------------------

TSowEntry::TSowEntry(LibraryContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TSowEntry>())
{
    m_ui->setupUi(this);
    setWindowTitle(core::CaptionedTitle(QStringLiteral("ป้อนข้อมูลพ่อแม่พันธุ์")));

    // The logic is built on the same data object that the dialogs opened from here receive.
    m_data = std::make_unique<farmdata::TSowData>(m_ctx.global, m_ctx.sow,
                                                  farmdata::programHerdParams());
    m_data->OpenUnitFile();
    m_data->OpenTrackFile();
    m_logic = std::make_unique<SowEntryLogic>(*m_data, m_ctx);

    // The grid: captions in column 0, entry in column 1.
    m_grid = new TMyStringGrid(EntryRow::GridRows, m_ui->DataPanel);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setGeometry(8, 8, 350, 193);
    m_grid->setColumnWidth(0, 66);
    m_grid->setColumnWidth(1, 280);
    // Captions of the command, ear number, date and event rows are fixed; value rows get theirs
    // from setRowCaptions per event.
    for (int row = EntryRow::Command; row <= EntryRow::Event; ++row)
        m_grid->setCells(0, row, m_logic->RowCaption(row));
    // Keys reach GridKeyDown before the grid; a user move is asked of GridSelectCell first and
    // reported to GridRowLeft after.
    m_grid->OnKeyDown = [this](QKeyEvent *event) { GridKeyDown(event); };
    m_grid->OnSelectCell = [this](int row) { return GridSelectCell(row); };
    connect(m_grid, &TMyStringGrid::OnClick, this, &TSowEntry::GridRowLeft);

    // Panel 0: row hints and rule notes; panel 1: the open unit.
    m_panel0 = new QLabel(this);
    m_panel0->setObjectName(QStringLiteral("InfoPanel0"));
    m_panel1 = new QLabel(this);
    m_panel1->setObjectName(QStringLiteral("InfoPanel1"));
    m_panel1->setMinimumWidth(220);
    m_ui->InfoBar->addWidget(m_panel0, 1);
    m_ui->InfoBar->addPermanentWidget(m_panel1);

    m_ui->EditScr->setUniformItemSizes(true);
    m_ui->EditScr->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Exactly seven lines high, so that the seven-line paging steps match what shows.
    m_ui->EditScr->setFixedHeight(VisibleEventLines * LineHeight + 2 * m_ui->EditScr->frameWidth());
    m_ui->EditScr->installEventFilter(this);
    m_ui->RightLayout->setStretchFactor(m_ui->AddScr, 1);
    m_ui->RightLayout->addStretch(0);

    auto *modes = new QButtonGroup(this);
    modes->addButton(m_ui->AddModeButton);
    modes->addButton(m_ui->EditModeButton);
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(m_ui->SowRecord);
    kinds->addButton(m_ui->BoarRecord);
    connect(m_ui->AddModeButton, &QToolButton::clicked, this, &TSowEntry::AddModeButtonClick);
    connect(m_ui->EditModeButton, &QToolButton::clicked, this, &TSowEntry::EditModeButtonClick);
    connect(m_ui->SowRecord, &QToolButton::clicked, this, &TSowEntry::SowRecordClick);
    connect(m_ui->BoarRecord, &QToolButton::clicked, this, &TSowEntry::BoarRecordClick);
    connect(m_ui->GetUnit, &QToolButton::clicked, this, &TSowEntry::GetUnitClick);
    connect(m_ui->NewRecord, &QPushButton::clicked, this, &TSowEntry::NewRecordClick);
    connect(m_ui->Save, &QPushButton::clicked, this, &TSowEntry::SaveClick);
    connect(m_ui->Cancel, &QPushButton::clicked, this, &TSowEntry::CancelClick);
    connect(m_ui->Done, &QPushButton::clicked, this, &TSowEntry::reject);
    // The speed buttons have no key of their own: function keys reach them from anywhere.
    const struct {
        Qt::Key key;
        QAbstractButton *button;
    } keys[] = {{Qt::Key_F2, m_ui->AddModeButton},
                {Qt::Key_F3, m_ui->EditModeButton},
                {Qt::Key_F6, m_ui->SowRecord},
                {Qt::Key_F7, m_ui->BoarRecord}};
    for (const auto &k : keys) {
        auto *shortcut = new QShortcut(QKeySequence(k.key), this);
        QAbstractButton *button = k.button;
        // A disabled button ignores its key even though the shortcut still fires.
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("zqtimer"));
    m_timer->setInterval(3000);
    connect(m_timer, &QTimer::timeout, this, &TSowEntry::zqtimerTimer);

    setTabOrder(m_grid, m_ui->UnitNameDBCB);
    setTabOrder(m_ui->UnitNameDBCB, m_ui->GetUnit);
    setTabOrder(m_ui->GetUnit, m_ui->NewRecord);
    // Until a unit is opened only the unit combo and its button work; the grid is disabled below.
    m_ui->NewRecord->setEnabled(false);
    m_ui->Save->setEnabled(false);
    m_ui->Cancel->setEnabled(true);
    m_ui->AddModeButton->setChecked(true);
    m_ui->EditModeButton->setEnabled(false);
    m_ui->SowRecord->setEnabled(false);
    m_ui->BoarRecord->setEnabled(false);
    m_ui->AddScr->show();
    m_ui->EditScr->hide();
    m_ui->TopPanel->hide();

    // The unit combo: the connection's unit, then the unit last opened in this process.
    m_ui->UnitNameDBCB->setListField(farmdata::UnitNameFields::UnitName);
    m_ui->UnitNameDBCB->setListSource(&m_data->UnitTB());
    m_ui->UnitNameDBCB->RefreshItems();
    // The later preset wins: when both names are in the list, the sow unit name is selected. Empty
    // or unlisted names are skipped.
    for (const QString &preset : {m_ctx.global.UnitName, m_ctx.sow.SowUnitName}) {
        const int index = m_ui->UnitNameDBCB->findText(preset, Qt::MatchFixedString);
        if (!preset.isEmpty() && index >= 0)
            m_ui->UnitNameDBCB->setCurrentIndex(index);
    }
    m_ui->UnitNameDBCB->installEventFilter(this);

    // The grid waits on the ear number row, add mode being the starting mode.
    m_grid->MoveTo(EntryRow::EarNumber);
    m_grid->setEnabled(false);
    m_ui->UnitNameDBCB->setFocus();
    m_timer->start();
}

TSowEntry::~TSowEntry()
{
    m_timer->stop();
    // Closed without the closing question (an exception, a caller that ended it): the
    // animal is given back all the same.
    m_logic->ReleaseHeldSow();
    if (m_data) {
        m_data->CloseUnitFile();
        m_data->CloseTrackFile();
        m_data->CloseSowFile();
    }
}

QString TSowEntry::StatusText() const
{
    return m_panel0->text();
}

// --- The grid ----------------------------------------------------------------------------------

void TSowEntry::GridKeyDown(QKeyEvent *event)
{
    const quint16 key = vkOf(event->key());
    // Kept so that GridRowLeft, reached through OnClick while SelectRow moves, knows how the row
    // was left.
    m_lastKey = key;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Before the last row, Enter moves down and the move reads the row left; on the last row
        // there is nowhere to move, so the row is read here.
        if (m_currentRow < m_logic->LastRow()) {
            m_grid->SelectRow(m_currentRow + 1);
        } else if (processRow(m_currentRow, key) && m_currentRow < m_logic->LastRow()) {
            // An event chosen on the last row opened value rows below it: on to the first.
            SetGridRow(m_currentRow + 1);
            PostClick();
        }
        break;
    case Qt::Key_Escape:
        // Cancel is disabled during list commands, so Esc then does nothing here.
        if (m_ui->Cancel->isEnabled())
            CancelClick();
        break;
    case Qt::Key_Insert:
        SaveClick();
        break;
    case Qt::Key_F5:
        // The row is read with F5 as its key; the cursor moves only if the reader moves it.
        processRow(m_currentRow, key);
        break;
    case Qt::Key_F8:
        if (m_currentRow == EntryRow::EarNumber && m_ui->NewRecord->isEnabled())
            NewRecordClick();
        break;
    default:
        // The event stays ignored, so the grid takes it.
        return; // typing, and Up and Down for the grid
    }
    event->accept();
}

bool TSowEntry::GridSelectCell(int row)
{
    // Rows past the logic's last row are refused, so the cursor never reaches value rows the
    // chosen event does not use.
    if (row > m_logic->LastRow())
        return false;
    // While an event is being edited, the command and ear number rows are closed: the animal stays
    // the one held.
    if (!m_addMode && m_commandCode == EntryCommand::EditEvent && row <= EntryRow::EarNumber)
        return false;
    return true;
}

void TSowEntry::GridRowLeft()
{
    // The grid is already on the row entered; reading the row left may move it again (a
    // command, a new animal).
    const int left = m_currentRow;
    m_currentRow = m_grid->Row();
    // Going back up past an empty event row is not a request to choose an event.
    if (m_lastKey == VkUp && left == EntryRow::Event &&
        m_grid->Cells(1, left).trimmed().isEmpty()) {
        PostClick();
        m_currentRow = m_grid->Row();
        m_lastKey = 0;
        return;
    }
    // A row that refused its text keeps the cursor, so nothing moves on unread.
    if (!processRowText(left, m_lastKey))
        SetGridRow(left);
    PostClick();
    m_currentRow = m_grid->Row();
    if (m_currentRow > m_logic->LastRow())
        SetGridRow(m_logic->LastRow());
    m_lastKey = 0;
}

bool TSowEntry::processRow(int row, quint16 key)
{
    // For keys that do not move the cursor: Enter on the last row, F5 and Insert.
    const bool accepted = processRowText(row, key);
    PostClick();
    m_currentRow = m_grid->Row();
    m_lastKey = 0;
    return accepted;
}

bool TSowEntry::processRowText(int row, quint16 key)
{
    QString text = m_grid->Cells(1, row).toUpper();
    bool accepted = true;
    if (StripControlCharacters(text)) {
        core::WarningBox(EntryText::ControlCharacters);
        accepted = false;
    }
    const QString typed = text;
    // GetEvent runs first in the expression, so the row is read even when control characters were
    // found; both must pass.
    accepted = GetEvent(row, text, key) && accepted;
    // A date or value the row could not take stays as typed, never replaced by a default
    // that the user did not choose.
    if (!accepted && !typed.isEmpty() && (row == EntryRow::Date || row >= EntryRow::FirstValue))
        text = typed;
    m_grid->setCells(1, row, text);
    return accepted;
}

bool TSowEntry::GetEvent(int row, QString &text, quint16 &key)
{
    switch (row) {
    case EntryRow::Command:
        // With F5 the command is read but not carried out; the key may be changed by the reader.
        m_commandCode = m_logic->ReadCommandRow(text, key);
        if (key != VkF5)
            DoCommand(m_commandCode);
        // A refused command left "next ear number" in the row.
        text = m_grid->Cells(1, EntryRow::Command) == NextEarNumberText ? NextEarNumberText : text;
        return true;
    case EntryRow::EarNumber: {
        const SowEntryLogic::EarResult result = m_logic->ReadEarRow(text, key);
        if (result == SowEntryLogic::EarResult::Taken)
            ShowHeldSow();
        // In edit mode with "next ear number" waiting, a held animal ends it: the row shows the
        // ear number and the cursor returns to the command row.
        if (!m_addMode && m_commandCode == EntryCommand::NextEarNumber && m_logic->Held()) {
            text = m_logic->CurrentEarNo;
            m_commandCode = EntryCommand::None;
            SetGridRow(EntryRow::Command);
            setHint(rowHint(EntryRow::Command));
        }
        return result != SowEntryLogic::EarResult::Refused;
    }
    case EntryRow::Date:
        return m_logic->ReadDateRow(text);
    case EntryRow::Event: {
        bool changed = false;
        const bool accepted = m_logic->ReadEventRow(text, key, changed);
        // A different event was chosen: its value rows are emptied and given that event's
        // captions.
        if (changed) {
            ClearEntryArea();
            setRowCaptions();
        }
        return accepted;
    }
    default:
        return m_logic->ReadValueRow(row, text, key);
    }
}

QString TSowEntry::rowHint(int row) const
{
    switch (row) {
    case EntryRow::Command:
        return QStringLiteral("กรุณาป้อนคำสั่งหรือกด [F5]");
    case EntryRow::EarNumber:
        return QStringLiteral("เบอร์หูของสุกร กด[F5]เพื่อเลือก หรือ [F8]เพื่อเปิดประวัติใหม่");
    case EntryRow::Date:
        return QStringLiteral("วันที่เกิดเหตุการณ์เช่น วันคลอด วันผสม");
    case EntryRow::Event:
        return QStringLiteral("ชื่อเหตุการณ์เช่นผสม คลอด หย่านม คัดทิ้ง หรือ กด [F5] เพื่อเลือก");
    default:
        return m_logic->LongTitle(row);
    }
}

void TSowEntry::setHint(const QString &text)
{
    m_panel0->setText(text);
}

void TSowEntry::PostClick()
{
    int row = m_grid->Row();
    setHint(rowHint(row));
    // In edit mode the ear number row is passed over unless "next ear number" waits: arriving by
    // Up goes on to the command row, by Down or Enter to the date row.
    if (!m_addMode && row == EntryRow::EarNumber && m_commandCode != EntryCommand::NextEarNumber) {
        if (m_lastKey == VkUp)
            row = EntryRow::Command;
        else if (m_lastKey == VkDown || m_lastKey == VkEnter)
            row = EntryRow::Date;
        if (row != EntryRow::EarNumber) {
            SetGridRow(row);
            setHint(rowHint(row));
        }
    }
    // F8 works only on the ear number row and outside list commands.
    m_ui->NewRecord->setEnabled(m_grid->Row() == EntryRow::EarNumber &&
                                !listCommand(m_commandCode));
}

void TSowEntry::SetGridRow(int row)
{
    // MoveTo emits no OnClick, so the form's own moves read no row; m_currentRow follows by hand.
    m_grid->MoveTo(row);
    m_currentRow = row;
    // F8 works on the ear number row however the grid got there.
    m_ui->NewRecord->setEnabled(m_unitOpen && row == EntryRow::EarNumber &&
                                !listCommand(m_commandCode));
}

void TSowEntry::ClearEntryArea()
{
    for (int row = EntryRow::FirstValue; row < EntryRow::GridRows; ++row)
        m_grid->setCells(1, row, QString());
}

void TSowEntry::setRowCaptions()
{
    for (int row = EntryRow::FirstValue; row < EntryRow::GridRows; ++row)
        m_grid->setCells(0, row, m_logic->ShortTitle(row));
}

void TSowEntry::showEntryRows()
{
    const QStringList texts = m_logic->RowTextsOfEntry();
    for (int row = EntryRow::Date; row < EntryRow::GridRows; ++row)
        m_grid->setCells(1, row, row <= m_logic->LastRow() ? texts.value(row) : QString());
    setRowCaptions();
}

// --- Commands ----------------------------------------------------------------------------------

void TSowEntry::refuseCommand()
{
    // The refused command is replaced by "next ear number", left waiting with the cursor on the
    // command row.
    m_grid->setCells(1, EntryRow::Command, NextEarNumberText);
    m_commandCode = EntryCommand::NextEarNumber;
    SetGridRow(EntryRow::Command);
    core::messages().beep(core::Beep::Warning);
    core::InfoBox(EntryText::NoEditRight);
}

void TSowEntry::DoCommand(qint16 code)
{
    // These four commands change the animal's record and so need the edit right.
    const bool needsEditRight = code == EntryCommand::EditHeader ||
                                code == EntryCommand::DeleteEvent ||
                                code == EntryCommand::AddEvent || code == EntryCommand::EditEvent;
    if (needsEditRight && !m_logic->CanEdit()) {
        refuseCommand();
        return;
    }
    QListWidget *list = m_ui->EditScr;
    switch (code) {
    case EntryCommand::EditHeader: {
        TPigHeader dialog(*m_data, m_ctx.global.today, this);
        dialog.SetHeader(m_logic->HeldSow());
        // The header is written only when the dialog is accepted and the write succeeds; the first
        // list line is redrawn because the origin is also the first event's text.
        if (core::MainCommands::ExecModal(dialog) == QDialog::Accepted &&
            m_logic->WriteHeader(dialog.Header())) {
            FillTopPanel();
            if (list->count() > 0)
                list->item(0)->setText(m_logic->EventLine(m_logic->HeldSow().event(1)));
        }
        m_commandCode = EntryCommand::None;
        SetGridRow(EntryRow::Command);
        break;
    }
    case EntryCommand::PageUp:
        if (list->count() > 0)
            setEditTop(std::max(0, m_editTop - VisibleEventLines));
        m_commandCode = EntryCommand::None;
        SetGridRow(EntryRow::Command);
        break;
    case EntryCommand::PageDown:
        if (list->count() > 0) {
            // e.g. 20 lines at top 7: 6 lie below the page, fewer than 7, so the top goes to 14;
            // at top 0, 13 lie below and the top goes to 7.
            const int below = list->count() - (m_editTop + VisibleEventLines);
            setEditTop(below < VisibleEventLines ? std::max(0, list->count() - 6)
                                                 : m_editTop + VisibleEventLines);
        }
        m_commandCode = EntryCommand::None;
        SetGridRow(EntryRow::Command);
        break;
    case EntryCommand::DeleteEvent:
    case EntryCommand::EditEvent:
        // The command code stays until Enter or Esc in the list ends it through EditScrKeyDown.
        lockForListCommand(true);
        if (list->count() > 0)
            list->setCurrentRow(std::min(m_editTop + 2, list->count() - 1));
        list->setFocus();
        break;
    case EntryCommand::Close:
        m_commandCode = EntryCommand::None;
        reject();
        break;
    default:
        break; // 1 waits for the ear number; 7 for the event in rows 2 on
    }
}

void TSowEntry::lockForListCommand(bool locked)
{
    for (QWidget *w :
         {static_cast<QWidget *>(m_ui->NewRecord), static_cast<QWidget *>(m_ui->UnitNameDBCB),
          static_cast<QWidget *>(m_ui->GetUnit), static_cast<QWidget *>(m_ui->Save),
          static_cast<QWidget *>(m_ui->Cancel), static_cast<QWidget *>(m_ui->Done)})
        w->setEnabled(!locked);
    if (!locked)
        m_ui->Save->setEnabled(m_logic->CanEdit());
}

void TSowEntry::endListCommand()
{
    m_commandCode = EntryCommand::None;
    lockForListCommand(false);
    // The cursor goes to the command row, where F8 has no use.
    m_ui->NewRecord->setEnabled(false);
    m_ui->EditScr->setCurrentRow(-1);
    m_ui->EditScr->clearSelection();
    SetGridRow(EntryRow::Command);
    setHint(rowHint(EntryRow::Command));
    m_grid->setFocus();
}

void TSowEntry::EditScrKeyDown(QKeyEvent *event)
{
    QListWidget *list = m_ui->EditScr;
    if (event->key() == Qt::Key_Escape) {
        endListCommand();
        return;
    }
    // Enter: the controls come back whatever the command does.
    for (QWidget *w :
         {static_cast<QWidget *>(m_ui->UnitNameDBCB), static_cast<QWidget *>(m_ui->GetUnit),
          static_cast<QWidget *>(m_ui->Save), static_cast<QWidget *>(m_ui->Cancel)})
        w->setEnabled(true);
    const int index = list->currentRow();
    // With no line chosen, the command stays running.
    if (index < 0)
        return;
    if (m_commandCode == EntryCommand::DeleteEvent) {
        const ChangeOutcome out = m_logic->DeleteEvent(index + 1);
        if (out.result == ChangeOutcome::Result::Refused) {
            endListCommand();
            return;
        }
        // Any result other than Done or Refused leaves the line and the command in place.
        if (out.result != ChangeOutcome::Result::Done)
            return;
        delete list->takeItem(index);
        addChangeLine(out.changeLine);
        FillTopPanel();
        showEntryRows();
        endListCommand();
        return;
    }
    // Edit: the event leaves the list and the rows show it.
    if (!m_logic->TakeEvent(index + 1))
        return;
    // The event leaves the list until SaveClick or CancelClick inserts its line again.
    delete list->takeItem(index);
    list->clearSelection();
    showEntryRows();
    // Editing goes on from the date row.
    SetGridRow(EntryRow::Date);
    setHint(rowHint(EntryRow::Date));
    m_grid->setFocus();
}

// --- The held animal -------------------------------------------------------------------------

void TSowEntry::ShowHeldSow()
{
    // Save follows the edit right for the animal just taken.
    m_ui->Save->setEnabled(m_logic->CanEdit());
    QListWidget *list = m_ui->EditScr;
    list->clear();
    for (const QString &line : m_logic->EventLines())
        list->addItem(eventItem(line));
    // Scrolled so that the last seven lines show: 12 lines give top 5.
    setEditTop(std::max(0, list->count() - VisibleEventLines));
    FillTopPanel();
}

void TSowEntry::FillTopPanel()
{
    const PackedSow &sow = m_logic->HeldSow();
    QString status;
    // The status code is turned into its name through the code table's herd status group.
    ZqUtil::CodeToName(m_data->CodeTB(), farmdata::CodeGroup::HerdStatus, int(sow.Status), status);
    m_ui->KeyIDEd->setText(sow.SowID.text());
    m_ui->StatusEd->setText(status);
    m_ui->BirthDateEd->setText(ZqDate::ThaiDateText(1, sow.BirthDate));
    m_ui->ParityEd->setText(QString::number(sow.LastParity));
    m_ui->SireEd->setText(sow.Sire.text());
    m_ui->DamEd->setText(sow.Dam.text());
    m_ui->BreedEd->setText(sow.Breed.text());
    m_ui->OriginEd->setText(sow.Origin.text());
    m_ui->AltIDEd->setText(sow.AltID.text());
}

void TSowEntry::ClearEditScr()
{
    m_ui->EditScr->clear();
    m_editTop = 0;
    for (QLineEdit *edit : m_ui->TopPanel->findChildren<QLineEdit *>())
        edit->clear();
}

void TSowEntry::setEditTop(int top)
{
    // With per-item scrolling, the scroll value is the index of the top line.
    m_editTop = std::max(0, top);
    // Laid out now, so that the scroll range already counts the lines just added.
    m_ui->EditScr->doItemsLayout();
    m_ui->EditScr->verticalScrollBar()->setValue(m_editTop);
}

void TSowEntry::insertEditLine(int place, const QString &line)
{
    QListWidget *list = m_ui->EditScr;
    // Places count from 1: place 1 inserts at index 0; a place past the end appends.
    const int index = std::clamp(place - 1, 0, list->count());
    list->insertItem(index, eventItem(line));
    // Scrolled so that the line shows.
    if (index >= m_editTop + VisibleEventLines || index < m_editTop)
        setEditTop(std::max(0, place - VisibleEventLines));
}

void TSowEntry::addChangeLine(const QString &line)
{
    m_ui->AddScr->addItem(line);
    // The newest change is selected.
    m_ui->AddScr->setCurrentRow(m_ui->AddScr->count() - 1);
}

// --- Buttons -----------------------------------------------------------------------------------

void TSowEntry::SaveClick()
{
    // Insert reads what is being typed first, as leaving its row would: a value the row
    // refused is not saved, and an ear number typed just now names the animal saved for.
    if (m_grid->isEnabled() && m_currentRow >= EntryRow::EarNumber &&
        !processRow(m_currentRow, VkEnter))
        return;
    // With Save disabled, the user is told only when an animal is held without the edit right and
    // no list command runs.
    if (!m_ui->Save->isEnabled()) {
        if (m_logic->Held() && !m_logic->CanEdit() && !listCommand(m_commandCode)) {
            core::messages().beep(core::Beep::Warning);
            core::InfoBox(EntryText::NoEditRight);
        }
        return;
    }
    const bool editing = m_logic->HasTakenEvent();
    // Add mode or the add command adds an event; a taken event is saved again in edit.
    const bool adding = m_addMode || m_commandCode == EntryCommand::AddEvent;
    if (!adding && !editing)
        return;
    // Read before SaveEntry, for putting the taken line back when the save is not Done.
    const int takenPlace = m_logic->TakenPlace();
    const ChangeOutcome out = m_logic->SaveEntry();
    using R = ChangeOutcome::Result;
    switch (out.result) {
    case R::NotAllowed:
        return;
    case R::Incomplete:
        // An incomplete entry puts the cursor on the row missing a value.
        SetGridRow(out.missingRow);
        setHint(rowHint(out.missingRow));
        m_grid->setFocus();
        return;
    default:
        break;
    }
    setHint(out.note);
    if (out.result == R::Done)
        addChangeLine(out.changeLine);
    if (m_addMode) {
        // After anything but a refusal, back to the ear number row for the next animal.
        if (out.result != R::Refused) {
            m_commandCode = EntryCommand::None;
            SetGridRow(EntryRow::EarNumber);
        }
        return;
    }
    if (editing) {
        // A saved event shows at its new place; otherwise the line at the taken place is shown
        // again.
        if (out.result == R::Done)
            insertEditLine(out.place, m_logic->EventLine(m_logic->HeldSow().event(out.place)));
        else
            insertEditLine(takenPlace, m_logic->EventLine(m_logic->HeldSow().event(takenPlace)));
        // Done was disabled when the list command began.
        m_ui->Done->setEnabled(true);
    } else if (out.result == R::Done) {
        insertEditLine(out.place, m_logic->EventLine(m_logic->HeldSow().event(out.place)));
    } else if (out.result == R::Refused) {
        // A refused addition keeps the cursor where it is, for correction.
        return;
    }
    FillTopPanel();
    m_commandCode = EntryCommand::None;
    SetGridRow(EntryRow::Command);
    setHint(out.note.isEmpty() ? rowHint(EntryRow::Command) : out.note);
}

void TSowEntry::CancelClick()
{
    if (m_addMode) {
        // In add mode Cancel on the ear number row, or with no unit open, closes the screen;
        // elsewhere it goes back to the ear number row.
        if (m_currentRow == EntryRow::EarNumber || !m_unitOpen) {
            reject();
        } else {
            SetGridRow(EntryRow::EarNumber);
            setHint(rowHint(EntryRow::EarNumber));
            m_ui->NewRecord->setEnabled(true);
        }
        return;
    }
    if (m_commandCode == EntryCommand::EditEvent && m_logic->HasTakenEvent()) {
        // The taken event goes back to its place, and its line into the list.
        const int place = m_logic->PutBackTaken();
        insertEditLine(place, m_logic->EventLine(m_logic->HeldSow().event(place)));
        m_ui->Done->setEnabled(true);
    } else if (m_commandCode == EntryCommand::AddEvent) {
        // The event typed for adding is dropped.
        m_logic->ClearEntry();
        for (int row = EntryRow::Date; row < EntryRow::GridRows; ++row)
            m_grid->setCells(1, row, QString());
        setRowCaptions();
    } else {
        // Nothing runs to cancel, so Cancel closes, through done and its closing question.
        reject();
        return;
    }
    m_commandCode = EntryCommand::None;
    SetGridRow(EntryRow::Command);
    setHint(rowHint(EntryRow::Command));
}

void TSowEntry::NewRecordClick()
{
    TNewRec dialog(*m_data, m_ctx.sow.RecordKind, m_ctx.global.today, this);
    connect(&dialog, &TNewRec::NewRecordMessage, this,
            [this](qint32 recNo, const QString &earNo, const QString &line) {
                // e.g. record 15 for ear number A123 adds the line "+ 15; A123; " followed by the
                // event line.
                addChangeLine(QStringLiteral("+ ") + QString::number(recNo) + QStringLiteral("; ") +
                              earNo + QStringLiteral("; ") + line);
            });
    core::MainCommands::ExecModal(dialog);
    m_grid->setFocus();
}

void TSowEntry::GetUnitClick()
{
    const QString name = m_ui->UnitNameDBCB->currentText();
    if (name.isEmpty())
        return;
    const SowEntryLogic::UnitOpen opened = m_logic->OpenUnit(name);
    // NotFound leaves the screen as it was; any other result clears it and enables the grid only
    // for Opened.
    if (opened == SowEntryLogic::UnitOpen::NotFound)
        return;
    ClearEditScr();
    for (int row = EntryRow::EarNumber; row < EntryRow::GridRows; ++row)
        m_grid->setCells(1, row, QString());
    setRowCaptions();
    m_commandCode = EntryCommand::None;
    m_unitOpen = opened == SowEntryLogic::UnitOpen::Opened;
    m_grid->setEnabled(m_unitOpen);
    m_ui->Save->setEnabled(false);
    if (!m_unitOpen)
        return;
    m_ui->AddModeButton->setEnabled(true);
    m_ui->EditModeButton->setEnabled(true);
    m_ui->SowRecord->setEnabled(true);
    m_ui->BoarRecord->setEnabled(true);
    (m_logic->IsBoarKind() ? m_ui->BoarRecord : m_ui->SowRecord)->setChecked(true);
    // Add mode starts on the ear number row, edit mode on the command row.
    const int row = m_addMode ? EntryRow::EarNumber : EntryRow::Command;
    SetGridRow(row);
    m_ui->NewRecord->setEnabled(m_addMode);
    setHint(rowHint(row));
    m_panel1->setText((m_ctx.sow.SowUnitType == int(farmdata::UnitType::Boar)
                           ? QStringLiteral("ยูนิตพ่อพันธุ์: ")
                           : QStringLiteral("ยูนิตแม่พันธุ์: ")) +
                      m_ctx.sow.SowUnitName);
    m_grid->setFocus();
}

void TSowEntry::setMode(bool addMode)
{
    m_addMode = addMode;
    m_ui->AddModeButton->setChecked(addMode);
    m_ui->EditModeButton->setChecked(!addMode);
    m_ui->AddScr->setVisible(addMode);
    m_ui->EditScr->setVisible(!addMode);
    m_ui->TopPanel->setVisible(!addMode);
    // In add mode the top row is a caption-only fixed row; in edit mode it takes entry too, and
    // setFixedRows moves the cursor off a row that becomes fixed.
    m_grid->setFixedRows(addMode ? 1 : 0);
}

void TSowEntry::AddModeButtonClick()
{
    // The mode stays edit: the button group has already checked the add button, and setMode checks
    // the edit button again.
    if (listCommand(m_commandCode)) {
        core::InfoBox(QStringLiteral("ระหว่างใช้คำสั่งแก้ไขหรือลบข้อมูลจะเปลี่ยนโหมดข้อมูลไม่ได้ครับ!"));
        setMode(false);
        return;
    }
    m_commandCode = EntryCommand::None;
    m_grid->setCells(1, EntryRow::Command, QString());
    // The animal of edit mode is given back; the ear number row takes it again.
    if (!m_addMode) {
        m_logic->ReleaseHeldSow();
        m_logic->CurrentEarNo.clear();
        ClearEditScr();
        m_ui->Save->setEnabled(false);
    }
    setMode(true);
    SetGridRow(EntryRow::EarNumber);
    setHint(rowHint(EntryRow::EarNumber));
    m_ui->NewRecord->setEnabled(true);
    m_grid->setFocus();
}

void TSowEntry::EditModeButtonClick()
{
    // With no unit open the mode returns to add.
    if (!m_unitOpen) {
        setMode(true);
        return;
    }
    // Edit mode starts with "next ear number" waiting, so that PostClick does not pass over the
    // ear number row.
    m_commandCode = EntryCommand::NextEarNumber;
    m_grid->setCells(1, EntryRow::Command, NextEarNumberText);
    setMode(false);
    SetGridRow(EntryRow::Command);
    setHint(rowHint(EntryRow::Command));
    m_ui->NewRecord->setEnabled(false);
    m_logic->ReleaseHeldSow();
    ClearEditScr();
    m_logic->CurrentEarNo.clear();
    m_ui->Save->setEnabled(false);
    m_grid->setFocus();
}

void TSowEntry::BoarRecordClick()
{
    recordKindClick(true);
}

void TSowEntry::SowRecordClick()
{
    recordKindClick(false);
}

void TSowEntry::recordKindClick(bool boar)
{
    // The button group has already moved the check; keepKind puts it back on the logic's kind.
    const auto keepKind = [this] {
        (m_logic->IsBoarKind() ? m_ui->BoarRecord : m_ui->SowRecord)->setChecked(true);
    };
    if (listCommand(m_commandCode)) {
        core::InfoBox(QStringLiteral("ขณะไฟล์ข้อมูลปิดอยู่หรือระหว่างใช้คำสั่งแก้ไขหรือลบข้อมูล"
                                     "จะเปลี่ยนชนิดระเบียนไม่ได้ครับ!"));
        keepKind();
        return;
    }
    // Released before the checks, so also when the change is refused.
    m_logic->ReleaseHeldSow();
    // The kind changes only with a unit open whose type is a breeding unit.
    if (!m_unitOpen || !farmdata::isBreedingUnitType(m_ctx.sow.SowUnitType)) {
        core::InfoBox(boar ? QStringLiteral("ยูนิตแบบนี้จะไม่มีประวัติพ่อพันธุ์ครับ !")
                           : QStringLiteral("ยูนิตแบบนี้จะไม่มีประวัติแม่พันธุ์ครับ !"));
        keepKind();
        return;
    }
    m_ctx.sow.RecordKind = boar ? 1 : 0;
    (boar ? m_ui->BoarRecord : m_ui->SowRecord)->setChecked(true);
    // The logic starts over for the new kind before the rows are cleared.
    m_logic->InitVariables();
    ClearEditScr();
    for (int row = EntryRow::EarNumber; row < EntryRow::GridRows; ++row)
        m_grid->setCells(1, row, QString());
    setRowCaptions();
    m_ui->Save->setEnabled(false);
    const int row = m_addMode ? EntryRow::EarNumber : EntryRow::Command;
    if (!m_addMode) {
        m_commandCode = EntryCommand::NextEarNumber;
        m_grid->setCells(1, EntryRow::Command, NextEarNumberText);
    }
    SetGridRow(row);
    setHint(rowHint(row));
    m_grid->setFocus();
}

// --- Reload of an animal another workstation holds ---------------------------------------------

void TSowEntry::zqtimerTimer()
{
    // Redrawn only when the logic reports that it reloaded the animal.
    if (m_logic->ReloadWhenFree())
        ShowHeldSow();
}

// --- Closing -----------------------------------------------------------------------------------

bool TSowEntry::FormCloseQuery()
{
    core::messages().beep(core::Beep::Question);
    TGoodBye goodBye(*m_data, this);
    // The closing dialog must be accepted, and no event may be left taken.
    if (core::MainCommands::ExecModal(goodBye) != QDialog::Accepted)
        return false;
    if (m_logic->HasTakenEvent()) {
        core::ErrorBox(QStringLiteral("ท่านกำลังอยู่ระหว่างแก้ไขข้อมูลยังไม่เสร็จสิ้นครับ!"));
        return false;
    }
    m_logic->ReleaseHeldSow();
    return true;
}

void TSowEntry::done(int result)
{
    // The question is asked only once; each later done call passes straight through.
    if (!m_closeAsked) {
        if (!FormCloseQuery())
            return;
        m_closeAsked = true;
    }
    m_timer->stop();
    QDialog::done(result);
}

bool TSowEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->EditScr) {
        const bool listRuns = listCommand(m_commandCode);
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Outside list commands the list's keys pass on as usual.
            if (!listRuns)
                return false;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                key->key() == Qt::Key_Escape) {
                EditScrKeyDown(key);
                return true;
            }
            return false;
        }
        case QEvent::FocusIn:
            // The list is only for the commands that pick a line from it.
            if (!listRuns && !m_addMode)
                QMetaObject::invokeMethod(m_grid, qOverload<>(&QWidget::setFocus),
                                          Qt::QueuedConnection);
            return false;
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // During a delete, or an edit before an event is taken, leaving the list by Tab or
            // mouse brings the focus back.
            const bool stays =
                m_commandCode == EntryCommand::DeleteEvent ||
                (m_commandCode == EntryCommand::EditEvent && !m_logic->HasTakenEvent());
            if (stays && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                          reason == Qt::MouseFocusReason))
                QMetaObject::invokeMethod(m_ui->EditScr, qOverload<>(&QWidget::setFocus),
                                          Qt::QueuedConnection);
            return false;
        }
        case QEvent::MouseButtonPress:
            // Queued so that it clears what the list's own press handling selected.
            if (!listRuns)
                QMetaObject::invokeMethod(m_ui->EditScr, &QListWidget::clearSelection,
                                          Qt::QueuedConnection);
            return false;
        default:
            return false;
        }
    }
    if (watched == m_ui->UnitNameDBCB && event->type() == QEvent::KeyPress) {
        // Enter opens the unit shown, as its speed button does.
        auto *key = static_cast<QKeyEvent *>(event);
        // GetUnit is disabled during list commands, so Enter opens nothing then.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            m_ui->GetUnit->isEnabled()) {
            GetUnitClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- The export ----------------------------------------------------------------------------------

void RunSowEntry(LibraryContext &ctx)
{
    // Modal; when it returns, the destructor gives back any held animal and closes the files.
    TSowEntry form(ctx);
    core::MainCommands::ExecModal(form);
}

} // namespace hervold
