#pragma once

#include "core/global.h"
#include "farmdata/herdparams.h"

#include <QDialog>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QRadioButton;
class QTreeWidget;

namespace Ui {
class TjxCashReport;
}
namespace reporting {
class TRepData;
}

// The cash report menu: every money, cost and stock report is run from here. The user
// opens the report tables, picks a group and a report from its list (or its shortcut, only
// while the tables are open); the report's password is asked where one is set and its
// runner, registered by report id (cashreports/menureports.h), runs. The program-wide herd
// parameters that the menu and its reports read are given back when the menu goes.
namespace cashreports {

inline const QString CashMenuTitle = QStringLiteral("ส่วนออกรายงานการเงิน");
inline const QString DispatchErrorText = QStringLiteral("เกิดความผิดพลาดขึ้นขณะจัดคิวรายงานระบบแจ้งว่า");
inline const QString ReportIdRangeText = QStringLiteral("ค่าของรหัสรายงานออกนอกพิสัย !!!");
inline const QString NoSiteFolderText =
    QStringLiteral("ไม่พบไฟล์ข้อมูลฟาร์ม กรุณาลองเปิดไฟล์ใหม่อีกครั้งครับ !!!");
inline const QString CloseFilesFirstText = QStringLiteral("กรุณาปิดไฟล์ข้อมูลก่อนครับ !!!");
inline const QString NoPrinterStatusText = QStringLiteral("เครื่องพิมพ์:  ไม่ได้ติดตั้ง");

class TjxCashReport : public QDialog {
    Q_OBJECT
public:
    explicit TjxCashReport(QWidget *parent = nullptr,
                           core::GlobalContext &ctx = core::globalContext());
    ~TjxCashReport() override;

    // Controls the tests and the report program reach.
    QTreeWidget *ReportList(int group) const { return m_lists.at(size_t(group)); }
    QRadioButton *GroupButton(int group) const;
    QAction *MenuItem(const QString &name) const;
    QMenu *pmMain() const { return m_pmMain; }
    QLabel *StatusPanel(int panel) const { return panel == 0 ? m_hintPanel : m_printerPanel; }
    QString DateText() const;
    bool ReportSystemOpen() const;
    reporting::TRepData *RepData() const { return m_repData.get(); }

    void bbOpenClick();
    void bbCloseClick();
    void bbDoneClick();
    void sbSetupPrinterClick(int tag);
    // Shows the list of group 0 to 2.
    void ShowReportGroup(int group);
    // Runs the item `index` of `group` (nothing outside the group), then comes back to the
    // group's list.
    void RunGroupItem(int group, int index);
    // Checks the id (1 to 500), asks the password, runs the report.
    void ExecuteReport(int reportId, int mode);
    bool CheckReportPassword(int reportId);
    // Calls the report's runner; what it raises is told and the menu prepared again.
    void DispatchReport(int reportId, int mode);
    void ShowPrinterStatus();
    void ShowWorkingDate();

    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void BuildReportLists();
    void BuildPopupMenu();
    void SetShortcutsOn(bool on);
    bool mayClose();

    // First: the block comes back after everything else went.
    farmdata::HerdParamsKeeper m_herdParams;
    std::unique_ptr<Ui::TjxCashReport> m_ui;
    core::GlobalContext &m_ctx;
    std::unique_ptr<reporting::TRepData> m_repData;
    std::array<QTreeWidget *, 3> m_lists{};
    QMenu *m_pmMain = nullptr;
    QList<QAction *> m_items;
    QLabel *m_hintPanel = nullptr;
    QLabel *m_printerPanel = nullptr;
    bool m_shortcutsOn = false;
};

// The main window's cash report command: the menu, modally, freed when it closes.
void ShowCashReportMenu(QWidget *owner = nullptr, core::GlobalContext &ctx = core::globalContext());

} // namespace cashreports
