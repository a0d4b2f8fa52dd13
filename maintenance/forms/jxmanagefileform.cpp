/*
 * Shows the data maintenance dialog and supplies the windowed maintenance view that the
 * maintenance routines report through. ShowManageFileDialog first installs that view as the
 * default, then runs the dialog modally. OK turns the checked radio button into one of three jobs,
 * which show their progress and failure lists through the installed view. The view is one
 * program-wide instance; its progress window is made on first use and deleted on hide, so each
 * show and hide pair gets a fresh window.
 */
#include "maintenance/forms/jxmanagefileform.h"

#include "core/forms/maincommands.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/product.h"
#include "maintenance/forms/jxshowlistform.h"
#include "maintenance/forms/jxworkingform2.h"
#include "maintenance/jxfileutils.h"
#include "maintenance/managefile.h"

#include "ui_jxmanagefileform.h"

#include <QApplication>
#include <QPointer>

namespace maintenance {

namespace {

// The view with windows: the list dialog shown modally, one second progress window.
class FormsView : public MaintenanceView {
public:
    void ShowListDialog(const QString &caption, const QString &message,
                        const QStringList &lines) override
    {
        // Parented to whichever window is active, or to none when no window is active, and run
        // modally so the list blocks the job until OK.
        TfmShowList dialog(QApplication::activeWindow());
        dialog.setContents(caption, message, lines);
        core::MainCommands::ExecModal(dialog);
    }
    void ShowWorking2(const QString &caption, const QString &message,
                      const QString &status) override
    {
        // A full reset because onlyGiven is false: empty texts clear what an earlier job left.
        // Shown and repainted at once because the job runs on this thread and no events are
        // handled until it ends.
        window().setTexts(caption, message, status, false);
        m_window->show();
        m_window->repaint();
    }
    void UpdateWorking2(const QString &caption, const QString &message,
                        const QString &status) override
    {
        // Only non-empty texts change; an empty caption and message with a new status update just
        // the status line.
        window().setTexts(caption, message, status, true);
    }
    // The QPointer turns null on delete, so the next ShowWorking2 builds a new window; with no
    // window, deleting null does nothing.
    void HideWorking2() override { delete m_window.data(); }
    void SetBusy(bool busy) override
    {
        // Qt stacks override cursors, so each SetBusy(true) needs its own SetBusy(false).
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    TfmWorking2 &window()
    {
        // Made on first use and without a parent, so an update before any show still has a window
        // to write to.
        if (!m_window)
            m_window = new TfmWorking2(nullptr);
        return *m_window;
    }
    QPointer<TfmWorking2> m_window;
};

FormsView &formsView()
{
    // One view for the program's lifetime, so the pointer handed to setDefaultMaintenanceView
    // stays valid.
    static FormsView view;
    return view;
}

QPointer<TjxManageFile> g_dialog;

} // namespace

TjxManageFile::TjxManageFile(core::GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TjxManageFile>()), m_ctx(ctx)
{
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowTitle(core::productCaption());
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TjxManageFile::bbOKClick);
    connect(m_ui->bbClose, &QPushButton::clicked, this, &TjxManageFile::bbCloseClick);
}

TjxManageFile::~TjxManageFile() = default;

// Returns 0 also when neither of the other two buttons is checked, so OK then runs the index
// rebuild.
int TjxManageFile::selectedItem() const
{
    if (m_ui->rgSelectItem1->isChecked())
        return 1;
    if (m_ui->rgSelectItem2->isChecked())
        return 2;
    return 0;
}

// Any value other than 1 or 2 checks the first button; setSelectedItem(5) selects item 0.
void TjxManageFile::setSelectedItem(int item)
{
    (item == 1   ? m_ui->rgSelectItem1
     : item == 2 ? m_ui->rgSelectItem2
                 : m_ui->rgSelectItem0)
        ->setChecked(true);
}

void TjxManageFile::bbOKClick()
{
    const int item = selectedItem();
    // Only the system file repair works without an open farm; the other two need HerdRef to name
    // one.
    if (item != 1 && m_ctx.HerdRef == 0) {
        core::WarningBox(ManageFileText::NoFarm);
        return;
    }
    switch (item) {
    case 0:
        RebuildFarmIndexes(m_ctx);
        break;
    case 1:
        RepairSystemFiles(m_ctx.programpath, m_ctx.zqMainFilePath);
        break;
    // Item 2. The dialog stays open after each job, ready for another.
    default:
        RepairFarmFiles(m_ctx.programpath, m_ctx.zqFarmFilePath);
        break;
    }
}

void TjxManageFile::bbCloseClick()
{
    close();
}

void ShowManageFileDialog(QWidget *owner, core::GlobalContext &ctx)
{
    installFormServices();
    // Null after each run's delete, so the dialog is built here with this call's ctx and owner.
    if (!g_dialog)
        g_dialog = new TjxManageFile(ctx, owner);
    core::MainCommands::ExecModal(*g_dialog);
    // Freed right after the modal run; the QPointer then reads null.
    delete g_dialog.data();
}

void installFormServices()
{
    // Only sets a pointer to the same static view, so repeated calls change nothing.
    setDefaultMaintenanceView(&formsView());
}

} // namespace maintenance
