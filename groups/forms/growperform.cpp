/*
 * Dialog in which the user opens the report system, picks a site and a farm, and copies that
 * farm's group files into a private folder. Groups are then edited on the unit page through an
 * embedded GroupEditorPanel, and performance rows are computed and reported on the farm page.
 * OpenSystemClick creates the report data, the grow data module and the panel; SiteExit and
 * FarmExit turn the typed names into folders kept in the shared GlobalContext. SelectFileClick and
 * ClearReportClick close, recopy and reopen the group data and rebind both grids. m_busy and
 * m_computable gate page changes and the compute and report buttons. The dialog will not close
 * while the system is open.
 */
#include "groups/forms/growperform.h"

#include "ui_growperform.h"

#include "core/forms/dbnavigator.h"
#include "core/forms/jxutilsprinter.h"
#include "core/forms/maincommands.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/table.h"
#include "db/tablemodel.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "farmtables/farmtables.h"
#include "groups/forms/groupeditorpanel.h"
#include "groups/forms/history.h"
#include "groups/forms/jxsetdbgrid.h"
#include "groups/growdata.h"
#include "groups/growreportwriter.h"
#include "reporting/forms/reportunit.h"
#include "reporting/forms/setrepword.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"
#include "reporting/reportrun.h"
#include "reporting/textreport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStatusTipEvent>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPixmap>

namespace groups {

namespace fld = farmtables::fld;
namespace ind = farmtables::ind;

namespace {

// Site name that stands for no site folder: the program path then serves as the main file path.
const QString Central = QStringLiteral("ส่วนกลาง");
// Prefix of the message shown when a computation or report fails.
const QString &RunErrorText = reporting::PerformanceRunErrorText;

} // namespace

TfmGrowPerform::TfmGrowPerform(core::GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfmGrowPerform>()), m_ctx(ctx),
      m_saved(std::make_unique<reporting::SavedScope>(ctx))
{
    ui->setupUi(this);
    ui->PageControl->setCurrentWidget(ui->UnitPage);
    // The last grow day starts at today each time the dialog is built; its field stays disabled
    // until GrowDayButton is clicked.
    m_ctx.GroupReportLastDay = m_ctx.today;
    ui->LastGrowDayEd->setText(ZqDate::ThaiDateText(0, m_ctx.GroupReportLastDay));
    ui->LastGrowDayEd->setEnabled(false);

    ui->PerformGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->PerformGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->PerformGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->PerformGrid->verticalHeader()->hide();
    // The navigator gets its table only in bindPerformGrid.
    m_steer = new core::TDBNavigator({core::TDBNavigator::First, core::TDBNavigator::Prior,
                                      core::TDBNavigator::Next, core::TDBNavigator::Last,
                                      core::TDBNavigator::Refresh},
                                     ui->FarmPage);
    ui->steerLayout->insertWidget(0, m_steer);

    // The picture is optional: without the file the label stays empty. When present it is scaled
    // to fit 476 by 299 with its aspect kept.
    const QString picture = QDir(m_ctx.programpath).filePath(QStringLiteral("PigPerform.bmp"));
    if (QFile::exists(picture))
        ui->PictureLB->setPixmap(QPixmap(picture).scaled(476, 299, Qt::KeepAspectRatio));

    connect(ui->OpenSystem, &QPushButton::clicked, this, &TfmGrowPerform::OpenSystemClick);
    connect(ui->CloseSystem, &QPushButton::clicked, this, &TfmGrowPerform::CloseSystemClick);
    connect(ui->SelectFile, &QPushButton::clicked, this, &TfmGrowPerform::SelectFileClick);
    connect(ui->Done, &QPushButton::clicked, this, &TfmGrowPerform::reject);
    connect(ui->SiteCB->lineEdit(), &QLineEdit::editingFinished, this, &TfmGrowPerform::SiteExit);
    connect(ui->FarmCB->lineEdit(), &QLineEdit::editingFinished, this, &TfmGrowPerform::FarmExit);
    connect(ui->EstPerform, &QPushButton::clicked, this, [this] { Compute(Estimated); });
    connect(ui->TestPerform, &QPushButton::clicked, this, [this] { Compute(Tested); });
    connect(ui->TruePerform, &QPushButton::clicked, this, [this] { Compute(TrueMode); });
    // Each sort button carries its index name and whether rows may be computed in that order; the
    // last four are false.
    const std::tuple<QPushButton *, QString, bool> sorts[] = {
        {ui->StdSort, ind::StandardInd, true},    {ui->BegDateSort, ind::BegDateInd, true},
        {ui->EndDateSort, ind::EndDateInd, true}, {ui->UTypeSort, ind::UTypeInd, true},
        {ui->AdgSort, ind::AdgInd, false},        {ui->FcgSort, ind::FcgInd, false},
        {ui->FcrSort, ind::FcrInd, false},        {ui->CalSort, ind::PerfTypeInd, false}};
    for (const auto &[button, index, computable] : sorts)
        connect(button, &QPushButton::clicked, this,
                [this, index, computable] { Sort(index, computable); });
    connect(ui->ClearReport, &QPushButton::clicked, this, &TfmGrowPerform::ClearReportClick);
    connect(ui->ClearMark, &QPushButton::clicked, this, &TfmGrowPerform::ClearMarkClick);
    connect(ui->GrowDayButton, &QPushButton::clicked, this, &TfmGrowPerform::GrowDayButtonClick);
    connect(ui->LastGrowDayEd, &QLineEdit::editingFinished, this, &TfmGrowPerform::LastGrowDayExit);
    connect(ui->PrintGrowPerf, &QPushButton::clicked, this, &TfmGrowPerform::PrintGrowPerfClick);
    connect(ui->PictureButton, &QPushButton::clicked, this, [this] { PictureClick(true); });
    connect(ui->PictureNoFeed, &QPushButton::clicked, this, [this] { PictureClick(false); });
    connect(ui->HistoryButton, &QPushButton::clicked, this, &TfmGrowPerform::HistoryButtonClick);
    connect(ui->SpeedButton1, &QPushButton::clicked, this, &TfmGrowPerform::ColumnChooserClick);
    connect(ui->sbSetupPrinter, &QPushButton::clicked, this, [] { jxUtils::PrinterSetupDialog(); });
    // Any page but the first is refused while no group data is open or a run is busy. The
    // performance page refreshes its table on entry, and going back clears the marks and refreshes
    // the panel's group list.
    connect(ui->PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        const bool allowed = m_data && m_data->IsGrowDataOpen() && !m_busy;
        if (!allowed && page != 0) {
            ui->PageControl->setCurrentIndex(0);
            return;
        }
        if (!allowed)
            return;
        if (page == 1) {
            m_data->PerformTB.refresh();
            if (m_performModel)
                m_performModel->reload();
        } else if (m_panel) {
            ClearMarkClick();
            m_panel->RefreshClick();
        }
    });

