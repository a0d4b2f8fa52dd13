/*
 * Shows a column report in a grid and drives its printing, freezing and chart commands. LoadReport
 * clears the chart and the model, reads the layout only when both the report and layout file names
 * are set, then loadRows opens the file index, builds the page rows and sizes the page flags;
 * applyColumns then hands file, rows, columns and font to the model and sets one pixel width a
 * column. m_haveReport turns true only at the end of a successful load, and MenuClick ignores
 * every tag but full screen and done until it does. LoadAndPrint reads file and layout without
 * filling the grid and prints every page.
 */
#include "reporting/forms/dispcol.h"

#include "core/forms/maincommands.h"
#include "reporting/forms/disptext.h"
#include "reporting/forms/graph.h"
#include "reporting/forms/repgrid.h"
#include "reporting/graphdata.h"
#include "reporting/forms/preview.h"
#include "reporting/reportfonts.h"
#include "reporting/forms/setprnrange.h"
#include "reporting/forms/woutils.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

namespace reporting {

namespace {

// Both views show the hourglass while they work.
struct WaitCursor {
    // The arrow comes back in the destructor, so every return and every exception leaving a load
    // restores it.
    WaitCursor() { WoUtils::SetScreenCursor(Qt::WaitCursor); }
    ~WaitCursor() { WoUtils::SetScreenCursor(Qt::ArrowCursor); }
};

} // namespace

TDispCol::TDispCol(QWidget *owner)
    : TRepView(owner, QStringLiteral("DispCol"),
               {{"ตรึงจอภาพ", Qt::Key_F},
                {"-", Qt::Key_unknown},
                {"เต็มจอภาพ", Qt::Key_S},
                {"-", Qt::Key_unknown},
                {"พิมพ์ทุกหน้า", Qt::Key_P},
                {"พิมพ์บางหน้า", Qt::Key_R},
                {"ภาพก่อนพิมพ์", Qt::Key_V},
                {"-", Qt::Key_unknown},
                {"กำหนดแกนข้อมูล", Qt::Key_X},
                {"เพิ่มชุดข้อมูลกราฟ", Qt::Key_Y},
                {"-", Qt::Key_unknown},
                {"แสดงกราฟ", Qt::Key_G},
                {"-", Qt::Key_unknown},
                {"ยกเลิกกราฟ", Qt::Key_C},
                {"-", Qt::Key_unknown},
                {"เสร็จแล้ว", Qt::Key_unknown}},
               ItemFullScreen, {14, 15})
{
    // The model is given to the grid before any report is loaded; applyColumns later fills it in
    // place.
    m_grid = new TRepGrid(this);
    m_model = new TColReportModel(this);
    m_grid->setModel(m_model);
    // Thai marks above and below need more than the 17 pixels of a Latin row.
    m_grid->setDefaultRowHeight(
        qMax(ColumnView::RowHeight, QFontMetrics(m_grid->font()).height() + 4));
    // The grid starts with the field defaults, yellow fixed cells and a line width of 0, until the
    // setters change them.
    m_grid->setFixedColor(m_fixedColor);
    m_grid->setGridLineWidth(m_gridWidth);
    SetCtl3D(false);
    SetBody(m_grid);
    // Checkable so that ToggleFreeze, Clear and LoadReport can show the frozen state as a check
    // mark.
    m_items[ItemFreeze]->setCheckable(true);
    // Enabling is worked out each time the menu opens: report commands need a loaded report, and
    // showing or clearing the chart also needs at least one series.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        for (int tag : {ItemFreeze, ItemPrintAll, ItemPrintSome, ItemPreview, ItemGraphLabels,
                        ItemGraphSeries})
            m_items[size_t(tag)]->setEnabled(m_haveReport);
        for (int tag : {ItemShowGraph, ItemClearGraph})
            m_items[size_t(tag)]->setEnabled(m_haveReport && HaveSeries());
    });
    // A right click on the grid opens the same menu at the click point.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_grid->mapToGlobal(at)); });
    ClearGraphData();
    ShowPageCount();
}

