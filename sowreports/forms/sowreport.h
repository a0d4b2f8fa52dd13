#pragma once

#include "core/global.h"
#include "farmdata/herdparams.h"
#include "reporting/forms/reportenv.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QMenuBar;

namespace Ui {
class TSowReport;
}
namespace reporting {
class TRepData;
}
namespace db {
class Table;
}

// The sow report window: the menu every sow-herd report starts from. The user opens the
// site, farm and unit tables, chooses a site, a farm and a unit (written straight into the
// program's selection, with the report level), and picks a report; each report may be
// guarded by a password. The reports are dispatched by id through the table in
// sowreport.cpp, where each report's runner is listed; a report whose form is not built yet
// says so.
namespace sowreports {

class TSowReport : public QDialog {
    Q_OBJECT
public:
    // The menu of the main program, or the main window of the sow report program, which
    // prepares the workstation's state itself, holds the wheel hook and names its
    // comparison-target item N12.
    enum class Role { MenuInMainProgram, ProgramWindow };

    explicit TSowReport(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext(),
                        Role role = Role::MenuInMainProgram,
                        const reporting::ReportEnvironmentOptions &environment = {});
    ~TSowReport() override;

    QComboBox *SiteCombo() const;
    QComboBox *FarmCombo() const;
    QComboBox *UnitCombo() const;
    QMenuBar *MainMenu1() const { return m_menu; }
    // The menu item of that name (mPerform, N11, ...); nullptr when there is none.
    QAction *MenuItem(const QString &name) const;
    bool FilesOpen() const;
    // Whether a combo's text has been made the current choice.
    bool Confirmed(const QComboBox *combo) const;
    reporting::TRepData *RepData() const { return m_repData.get(); }

    void OpenFileClick();
    void CloseFileClick();
    void SiteComboExit();
    void FarmComboExit();
    void UnitComboExit();
    void CheckReportLevel();
    void ResetComboPanel();
    // Starts report `reportId` (1 to 500): confirms the combos, asks its password, runs it.
    void Generator(int reportId);

    // Closing is refused while the tables are open.
    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setUp();
    void place();
    void buildMenu();
    void menuItemClick(int index);
    void setComboState(QComboBox *combo, bool confirmed);
    void chooseCentralSite();
    void clearFarmAndUnit();
    void refill(QComboBox *combo, db::Table &table, const QString &field);
    void refillFarms();
    void refillUnits();
    void reapplyUnitFilter();
    void deriveLevel();
    bool refuseClosedFiles();

    std::unique_ptr<Ui::TSowReport> m_ui;
    core::GlobalContext &m_ctx;
    Role m_role;
    reporting::ReportEnvironmentOptions m_environment;
    // The window reads the program folder's herd parameters into the block sow entry
    // reads; the block goes back when the window does.
    farmdata::HerdParamsKeeper m_herdParams;
    std::unique_ptr<reporting::TRepData> m_repData;
    QMenuBar *m_menu = nullptr;
};

// Opens the sow report window modally (one at a time) and frees it: the main window's
// sow report command.
void ShowSowReportForm(QWidget *owner = nullptr, core::GlobalContext &ctx = core::globalContext());

} // namespace sowreports