    // At start only OpenSystem is usable; the rest waits for the system, a farm and its files.
    ui->OpenSystem->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->CloseSystem, ui->SelectFile, ui->SiteCB,
                                                       ui->FarmCB, ui->HistoryButton})
        w->setEnabled(false);
    setFarmPageButtons(false);
    // Runs before the panel exists; OpenSystemClick runs it again once the panel's controls are in
    // place.
    routeHints();
    // The keyboard user sees the hint of the control the focus reaches.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Only controls inside this dialog write to its status bar.
        if (now && now->window() == this && !now->statusTip().isEmpty())
            ui->StatusBar->setText(now->statusTip());
    });
    ui->OpenSystem->setFocus();
}

// Gives each control that has a tooltip and no status tip that tooltip as its status tip, so event
// and focusChanged have text to show.
void TfmGrowPerform::routeHints()
{
    // A control's long hint is its tip unless it names one of its own.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->statusTip().isEmpty() && !w->toolTip().isEmpty())
            w->setStatusTip(w->toolTip());
}

bool TfmGrowPerform::event(QEvent *event)
{
    // The long hint of the control under the mouse goes to the status bar.
    if (event->type() == QEvent::StatusTip) {
        // Returning true stops the status tip event here instead of passing it on to the base
        // class.
        ui->StatusBar->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

TfmGrowPerform::~TfmGrowPerform()
{
    // Models are detached before the group data closes, so no grid refers to a closed table.
    if (m_panel)
        m_panel->Unbind();
    unbindPerformGrid();
    if (m_data)
        m_data->CloseGrowData();
}

// The sort, clear, column and grow day buttons follow enabled alone. m_computable also gates the
// rest: after a sort on a computed column (the last four sort buttons), computing, reporting and
// the navigator stay off until a computable order is chosen.
void TfmGrowPerform::setFarmPageButtons(bool enabled)
{
    for (QPushButton *b : {ui->StdSort, ui->BegDateSort, ui->EndDateSort, ui->UTypeSort,
                           ui->AdgSort, ui->FcgSort, ui->FcrSort, ui->CalSort, ui->ClearReport,
                           ui->ClearMark, ui->SpeedButton1, ui->GrowDayButton})
        b->setEnabled(enabled);
    // Compute and report buttons only in an order that keeps the rows where they are.
    for (QPushButton *b : {ui->EstPerform, ui->TestPerform, ui->TruePerform, ui->PrintGrowPerf,
                           ui->PictureButton, ui->PictureNoFeed})
        b->setEnabled(enabled && m_computable);
    m_steer->setEnabled(enabled && m_computable);
}

void TfmGrowPerform::OpenSystemClick()
{
    m_repData = std::make_unique<reporting::TRepData>(m_ctx);
    m_data = std::make_unique<TGrowData>(m_ctx);
    // The panel runs as the menu copy with Done as the focus target for empty grids, and stays
    // unusable until a farm's files have been copied in.
    m_panel = new GroupEditorPanel(m_ctx, *m_data, {.menuCopy = true, .emptyFocus = ui->Done},
                                   ui->UnitPage);
    ui->editorLayout->insertWidget(0, m_panel);
    m_panel->show(); // at once: a layout shows a late child only from the event loop
    // The panel's own Done button closes the dialog the same way as Done.
    connect(m_panel->DoneButton(), &QPushButton::clicked, this, &TfmGrowPerform::reject);
    m_panel->SetUsable(false);
    routeHints();
    ui->PictureLB->hide();
    ui->OpenSystem->setEnabled(false);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->CloseSystem, ui->SelectFile, ui->SiteCB, ui->FarmCB})
        w->setEnabled(true);
    // The empty check is needed because QDir of an empty path means the current folder, which
    // exists.
    if (QDir(m_ctx.zqMainFilePath).exists() && !m_ctx.zqMainFilePath.isEmpty()) {
        try {
            m_repData->OpenReportSystem();
        } catch (const db::DbError &e) {
            // A failed open is reported, but the site list is still filled if the site table did
            // open.
            core::ErrorBox(e.message());
        }
        ui->SiteCB->clear();
        db::Table &sites = m_repData->SiteTB();
        if (sites.isOpen())
            for (sites.first(); !sites.eof(); sites.next())
                ui->SiteCB->addItem(sites.fieldByName(farmdata::SiteFields::SiteName).asString());
        resetChoices();
    } else {
        // Without the main files the main path falls back to the program path and no farm is
        // chosen.
        m_ctx.zqMainFilePath = m_ctx.programpath;
        m_ctx.zqFarmFilePath.clear();
        core::ErrorBox(QStringLiteral("ไม่พบไฟล์ข้อมูลฟาร์ม กรุณาลองเปิดไฟล์ใหม่อีกครั้งครับ !!!"));
    }
}

