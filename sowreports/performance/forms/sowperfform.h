#pragma once

#include "sowreports/forms/reportformnames.h"
#include "sowreports/performance/sowperfparams.h"

#include <QStringList>

class QButtonGroup;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;

// The option forms of the herd performance reports 1 to 6: a sow report form whose
// options fill the engine's program-wide parameters (sowPerfParams()), whose run collects
// with the sow performance engine and writes with its writer, and whose output is always
// a column report. Each option control has a tag and a row in the form's option table;
// leaving it (or choosing another radio item) runs the row's check, which takes the
// control's text into its option slot and the parameters, or tells the user and keeps the
// previous value.
namespace sowreports {

class TSowPerfForm : public TReportForm {
    Q_OBJECT
public:
    TSowPerfForm(SowPerfKind kind, const QString &title, QWidget *parent, core::GlobalContext &ctx);
    ~TSowPerfForm() override;

    SowPerfKind Kind() const { return m_kind; }
    QLineEdit *LastDayEdit() const { return m_lastDay; }
    // The check of the control with `tag` (its row of the option table); false when its
    // text was refused.
    bool ControlExit(int tag);

protected:
    // The grid row `row` (0 to 11) was edited.
    virtual void StoreGridRow(int row) {}
    // The parameters of the run from the options; false leaves the run (the user was told).
    virtual bool Prepare() = 0;

    bool PrepareRun() final;
    Written WriteReport(const QString &textFile) final;
    void SetIniFile() final;
    int OutputDevice() const final;
    void ShownAgain() override;
    bool OnExitControl(int tag) override { return ControlExit(tag); }

    SowPerfParams &Params() { return sowPerfParams(); }

    // Building the controls through the option kits: edits (labels beside) and the grid in
    // the left column, radio groups and the device edit (labels above) in the right one. A
    // radio group is named as its box and runs its check on each choice.
    QLineEdit *AddEdit(const QString &name, const QString &label, const QString &hint, int tag,
                       int maxLength = 20);
    QButtonGroup *AddRadio(const QString &name, const QString &caption, const QStringList &items,
                           const QString &hint, int tag);
    QLineEdit *AddDeviceEdit(const QString &hint, int tag);
    // The grid of names: not left by a check, each row is taken in as it is edited.
    QTableWidget *AddGrid(const QString &caption, const QString &nameHeader, const QString &hint);
    void SetLastDayEdit(QLineEdit *edit) { m_lastDay = edit; }
    QVBoxLayout *RightColumn() const { return m_right; }

    // The option rows of the rules every form of these reports shares: the opening rule
    // fills the control, the exit rule reads it.
    reporting::OptionRow LastDayRow(int tag, QLineEdit *edit, int option);
    reporting::OptionRow PeriodRow(int tag, QLineEdit *edit, int option);
    // The number of periods: a stored count outside the columns the report has would
    // overrun them, so it opens as `defaultCount`.
    reporting::OptionRow PeriodCountRow(int tag, QLineEdit *edit, int option, int defaultCount);
    reporting::OptionRow SummaryRow(int tag, QButtonGroup *group, int option);
    reporting::OptionRow DeviceRow(int tag, QLineEdit *edit, int option);

    // The rules every form of these reports shares.
    void LastDayOpen(QLineEdit *edit, QString &slot);
    bool LastDayExit(QLineEdit *edit, QString &slot);
    void PeriodOpen(QLineEdit *edit, QString &slot);
    bool PeriodExit(QLineEdit *edit, QString &slot);
    // The number of periods: 1 to 12, 5 for anything else.
    bool PeriodCountExit(QLineEdit *edit, QString &slot);
    void DeviceOpen(QLineEdit *edit, QString &slot);
    void DeviceExit(QLineEdit *edit, QString &slot);
    // A radio group's item equal to the slot (else `defaultIndex`); the slot its text.
    int RadioOpen(QButtonGroup *group, QString &slot, int defaultIndex);
    int RadioExit(QButtonGroup *group, QString &slot);
    // The "ต้องการ"/"ไม่ต้องการ" groups: HasSummary when the first item is chosen.
    void SummaryOpen(QButtonGroup *group, QString &slot);
    void SummaryExit(QButtonGroup *group, QString &slot);
    // A parity-group list ("0..6,7+", or "ไม่ต้องการ" for none) into the parameters; the
    // parser's message, or empty (then `option` is its normal form).
    QString ParseParityGroups(const QString &text, QString &option);
    bool ParityGroupsExit(QLineEdit *edit, QString &slot);
    // Selects an item without running the group's check.
    void SelectRadio(QButtonGroup *group, int index);

    // An error box for a refused text; the control gets the focus back.
    void Refuse(QWidget *control, const QString &message = QString());
    // The grid's rows as shown (rows 1 to 12 are 0 to 11).
    static QString GridText(const QTableWidget *grid, int row);
    void SetGridText(QTableWidget *grid, int row, const QString &text);
    QTableWidget *Grid() const { return m_grid; }

private:
    // Parses a period into the parameters and the slot (from `count` and `unit`, which a
    // number alone keeps); the parser's message, or empty.
    QString TakePeriod(const QString &text, int count, int unit, QString &slot);
    // Takes in the text of the control that has the focus (Insert runs without leaving it).
    void commitFocused();

    SowPerfKind m_kind;
    OptionKit *m_leftKit = nullptr;
    OptionKit *m_rightKit = nullptr;
    QVBoxLayout *m_right = nullptr;
    QLineEdit *m_lastDay = nullptr;
    QTableWidget *m_grid = nullptr;
    bool m_inExit = false;
    bool m_refused = false;
    bool m_storing = false;
};

// Runs a report of this family: the selection is saved and put back, the form shown until
// it is done. The comparisons move the selection first (`moveScope`, after it was saved)
// and point the report tables back at the site put back, however the form ends.
void RunSowPerfReport(const std::function<std::unique_ptr<TSowPerfForm>()> &makeForm,
                      const std::function<void(core::GlobalContext &)> &moveScope = {},
                      core::GlobalContext &ctx = core::globalContext());

// Points the report tables' farm and unit lists at a site folder; closed lists stay closed.
void PointSiteTables(const QString &siteFolder);

} // namespace sowreports
