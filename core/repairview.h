#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace core {

// The outcome of one table's rebuild: the result text and its detail lines (the rebuild
// attaches none, but the form shows them when present).
struct RepairResult {
    QString text;
    QStringList details;
};

// What the user sees of a table repair: the hourglass and the progress window while it
// runs, the result form after it. The forms library installs the one with windows
// (core/forms/formservices.h); without it (a program without a screen) nothing is shown.
class RepairView {
public:
    virtual ~RepairView() = default;
    // The hourglass and the progress window.
    virtual void begin() = 0;
    // Shows text, or "checking <tableName>..." when text is empty, and the percent.
    virtual void progress(const QString &text, const QString &tableName, quint8 percent) = 0;
    // Closes the progress window and puts the cursor back.
    virtual void end() = 0;
    // The result form, modal.
    virtual void showResult(const std::array<QString, 3> &captions, const QStringList &files,
                            const std::vector<RepairResult> &results) = 0;
};

// The view in force, nullptr while none is installed.
RepairView *repairView();
void setRepairView(RepairView *view);

} // namespace core
