#pragma once

#include "sowreports/forms/sowreportform.h"
#include "sowreports/kitnames.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QButtonGroup;
class QFormLayout;
class QLineEdit;

namespace core {
class TjxEdit;
}
namespace sowreports {
struct ScopeWalkOptions;
struct ScopeWalkResult;
} // namespace sowreports

// The option forms of the sow reports built from labelled edits and radio groups: each
// control has its report's name and Tag, is filled from its option slot when the form is
// created, and is read back through its report's option reader when the user leaves it
// (OnExitControl, by Tag). A run reads every control once more, so that a text typed
// without leaving its control is checked too.
namespace sowreports {

class TSowOptionForm : public TSowReportForm {
    Q_OBJECT
public:
    using TSowReportForm::TSowReportForm;

    // The control of a Tag; nullptr when there is none.
    QWidget *Control(int tag) const;
    QButtonGroup *RadioGroup(int tag) const;

protected:
    // An edit with its label and hint; OnExit reads it (Tag).
    core::TjxEdit *AddEdit(const QString &name, int tag, const QString &label, const QString &hint);
    // The edit of where the report goes ("edDeviceName"): printer or screen.
    core::TjxEdit *AddDeviceEdit(int tag);
    // A radio group of items (button ids 0..n-1) in a box with its caption; a click reads it.
    QButtonGroup *AddRadioGroup(const QString &name, int tag, const QString &caption,
                                const QStringList &items, const QString &hint);

    // Reads the control of `tag` back into its option; false after a refused text (the user
    // was told, the previous value is back).
    virtual bool OnExitControl(int tag) = 0;
    // Every control in Tag order; false at the first refused one.
    bool ReadAllControls();
    bool PrepareRun() override { return ReadAllControls() && PrepareParams(); }
    // The report's parameters from the read options; false leaves the run (the user was
    // told).
    virtual bool PrepareParams() { return true; }

    // Options as the run reads them: a date (the Thai date of the slot, else the last day
    // the option readers kept), a period, an integer.
    double DateOption(int slot);
    void PeriodOption(int slot, int &count, int &unit);
    int IntOption(int slot, int fallback);
    // n periods of the period option ending on the date option. With `writeBack`, a last
    // day that periods of months moved to a month's end goes back into its edit and slot.
    ReportPeriods PeriodsOption(int lastDaySlot, int periodSlot, int n,
                                QLineEdit *writeBack = nullptr);
    // The checked item of a radio group (its button id), `fallback` when none is.
    int RadioIndex(int tag, int fallback) const;

    // How the collection walks: the progress window, threads for reports over many units.
    ScopeWalkOptions WalkOptions(int threads = 1);
    // After a report's collection: tells the user what the walk met (a unit that could not
    // be read, ...); a cancelled walk writes nothing, otherwise `write` writes the text.
    Written WrittenAfter(const ScopeWalkResult &walk, const std::function<void()> &write);

private:
    QFormLayout *form();

    QFormLayout *m_form = nullptr;
    std::map<int, QWidget *> m_controls;
    std::map<int, QButtonGroup *> m_groups;
};

} // namespace sowreports
