/*
 * Builds the group editor window around a panel that works on this window's own grow data. The
 * panel is bound only when the grow view opens, and both the window's Done button and the panel's
 * close the window.
 */
#include "groups/forms/growview.h"

#include "ui_growview.h"

#include "groups/forms/groupeditorpanel.h"
#include "groups/growdata.h"

#include <QPushButton>
#include <QTableView>

namespace groups {

TGrowView::TGrowView(core::GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TGrowView>()),
      m_data(std::make_unique<TGrowData>(ctx))
{
    ui->setupUi(this);
    m_panel = new GroupEditorPanel(ctx, *m_data, {}, ui->GroupPage);
    ui->pageLayout->addWidget(m_panel);
    const bool open = m_data->OpenGrowView();
    if (open)
        m_panel->Bind();
    m_panel->SetUsable(open);
    connect(ui->Done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_panel->DoneButton(), &QPushButton::clicked, this, &QDialog::accept);
    m_panel->UnitGrid()->setFocus();
}

// The panel is unbound before the grow view it reads is closed.
TGrowView::~TGrowView()
{
    m_panel->Unbind();
    m_data->CloseGrowView();
}

std::unique_ptr<QDialog> CreateGrowViewForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TGrowView>(ctx, owner);
}

} // namespace groups