void TfmGrowPerform::resetChoices()
{
    // The farm name is copied first because a site change runs clearFarm, which empties
    // m_ctx.FarmName.
    const QString farm = m_ctx.FarmName;
    ui->SiteCB->setEditText(m_ctx.SiteName.isEmpty() ? Central : m_ctx.SiteName);
    m_ctx.SiteName = QStringLiteral("$$$$"); // so that the site check runs
    SiteExit();
    ui->FarmCB->setEditText(farm);
    FarmExit();
    ui->SiteCB->setFocus();
}

// Drops the farm and unit choice; ReportLevel goes back to 1, and FarmExit raises it to 2 once a
// farm is set.
void TfmGrowPerform::clearFarm()
{
    m_ctx.zqFarmFilePath.clear();
    m_ctx.FarmName.clear();
    m_ctx.HerdRef = 0;
    m_ctx.UnitName.clear();
    m_ctx.UnitRef = 0;
    m_ctx.ReportLevel = 1;
}

void TfmGrowPerform::SiteExit()
{
    QString text = ui->SiteCB->currentText().trimmed();
    // An empty site box means the central site.
    if (text.isEmpty())
        text = Central;
    auto central = [this] {
        ui->SiteCB->setEditText(Central);
        m_ctx.SiteName.clear();
        m_ctx.zqMainFilePath = m_ctx.programpath;
    };
    // Runs only when the typed site differs from the stored one. Central typed while the stored
    // name is empty is already the central state and is skipped. For example, stored empty and
    // Central typed skips, while stored A and Central typed resets to central.
    if (text != m_ctx.SiteName && (text != Central || !m_ctx.SiteName.isEmpty())) {
        bool found = false;
        if (m_repData && m_repData->SiteTB().isOpen())
            found = m_repData->SiteTB().locate(QStringLiteral("SiteName"), {text});
        // An unknown site name also falls back to central.
        if (!found || text == Central) {
            central();
        } else {
            // The site's folder is named by its name: only one path component may name it.
            const core::Global::PathResult folder =
                core::Global::SiteFolder(m_ctx.programpath, text);
            if (!folder.ok()) {
                core::ErrorBox(folder.error);
                central();
            } else if (!QDir(folder.path).exists()) {
                central();
            } else {
                m_ctx.SiteName = text;
                m_ctx.zqMainFilePath = folder.path;
            }
        }
        // Any change of site drops the farm chosen under the old one.
        clearFarm();
        ui->FarmCB->clear();
    }
    if (!m_repData)
        return;
    db::Table &farms = m_repData->FarmTB();
    // The farm and unit tables are reopened only when their folder differs from the main path or
    // the farm table is closed.
    if (QDir(farms.databaseName()) != QDir(m_ctx.zqMainFilePath) || !farms.isOpen()) {
        for (db::Table *t : {&m_repData->FarmTB(), &m_repData->UnitTB()}) {
            t->close();
            t->setDatabaseName(m_ctx.zqMainFilePath);
            ZqUtil::OpenTableSafe(*t);
        }
    }
    // The typed farm text survives the refill of the list.
    const QString typed = ui->FarmCB->currentText();
    ui->FarmCB->clear();
    if (farms.isOpen())
        for (farms.first(); !farms.eof(); farms.next())
            ui->FarmCB->addItem(farms.fieldByName(farmdata::FarmNameFields::FarmName).asString());
    ui->FarmCB->setEditText(typed);
}

