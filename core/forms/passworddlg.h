#pragma once

#include "core/global.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TPasswordDlg;
}

// The prompt for a report's password, asked by the report menus before they run a
// protected report.
namespace core {

class TPasswordDlg : public QDialog {
    Q_OBJECT

public:
    explicit TPasswordDlg(QWidget *parent = nullptr);
    ~TPasswordDlg() override;

    // The number typed, set by OK; 0 until then and for an empty entry.
    int EnteredPassword = 0;
    // Writes "ชื่อรายงาน: " and the name into RepNameLB.
    void SetReportName(const QString &name);

    void OKBtnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TPasswordDlg> m_ui;
};

// What a report menu does before it runs report `id`: true at once when the report has
// no password; otherwise the prompt, and true only when it closed with OK and the number
// typed is the report's password. A refusal shows no message of its own, except when the
// password file could not be read (the busy message): then every report is refused.
bool AskReportPassword(int id, const QString &reportName, QWidget *parent = nullptr,
                       GlobalContext &ctx = globalContext());

} // namespace core
