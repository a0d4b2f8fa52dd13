#pragma once

#include "core/repairview.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace Ui {
class TfmResult;
}

namespace core {

// The report after a table rebuild: table files and their results side by side, the
// selected line's details below.
class TfmResult : public QDialog {
    Q_OBJECT
public:
    explicit TfmResult(QWidget *parent = nullptr);
    ~TfmResult() override;

    // Fills the form: three header captions, the files and their results (same order);
    // selects the first line.
    void setResults(const std::array<QString, 3> &captions, const QStringList &files,
                    const std::vector<RepairResult> &results);
    void selectLine(int row); // both lists follow, details shown

private:
    std::unique_ptr<Ui::TfmResult> m_ui;
    std::vector<RepairResult> m_results;
    bool m_selecting = false;
};

namespace Result {
// Shows the result form modally; does nothing in a program without a screen.
void ShowRepairResult(const std::array<QString, 3> &captions, const QStringList &files,
                      const std::vector<RepairResult> &results);
} // namespace Result

} // namespace core
