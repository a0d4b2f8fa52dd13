#pragma once

#include "core/global.h"
#include "core/mainconnections.h"
#include "core/forms/maincommands.h"
#include "core/userfile.h"

#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QListWidget;
class QMenu;

namespace Ui {
class TMain;
}

namespace core {

// Writes "PdxRbld.ini" of the program folder for the rebuild tool: repair, log, no pack,
// in the site folder. Other keys of the file stay as they are. False when not written.
bool WritePdxRbldIni(const GlobalContext &ctx = globalContext());

// Where a run of the main program takes its folders and command line from.
struct StartupOptions {
    QString programFolder; // empty: the folder of the executable
    QString privateDir;    // empty: the workstation's private work folder
    QStringList arguments; // the command line without the program's own name
};

// The main window of the main program: start-up with login and sign-on, every menu item
// and tool button of the system with its enabling by rights and host, the status bar,
// and sign-off when it closes. Commands whose forms live above the core are reached
// through MainCommands, wired by the program.
class TMain : public QMainWindow {
    Q_OBJECT
public:
    // The farm-needed checks, by their message.
    enum class FarmCheck { None, A, B, C };

    explicit TMain(GlobalContext &ctx = globalContext(), QWidget *parent = nullptr);
    ~TMain() override; // FormDestroy

    // Start-up: login, program state, network settings, sign-on, the files of the
    // private work folder. False when the program must end (login cancelled or refused,
    // sign-on refused or failed); the user has been told, and the window is not shown.
    bool FormCreate(const StartupOptions &options = {});
    bool terminated() const { return m_terminated; }
    bool signedOn() const { return m_signedOn; }
    const LoginCheck &login() const { return m_login; }

    // Sign-off when the window is about to close: true when it may close (then the
    // connection is signed off); false when the host's user chose to keep running.
    bool FormCloseQuery();

    // The controls, by the names the program gives them.
    QAction *menuItem(const QString &name) const;
    QMenu *menu(const QString &name) const;
    QAbstractButton *toolButton(const QString &name) const;
    QListWidget *UserList() const;
    QString statusPanel(int index) const;
    const ConnectionList &connections() const { return m_connections; }

    // --- Commands (the handlers of menu items and buttons) ----------------------------
    void MakeSiteButtonClick();
    void mManageFileClick();
    void ConfirmFileRepair();
    void RunPdxRbld();
    void NetSetItemClick();
    void ViewUserButtonClick();
    void mViewUserClick();
    void PassWordButtonClick();
    void mSetFontClick();
    void N1Click();
    void mDataEntryClick(int tag);
    void SowDataClick();
    void ConvertQvClick();
    void ConvertPCClick();
    void SowToolButtonClick();
    void SetParamButtonClick();
    void GrowViewButtonClick();
    void TestWtButtonClick();
    void TestP2ButtonClick();
    void sbEntryGrowDataClick() {}
    void ArchiveSow();
    void ArchiveFin();
    void MergeSow();
    void mReportClick(int tag);
    // A mouse button released over a report launch button (Tag 1 to 3) or over the
    // rebuild button, with the keyboard modifiers held at that moment.
    void LaunchSowReportMouseUp(int tag, Qt::KeyboardModifiers modifiers);
    void RebuildButtonMouseUp(Qt::KeyboardModifiers modifiers);
    void mAboutProgramClick();
    void mAboutProgrammerClick();
    void UserListDblClick();

    // Runs a command by the menu item or tool button that carries it.
    void trigger(const QString &name);

    // --- Window events -----------------------------------------------------------------
    void RefreshUser();
    void DoShowHint(const QString &hint);
    void RefreshMainForm();
    void VersionClassification();
    // Status panels 1 and 2 after a site or farm change.
    void ShowSelection();

    // The farm-needed check of a command: true when a farm is chosen; otherwise the
    // variant's message.
    bool FarmChosen(FarmCheck check);
    // The report program of a family (1 sow, 2 nursery and finisher, 3 cash) as the
    // Windows installation names it.
    static QString ReportProgramName(int tag);

    // Texts shown by the window.
    static const QString FarmNeededA;
    static const QString FarmNeededB;
    static const QString FarmNeededC;
    static const QString FileRepairQuestion;
    static const QString FileRepairRefused;
    static const QString ArchiveWarning;
    static const QString MergeWarning;
    static const QString FileNotFound; // followed by the full path
    // Why the file repair is not offered, added to its hint.
    static const QString FileRepairAdminOnly;
    static const QString FileRepairHostOnly;
    static const QString FileRepairOthersConnected; // followed by their connection names

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Command;
    void wireCommands();
    void runCommand(const Command &command);
    void openModally(MainCommand command);
    void callRoutine(MainCommand command);
    void notAvailable();
    int ValidPassWord(const QString &connection);
    void enableHostCommands(bool host);
    void explainFileRepair();
    void placeUserList(bool toggle);
    bool StartupTakeOver(const StartupOptions &options);
    void RestoreLastSelection();

    std::unique_ptr<Ui::TMain> m_ui;
    GlobalContext &m_ctx;
    ConnectionList m_connections;
    ConnectionHold m_hold; // this run's connection, while signed on
    LoginCheck m_login;
    QLabel *m_panels[3] = {};
    QString m_repairTip[2]; // the file repair's own tooltip and status tip
    QSet<int> m_openForms;  // commands whose form is showing
    bool m_terminated = false;
    bool m_signedOn = false;
    bool m_signedOff = false;
};

} // namespace core
