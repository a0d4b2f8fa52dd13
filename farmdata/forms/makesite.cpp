/*
 * Runs the site dialog, whose pages share one SiteList that is opened when the form is built and
 * closed on close or done. The select page hands the chosen name to ChooseSite, and cancel
 * switches to the central site through UseCentralSite. The add page calls AddSite and the delete
 * page calls DeleteSite; a DbError from any of these lands in an error box instead of leaving the
 * handler. After an add or a delete, fillLists reloads every list from the SiteList so that the
 * pages show the same names.
 */
#include "farmdata/forms/makesite.h"

#include "ui_makesite.h"

#include "core/diskfreeunit.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "farmdata/farmdata.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

namespace farmdata {

// --- The form ------------------------------------------------------------------------------

TMakeSite::TMakeSite(core::GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TMakeSite>()), m_sites(ctx)
{
    m_ui->setupUi(this);
    connect(m_ui->SelOK, &QPushButton::clicked, this, &TMakeSite::SelOKClick);
    connect(m_ui->SelCancel, &QPushButton::clicked, this, &TMakeSite::SelCancelClick);
    connect(m_ui->AddOK, &QPushButton::clicked, this, &TMakeSite::AddOKClick);
    connect(m_ui->DelOK, &QPushButton::clicked, this, &TMakeSite::DelOKClick);
    // All three Done buttons share one handler, which closes the dialog and so closes the site
    // list.
    for (QPushButton *done : {m_ui->SelectDone, m_ui->AddDone, m_ui->DelDone})
        connect(done, &QPushButton::clicked, this, &TMakeSite::SelectDoneClick);
    // Names are typed in upper case, as they become folder names.
    connect(m_ui->AddEd, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The cursor position is saved because setText would otherwise move the cursor to the end
        // of the line.
        const int position = m_ui->AddEd->cursorPosition();
        m_ui->AddEd->setText(text.toUpper());
        m_ui->AddEd->setCursorPosition(position);
    });
    FormCreate();
}

TMakeSite::~TMakeSite() = default;

void TMakeSite::FormCreate()
{
    // An open failure is reported but is not fatal: the form still fills its lists and shows the
    // select page.
    try {
        m_sites.Open();
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
    fillLists();
    // findText gives -1 when the current site is not listed, which leaves the combo with no
    // selection.
    if (!m_ctx.SiteName.isEmpty())
        m_ui->SelectCombo->setCurrentIndex(m_ui->SelectCombo->findText(m_ctx.SiteName));
    m_ui->PageControl->setCurrentWidget(m_ui->SelectPage);
}

void TMakeSite::fillLists()
{
    QStringList names;
    try {
        names = m_sites.Names();
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
    // The selected name is kept across the clear so that a refresh keeps the user's choice; if
    // that name is gone, findText gives -1 and nothing is selected.
    const QString selected = m_ui->SelectCombo->currentText();
    m_ui->SelectCombo->clear();
    m_ui->SelectCombo->addItems(names);
    m_ui->SelectCombo->setCurrentIndex(m_ui->SelectCombo->findText(selected));
    m_ui->AddList->clear();
    m_ui->AddList->addItems(names);
    m_ui->DelCombo->clear();
    m_ui->DelCombo->addItems(names);
    // The delete combo always starts with nothing selected, so a site is deleted only after an
    // explicit pick.
    m_ui->DelCombo->setCurrentIndex(-1);
}

void TMakeSite::SelOKClick()
{
    try {
        ChooseSite(m_sites, m_ui->SelectCombo->currentText(), m_ctx);
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
}

void TMakeSite::SelCancelClick()
{
    UseCentralSite(m_ctx);
}

void TMakeSite::AddOKClick()
{
    // AddDone is disabled while AddSite runs and is enabled again whatever the outcome, including
    // a thrown DbError.
    m_ui->AddDone->setEnabled(false);
    // Failed is the default, so a thrown error leaves the typed name and the lists as they are.
    AddSiteResult result = AddSiteResult::Failed;
    try {
        result = AddSite(m_sites, m_ui->AddEd->text(), m_ctx.programpath);
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
    m_ui->AddDone->setEnabled(true);
    if (result == AddSiteResult::Exists) {
        m_ui->AddEd->setFocus();
        m_ui->AddEd->selectAll();
        return;
    }
    if (result == AddSiteResult::Added) {
        m_ui->AddEd->clear();
        fillLists();
    }
}

void TMakeSite::DelOKClick()
{
    const QString name = m_ui->DelCombo->currentText();
    bool removed = false;
    try {
        removed = DeleteSite(m_sites, name, m_ctx);
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
    if (!removed)
        return;
    // Whether the deleted site was the selected one must be checked before fillLists, because the
    // refresh drops that name from the combo; in that case the selection moves to the central
    // site.
    const bool shown = SameSiteName(m_ui->SelectCombo->currentText(), name);
    fillLists();
    if (shown)
        m_ui->SelectCombo->setCurrentIndex(m_ui->SelectCombo->findText(CentralSiteName));
    m_ui->DelCombo->setCurrentIndex(-1);
}

void TMakeSite::SelectDoneClick()
{
    close();
}

void TMakeSite::closeEvent(QCloseEvent *event)
{
    m_sites.Close();
    event->accept();
    QDialog::closeEvent(event);
}

void TMakeSite::done(int result)
{
    // done covers accept and reject, which hide the dialog without sending a close event, so the
    // site list is closed on this path too.
    m_sites.Close();
    QDialog::done(result);
}

std::unique_ptr<QDialog> CreateMakeSiteForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TMakeSite>(ctx, owner);
}

} // namespace farmdata
