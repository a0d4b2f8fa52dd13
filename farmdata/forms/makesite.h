#pragma once

#include "farmdata/makesite.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class TMakeSite;
}

namespace farmdata {

// The site form: choose, add and delete sites.
class TMakeSite : public QDialog {
    Q_OBJECT
public:
    explicit TMakeSite(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TMakeSite() override;

    SiteList &Sites() { return m_sites; }

    void SelOKClick();
    void SelCancelClick();
    void AddOKClick();
    void DelOKClick();
    void SelectDoneClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void FormCreate();
    void fillLists();

    core::GlobalContext &m_ctx;
    std::unique_ptr<Ui::TMakeSite> m_ui;
    SiteList m_sites;
};

// The factory of the main window's site command.
std::unique_ptr<QDialog> CreateMakeSiteForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace farmdata
