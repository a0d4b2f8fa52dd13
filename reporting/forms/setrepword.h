#pragma once

#include "core/global.h"
#include "db/table.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TSetRepWord;
}

// The report-password form of the host: after the administrator's password, one row per
// report id with the report's name and its password. A password is never shown: a set one
// reads "****", and typing a number sets a new one.
namespace reporting {

class TSetRepWord : public QDialog {
    Q_OBJECT

public:
    explicit TSetRepWord(QWidget *parent = nullptr,
                         core::GlobalContext &ctx = core::globalContext());
    ~TSetRepWord() override;

    // What a set password's cell shows.
    static inline const QString HiddenPassword = QStringLiteral("****");

    // Handlers, named after their controls.
    void CheckWordClick();
    void SaveButtonClick();
    // Takes a typed cell of row `row` (report id row + 1) into the passwords in memory.
    void StrGridCellEdited(int row, const QString &typed);

    // Row of report `id` (id - 1).
    static int RowOf(int id) { return id - 1; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void showPassword(int row);
    void commitEditor();

    std::unique_ptr<Ui::TSetRepWord> m_ui;
    core::GlobalContext &m_ctx;
    db::Table m_repHeadTB;
    bool m_filling = false;
};

// The menu's command: the form, modally (host only; the main window offers it there).
std::unique_ptr<QDialog> CreateSetRepWordForm(QWidget *owner, core::GlobalContext &ctx);

// What a report menu calls before it runs report `id`: the password prompt when the
// report has one, with the report's name from "RepHead.DB". True when it may run.
bool ReportPasswordGranted(int id, QWidget *parent = nullptr);

} // namespace reporting