TDispCol::~TDispCol()
{
    // m_graph is a QPointer, so if the chart window was already destroyed elsewhere this deletes
    // nothing.
    freeGraph();
}

void TDispCol::SetCtl3D(bool on)
{
    m_ctl3D = on;
    m_grid->setFrameStyle(on ? QFrame::StyledPanel | QFrame::Sunken : QFrame::Box | QFrame::Plain);
}

void TDispCol::SetFixedColor(const QColor &color)
{
    m_fixedColor = color;
    m_grid->setFixedColor(color);
}

void TDispCol::SetRepActive(bool on)
{
    if (on)
        LoadReport();
    else
        Clear();
}

int TDispCol::RepColCount() const
{
    // Never below 1: an empty model still reports one column.
    return qMax(1, m_model->columnCount());
}

int TDispCol::RepRowCount() const
{
    // Never below 1: an empty model still reports one row.
    return qMax(1, m_model->rowCount());
}

void TDispCol::SetGridWidth(int width)
{
    // Negative widths are clamped, so -3 gives 0.
    m_gridWidth = qMax(0, width);
    m_grid->setGridLineWidth(m_gridWidth);
}

TfmGraph *TDispCol::GraphWindow() const
{
    return m_graph;
}

bool TDispCol::HaveSeries() const
{
    return GraphData().seriesCount > 0;
}

void TDispCol::ShowPageCount()
{
    ShowPageCountText(m_rows.PageCount());
}

void TDispCol::freeGraph()
{
    // data() is null once the window is gone, and deleting null does nothing.
    delete m_graph.data();
    m_graph = nullptr;
}

void TDispCol::Clear()
{
    // Resets to the state of an empty view, unchecking freeze and deleting the chart window as
    // well.
    m_haveReport = false;
    m_model->Clear();
    m_rows.Clear();
    m_file.Clear();
    m_columns.clear();
    m_totalWidth = 0;
    m_frozen = false;
    m_items[ItemFreeze]->setChecked(false);
    ClearBands();
    ShowPageCount();
    freeGraph();
}

bool TDispCol::ReadLayout()
{
    try {
        const ColumnLayout layout = ReadColumnLayout(m_repIni);
        // A column format error is shown by its code number; a ReportFileError thrown while
        // reading returns false with no message.
        if (layout.format.error != ColumnLayoutError::None) {
            WoUtils::ShowReportError(int(layout.format.error));
            return false;
        }
        m_columns = layout.format.columns;
        m_totalWidth = layout.format.totalWidth;
        m_orientation = layout.orientation;
        // The layout is read a second time through TRepIniFile for its header and footer bands.
        TRepIniFile ini;
        ini.SetIniFileName(m_repIni);
        ini.ReadIni();
        ApplyLayoutBands(ini);
    } catch (const ReportFileError &) {
        return false;
    }
    return true;
}

void TDispCol::applyColumns()
{
    // The width of "0" in the grid font, at least 1 so that the model's column widths never come
    // from a zero unit.
    const int zero = qMax(1, QFontMetrics(m_grid->font()).horizontalAdvance(QLatin1Char('0')));
    // The model keeps pointers to m_file and m_rows, so both must be filled before this call and
    // outlive the model's use.
    m_model->SetReport(&m_file, &m_rows, m_columns, m_grid->font(), zero);
    std::vector<int> widths;
    for (int c = 0; c < int(m_columns.size()); ++c)
        widths.push_back(m_model->ColumnPixelWidth(c));
    m_grid->setColumnWidths(std::move(widths));
}

