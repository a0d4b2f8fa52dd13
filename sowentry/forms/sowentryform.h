#pragma once

#include "sowentry/hervoldcontext.h"
#include "sowentry/sowentrylogic.h"

#include <QDialog>

#include <memory>

class QKeyEvent;
class QLabel;
class QListWidget;
class QTimer;

namespace Ui {
class TSowEntry;
}

namespace farmdata {
class TSowData;
}

namespace hervold {

class TMyStringGrid;

// The keyboard-driven screen on which the events of the sows and boars of one breeding
// unit are recorded: in add mode event after event for animals named by ear number, in edit
// mode commands on one animal's events. SowEntryLogic holds the animal and writes every
// change; the form keeps the grid, the lists and the buttons in step.
class TSowEntry : public QDialog {
    Q_OBJECT
public:
    // Opens the unit list and a fresh change list; the screen is ready to be shown.
    explicit TSowEntry(LibraryContext &ctx, QWidget *parent = nullptr);
    ~TSowEntry() override;

    SowEntryLogic &Logic() { return *m_logic; }
    farmdata::TSowData &Data() { return *m_data; }
    TMyStringGrid *Grid() const { return m_grid; }
    bool AddMode() const { return m_addMode; }
    qint16 CommandCode() const { return m_commandCode; }
    int CurrentRow() const { return m_currentRow; }
    QString StatusText() const; // panel 0 of the status bar

    // The handlers, public so that tests can drive the screen.
    void GetUnitClick();
    void AddModeButtonClick();
    void EditModeButtonClick();
    void BoarRecordClick();
    void SowRecordClick();
    void SaveClick();
    void CancelClick();
    void NewRecordClick();
    void zqtimerTimer();
    // Asks whether to leave; true when the screen may close (the held animal released).
    bool FormCloseQuery();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void GridKeyDown(QKeyEvent *event);
    bool GridSelectCell(int row);
    void GridRowLeft();
    bool processRow(int row, quint16 key);
    bool processRowText(int row, quint16 key);
    void recordKindClick(bool boar);
    bool GetEvent(int row, QString &text, quint16 &key);
    void PostClick();
    void SetGridRow(int row);
    void DoCommand(qint16 code);
    void refuseCommand();
    void EditScrKeyDown(QKeyEvent *event);
    void endListCommand();
    void lockForListCommand(bool locked);

    void ShowHeldSow();
    void FillTopPanel();
    void ClearEditScr();
    void setEditTop(int top);
    void insertEditLine(int place, const QString &line);
    void addChangeLine(const QString &line);
    void ClearEntryArea();
    void showEntryRows();
    void setRowCaptions();
    void setHint(const QString &text);
    QString rowHint(int row) const;
    void setMode(bool addMode);

    LibraryContext &m_ctx;
    std::unique_ptr<Ui::TSowEntry> m_ui;
    std::unique_ptr<farmdata::TSowData> m_data;
    std::unique_ptr<SowEntryLogic> m_logic;
    TMyStringGrid *m_grid = nullptr;
    QTimer *m_timer = nullptr;
    QLabel *m_panel0 = nullptr;
    QLabel *m_panel1 = nullptr;

    bool m_addMode = true;
    qint16 m_commandCode = 0;
    int m_currentRow = EntryRow::EarNumber;
    quint16 m_lastKey = 0;
    int m_editTop = 0;
    bool m_unitOpen = false;
    bool m_closeAsked = false;
};

// The export's work: the screen for the library's context, shown modally.
void RunSowEntry(LibraryContext &ctx);

} // namespace hervold