void TfmGrowPerform::FarmExit()
{
    const QString text = ui->FarmCB->currentText().trimmed();
    // The same name as the current farm needs no work; an empty box with no farm also returns
    // here.
    if (text == m_ctx.FarmName)
        return;
    int herd = 0;
    QString stored;
    if (m_repData && m_repData->FarmTB().isOpen()) {
        db::Table &farms = m_repData->FarmTB();
        // Matching ignores case, and the name as stored is kept, so the folder is looked up by its
        // stored spelling.
        for (farms.first(); !farms.eof(); farms.next()) {
            const QString name = farms.fieldByName(farmdata::FarmNameFields::FarmName).asString();
            if (name.compare(text, Qt::CaseInsensitive) == 0) {
                stored = name;
                herd = farms.fieldByName(farmdata::FarmNameFields::HerdNumber).asInteger();
                break;
            }
        }
    }
    // The old farm is dropped before the new one is checked, so a failed choice leaves no farm at
    // all.
    clearFarm();
    // A herd number of 0 means no farm row matched.
    if (herd <= 0 || text.isEmpty()) {
        ui->FarmCB->setEditText({});
        return;
    }
    // The farm's folder is named by its name as stored.
    const core::Global::PathResult folder = core::Global::FarmFolder(m_ctx.zqMainFilePath, stored);
    if (!folder.ok()) {
        core::ErrorBox(folder.error);
        ui->FarmCB->setEditText({});
        return;
    }
    if (!QDir(folder.path).exists()) {
        ui->FarmCB->setEditText({});
        return;
    }
    m_ctx.FarmName = stored;
    m_ctx.HerdRef = herd;
    m_ctx.zqFarmFilePath = folder.path;
    m_ctx.ReportLevel = 2;
    ui->FarmCB->setEditText(stored);
}

// Needs m_data and m_panel already created by OpenSystemClick; the grids are bound only when the
// group data opened.
bool TfmGrowPerform::openReportSet()
{
    if (!m_data->OpenGrowData())
        return false;
    m_panel->Bind();
    bindPerformGrid();
    return true;
}