bool TDispCol::loadRows()
{
    // A missing file shows error 400, an unreadable one 402, and the view keeps nothing from the
    // attempt.
    switch (m_file.Open(m_repFile)) {
    case ReportReadStatus::Missing:
        WoUtils::ShowReportError(400);
        return false;
    case ReportReadStatus::Unreadable:
        WoUtils::ShowReportError(402);
        return false;
    case ReportReadStatus::Ok:
        break;
    }
    m_rows.Build(m_file);
    // With no pages the flags keep their previous size.
    if (m_rows.PageCount() > 0)
        m_pageFlags.SetSize(m_rows.PageCount());
    applyColumns();
    return true;
}

bool TDispCol::LoadReport()
{
    const WaitCursor wait;
    try {
        ClearGraph();
        m_haveReport = false;
        m_model->Clear();
        // With either name empty the layout is not read and applyColumns uses whatever m_columns
        // already holds.
        if (!m_repFile.isEmpty() && !m_repIni.isEmpty() && !ReadLayout()) {
            Clear();
            return false;
        }
        if (!loadRows()) {
            Clear();
            return false;
        }
        m_frozen = false;
        m_items[ItemFreeze]->setChecked(false);
        m_grid->setCurrentCell(0, 0);
        ShowPageCount();
        m_haveReport = true;
        return true;
    } catch (const std::exception &) {
        Clear();
        return false;
    }
}

bool TDispCol::ReportShown() const
{
    return m_haveReport;
}

int TDispCol::CountPages() const
{
    // A local index and row set, so counting never disturbs the report on screen; 0 when the file
    // does not open.
    ReportFileIndex file;
    if (file.Open(m_repFile) != ReportReadStatus::Ok)
        return 0;
    ColumnGridRows rows;
    rows.Build(file);
    return rows.PageCount();
}

bool TDispCol::LoadAndPrint()
{
    // Checks run in this order and stop at the first failure: report missing 400, layout missing
    // 401, report unreadable 402, no pages 403, layout unreadable 103.
    if (m_repFile.isEmpty() || !QFileInfo::exists(m_repFile)) {
        WoUtils::ShowReportError(400);
        return false;
    }
    if (m_repIni.isEmpty() || !QFileInfo::exists(m_repIni)) {
        WoUtils::ShowReportError(401);
        return false;
    }
    if (m_file.Open(m_repFile) != ReportReadStatus::Ok) {
        WoUtils::ShowReportError(402);
        return false;
    }
    m_rows.Build(m_file);
    if (m_rows.PageCount() == 0) {
        WoUtils::ShowReportError(403);
        return false;
    }
    TRepIniFile ini;
    ini.SetIniFileName(m_repIni);
    try {
        ini.ReadIni();
    } catch (const ReportFileError &) {
        WoUtils::ShowReportError(103);
        return false;
    }
    ApplyLayoutBands(ini);
    m_orientation = ini.PaperOrientation();
    // A bad column format does not stop the printing: the columns read before it print.
    const ColFormatResult format =
        ParseColFormat(ini.ColCount(), ini.ColFormat(),
                       ini.DefAlignment().isNull() ? QLatin1Char('<') : ini.DefAlignment());
    m_columns = format.columns;
    m_totalWidth = format.totalWidth;
    // Every page is flagged, so Print(1) prints the whole report.
    m_pageFlags.SetSize(m_rows.PageCount());
    m_pageFlags.Fill(1);
    return Print(1);
}

TextReportJob TDispCol::PrintJob() const
{
    TextReportJob job;
    job.lines.reserve(m_file.LineCount());
    for (int i = 0; i < m_file.LineCount(); ++i)
        job.lines.append(m_file.Line(i));
    job.windows874 = m_file.Windows874();
    job.setup.columnReport = true;
    job.setup.columns = m_columns;
    job.setup.printColor = m_printColor;
    job.setup.charCount = m_totalWidth;
    // The page count comes from the lines themselves rather than from m_rows.
    job.setup.pageCount = ColumnPrintPageCount(job.lines);
    // Header rows count only while the header band is on; the left, centre and right strings are
    // copied either way.
    job.setup.headerRows = HeaderBand() ? Header().HeaderRows() : 0;
    job.setup.left = Header().LeftStrings();
    job.setup.center = Header().CenterStrings();
    job.setup.right = Header().RightStrings();
    job.flags = m_pageFlags;
    // Flags shorter than the page count are grown to it.
    if (job.flags.Size() < job.setup.pageCount && job.setup.pageCount > 0)
        job.flags.SetSize(job.setup.pageCount);
    job.fonts = reportFonts();
    return job;
}

