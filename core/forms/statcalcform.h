#pragma once

#include "core/statcalc.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace Ui {
class TCV;
}

namespace core {

class StatGridModel;

// The statistics calculator: data sets on the left, the current set's values and its
// stored results beside them. Results change only by a calculation or by clearing.
class TCV : public QDialog {
    Q_OBJECT
public:
    explicit TCV(const QString &folder, QWidget *parent = nullptr);
    ~TCV() override;

    TStatData &Data() { return m_data; }
    bool TablesUsable() const { return !m_unusable; }
    int Decimals() const;

    void UpdateButtons();
    void ShowResults();
    void ResetResults();
    void DeleteDataSet();

    // The commands, also reached by the grids' keys.
    void bbAddClick();
    void bbEditClick();
    void bbClearDataClick();
    void bbCalcClick();
    void cbDecChange();

    // The values grid: Enter moves down and adds an empty value past the last; Delete
    // (not while editing) deletes the current value without a question.
    void BodyEnter();
    void BodyDelete();
    // A value typed into row `row` of the values grid, after its editor closed: stored
    // (empty text empties it; text that is no number is refused with a message and the
    // row stays), then with `moveOn` the grid moves on as by BodyEnter.
    void BodyValueEntered(int row, const QString &typed, bool moveOn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectHeadRow();
    void selectBodyRow();
    // Runs a change of the data module; an engine error is shown, never passed on.
    template <typename F> bool guarded(F &&change);

    std::unique_ptr<Ui::TCV> m_ui;
    TStatData m_data;
    bool m_unusable = false;
    StatGridModel *m_headModel = nullptr;
    StatGridModel *m_bodyModel = nullptr;
};

// The data-set dialog: a name and a date, saved by OK into the data module.
class TCVEntry : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };
    TCVEntry(TStatData &data, Mode mode, QWidget *parent = nullptr);

    QLineEdit *edName() const { return m_edName; }
    QLineEdit *edDate() const { return m_edDate; }
    double KeptDate() const { return m_date; }

    // The exit check of the date: true when the edit now holds a usable date.
    bool edDateExit();
    void SpeedButton1Click();
    void bbOKClick();

protected:
private:
    TStatData &m_data;
    Mode m_mode;
    double m_date = 0;
    QLineEdit *m_edName = nullptr;
    QLineEdit *m_edDate = nullptr;
    QToolButton *m_speedButton = nullptr;
    QPushButton *m_bbOK = nullptr;
    QPushButton *m_bbCancel = nullptr;
};

// The dialogs over the data module, shown modally and freed afterwards.
void AddStatHeader(TStatData &data, QWidget *parent = nullptr);
void EditStatHeader(TStatData &data, QWidget *parent = nullptr);

// Opens the calculator over "cvHead.db" and "cvBody.DB" of `folder` (the program folder),
// modally, and frees it when it closes.
void ShowStatCalculator(const QString &folder);

// The latest date the data-set dialog accepts: the working date, today when none is set.
double StatEntryLatestDate();

} // namespace core