void TfmGrowPerform::unbindPerformGrid()
{
    ui->PerformGrid->setModel(nullptr);
    m_steer->setTable(nullptr);
    delete m_performModel;
    m_performModel = nullptr;
}

// The grid starts with the performance start fields; the navigator then moves the same table the
// grid shows.
void TfmGrowPerform::bindPerformGrid()
{
    unbindPerformGrid();
    m_performModel = new db::TableModel(&m_data->PerformTB, ui->PerformGrid);
    m_performModel->setFieldNames(TGrowData::PerformStartFields());
    ui->PerformGrid->setModel(m_performModel);
    core::SyncGridWithTable(ui->PerformGrid, m_performModel);
    m_steer->setTable(&m_data->PerformTB, ui->PerformGrid);
}

void TfmGrowPerform::SelectFileClick()
{
    // Both folders must be named and exist before any file is copied.
    if (m_ctx.zqMainFilePath.isEmpty() || m_ctx.zqFarmFilePath.isEmpty() ||
        !QDir(m_ctx.zqMainFilePath).exists() || !QDir(m_ctx.zqFarmFilePath).exists()) {
        core::ErrorBox(QStringLiteral("ไม่พบไฟล์ฐานข้อมูลทึ่ต้องการครับ"));
        return;
    }
    // Any operation on the panel is cancelled, and both grids drop their models before the data
    // closes and its files are overwritten.
    m_panel->CancelClick();
    m_panel->Unbind();
    unbindPerformGrid();
    m_data->CloseGrowData();
    QDir().mkpath(m_ctx.zqPrivateDir);
    CopyGrowViewFiles(m_ctx.zqFarmFilePath, m_ctx.zqPrivateDir);
    const bool open = openReportSet();
    m_panel->SetUsable(open);
    ui->HistoryButton->setEnabled(open);
    // Whether the reopen succeeded decides the panel, the history button and the farm page
    // buttons.
    m_computable = true;
    setFarmPageButtons(open);
}

