#pragma once

#include "sowreports/forms/reportformnames.h"

#include <QString>
#include <QStringList>

#include <functional>

class QButtonGroup;

namespace core {
class TjxEdit;
}
namespace sowreports {
struct ScopeWalkOptions;
struct ScopeWalkResult;
} // namespace sowreports

// The sow report forms laid out as labelled edits and radio groups in one column of form
// rows (built by the option kit), whose collection is a walk over the units of the scope.
// Each control gets its name and Tag; leaving it (choosing, for a radio group) reads it
// through the form's option table.
namespace sowreports {

class TSowOptionForm : public TReportForm {
    Q_OBJECT
public:
    using TReportForm::TReportForm;

protected:
    // An edit with its label and hint.
    core::TjxEdit *AddEdit(const QString &name, int tag, const QString &label, const QString &hint);
    // The edit of where the report goes ("edDeviceName"): printer or screen.
    core::TjxEdit *AddDeviceEdit(int tag);
    // A radio group of items (button ids 0..n-1) in a box with its caption; a click reads it.
    QButtonGroup *AddRadioGroup(const QString &name, int tag, const QString &caption,
                                const QStringList &items, const QString &hint);

    // How the collection walks: the progress window, threads for reports over many units.
    ScopeWalkOptions WalkOptions(int threads = 1);
    // After a report's collection: tells the user what the walk met (a unit that could not
    // be read, ...); a cancelled walk writes nothing, otherwise `write` writes the text.
    Written WrittenAfter(const ScopeWalkResult &walk, const std::function<void()> &write);

private:
    OptionKit &kit();

    OptionKit *m_kit = nullptr;
};

} // namespace sowreports