void TDispCol::ToggleFreeze()
{
    if (!m_haveReport)
        return;
    if (!m_frozen) {
        m_frozen = true;
        // Freezing fixes the rows above and the columns left of the current cell.
        m_grid->setFixed(m_grid->row(), m_grid->col());
    } else {
        m_frozen = false;
        // The current cell is read before setFixed(0, 0) and put back after it.
        const int row = m_grid->row();
        const int col = m_grid->col();
        m_grid->setFixed(0, 0);
        m_grid->setCurrentCell(row, col);
    }
    m_items[ItemFreeze]->setChecked(m_frozen);
}

void TDispCol::SetGraphLabels()
{
    if (!m_haveReport)
        return;
    const TRepGrid::Selection s = m_grid->selection();
    // The selection goes over as left, top, right, bottom, and each cell's text is read from the
    // model.
    const GraphError error =
        reporting::SetGraphLabels({s.left, s.top, s.right, s.bottom},
                                  [this](int row, int col) { return m_model->CellText(row, col); });
    if (!error.ok())
        WoUtils::ShowReportError(error.code, error.argument);
}

void TDispCol::AddGraphSeries()
{
    if (!m_haveReport)
        return;
    const TRepGrid::Selection s = m_grid->selection();
    const GraphError error =
        reporting::AddGraphSeries({s.left, s.top, s.right, s.bottom},
                                  [this](int row, int col) { return m_model->CellText(row, col); });
    if (!error.ok())
        WoUtils::ShowReportError(error.code, error.argument);
}

void TDispCol::ShowGraph()
{
    if (!m_haveReport || !HaveSeries())
        return;
    // The chart window is made once, owned by the owner's top-level window, and reused until Clear
    // or the destructor deletes it.
    if (!m_graph)
        m_graph = new TfmGraph(m_repIni, m_owner ? m_owner->window() : nullptr);
    // The pending series are added before the window runs modally.
    m_graph->AddPendingSeries(GraphData());
    core::MainCommands::ExecModal(*m_graph);
}

void TDispCol::ClearGraph()
{
    ClearGraphData();
    if (m_graph)
        m_graph->RemoveAllSeries();
}

void TDispCol::MenuClick(int tag)
{
    // Without a report only full screen and done run.
    if (!m_haveReport && tag != ItemFullScreen && tag != ItemDone)
        return;
    switch (tag) {
    case ItemFreeze:
        ToggleFreeze();
        break;
    case ItemFullScreen:
        ToggleFullScreen();
        break;
    case ItemPrintAll:
        PrintAll();
        break;
    case ItemPrintSome:
        PrintSome();
        break;
    case ItemPreview:
        PreviewAll();
        break;
    case ItemGraphLabels:
        SetGraphLabels();
        break;
    case ItemGraphSeries:
        AddGraphSeries();
        break;
    case ItemShowGraph:
        ShowGraph();
        break;
    case ItemClearGraph:
        ClearGraph();
        break;
    case ItemDone:
        CloseOwner();
        break;
    default:
        break;
    }
}

bool TDispCol::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (RunShortcut(key, modifiers))
        return true;
    if (key == Qt::Key_F10) {
        // F10 opens the menu at the grid's menu point, mapped through the view to screen
        // coordinates.
        m_menu->popup(mapToGlobal(m_grid->mapTo(this, m_grid->menuPoint())));
        return true;
    }
    return false;
}

} // namespace reporting