void TfmGrowPerform::CloseSystemClick()
{
    if (m_panel) {
        m_panel->Unbind();
        // The panel is deleted through the event loop, while the pointer is nulled at once so
        // later handlers see no panel.
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    unbindPerformGrid();
    ui->PictureLB->show();
    ui->CloseSystem->setEnabled(false);
    ui->SelectFile->setEnabled(false);
    ui->OpenSystem->setEnabled(true);
    ui->Done->setEnabled(true);
    if (m_data)
        m_data->CloseGrowData();
    if (m_repData)
        m_repData->CloseReportSystem();
    ui->SiteCB->clear();
    ui->FarmCB->clear();
    ui->SiteCB->setEnabled(false);
    ui->FarmCB->setEnabled(false);
    ui->HistoryButton->setEnabled(false);
    setFarmPageButtons(false);
    // Resetting both modules last lets the close calls above run on live objects.
    m_data.reset();
    m_repData.reset();
    ui->PageControl->setCurrentWidget(ui->UnitPage);
}

// Returns the marked rows. With none marked it returns the grid's current row, or else the model's
// current row. For example, no selection with the cursor on row 3 gives {3}.
QList<int> TfmGrowPerform::SelectedRows() const
{
    QList<int> rows;
    if (!ui->PerformGrid->selectionModel())
        return rows;
    for (const QModelIndex &index : ui->PerformGrid->selectionModel()->selectedRows())
        rows << index.row();
    // Nothing marked yet: the row the grid stands on is the one meant.
    if (rows.isEmpty() && m_performModel && m_performModel->rowCount() > 0) {
        const int current = ui->PerformGrid->currentIndex().isValid()
                                ? ui->PerformGrid->currentIndex().row()
                                : m_performModel->currentRow();
        if (current >= 0)
            rows << current;
    }
    return rows;
}

// mode picks the kind of figures GetGrowData reads, Estimated, Tested or TrueMode. While m_busy is
// set the page switch is refused, and the buttons stay off until the run ends.
void TfmGrowPerform::Compute(int mode)
{
    if (!m_data || !m_performModel)
        return;
    const QList<int> rows = SelectedRows();
    setFarmPageButtons(false);
    m_busy = true;
    std::unique_ptr<core::WaitBox> wait = core::messages().createWaitBox();
    std::unique_ptr<core::ProgressWindow> progress = core::messages().createProgressWindow();
    m_data->SetProgress(progress.get());
    try {
        // One computation is one change of the performance copy: all its rows or none.
        ZqUtil::TableWriteLock change(m_data->PerformTB, m_ctx);
        // Without the lock the loop runs over no rows, so nothing is written.
        for (int row : change.locked() ? rows : QList<int>{}) {
            m_performModel->setCurrentRow(row);
            const SelectedGroupRow g = SelectedGroupOf(m_data->PerformTB);
            wait->ShowMessage(QStringLiteral("ใจเย็นๆครับ"),
                              QStringLiteral("กำลังอ่านข้อมูลของยูนิต ") + g.UnitName);
            const bool selected =
                m_data->OpenGrowGroupData(g.UnitNumber, g.GroupNo, g.BeginDate, g.EndDate, g.AgeIn);
            wait->CloseMessage();
            // A group whose data cannot be opened or read is skipped, and the other rows still
            // run.
            if (!selected)
                continue;
            GrowBuffer buffer;
            if (!m_data->GetGrowData(buffer, mode))
                continue;
            m_data->SummarizePerformance(buffer);
            // The row is made current again right before the results are written.
            m_performModel->setCurrentRow(row);
            m_data->PutPerformTB(buffer);
        }
        if (change.locked())
            change.commit();
        if (!rows.isEmpty()) {
            m_data->CloseGrowGroupData();
            m_performModel->reload();
            m_performModel->setCurrentRow(rows.first());
        }
    } catch (const std::exception &e) {
        // On an exception the message is shown and the marks cleared; the busy flag and buttons
        // are restored below in both cases.
        core::ErrorBox(RunErrorText + reporting::FailureMessage(e));
        ClearMarkClick();
    }
    m_data->SetProgress(nullptr);
    m_busy = false;
    setFarmPageButtons(true);
}

void TfmGrowPerform::Sort(const QString &index, bool computable)
{
    if (!m_data || !m_data->PerformTB.isOpen())
        return;
    // The marks are cleared after reordering because row numbers point to other groups under the
    // new order.
    m_data->PerformTB.setIndexName(index);
    if (m_performModel)
        m_performModel->reload();
    ClearMarkClick();
    m_computable = computable;
    setFarmPageButtons(true);
}

void TfmGrowPerform::ClearMarkClick()
{
    ui->PerformGrid->clearSelection();
}

// Recopies the farm's files over the private copy, discarding computed results, and reopens them;
// the farm page buttons follow whether the data reopened.
void TfmGrowPerform::ClearReportClick()
{
    if (!m_data)
        return;
    std::unique_ptr<core::WaitBox> wait = core::messages().createWaitBox();
    wait->ShowMessage(QStringLiteral("กรุณารอสักครู่"),
                      QStringLiteral("โปรแกรมกำลังล้างแผ่นงานให้ครับ !!!"));
    ClearMarkClick();
    m_panel->Unbind();
    unbindPerformGrid();
    m_data->CloseGrowData();
    CopyGrowViewFiles(m_ctx.zqFarmFilePath, m_ctx.zqPrivateDir);
    openReportSet();
    m_computable = true;
    setFarmPageButtons(m_data->IsGrowDataOpen());
    wait->CloseMessage();
}

void TfmGrowPerform::GrowDayButtonClick()
{
    ui->LastGrowDayEd->setEnabled(true);
    ui->LastGrowDayEd->clear();
    ui->LastGrowDayEd->setFocus();
}

// Acts only after GrowDayButton enabled the field. An empty field means today, and a typed date is
// bounded by 0 and today. The field is then locked again.
void TfmGrowPerform::LastGrowDayExit()
{
    if (!ui->LastGrowDayEd->isEnabled())
        return;
    QString text = ui->LastGrowDayEd->text().trimmed();
    double day = m_ctx.GroupReportLastDay;
    if (text.isEmpty())
        day = m_ctx.today;
    else
        ZqDate::ValidateDateText(text, day, false, 0, m_ctx.today, m_ctx.today);
    m_ctx.GroupReportLastDay = day;
    ui->LastGrowDayEd->setText(ZqDate::ThaiDateText(0, day));
    ui->LastGrowDayEd->setEnabled(false);
}

bool TfmGrowPerform::CheckPassWord(int reportId)
{
    return reporting::ReportPasswordGranted(reportId, this);
}

// The text is written first, then the layout, and the output name is stamped only after both
// succeed; the output is shown only when nothing threw.
void TfmGrowPerform::runReport(int reportId,
                               const std::function<void(const QString &textPath)> &write)
{
    if (!CheckPassWord(reportId) || !m_repData)
        return;
    QString name;
    m_repData->GetOutputName(reportId, name);
    const reporting::ReportOutputFiles files =
        reporting::ReportOutputPaths(m_ctx.zqPrivateDir, name);
    if (!files.ok()) {
        core::ErrorBox(files.error);
        return;
    }
    try {
        write(files.textPath);
        WriteGrowLayout(files.layoutPath, reportId, reporting::ReportVersionLine(m_ctx), m_ctx);
        m_repData->StampOutputName(reportId, name);
    } catch (const std::exception &e) {
        // Every failure, a report file's included, reaches the user in words.
        core::ErrorBox(RunErrorText + reporting::FailureMessage(e));
        ClearMarkClick();
        return;
    }
    reporting::ShowReportOutput(reportId, 1, this);
}

void TfmGrowPerform::PrintGrowPerfClick()
{
    if (!m_data || !m_performModel)
        return;
    QList<PerformColumn> columns;
    // One report column per row, in the order SelectedRows gives.
    for (int row : SelectedRows()) {
        m_performModel->setCurrentRow(row);
        columns << PerformColumnOf(m_data->PerformTB);
    }
    runReport(ReportId::Performance,
              [&columns](const QString &path) { WritePerformReport(path, columns); });
}

void TfmGrowPerform::PictureClick(bool withFeed)
{
    if (!m_data || !m_performModel)
        return;
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    // The groups are gathered before the report starts, since gathering moves the current row.
    QList<SelectedGroupRow> groups;
    for (int row : rows) {
        m_performModel->setCurrentRow(row);
        groups << SelectedGroupOf(m_data->PerformTB);
    }
    setFarmPageButtons(false);
    // m_busy blocks page changes while pictures are collected; runReport catches failures, so the
    // flag and buttons are always restored below.
    m_busy = true;
    const int id = withFeed ? ReportId::LongPicture : ReportId::ShortPicture;
    runReport(id, [&](const QString &path) {
        std::unique_ptr<core::WaitBox> wait = core::messages().createWaitBox();
        const QList<PictureEntry> pictures =
            CollectPictures(*m_data, groups, withFeed ? 7 : 14, wait.get());
        WritePictureReport(path, pictures, withFeed);
    });
    // The grid ends on the first selected row.
    m_performModel->setCurrentRow(rows.first());
    m_busy = false;
    setFarmPageButtons(true);
}

void TfmGrowPerform::HistoryButtonClick()
{
    if (m_data)
        OpenGroupHistory(*m_data, this);
}

void TfmGrowPerform::ColumnChooserClick()
{
    if (m_data && m_performModel)
        ShowSetDBGrid(m_data->PerformTB, *m_performModel, TGrowData::PerformChooserFields(), this);
}

bool TfmGrowPerform::mayClose()
{
    // CloseSystem is enabled exactly while the system is open, so closing is refused then.
    // Otherwise the saved context scope is restored before the dialog closes.
    if (ui->CloseSystem->isEnabled()) {
        core::messages().beep(core::Beep::Warning);
        core::InfoBox(QStringLiteral("กรุณาปิดไฟล์ข้อมูลก่อนครับ !!!"));
        return false;
    }
    m_saved->Restore(m_ctx);
    return true;
}

void TfmGrowPerform::reject()
{
    if (mayClose())
        QDialog::reject();
}

void TfmGrowPerform::closeEvent(QCloseEvent *event)
{
    // While the system is open, mayClose is called only for its warning and the close is ignored.
    // Otherwise the base close goes through the overridden reject, which restores the saved scope.
    if (ui->CloseSystem->isEnabled()) {
        mayClose();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ShowGrowPerformance(QWidget *owner, core::GlobalContext &ctx)
{
    // The form lives on the stack for the modal run, so its destructor closes the group data when
    // the run ends.
    TfmGrowPerform form(ctx, owner);
    core::MainCommands::ExecModal(form);
}

} // namespace groups
