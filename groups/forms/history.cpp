/*
 * Shows one group's history. The grow data's current history view sits in a read-only grid with a
 * navigator, with buttons to step between views, print the shown fields, and fill the header
 * fields with performance totals for a chosen mode. OpenGroupHistory reads the group from the
 * current grow view row, opens its group data, runs the window modally and then closes the data.
 * Every change of view goes through showView, which rebuilds the model for the view at
 * HistoryIndex.
 */
#include "groups/forms/history.h"

#include "ui_history.h"

#include "core/forms/dbnavigator.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/tableprintlayout.h"
#include "db/errors.h"
#include "db/tablemodel.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "groups/growdata.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>

namespace groups {

namespace fld = farmtables::fld;

THistory::THistory(TGrowData &data, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::THistory>()), m_data(data)
{
    ui->setupUi(this);
    ui->DataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->DataGrid->verticalHeader()->hide();
    // The navigator offers only moving and refreshing, to match the grid, which has no edit
    // triggers.
    m_steer = new core::TDBNavigator({core::TDBNavigator::First, core::TDBNavigator::Prior,
                                      core::TDBNavigator::Next, core::TDBNavigator::Last,
                                      core::TDBNavigator::Refresh},
                                     this);
    ui->steerLayout->addWidget(m_steer);
    connect(ui->GoFirst, &QPushButton::clicked, this, &THistory::GoFirstClick);
    connect(ui->GoUp, &QPushButton::clicked, this, &THistory::GoUpClick);
    connect(ui->GoDown, &QPushButton::clicked, this, &THistory::GoDownClick);
    connect(ui->GoLast, &QPushButton::clicked, this, &THistory::GoLastClick);
    connect(ui->EstPerform, &QPushButton::clicked, this, [this] { Perform(Estimated); });
    connect(ui->TestPerform, &QPushButton::clicked, this, [this] { Perform(Tested); });
    connect(ui->TruePerform, &QPushButton::clicked, this, [this] { Perform(TrueMode); });
    connect(ui->PrintData, &QPushButton::clicked, this, &THistory::PrintDataClick);
    connect(ui->CloseForm, &QPushButton::clicked, this, &QDialog::accept);
    showView();
    const SelectedGroupState &g = m_data.SelectedGroup();
    ui->UnitNameEd->setText(g.UnitName);
}

THistory::~THistory() = default;

void THistory::showView()
{
    db::Table &view = m_data.View(m_data.HistoryIndex);
    // The old model is detached from the grid before it is deleted, so the grid never holds a
    // deleted model; the new model takes the grid as its parent.
    if (m_model) {
        ui->DataGrid->setModel(nullptr);
        delete m_model;
    }
    m_model = new db::TableModel(&view, ui->DataGrid);
    SetFieldDisplay();
    ui->DataGrid->setModel(m_model);
    core::SyncGridWithTable(ui->DataGrid, m_model);
    m_steer->setTable(&view, ui->DataGrid);
    ShowFileName();
}

void THistory::ShowFileName()
{
    db::Table &view = m_data.View(m_data.HistoryIndex);
    // The caption is the view's name followed by its record count in brackets, such as "(12)"; a
    // closed view counts as 0.
    ui->DataNameEd->setText(HistoryViewName(m_data.HistoryIndex) + QStringLiteral(" (") +
                            QString::number(view.isOpen() ? view.recordCount() : 0) +
                            QStringLiteral(")"));
}

void THistory::SetFieldDisplay()
{
    const QStringList fields = ShownHistoryFields(m_data.HistoryIndex);
    db::Table &view = m_data.View(m_data.HistoryIndex);
    // Column titles of the stored fields are the view's own; see the history table.
    if (view.isOpen())
        m_model->setFieldNames(fields);
}

void THistory::GoFirstClick()
{
    // Each step button moves the grow data's history index and then rebuilds the grid for the view
    // it now points to.
    m_data.FirstTable();
    showView();
}

void THistory::GoUpClick()
{
    m_data.MoveTableUp();
    showView();
}

void THistory::GoDownClick()
{
    m_data.MoveTableDown();
    showView();
}

void THistory::GoLastClick()
{
    m_data.LastTable();
    showView();
}

void THistory::Perform(int mode)
{
    GrowBuffer buffer;
    // Nothing changes when the group data cannot be read for this mode. Otherwise the totals are
    // summarized into the buffer before the header shows them, and an unvalued group also gets a
    // notice.
    if (!m_data.GetGrowData(buffer, mode))
        return;
    m_data.SummarizePerformance(buffer);
    ShowHeader(buffer);
    if (buffer.Unvalued)
        core::InfoBox(UnvaluedText);
}

void THistory::ShowHeader(const GrowBuffer &b)
{
    // Figures show one decimal by default; FCR, FCG and feed per pig are shown with two.
    auto n = [](double v, int decimals = 1) { return core::FormatFixed(v, decimals); };
    ui->UnitNameEd->setText(b.UnitName + (b.UnitType == NurseryUnit ? QStringLiteral(", อนุบาล")
                                                                    : QStringLiteral(", ขุน")));
    ui->TwtInEd->setText(n(b.KgsBought + b.KgsMovedIn));
    ui->TwtOutEd->setText(n(b.KgsSold + b.KgsMovedOut + b.KgsPremarket));
    ui->nPigsInEd->setText(n(b.PigsIn()));
    ui->nPigsOutEd->setText(n(b.PigsOut()));
    // The culled and mortality boxes each hold two figures joined by a comma: dead first, then
    // premarket.
    ui->nPigsCulledEd->setText(n(b.nDead) + QLatin1Char(',') + n(b.nPremarket));
    ui->MortalityEd->setText(n(b.Mortality) + QLatin1Char(',') + n(b.Premarket));
    ui->PigDaysEd->setText(n(b.PigDays));
    ui->AvePigsEd->setText(n(b.AvePigs));
    ui->KgsFeedUseEd->setText(n(b.KgsFeedUse));
    ui->ValFeedUseEd->setText(n(b.ValFeedUse));
    ui->ValOtherEd->setText(n(b.ValOther));
    ui->PerfTypeEd->setText(b.PerfType);
    // The adjustment is head count out minus head count in. For example, 90 sold, 5 moved out, 2
    // premarket and 3 dead against 100 bought gives 0.
    ui->AdjustEd->setText(
        n(b.nSold + b.nMovedOut + b.nPremarket + b.nDead - b.nBought - b.nMovedIn));
    ui->ADGEd->setText(n(b.Adg));
    ui->FCREd->setText(n(b.Fcr, 2));
    ui->FCGEd->setText(n(b.Fcg, 2));
    ui->AveWtInEd->setText(n(b.AveWtIn));
    ui->AveWtOutEd->setText(n(b.AveWtOut));
    ui->KgsFeedPerPigEd->setText(n(b.FeedIntake, 2));
    // No results for a group the records cannot value: its pig-days are no figure either.
    if (b.Unvalued) {
        for (QLineEdit *result :
             {ui->PigDaysEd, ui->AvePigsEd, ui->MortalityEd, ui->ADGEd, ui->FCREd, ui->FCGEd,
              ui->AveWtInEd, ui->AveWtOutEd, ui->KgsFeedPerPigEd})
            result->clear();
    }
}

void THistory::PrintDataClick()
{
    db::Table &view = m_data.View(m_data.HistoryIndex);
    // Each shown field becomes a print column of width 10, titled by its display label cut to 20
    // characters; the count goes with the columns to the preview.
    core::PrintColumnList columns;
    qint16 count = 0;
    for (const QString &name : ShownHistoryFields(m_data.HistoryIndex)) {
        const db::Field field = view.fieldByName(name);
        core::Global::AddPreviewColumn(columns, count, field.index(), 10,
                                       field.displayLabel().left(20));
    }
    // A database error while previewing is shown in a message box rather than leaving the handler.
    try {
        core::TPreviewTB preview(this);
        preview.SetPrintTable(view, columns, count);
        preview.SetPrintTitle(HistoryViewName(m_data.HistoryIndex));
        preview.LockFilterAndIndex();
        core::MainCommands::ExecModal(preview);
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
}

void OpenGroupHistory(TGrowData &data, QWidget *parent)
{
    // Refused when the grow view is closed or has no rows to take a group from.
    if (!data.GrowViewTB.isOpen() || data.GrowViewTB.isEmpty()) {
        core::ErrorBox(QStringLiteral("ไม่มีข้อมูลยูนิตให้เปิดประวัติได้ครับ !!!"));
        return;
    }
    const int unit = data.UnitTB.fieldByName(farmdata::UnitNameFields::UnitNumber).asInteger();
    const double begin = data.GrowViewTB.fieldByName(fld::BeginDate).asFloat();
    const double end = data.GrowViewTB.fieldByName(fld::EndDate).asFloat();
    const int groupNo = data.GrowViewTB.fieldByName(fld::GroupNo).asInteger();
    const db::Field age = data.GrowViewTB.fieldByName(fld::AgeIn);
    // A missing unit number or open date stops here. A missing end date is passed on as read, and
    // a null age is passed as -1.
    if (unit <= 0 || begin <= 0) {
        core::ErrorBox(QStringLiteral("ข้อมูลรหัสยูนิตและวันเปิดปิดชุดไม่ครบครับ !!!"));
        return;
    }
    // The wait cursor covers only the reading of the group's data and is restored before the
    // window opens.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool selected = data.OpenGrowGroupData(unit, qint16(groupNo), begin, end,
                                                 age.isNull() ? -1 : age.asFloat());
    QGuiApplication::restoreOverrideCursor();
    if (!selected)
        return;
    // The form is modal and lives on the stack, so the group data is closed only after the user
    // has left it.
    THistory form(data, parent);
    core::MainCommands::ExecModal(form);
    data.CloseGrowGroupData();
}

} // namespace groups
