/*
 * Shows column-report series as a Qt chart in a maximized dialog and prints it. Series come in
 * through AddPendingSeries and leave through DeleteSeries and RemoveAllSeries. Each of these edits
 * m_series and then calls Rebuild. Rebuild throws away every series and axis of the chart and
 * draws them again from m_series and m_settings, so the vector and the settings are the only
 * lasting state. The editor dialog changes that same vector and those settings through the
 * accessors, and its series page is refreshed before the redraw. Fonts are read from the layout
 * file at construction and written back by the destructor.
 */
#include "reporting/forms/graph.h"

#include "core/forms/maincommands.h"
#include "core/forms/uprn.h"
#include "reporting/forms/editgraph.h"
#include "reporting/forms/preview.h"
#include "reporting/forms/woutils.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>

#include <cmath>

namespace reporting {

namespace {

// The colours a new series takes, in turn.
const QColor AutoColors[] = {Qt::red,         Qt::green,     Qt::yellow,    Qt::blue,
                             Qt::darkYellow,  Qt::gray,      Qt::magenta,   Qt::darkCyan,
                             Qt::darkBlue,    Qt::darkRed,   Qt::darkGreen, QColor(0x80, 0x80, 0),
                             Qt::darkMagenta, Qt::lightGray, Qt::cyan,      Qt::black};

// Category names must differ; equal labels are told apart by invisible marks.
QStringList distinctLabels(const QStringList &labels)
{
    // Each label is checked against the names already made, so equal labels get more marks in
    // turn: "Jan", "Jan", "Jan" become "Jan", "Jan" with one mark and "Jan" with two. Order and
    // count are kept, so index p still names category p.
    QStringList result;
    for (const QString &label : labels) {
        QString name = label;
        while (result.contains(name))
            name += QChar(0x200B);
        result << name;
    }
    return result;
}

// Copies the settings that every axis kind shares; the range, title angle and line pen are left to
// the callers.
void applyAxis(QAbstractAxis *axis, const ChartAxis &a)
{
    axis->setVisible(a.visible);
    axis->setTitleText(a.title);
    axis->setTitleFont(a.titleFont);
    axis->setLabelsVisible(a.labels);
    axis->setLabelsFont(a.labelFont);
    axis->setGridLineVisible(a.grid);
}

// A value axis over the values of the shown series that use it (`right` side or not).
void applyValueAxis(QValueAxis *axis, const ChartAxis &a, const std::vector<ChartSeries> &series,
                    bool right)
{
    applyAxis(axis, a);
    // A fixed range is used only when it is switched on and neither empty nor reversed. With
    // automatic off but minimum and maximum both 0, the code falls through to the automatic range
    // below.
    if (!a.automatic && a.maximum > a.minimum) {
        axis->setRange(a.minimum, a.maximum);
        return;
    }
    // low and high are seeded from the first finite value, not from 0. Values 5 to 9 therefore
    // give a range of 5 to 9 before nice numbers, not 0 to 9.
    double low = 0;
    double high = 0;
    bool any = false;
    for (const ChartSeries &s : series) {
        // Inactive series, and series on the other side, do not widen this axis.
        if (!s.active || s.rightAxis != right)
            continue;
        for (double v : s.values) {
            if (!std::isfinite(v))
                continue; // an empty cell
            low = any ? qMin(low, v) : v;
            high = any ? qMax(high, v) : v;
            any = true;
        }
    }
    // No finite value, or all values equal, would leave an empty range, so it is widened by one
    // each way: all values 5 give 4 to 6, and no values give -1 to 1.
    if (!any || high <= low) {
        high = low + 1;
        low -= 1;
    }
    axis->setRange(low, high);
    // Rounds the range outward to readable tick steps, so the ends can lie beyond the data.
    axis->applyNiceNumbers();
}

} // namespace

// Compares the name, cut to 20 characters, exactly against a fixed table; a name not in the table
// gives an empty string.
QString SeriesTypeName(const QString &galleryName)
{
    static const std::pair<const char *, const char *> names[] = {{"Line", "กราฟเส้น"},
                                                                  {"Bar", "กราฟแท่ง"},
                                                                  {"Horiz. Bar", "กราฟแท่งแนวนอน"},
                                                                  {"Area", "กราฟพื้นที่"},
                                                                  {"Point", "กราฟจุด"},
                                                                  {"Pie", "กราฟวงกลม"},
                                                                  {"Fast Line", "กราฟเส้น"},
                                                                  {"Arrow", "กราฟลูกศร"},
                                                                  {"Bubble", "กราฟฟองสบู่"},
                                                                  {"Gantt", "กราฟช่วงเวลา"},
                                                                  {"Shape", "กราฟรูปภาพ"},
                                                                  {"Candle", "กราฟแท่งเทียน"},
                                                                  {"Volume", "กราฟปริมาณ"},
                                                                  {"Surface", "กราฟพื้นผิว"},
                                                                  {"Polar", "กราฟโพล่า"},
                                                                  {"Error Bar", "กราฟแท่ง ผิดพลาด"}};
    const QString name = galleryName.left(20);
    for (const auto &[gallery, thai] : names)
        if (name == QString::fromLatin1(gallery))
            return QString::fromUtf8(thai);
    return {};
}

// Rebuild draws "Bar", "Point" and "Area" each in its own way and draws any other type, "Line"
// among them, as a line.
QStringList SeriesTypes()
{
    return {QStringLiteral("Line"), QStringLiteral("Bar"), QStringLiteral("Area"),
            QStringLiteral("Point")};
}

TfmGraph::TfmGraph(const QString &iniPath, QWidget *parent) : QDialog(parent), m_iniPath(iniPath)
{
    setObjectName(QStringLiteral("fmGraph"));
    setWindowTitle(QStringLiteral("แสดงกราฟ"));
    setWindowState(Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    m_cb3DView = new QCheckBox(QStringLiteral("แ&สดงแบบ 3 มิติ"), this);
    m_cb3DView->setObjectName(QStringLiteral("cb3DView"));
    m_cb3DView->setChecked(true);
    m_bbEditGraph = new QPushButton(QStringLiteral("แ&ก้ไขกราฟ..."), this);
    m_bbEditGraph->setObjectName(QStringLiteral("bbEditGraph"));
    m_bbEditGraph->setProperty("Tag", 1);
    m_bbPrint = new QPushButton(QStringLiteral("&พิมพ์กราฟ"), this);
    m_bbPrint->setObjectName(QStringLiteral("bbPrint"));
    m_bbClose = new QPushButton(QStringLiteral("&ปิด"), this);
    m_bbClose->setObjectName(QStringLiteral("bbClose"));
    m_bbClose->setProperty("Tag", 999);
    buttons->addWidget(m_cb3DView);
    buttons->addStretch(1);
    buttons->addWidget(m_bbEditGraph);
    buttons->addWidget(m_bbPrint);
    buttons->addWidget(m_bbClose);
    layout->addLayout(buttons);
    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("WoGraph"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRubberBand(QChartView::RectangleRubberBand);
    layout->addWidget(m_view, 1);
    resize(1000, 700);

    // Fonts are loaded into the settings before the editor is made and before the first Rebuild,
    // so the first drawing already uses them.
    const GraphFonts fonts = ReadGraphFonts(m_iniPath);
    m_settings.titleFont = fonts.fonts[GraphFonts::Title];
    m_settings.legendFont = fonts.fonts[GraphFonts::Legend];
    m_settings.markFont = fonts.fonts[GraphFonts::Mark];
    // Axis a (0 bottom, 1 left, 2 right) takes its fonts from BAxis + a and BLabel + a, so the
    // three entries of each kind must follow one another in GraphFonts in that order.
    for (int a = 0; a < 3; ++a) {
        m_settings.axes[a].titleFont = fonts.fonts[size_t(GraphFonts::BAxis + a)];
        m_settings.axes[a].labelFont = fonts.fonts[size_t(GraphFonts::BLabel + a)];
    }
    m_editor = std::make_unique<TfmEditGraph>(this);

    connect(m_cb3DView, &QCheckBox::toggled, this, [this] { cb3DViewClick(); });
    connect(m_bbEditGraph, &QPushButton::clicked, this, [this] { bbEditGraphClick(); });
    connect(m_bbPrint, &QPushButton::clicked, this, [this] { bbPrintClick(); });
    // Closing only rejects the dialog; the fonts are saved by the destructor.
    connect(m_bbClose, &QPushButton::clicked, this, &QDialog::reject);
    // Draws the empty chart once, so the view has its axes and settings before any series arrive.
    Rebuild();
}

TfmGraph::~TfmGraph()
{
    // Gathers the fonts in the same index layout the constructor read them from. Nothing is
    // written when no layout file path was given, and the last argument passes whether any series
    // is left.
    GraphFonts fonts;
    fonts.fonts[GraphFonts::Title] = m_settings.titleFont;
    fonts.fonts[GraphFonts::Legend] = m_settings.legendFont;
    fonts.fonts[GraphFonts::Mark] = m_settings.markFont;
    for (int a = 0; a < 3; ++a) {
        fonts.fonts[size_t(GraphFonts::BAxis + a)] = m_settings.axes[a].titleFont;
        fonts.fonts[size_t(GraphFonts::BLabel + a)] = m_settings.axes[a].labelFont;
    }
    if (!m_iniPath.isEmpty())
        WriteGraphFonts(m_iniPath, fonts, !m_series.empty());
}

QChart *TfmGraph::Chart() const
{
    return m_view->chart();
}

void TfmGraph::showEvent(QShowEvent *event)
{
    // The edit button is enabled only while there is a series to edit; Rebuild and DeleteSeries
    // keep it in step after the window is shown.
    m_bbEditGraph->setEnabled(!m_series.empty());
    QDialog::showEvent(event);
}

void TfmGraph::AddPendingSeries(TGraphData &data)
{
    // Only series flagged notDrawn are taken, and each flag is cleared afterwards, so a second
    // call with the same data adds nothing twice. For every series taken, labels and values must
    // hold at least pointCount entries.
    for (int s = 0; s < data.seriesCount; ++s) {
        if (!data.notDrawn[size_t(s)])
            continue;
        ChartSeries series;
        series.name = data.names[size_t(s)];
        for (int p = 0; p < data.pointCount; ++p) {
            series.labels << data.labels[size_t(p)];
            series.values.push_back(data.values[size_t(s)][size_t(p)]);
        }
        // The colour goes by how many series the chart already has, wrapping after the 16 colours:
        // the 17th series is red like the first.
        series.color = AutoColors[m_series.size() % std::size(AutoColors)];
        m_series.push_back(series);
        data.notDrawn[size_t(s)] = false;
    }
    // The editor's series page is refreshed before the redraw so it lists the new series.
    m_editor->RefreshSeriesPage();
    Rebuild();
}

void TfmGraph::RemoveAllSeries()
{
    m_series.clear();
    m_editor->RefreshSeriesPage();
    Rebuild();
}

void TfmGraph::DeleteSeries(int index, TGraphData &data)
{
    // An index out of range does nothing, and the chart input is left untouched.
    if (index < 0 || index >= int(m_series.size()))
        return;
    m_series.erase(m_series.begin() + index);
    // The chart input counts its series from 1, so chart series 0 is its series 1.
    DeleteGraphSeries(index + 1, data);
    m_bbEditGraph->setEnabled(!m_series.empty());
    Rebuild();
}

void TfmGraph::Rebuild()
{
    // Removing all series deletes them, but removing an axis only detaches it, so each axis is
    // deleted here by hand before new ones are made.
    QChart *chart = m_view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    const ChartSettings &s = m_settings;
    chart->setTitle(s.showTitle ? s.title.join(QLatin1Char('\n')) : QString());
    chart->setTitleFont(s.titleFont);
    chart->legend()->setVisible(s.showLegend);
    chart->legend()->setAlignment(s.legendAlignment);
    chart->legend()->setFont(s.legendFont);
    chart->setPlotAreaBackgroundBrush(s.backWall);
    chart->setPlotAreaBackgroundVisible(true);

    // The bottom axis takes the longest label list, so a shorter series covers only its first
    // categories. Each point's x is its index, which lands on the category with the same index.
    QStringList categories;
    for (const ChartSeries &series : m_series)
        if (series.labels.size() > categories.size())
            categories = series.labels;
    auto *bottom = new QBarCategoryAxis;
    bottom->append(distinctLabels(categories));
    auto *left = new QValueAxis;
    auto *right = new QValueAxis;
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    // The right axis is kept only when an active series asks for it; otherwise it is deleted
    // unused. attach reaches it only for active right-side series, so it is never used after
    // deletion.
    bool rightUsed = false;
    for (const ChartSeries &series : m_series)
        rightUsed = rightUsed || (series.active && series.rightAxis);
    if (rightUsed)
        chart->addAxis(right, Qt::AlignRight);
    else
        delete right;

    // Every shown series shares the one category axis and takes the left or the right value axis.
    auto attach = [&](QAbstractSeries *series, bool onRight) {
        chart->addSeries(series);
        series->attachAxis(bottom);
        series->attachAxis(onRight ? right : left);
    };
    // Bars of one axis stand side by side in one group.
    QBarSeries *bars[2] = {nullptr, nullptr};
    // barMembers records, in set order, which series each bar set came from; the label and legend
    // choices use it once each group is complete.
    std::vector<const ChartSeries *> barMembers[2];
    for (const ChartSeries &series : m_series) {
        if (!series.active)
            continue;
        if (series.type == QStringLiteral("Bar")) {
            const int side = series.rightAxis ? 1 : 0;
            if (!bars[side])
                bars[side] = new QBarSeries;
            auto *set = new QBarSet(series.name);
            for (double v : series.values)
                set->append(std::isfinite(v) ? v : 0.0); // an empty cell stands no bar
            set->setColor(series.color);
            set->setLabelFont(s.markFont);
            bars[side]->append(set);
            barMembers[side].push_back(&series);
            continue;
        }
        // An empty cell is a gap, never a point at 0: lines and areas break there
        // into pieces, the first of which carries the legend.
        const bool scatter = series.type == QStringLiteral("Point");
        // Splits the point indexes at empty cells. Values 1, empty, 3, 4, empty give the pieces
        // {0}, {2, 3} and an empty last piece, which is dropped below. A point series never
        // splits; it only skips empty cells.
        std::vector<std::vector<int>> pieces(1);
        for (int p = 0; p < int(series.values.size()); ++p) {
            if (std::isfinite(series.values[size_t(p)]))
                pieces.back().push_back(p);
            else if (!scatter && !pieces.back().empty())
                pieces.emplace_back();
        }
        // The first piece is kept even when empty, so a series with no values at all still has its
        // legend entry.
        if (pieces.size() > 1 && pieces.back().empty())
            pieces.pop_back();
        for (size_t piece = 0; piece < pieces.size(); ++piece) {
            QXYSeries *points = nullptr;
            QAbstractSeries *shown = nullptr;
            if (scatter) {
                points = new QScatterSeries;
                shown = points;
            } else if (series.type == QStringLiteral("Area")) {
                points = new QLineSeries;
                // The area fills below this line series, which the appends further down fill with
                // points; colour, marks and mark font are set on both the area and the line.
                auto *area = new QAreaSeries(static_cast<QLineSeries *>(points));
                area->setColor(series.color);
                area->setPointLabelsVisible(series.marks);
                area->setPointLabelsFormat(QStringLiteral("@yPoint"));
                area->setPointLabelsFont(s.markFont);
                shown = area;
            } else {
                points = new QLineSeries;
                shown = points;
            }
            for (const int p : pieces[piece])
                points->append(p, series.values[size_t(p)]);
            points->setColor(series.color);
            points->setPointLabelsVisible(series.marks);
            points->setPointLabelsFormat(QStringLiteral("@yPoint"));
            points->setPointLabelsFont(s.markFont);
            points->setPointLabelsClipping(false);
            shown->setName(series.name);
            attach(shown, series.rightAxis);
            // Each piece is a chart series of its own with its own legend marker. Only the first
            // piece's marker is shown, and only when the series wants a legend entry.
            for (QLegendMarker *marker : chart->legend()->markers(shown))
                marker->setVisible(series.legend && piece == 0);
        }
    }
    for (int side = 0; side < 2; ++side) {
        if (!bars[side])
            continue;
        // A bar group has a single label switch, so its values are labelled only when every series
        // in it asks for marks.
        bool marks = true;
        for (const ChartSeries *member : barMembers[side])
            marks = marks && member->marks;
        bars[side]->setLabelsVisible(marks);
        attach(bars[side], side == 1);
        const QList<QLegendMarker *> markers = chart->legend()->markers(bars[side]);
        // A bar series has one legend marker per set, in the order the sets were appended, which
        // matches barMembers.
        for (int i = 0; i < markers.size() && i < int(barMembers[side].size()); ++i)
            markers[i]->setVisible(barMembers[side][size_t(i)]->legend);
    }
    applyAxis(bottom, s.axes[0]);
    // Month names and the like are short: shown whole, turned when many stand side by side.
    bottom->setTruncateLabels(false);
    // More than 8 categories turns the labels to -60 degrees so that whole labels fit.
    if (categories.size() > 8)
        bottom->setLabelsAngle(-60);
    applyValueAxis(left, s.axes[1], m_series, false);
    // The right axis scales only from the active series that use the right side.
    if (rightUsed)
        applyValueAxis(right, s.axes[2], m_series, true);
    // The walls of a flat chart: the axis lines take the left and bottom wall colours.
    left->setLinePen(QPen(s.leftWall, 2));
    bottom->setLinePen(QPen(s.bottomWall, 2));
    m_bbEditGraph->setEnabled(!m_series.empty());
}

void TfmGraph::cb3DViewClick()
{
    // Qt Charts has no 3D view: the setting is kept and the chart stays flat.
    m_settings.view3D = m_cb3DView->isChecked();
}

void TfmGraph::bbEditGraphClick()
{
    // Repeats the button's enabled state, so a direct call with no series does nothing either.
    if (m_series.empty())
        return;
    core::MainCommands::ExecModal(*m_editor);
}

void TfmGraph::bbPrintClick()
{
    WoUtils::SetScreenCursor(Qt::WaitCursor);
    // Restore puts the arrow cursor back whenever the method leaves, by return or by exception.
    struct Restore {
        ~Restore() { WoUtils::SetScreenCursor(Qt::ArrowCursor); }
    } restore;
    TPrintEngine engine;
    engine.Title = QStringLiteral("กราฟ");
    // Landscape is set after the shared printer setup so that the setup does not override it.
    engine.SetUp = [](QPrinter &printer) {
        uPrn::Printer().ConfigurePrinter(printer);
        printer.setPageOrientation(QPageLayout::Landscape);
    };
    // The render step holds a QPointer, so it draws nothing if the view has been deleted by the
    // time the engine renders.
    QPointer<QChartView> view = m_view;
    engine.Render = [view](QPrinter &printer) {
        if (!view)
            return;
        QPainter painter(&printer);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
        // Scales the whole view into the page's printable rectangle in device pixels, so the chart
        // fills the page whatever the window's size.
        view->render(&painter, QRectF(QPointF(0, 0), page.size()));
    };
    PrintEngineDocument(engine);
}

} // namespace reporting
