/*
 * Edits a chart held by a TfmGraph: the constructor builds three tabs (series, axes, general),
 * showEvent fills them from the graph's Series() and Settings(), and each control's handler writes
 * its value straight back into that data and calls rebuild() to redraw. While controls are being
 * filled from the data, m_loading is raised so their click and change signals do not write back.
 * Font, colour and series-type picks go through one process-wide ChartChoosers, which
 * ScopedChartChoosers can swap for the life of a scope. Typed entries (series name, axis names,
 * limits, title) commit only on leaving the field after a yes/no confirmation, and roll back to a
 * remembered value when refused.
 */
#include "reporting/forms/editgraph.h"

#include "core/forms/fltedit.h"
#include "reporting/forms/graph.h"
#include "reporting/forms/woutils.h"

#include <QButtonGroup>
#include <QChart>
#include <QGridLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QValueAxis>

namespace reporting {

namespace {

// The default choosers. Each one takes its value by reference, changes it only when the user
// accepts, and returns whether it did, so callers can skip rebuild() on cancel.
ChartChoosers desktopChoosers()
{
    ChartChoosers c;
    c.font = [](QFont &font) {
        bool ok = false;
        // On cancel `ok` stays false and `font` is left as it was.
        const QFont chosen = QFontDialog::getFont(&ok, font, nullptr, QStringLiteral("แบบอักษร"));
        if (ok)
            font = chosen;
        return ok;
    };
    c.color = [](QColor &color) {
        // getColor gives an invalid colour on cancel, so validity serves both as the guard and as
        // the result.
        const QColor chosen = QColorDialog::getColor(color, nullptr, QStringLiteral("เลือกสี"));
        if (chosen.isValid())
            color = chosen;
        return chosen.isValid();
    };
    // The list holds display names in SeriesTypes() order, so a chosen name's index maps straight
    // back to its type id.
    c.type = [](QString &type) {
        QStringList names;
        for (const QString &t : SeriesTypes())
            names << SeriesTypeName(t);
        bool ok = false;
        const QString chosen = QInputDialog::getItem(
            nullptr, QStringLiteral("เปลี่ยนชนิดของกราฟ"), QStringLiteral("ชนิดของกราฟ"), names,
            int(names.indexOf(SeriesTypeName(type))), false, &ok);
        // The non-editable list can only return one of its own names; callers still check that the
        // resulting type is in SeriesTypes().
        if (ok && names.contains(chosen))
            type = SeriesTypes().at(names.indexOf(chosen));
        return ok;
    };
    return c;
}

// A function-local static, built on first use; every handler and every ScopedChartChoosers reads
// and writes this one object.
ChartChoosers &choosers()
{
    static ChartChoosers current = desktopChoosers();
    return current;
}

// The picture of a series type: a small drawing in the series' colour.
QPixmap typePicture(const QString &type, const QColor &color)
{
    // A 32×24 white picture: Bar, Area and Point get their own drawings, and any other type string
    // falls through to a line.
    QPixmap picture(32, 24);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(color, 2));
    p.setBrush(color);
    if (type == QStringLiteral("Bar")) {
        p.drawRect(4, 12, 6, 10);
        p.drawRect(13, 6, 6, 16);
        p.drawRect(22, 9, 6, 13);
    } else if (type == QStringLiteral("Area")) {
        const QPoint points[] = {{2, 22}, {2, 14}, {12, 6}, {22, 12}, {30, 4}, {30, 22}};
        p.drawPolygon(points, 6);
    } else if (type == QStringLiteral("Point")) {
        for (const QPoint &at : {QPoint(6, 16), QPoint(14, 8), QPoint(22, 13), QPoint(28, 5)})
            p.drawEllipse(at, 2, 2);
    } else {
        p.drawPolyline(QPolygon({QPoint(2, 18), QPoint(12, 8), QPoint(22, 14), QPoint(30, 4)}));
    }
    return picture;
}

// Check-state of several series' flags: ticked when all, none when none, grey otherwise.
Qt::CheckState combined(int count, int ticked)
{
    // Example: 3 selected series with 2 marked gives PartiallyChecked; 3 of 3 gives Checked; 0
    // ticked gives Unchecked, even when count is 0.
    return ticked == 0 ? Qt::Unchecked : ticked == count ? Qt::Checked : Qt::PartiallyChecked;
}

// Indexed by the button id in the title alignment group (0, 1, 2), both when loading and when
// storing, so this order must match the order the buttons are added.
constexpr Qt::Alignment TitleAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
// Same role for the legend group's four buttons: top, bottom, left, right by id 0 to 3.
constexpr Qt::Alignment LegendAlignments[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignLeft,
                                              Qt::AlignRight};
// Index 0, 1, 2 is the bottom, left and right axis everywhere in this file (m_axes,
// Settings().axes). The letters build object names; the side texts go into tab captions and
// confirmation questions.
const char *const AxisLetters[] = {"B", "L", "R"};
const char *const AxisSides[] = {"ด้านล่าง", "ด้านซ้าย", "ด้านขวา"};

} // namespace

// The current choosers are copied out before being replaced, and the destructor moves them back,
// so nested scopes unwind in reverse order.
ScopedChartChoosers::ScopedChartChoosers(ChartChoosers replacement) : m_previous(choosers())
{
    choosers() = std::move(replacement);
}

ScopedChartChoosers::~ScopedChartChoosers()
{
    choosers() = std::move(m_previous);
}

// Tabs are added in the order series, axes, general, so index 0 is the series page that showEvent
// selects on first show. Close just rejects the dialog; the edits are already in the graph by
// then.
TfmEditGraph::TfmEditGraph(TfmGraph *graph) : QDialog(graph), m_graph(graph)
{
    setObjectName(QStringLiteral("fmEditGraph"));
    setWindowTitle(QStringLiteral("แก้ไขกราฟ"));
    auto *layout = new QVBoxLayout(this);
    m_pcDetail = new QTabWidget(this);
    m_pcDetail->setObjectName(QStringLiteral("pcDetail"));
    m_pcDetail->addTab(buildSeriesPage(), QStringLiteral("ชุดข้อมูล"));
    m_pcDetail->addTab(buildAxisPage(), QStringLiteral("แกนข้อมูล"));
    m_pcDetail->addTab(buildGeneralPage(), QStringLiteral("ทั่วไป"));
    layout->addWidget(m_pcDetail);
    m_bbClose = new QPushButton(QStringLiteral("&ปิด"), this);
    m_bbClose->setObjectName(QStringLiteral("bbClose"));
    m_bbClose->setProperty("Tag", 999);
    connect(m_bbClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_bbClose);
    layout->addLayout(buttons);
}

TfmEditGraph::~TfmEditGraph() = default;

// An invalid colour paints the swatch in the palette's Button colour instead, while the `color`
// property still holds the invalid value as given.
void TfmEditGraph::setSwatch(QFrame *swatch, const QColor &color)
{
    swatch->setAutoFillBackground(true);
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, color.isValid() ? color : pal.color(QPalette::Button));
    swatch->setPalette(pal);
    swatch->setProperty("color", color);
}

QWidget *TfmEditGraph::buildSeriesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSeries"));
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    m_lbSeries = new QListWidget(page);
    m_lbSeries->setObjectName(QStringLiteral("lbSeries"));
    // Extended selection allows several series at once. Delete, type, marks and legend act on
    // every selected row; name, colour, visibility and axis act only on the current row.
    m_lbSeries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_bbDelete = new QPushButton(QStringLiteral("&ลบชุดข้อมูล"), page);
    m_bbDelete->setObjectName(QStringLiteral("bbDelete"));
    m_bbDelete->setProperty("Tag", 3);
    left->addWidget(m_lbSeries, 1);
    left->addWidget(m_bbDelete);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    m_pnSeries = new QFrame(page);
    m_pnSeries->setObjectName(QStringLiteral("pnSeries"));
    auto *form = new QFormLayout(m_pnSeries);
    m_edSeriesName = new QLineEdit(m_pnSeries);
    m_edSeriesName->setObjectName(QStringLiteral("edSeriesName"));
    form->addRow(QStringLiteral("ชื่อชุดข้อมูล"), m_edSeriesName);
    auto *colorRow = new QHBoxLayout;
    m_shapeColor = new QFrame(m_pnSeries);
    m_shapeColor->setObjectName(QStringLiteral("shapeColor"));
    m_shapeColor->setFixedSize(40, 20);
    m_shapeColor->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_bbChangeColor = new QPushButton(QStringLiteral("สีชุดข้อมูล..."), m_pnSeries);
    m_bbChangeColor->setObjectName(QStringLiteral("bbChangeColor"));
    m_bbChangeColor->setProperty("Tag", 2);
    colorRow->addWidget(m_shapeColor);
    colorRow->addWidget(m_bbChangeColor);
    form->addRow(colorRow);
    m_cbShowThisSeries = new QCheckBox(QStringLiteral("แสดงในกราฟ"), m_pnSeries);
    m_cbShowThisSeries->setObjectName(QStringLiteral("cbShowThisSeries"));
    form->addRow(m_cbShowThisSeries);
    right->addWidget(m_pnSeries);

    auto *details = new QGroupBox(QStringLiteral("แสดงรายละเอียด"), page);
    auto *detailLayout = new QVBoxLayout(details);
    m_cbMark = new QCheckBox(QStringLiteral("จำนวนบนกราฟ"), details);
    m_cbMark->setObjectName(QStringLiteral("cbMark"));
    m_cbLegend = new QCheckBox(QStringLiteral("คำอธิบายชุดข้อมูล"), details);
    m_cbLegend->setObjectName(QStringLiteral("cbLegend"));
    detailLayout->addWidget(m_cbMark);
    detailLayout->addWidget(m_cbLegend);
    right->addWidget(details);

    m_gbUseAxis = new QGroupBox(QStringLiteral("ใช้แกนด้าน"), page);
    m_gbUseAxis->setObjectName(QStringLiteral("gbUseAxis"));
    auto *axisLayout = new QHBoxLayout(m_gbUseAxis);
    m_rbUseLeftAxis = new QRadioButton(QStringLiteral("ซ้าย"), m_gbUseAxis);
    m_rbUseLeftAxis->setObjectName(QStringLiteral("rbUseLeftAxis"));
    m_rbUseLeftAxis->setProperty("Tag", 1);
    m_rbUseRightAxis = new QRadioButton(QStringLiteral("ขวา"), m_gbUseAxis);
    m_rbUseRightAxis->setObjectName(QStringLiteral("rbUseRightAxis"));
    m_rbUseRightAxis->setProperty("Tag", 2);
    axisLayout->addWidget(m_rbUseLeftAxis);
    axisLayout->addWidget(m_rbUseRightAxis);
    right->addWidget(m_gbUseAxis);

    auto *typeRow = new QHBoxLayout;
    m_imageClass = new QLabel(page);
    m_imageClass->setObjectName(QStringLiteral("ImageClass"));
    m_lbTypeName = new QLabel(page);
    m_lbTypeName->setObjectName(QStringLiteral("lbTypeName"));
    m_bbChangeType = new QPushButton(QStringLiteral("เปลี่ยนชนิดของกราฟ..."), page);
    m_bbChangeType->setObjectName(QStringLiteral("bbChangeType"));
    m_bbChangeType->setProperty("Tag", 1);
    typeRow->addWidget(m_imageClass);
    typeRow->addWidget(m_lbTypeName, 1);
    typeRow->addWidget(m_bbChangeType);
    right->addLayout(typeRow);
    right->addStretch(1);
    layout->addLayout(right, 1);

    connect(m_lbSeries, &QListWidget::itemSelectionChanged, this,
            [this] { lbSeriesSelectionChanged(); });
    connect(m_bbDelete, &QPushButton::clicked, this, [this] { bbDeleteClick(); });
    connect(m_bbChangeColor, &QPushButton::clicked, this, [this] { bbChangeColorClick(); });
    connect(m_bbChangeType, &QPushButton::clicked, this, [this] { bbChangeTypeClick(); });
    connect(m_cbShowThisSeries, &QCheckBox::clicked, this, [this] { cbShowThisSeriesClick(); });
    connect(m_cbMark, &QCheckBox::clicked, this, [this] { cbMarkClick(); });
    connect(m_cbLegend, &QCheckBox::clicked, this, [this] { cbLegendClick(); });
    // Left is tag 1 and right is tag 2; rbUseAxisClick sets rightAxis only for tag 2.
    connect(m_rbUseLeftAxis, &QRadioButton::clicked, this, [this] { rbUseAxisClick(1); });
    connect(m_rbUseRightAxis, &QRadioButton::clicked, this, [this] { rbUseAxisClick(2); });
    // editingFinished fires on Return and on focus loss; edSeriesNameExit ignores the call when
    // the trimmed text has not changed.
    connect(m_edSeriesName, &QLineEdit::editingFinished, this, [this] { edSeriesNameExit(); });
    return page;
}

QWidget *TfmEditGraph::buildAxisPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabAxis"));
    auto *layout = new QVBoxLayout(page);
    auto *show = new QGroupBox(QStringLiteral("แสดงแกน"), page);
    auto *showLayout = new QHBoxLayout(show);
    const char *const showNames[] = {"ล่าง", "ซ้าย", "ขวา"};
    // Axis a's show box gets tag a+1 (1 bottom, 2 left, 3 right); cbShowAxisClick takes 1 back off
    // to index m_axes and Settings().axes.
    for (int a = 0; a < 3; ++a) {
        auto *box = new QCheckBox(QString::fromUtf8(showNames[a]), show);
        box->setObjectName(QStringLiteral("cbShow%1Axis").arg(QLatin1String(AxisLetters[a])));
        box->setProperty("Tag", a + 1);
        connect(box, &QCheckBox::clicked, this, [this, a] { cbShowAxisClick(a + 1); });
        showLayout->addWidget(box);
        m_axes[size_t(a)].show = box;
    }
    layout->addWidget(show);
    auto *tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("pcAxis"));
    for (int a = 0; a < 3; ++a)
        tabs->addTab(buildAxisTab(a), QStringLiteral("แกน") + QString::fromUtf8(AxisSides[a]));
    layout->addWidget(tabs, 1);
    return page;
}

// Tags for axis a are paired: 2a+1 for the name, the automatic scale and the minimum, and 2a+2 for
// the labels, the manual scale and the maximum. Handlers get the axis back as (tag-1)/2 and the
// member by parity. Example, right axis a=2: tags 5 and 6; (5-1)/2 = 2 and (6-1)/2 = 2 by integer
// division; 5 is odd, so it is the minimum, and 6 is even, so it is the maximum.
QWidget *TfmEditGraph::buildAxisTab(int a)
{
    const QString letter = QLatin1String(AxisLetters[a]);
    AxisControls &c = m_axes[size_t(a)];
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("Tab%1Axis").arg(letter));
    auto *layout = new QVBoxLayout(tab);
    auto *nameRow = new QHBoxLayout;
    c.name = new QLineEdit(tab);
    c.name->setObjectName(QStringLiteral("ed%1AxisName").arg(letter));
    c.name->setProperty("Tag", a + 1);
    c.nameFont = new QPushButton(QStringLiteral("แบบอักษร..."), tab);
    c.nameFont->setObjectName(QStringLiteral("bb%1AxisFont").arg(letter));
    c.nameFont->setProperty("Tag", 2 * a + 1);
    c.showName = new QCheckBox(QStringLiteral("แสดงชื่อแกน"), tab);
    c.showName->setObjectName(QStringLiteral("cb%1AxisName").arg(letter));
    c.showName->setProperty("Tag", 2 * a + 1);
    nameRow->addWidget(c.showName);
    nameRow->addWidget(c.name, 1);
    nameRow->addWidget(c.nameFont);
    layout->addLayout(nameRow);
    // Only the left and right axes get a title position group. For the bottom axis c.position is
    // never set here, and LoadAxisPage tests it before use.
    if (a > 0) {
        auto *position = new QGroupBox(QStringLiteral("ตำแหน่งการวาง"), tab);
        position->setObjectName(QStringLiteral("rg%1AxisPosition").arg(letter));
        auto *positionLayout = new QHBoxLayout(position);
        c.position = new QButtonGroup(position);
        const char *const items[] = {"แนวนอน", "แนวตั้ง"};
        for (int i = 0; i < 2; ++i) {
            auto *button = new QRadioButton(QString::fromUtf8(items[i]), position);
            // Button id 0 is stored as a title angle of 360 and id 1 as 90, by rgAxisPositionClick
            // and LoadAxisPage.
            c.position->addButton(button, i);
            positionLayout->addWidget(button);
        }
        connect(c.position, &QButtonGroup::idClicked, this,
                [this, a](int item) { rgAxisPositionClick(a, item); });
        layout->addWidget(position);
    }
    auto *labels = new QGroupBox(QStringLiteral("ตัวอักษรบนแกน"), tab);
    auto *labelLayout = new QVBoxLayout(labels);
    auto *labelRow = new QHBoxLayout;
    c.showLabels = new QCheckBox(QStringLiteral("แสดงตัวอักษรบนแกน"), labels);
    c.showLabels->setObjectName(QStringLiteral("cb%1AxisLabels").arg(letter));
    c.showLabels->setProperty("Tag", 2 * a + 2);
    c.labelFont = new QPushButton(QStringLiteral("แบบอักษร..."), labels);
    c.labelFont->setObjectName(QStringLiteral("bb%1LabelFont").arg(letter));
    c.labelFont->setProperty("Tag", 2 * a + 2);
    labelRow->addWidget(c.showLabels);
    labelRow->addWidget(c.labelFont);
    labelLayout->addLayout(labelRow);
    auto *scale = new QGroupBox(QStringLiteral("สัดส่วนแกน"), labels);
    auto *scaleLayout = new QGridLayout(scale);
    c.automatic = new QRadioButton(QStringLiteral("อัตโนมัติ"), scale);
    c.automatic->setObjectName(QStringLiteral("rb%1AxisAuto").arg(letter));
    c.automatic->setProperty("Tag", 2 * a + 1);
    c.manual = new QRadioButton(QStringLiteral("กำหนดเอง"), scale);
    c.manual->setObjectName(QStringLiteral("rb%1AxisManual").arg(letter));
    c.manual->setProperty("Tag", 2 * a + 2);
    // Limit edits take two decimals and a range of -10,000,000 to 10,000,000; the name picks Min
    // or Max for the object name.
    auto makeEdit = [&](const char *name, int tag) {
        auto *edit = new core::TFltEdit(scale);
        edit->setObjectName(QStringLiteral("ed%1Axis%2").arg(letter, QLatin1String(name)));
        edit->setProperty("Tag", tag);
        edit->setDecimal(2);
        edit->setMinValue(-10'000'000);
        edit->setMaxValue(10'000'000);
        return edit;
    };
    c.minimum = makeEdit("Min", 2 * a + 1);
    c.maximum = makeEdit("Max", 2 * a + 2);
    scaleLayout->addWidget(c.automatic, 0, 0);
    scaleLayout->addWidget(c.manual, 1, 0);
    scaleLayout->addWidget(new QLabel(QStringLiteral("ต่ำสุด"), scale), 0, 1);
    scaleLayout->addWidget(c.minimum, 0, 2);
    scaleLayout->addWidget(new QLabel(QStringLiteral("สูงสุด"), scale), 1, 1);
    scaleLayout->addWidget(c.maximum, 1, 2);
    labelLayout->addWidget(scale);
    layout->addWidget(labels);
    layout->addStretch(1);

    connect(c.showName, &QCheckBox::clicked, this, [this, a] { cbAxisNameClick(2 * a + 1); });
    connect(c.showLabels, &QCheckBox::clicked, this, [this, a] { cbAxisLabelsClick(2 * a + 2); });
    connect(c.name, &QLineEdit::editingFinished, this, [this, a] { edAxisNameExit(a + 1); });
    connect(c.nameFont, &QPushButton::clicked, this, [this, a] { bbAxisFontClick(2 * a + 1); });
    connect(c.labelFont, &QPushButton::clicked, this, [this, a] { bbAxisFontClick(2 * a + 2); });
    connect(c.automatic, &QRadioButton::clicked, this, [this, a] { rbAxisScaleClick(2 * a + 1); });
    connect(c.manual, &QRadioButton::clicked, this, [this, a] { rbAxisScaleClick(2 * a + 2); });
    connect(c.minimum, &QLineEdit::editingFinished, this,
            [this, a] { edAxisMinMaxExit(2 * a + 1); });
    connect(c.maximum, &QLineEdit::editingFinished, this,
            [this, a] { edAxisMinMaxExit(2 * a + 2); });
    return tab;
}

QWidget *TfmEditGraph::buildGeneralPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabGeneral"));
    // Grid layout: the title box spans rows 0–1 of column 0, legend (0,1), wall colours (1,1),
    // grid lines (2,0), 3D (2,1) and mark font (3,0).
    auto *layout = new QGridLayout(page);

    auto *title = new QGroupBox(QStringLiteral("ชื่อกราฟ"), page);
    auto *titleLayout = new QVBoxLayout(title);
    m_cbShowGraphTitle = new QCheckBox(QStringLiteral("แสดงชื่อกราฟ"), title);
    m_cbShowGraphTitle->setObjectName(QStringLiteral("cbShowGraphTitle"));
    m_cbShowGraphTitle->setProperty("Tag", 1);
    m_mmGraphTitle = new QPlainTextEdit(title);
    m_mmGraphTitle->setObjectName(QStringLiteral("mmGraphTitle"));
    // Tab moves focus rather than inserting a tab character into the title.
    m_mmGraphTitle->setTabChangesFocus(true);
    m_mmGraphTitle->setMaximumHeight(60);
    // QPlainTextEdit has no editingFinished, so eventFilter watches this editor and commits the
    // title on focus loss and on Enter.
    m_mmGraphTitle->installEventFilter(this);
    auto *titleFont = new QPushButton(QStringLiteral("แบบอักษร..."), title);
    titleFont->setObjectName(QStringLiteral("bbGraphTitleFont"));
    titleFont->setProperty("Tag", 1);
    auto *titleAlign = new QGroupBox(QStringLiteral("การวางตำแหน่ง"), title);
    titleAlign->setObjectName(QStringLiteral("rgGraphTitleAlignment"));
    auto *titleAlignLayout = new QHBoxLayout(titleAlign);
    m_rgGraphTitleAlignment = new QButtonGroup(titleAlign);
    const char *const titleItems[] = {"ซ้าย", "กลาง", "ขวา"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(titleItems[i]), titleAlign);
        m_rgGraphTitleAlignment->addButton(b, i);
        titleAlignLayout->addWidget(b);
    }
    titleLayout->addWidget(m_cbShowGraphTitle);
    titleLayout->addWidget(m_mmGraphTitle);
    titleLayout->addWidget(titleFont);
    titleLayout->addWidget(titleAlign);
    layout->addWidget(title, 0, 0, 2, 1);

    auto *legend = new QGroupBox(QStringLiteral("คำอธิบายกราฟ"), page);
    auto *legendLayout = new QVBoxLayout(legend);
    m_cbShowGraphLegend = new QCheckBox(QStringLiteral("แสดงคำอธิบาย"), legend);
    m_cbShowGraphLegend->setObjectName(QStringLiteral("cbShowGraphLegend"));
    m_cbShowGraphLegend->setProperty("Tag", 2);
    auto *legendFont = new QPushButton(QStringLiteral("แบบอักษร..."), legend);
    legendFont->setObjectName(QStringLiteral("bbGraphLegendFont"));
    legendFont->setProperty("Tag", 2);
    auto *legendAlign = new QGroupBox(QStringLiteral("การวางตำแหน่ง"), legend);
    legendAlign->setObjectName(QStringLiteral("rgGraphLegendAlignment"));
    auto *legendAlignLayout = new QHBoxLayout(legendAlign);
    m_rgGraphLegendAlignment = new QButtonGroup(legendAlign);
    const char *const legendItems[] = {"บน", "ล่าง", "ซ้าย", "ขวา"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(legendItems[i]), legendAlign);
        m_rgGraphLegendAlignment->addButton(b, i);
        legendAlignLayout->addWidget(b);
    }
    legendLayout->addWidget(m_cbShowGraphLegend);
    legendLayout->addWidget(legendFont);
    legendLayout->addWidget(legendAlign);
    layout->addWidget(legend, 0, 1);

    auto *colors = new QGroupBox(QStringLiteral("สีกราฟ"), page);
    auto *colorLayout = new QGridLayout(colors);
    const struct {
        const char *name;
        const char *caption;
    } walls[] = {{"bbGraphBackColor", "พื้นหลัง..."},
                 {"bbGraphLeftColor", "ขอบซ้าย..."},
                 {"bbGraphBottomColor", "ขอบล่าง..."}};
    // The wall buttons carry tags 3, 4 and 5 (back, left, bottom); bbWallColorClick subtracts 3 to
    // reach the matching swatch in m_wallSwatches.
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(walls[i].caption), colors);
        button->setObjectName(QString::fromLatin1(walls[i].name));
        button->setProperty("Tag", i + 3);
        auto *swatch = new QFrame(colors);
        swatch->setFixedSize(40, 20);
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_wallSwatches[size_t(i)] = swatch;
        colorLayout->addWidget(button, i, 0);
        colorLayout->addWidget(swatch, i, 1);
        connect(button, &QPushButton::clicked, this, [this, i] { bbWallColorClick(i + 3); });
    }
    layout->addWidget(colors, 1, 1);

    auto *grid = new QGroupBox(QStringLiteral("เส้นกริด"), page);
    auto *gridLayout = new QHBoxLayout(grid);
    m_cbShowHorizontalGrid = new QCheckBox(QStringLiteral("แนวนอน"), grid);
    m_cbShowHorizontalGrid->setObjectName(QStringLiteral("cbShowHorizontalGrid"));
    m_cbShowHorizontalGrid->setProperty("Tag", 3);
    m_cbShowVerticalGrid = new QCheckBox(QStringLiteral("แนวตั้ง"), grid);
    m_cbShowVerticalGrid->setObjectName(QStringLiteral("cbShowVerticalGrid"));
    m_cbShowVerticalGrid->setProperty("Tag", 4);
    gridLayout->addWidget(m_cbShowHorizontalGrid);
    gridLayout->addWidget(m_cbShowVerticalGrid);
    layout->addWidget(grid, 2, 0);

    auto *depth = new QGroupBox(QStringLiteral("กราฟสามมิติ"), page);
    auto *depthLayout = new QHBoxLayout(depth);
    m_cbShow3D = new QCheckBox(QStringLiteral("แสดง"), depth);
    m_cbShow3D->setObjectName(QStringLiteral("cbShow3D"));
    m_se3D = new QSpinBox(depth);
    m_se3D->setObjectName(QStringLiteral("se3D"));
    // Depth percentage from 1 to 100, enabled only while the 3D box is ticked.
    m_se3D->setRange(1, 100);
    m_se3D->setSuffix(QStringLiteral(" % สามมิติ"));
    depthLayout->addWidget(m_cbShow3D);
    depthLayout->addWidget(m_se3D);
    layout->addWidget(depth, 2, 1);

    auto *marks = new QGroupBox(QStringLiteral("จำนวนบนกราฟ"), page);
    auto *marksLayout = new QHBoxLayout(marks);
    auto *markFont = new QPushButton(QStringLiteral("แบบอักษร..."), marks);
    markFont->setObjectName(QStringLiteral("bbMarkFont"));
    markFont->setProperty("Tag", 6);
    marksLayout->addWidget(markFont);
    layout->addWidget(marks, 3, 0);

    connect(m_cbShowGraphTitle, &QCheckBox::clicked, this, [this] { cbShowGraphTitleClick(); });
    connect(m_cbShowGraphLegend, &QCheckBox::clicked, this, [this] { cbShowGraphLegendClick(); });
    connect(m_rgGraphTitleAlignment, &QButtonGroup::idClicked, this,
            [this](int item) { rgAlignmentClick(1, item); });
    connect(m_rgGraphLegendAlignment, &QButtonGroup::idClicked, this,
            [this](int item) { rgAlignmentClick(2, item); });
    connect(titleFont, &QPushButton::clicked, this, [this] { bbGeneralFontClick(1); });
    connect(legendFont, &QPushButton::clicked, this, [this] { bbGeneralFontClick(2); });
    connect(markFont, &QPushButton::clicked, this, [this] { bbGeneralFontClick(6); });
    connect(m_cbShowHorizontalGrid, &QCheckBox::clicked, this, [this] { cbShowGridClick(3); });
    connect(m_cbShowVerticalGrid, &QCheckBox::clicked, this, [this] { cbShowGridClick(4); });
    connect(m_cbShow3D, &QCheckBox::clicked, this, [this] { cbShow3DClick(); });
    // valueChanged also fires when showEvent calls setValue, so se3DChange returns early while
    // m_loading is set.
    connect(m_se3D, &QSpinBox::valueChanged, this, [this] { se3DChange(); });
    return page;
}

// Every handler that commits a change calls this after writing to the graph's settings or series,
// so the chart redraws from them.
void TfmEditGraph::rebuild()
{
    m_graph->Rebuild();
}

// -1 when the list has no current row; callers check the range before indexing Series().
int TfmEditGraph::currentSeries() const
{
    return m_lbSeries->currentRow();
}

// Rows are collected in ascending order. bbDeleteClick relies on sorting them itself before
// deleting.
QList<int> TfmEditGraph::selectedSeries() const
{
    QList<int> rows;
    for (int i = 0; i < m_lbSeries->count(); ++i)
        if (m_lbSeries->item(i)->isSelected())
            rows << i;
    return rows;
}

// Tabs are re-enabled first because RefreshSeriesPage disables them all when there are no series.
// The axis and general pages load only on the first show; later shows keep what those controls
// already hold, while the series list and the 3D controls reload on every show.
void TfmEditGraph::showEvent(QShowEvent *event)
{
    for (int i = 0; i < m_pcDetail->count(); ++i)
        m_pcDetail->widget(i)->setEnabled(true);
    if (!m_activated) {
        m_activated = true;
        m_pcDetail->setCurrentIndex(0);
        LoadAxisPage();
        LoadGeneralPage();
    }
    RefreshSeriesPage();
    m_loading = true;
    m_cbShow3D->setChecked(m_graph->Settings().view3D);
    m_se3D->setValue(m_graph->Settings().percent3D);
    m_se3D->setEnabled(m_cbShow3D->isChecked());
    m_loading = false;
    QDialog::showEvent(event);
}

// The row to keep is read before the list is cleared and is clamped to the new count. Example: 5
// series with row 4 current, and row 4 deleted: the list now has 4 series, and the current row
// becomes qBound(0, 4, 3) = 3.
void TfmEditGraph::RefreshSeriesPage()
{
    const std::vector<ChartSeries> &series = m_graph->Series();
    const int current = qBound(0, m_lbSeries->currentRow(), int(series.size()) - 1);
    // clear() and addItem() emit selection changes; m_loading makes lbSeriesSelectionChanged
    // ignore them.
    m_loading = true;
    m_lbSeries->clear();
    for (const ChartSeries &s : series)
        m_lbSeries->addItem(s.name);
    m_loading = false;
    // With no series, the details are blanked and every tab is disabled, axes and general
    // included, until the next showEvent enables them again.
    if (series.empty()) {
        m_edSeriesName->clear();
        m_lbTypeName->clear();
        setSwatch(m_shapeColor, QColor());
        m_imageClass->clear();
        m_cbMark->setChecked(false);
        m_cbLegend->setChecked(false);
        for (int i = 0; i < m_pcDetail->count(); ++i)
            m_pcDetail->widget(i)->setEnabled(false);
        return;
    }
    // ClearAndSelect leaves exactly one row selected, so the single-series panels apply.
    m_lbSeries->setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
    ShowSeriesDetails();
}

// Fills the panels from the current series only. Tristate is turned off so the two boxes show
// plain flags after a multi-selection, and the name is remembered for edSeriesNameExit to compare
// against.
void TfmEditGraph::ShowSeriesDetails()
{
    const int index = currentSeries();
    if (index < 0 || index >= int(m_graph->Series().size()))
        return;
    const ChartSeries &s = m_graph->Series()[size_t(index)];
    m_loading = true;
    m_imageClass->setPixmap(typePicture(s.type, s.color));
    m_lbTypeName->setText(SeriesTypeName(s.type));
    m_cbShowThisSeries->setChecked(s.active);
    m_cbMark->setTristate(false);
    m_cbLegend->setTristate(false);
    m_cbMark->setChecked(s.marks);
    m_cbLegend->setChecked(s.legend);
    m_edSeriesName->setText(s.name);
    m_rememberedName = s.name;
    setSwatch(m_shapeColor, s.color);
    (s.rightAxis ? m_rbUseRightAxis : m_rbUseLeftAxis)->setChecked(true);
    m_loading = false;
}

// For a multi-selection, the marks and legend boxes show the combined state of all selected rows,
// grey when the rows disagree.
void TfmEditGraph::ShowSelectionMarks()
{
    const QList<int> rows = selectedSeries();
    int marks = 0;
    int legends = 0;
    for (int row : rows) {
        marks += m_graph->Series()[size_t(row)].marks ? 1 : 0;
        legends += m_graph->Series()[size_t(row)].legend ? 1 : 0;
    }
    m_loading = true;
    m_cbMark->setTristate(true);
    m_cbLegend->setTristate(true);
    m_cbMark->setCheckState(combined(int(rows.size()), marks));
    m_cbLegend->setCheckState(combined(int(rows.size()), legends));
    m_loading = false;
}

// With one row or none selected, the single-series panels are enabled and filled. With several,
// those panels are disabled because they act only on the current row, and only the marks and
// legend boxes show the combined state.
void TfmEditGraph::lbSeriesSelectionChanged()
{
    if (m_loading)
        return;
    const bool one = selectedSeries().size() <= 1;
    m_pnSeries->setEnabled(one);
    m_gbUseAxis->setEnabled(one);
    if (one)
        ShowSeriesDetails();
    else
        ShowSelectionMarks();
}

void TfmEditGraph::bbDeleteClick()
{
    QList<int> rows = selectedSeries();
    if (rows.isEmpty())
        return;
    // With one row selected, the question names that series; with several, it asks about all the
    // selected ones.
    const QString question = rows.size() > 1
                                 ? QStringLiteral("ต้องการลบชุดข้อมูล\r\nที่เลือกไว้ทั้งหมด")
                                 : QStringLiteral("ต้องการลบชุดข้อมูล\r\n\"%1\"")
                                       .arg(m_graph->Series()[size_t(rows.first())].name);
    if (WoUtils::ConfirmYesNo(question) != core::Answer::Yes)
        return;
    // Deleting from the highest row down keeps the lower indexes still to be deleted valid.
    // Example: rows {1, 3} delete 3, then 1; in ascending order, deleting 1 would shift the old
    // row 3 to 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        m_graph->DeleteSeries(row);
    RefreshSeriesPage();
}

void TfmEditGraph::bbChangeColorClick()
{
    const int index = currentSeries();
    if (index < 0 || index >= int(m_graph->Series().size()))
        return;
    QColor color = m_graph->Series()[size_t(index)].color;
    // A chooser that is not set counts as a cancel; the series colour is written only when the
    // chooser returns true.
    if (!choosers().color || !choosers().color(color))
        return;
    m_graph->Series()[size_t(index)].color = color;
    setSwatch(m_shapeColor, color);
    rebuild();
    ShowSeriesDetails();
}

void TfmEditGraph::bbChangeTypeClick()
{
    const QList<int> rows = selectedSeries();
    if (rows.isEmpty())
        return;
    // The chooser starts from the first selected series' type, and the result is applied to every
    // selected row.
    QString type = m_graph->Series()[size_t(rows.first())].type;
    if (!choosers().type || !choosers().type(type) || !SeriesTypes().contains(type))
        return;
    for (int row : rows)
        m_graph->Series()[size_t(row)].type = type;
    rebuild();
    ShowSeriesDetails();
}

void TfmEditGraph::cbShowThisSeriesClick()
{
    const int index = currentSeries();
    if (m_loading || index < 0 || index >= int(m_graph->Series().size()))
        return;
    m_graph->Series()[size_t(index)].active = m_cbShowThisSeries->isChecked();
    rebuild();
}

// Writes the box's state to every selected row, not just the current one.
void TfmEditGraph::cbMarkClick()
{
    if (m_loading || m_graph->Series().empty())
        return;
    // A click on a grey box leaves the grey state.
    if (m_cbMark->checkState() == Qt::PartiallyChecked)
        m_cbMark->setCheckState(Qt::Checked);
    // Back to two states, so the next click toggles plainly between on and off.
    m_cbMark->setTristate(false);
    for (int row : selectedSeries())
        m_graph->Series()[size_t(row)].marks = m_cbMark->isChecked();
    rebuild();
}

void TfmEditGraph::cbLegendClick()
{
    if (m_loading || m_graph->Series().empty())
        return;
    if (m_cbLegend->checkState() == Qt::PartiallyChecked)
        m_cbLegend->setCheckState(Qt::Checked);
    m_cbLegend->setTristate(false);
    for (int row : selectedSeries())
        m_graph->Series()[size_t(row)].legend = m_cbLegend->isChecked();
    rebuild();
}

void TfmEditGraph::rbUseAxisClick(int tag)
{
    const int index = currentSeries();
    if (m_loading || index < 0 || index >= int(m_graph->Series().size()))
        return;
    m_graph->Series()[size_t(index)].rightAxis = tag == 2;
    rebuild();
}

// Compares trimmed text with the remembered name, so added spaces alone never prompt. A refusal
// restores the remembered name and reselects it for retyping.
void TfmEditGraph::edSeriesNameExit()
{
    const int index = currentSeries();
    if (m_loading || index < 0 || index >= int(m_graph->Series().size()))
        return;
    const QString typed = m_edSeriesName->text().trimmed();
    if (typed == m_rememberedName.trimmed())
        return;
    if (WoUtils::ConfirmYesNo(QStringLiteral("ต้องการเปลี่ยนชื่อชุดข้อมูล ?")) == core::Answer::Yes) {
        m_graph->Series()[size_t(index)].name = typed;
        // The list item is renamed in place, with no full refresh, so the current selection stays.
        m_lbSeries->item(index)->setText(typed);
        m_rememberedName = typed;
        m_edSeriesName->setText(typed);
        rebuild();
    } else {
        m_edSeriesName->setText(m_rememberedName);
        m_edSeriesName->setFocus();
        m_edSeriesName->selectAll();
    }
}

// An empty axis title means the name is hidden. The edit then keeps its old text but is disabled
// and unticked, so ticking it again shows the last name. In automatic scale mode the limit edits
// show 0 rather than the stored limits.
void TfmEditGraph::LoadAxisPage()
{
    m_loading = true;
    ChartSettings &s = m_graph->Settings();
    for (int a = 0; a < 3; ++a) {
        AxisControls &c = m_axes[size_t(a)];
        ChartAxis &axis = s.axes[a];
        if (!axis.title.isEmpty())
            c.name->setText(axis.title);
        c.show->setChecked(axis.visible);
        c.showLabels->setChecked(axis.labels);
        c.showName->setChecked(!axis.title.isEmpty());
        c.name->setEnabled(c.showName->isChecked());
        c.automatic->setChecked(axis.automatic);
        c.manual->setChecked(!axis.automatic);
        c.minimum->setEnabled(!axis.automatic);
        c.maximum->setEnabled(!axis.automatic);
        c.minimum->setValue(axis.automatic ? 0 : axis.minimum);
        c.maximum->setValue(axis.automatic ? 0 : axis.maximum);
        c.remembered = c.name->text();
        if (c.position) {
            // Any title angle other than 90 or 360 is written back into the settings as 90, not
            // just shown as vertical.
            if (axis.titleAngle != 90 && axis.titleAngle != 360)
                axis.titleAngle = 90;
            c.position->button(axis.titleAngle == 360 ? 0 : 1)->setChecked(true);
        }
    }
    m_loading = false;
}

void TfmEditGraph::cbShowAxisClick(int tag)
{
    if (m_loading)
        return;
    const int a = tag - 1;
    m_graph->Settings().axes[a].visible = m_axes[size_t(a)].show->isChecked();
    rebuild();
}

// Unticking stores an empty title, which LoadAxisPage reads as hidden; ticking copies the edit's
// current text in with no confirmation.
void TfmEditGraph::cbAxisNameClick(int tag)
{
    if (m_loading)
        return;
    const int a = (tag - 1) / 2;
    AxisControls &c = m_axes[size_t(a)];
    c.name->setEnabled(c.showName->isChecked());
    m_graph->Settings().axes[a].title = c.showName->isChecked() ? c.name->text() : QString();
    rebuild();
}

void TfmEditGraph::cbAxisLabelsClick(int tag)
{
    if (m_loading)
        return;
    // Label tags are even (2a+2), so (tag-2)/2 gives the axis; for example, 4 gives the left axis,
    // 1.
    const int a = (tag - 2) / 2;
    m_graph->Settings().axes[a].labels = m_axes[size_t(a)].showLabels->isChecked();
    rebuild();
}

// Acts only when the name is shown and the text differs exactly from the one remembered at load or
// at the last commit.
void TfmEditGraph::edAxisNameExit(int tag)
{
    const int a = tag - 1;
    AxisControls &c = m_axes[size_t(a)];
    if (m_loading || !c.showName->isChecked() || c.name->text() == c.remembered)
        return;
    const QString question =
        QStringLiteral("ต้องการเปลี่ยนชื่อแกน") + QString::fromUtf8(AxisSides[a]) + QStringLiteral(" ?");
    if (WoUtils::ConfirmYesNo(question) == core::Answer::Yes) {
        m_graph->Settings().axes[a].title = c.name->text();
        c.remembered = c.name->text();
        rebuild();
    } else {
        c.name->setText(c.remembered);
        c.name->setFocus();
        c.name->selectAll();
    }
}

// An odd tag picks the axis title font and an even tag the label font. The dialog edits a copy, so
// a cancel leaves the settings as they were.
void TfmEditGraph::bbAxisFontClick(int tag)
{
    const int a = (tag - 1) / 2;
    ChartAxis &axis = m_graph->Settings().axes[a];
    QFont &font = tag % 2 == 1 ? axis.titleFont : axis.labelFont;
    QFont chosen = font;
    if (!choosers().font || !choosers().font(chosen))
        return;
    font = chosen;
    rebuild();
}

// Only the stored angle changes; there is no rebuild because, as noted below, the drawing does not
// depend on it.
void TfmEditGraph::rgAxisPositionClick(int axis, int item)
{
    if (m_loading)
        return;
    // Qt Charts draws vertical axis titles upright in any case; the angle is kept.
    m_graph->Settings().axes[axis].titleAngle = item == 0 ? 360 : 90;
}

// Switching to manual seeds both limits from the range the chart draws now, so the scale does not
// jump and no rebuild is needed. Switching to automatic zeroes the edits and rebuilds.
void TfmEditGraph::rbAxisScaleClick(int tag)
{
    if (m_loading)
        return;
    const int a = (tag - 1) / 2;
    AxisControls &c = m_axes[size_t(a)];
    ChartAxis &axis = m_graph->Settings().axes[a];
    const bool manual = tag % 2 == 0;
    axis.automatic = !manual;
    c.minimum->setEnabled(manual);
    c.maximum->setEnabled(manual);
    if (manual) {
        // The axis's range as drawn now.
        double low = axis.minimum;
        double high = axis.maximum;
        const Qt::Alignment side = a == 0   ? Qt::AlignBottom
                                   : a == 1 ? Qt::AlignLeft
                                            : Qt::AlignRight;
        // Every value axis on the chart's side is checked, and the last one found wins. If none
        // matches, the stored limits stay. Example: a left axis drawn 0..120 puts 0 and 120 into
        // the settings, the edits and the remembered values, so leaving the edits untouched asks
        // nothing.
        for (QAbstractAxis *shown : m_graph->Chart()->axes())
            if (auto *value = qobject_cast<QValueAxis *>(shown);
                value && shown->alignment() == side) {
                low = value->min();
                high = value->max();
            }
        axis.minimum = low;
        axis.maximum = high;
        c.minimum->setValue(low);
        c.maximum->setValue(high);
        c.rememberedMin = low;
        c.rememberedMax = high;
        c.minimum->setFocus();
    } else {
        c.minimum->setValue(0);
        c.maximum->setValue(0);
        rebuild();
    }
}

// Ignored in automatic mode. An exact match with the remembered value does nothing; otherwise the
// pair is checked with the edited field first in its own role, the minimum or the maximum.
void TfmEditGraph::edAxisMinMaxExit(int tag)
{
    const int a = (tag - 1) / 2;
    AxisControls &c = m_axes[size_t(a)];
    ChartAxis &axis = m_graph->Settings().axes[a];
    if (m_loading || axis.automatic)
        return;
    const bool isMin = tag % 2 == 1;
    core::TFltEdit *edit = isMin ? c.minimum : c.maximum;
    double &remembered = isMin ? c.rememberedMin : c.rememberedMax;
    const double typed = edit->text().toDouble();
    if (typed == remembered)
        return;
    const bool valid =
        isMin ? WoUtils::CheckMinMaxEdits(c.minimum, c.maximum, WoUtils::EditKind::Real,
                                          WoUtils::MinMaxMode::FirstIsMinimum)
              : WoUtils::CheckMinMaxEdits(c.maximum, c.minimum, WoUtils::EditKind::Real,
                                          WoUtils::MinMaxMode::FirstIsMaximum);
    // An invalid pair silently puts back the stored limit and remembers it, with no question
    // asked.
    if (!valid) {
        edit->setValue(isMin ? axis.minimum : axis.maximum);
        remembered = isMin ? axis.minimum : axis.maximum;
        return;
    }
    const QString question = QStringLiteral("ต้องการเปลี่ยนค่า ") +
                             (isMin ? QStringLiteral("ต่ำสุด") : QStringLiteral("สูงสุด")) +
                             QStringLiteral(" ในแกน") + QString::fromUtf8(AxisSides[a]) +
                             QStringLiteral(" ?");
    if (WoUtils::ConfirmYesNo(question) == core::Answer::Yes) {
        (isMin ? axis.minimum : axis.maximum) = typed;
        remembered = typed;
        rebuild();
    } else {
        edit->setValue(remembered);
        edit->setFocus();
        edit->selectAll();
    }
}

// An alignment that matches no table entry leaves its button group with nothing checked. The
// swatches take the wall colours as stored, invalid colours included.
void TfmEditGraph::LoadGeneralPage()
{
    m_loading = true;
    const ChartSettings &s = m_graph->Settings();
    m_mmGraphTitle->setPlainText(s.title.join(QLatin1Char('\n')));
    m_rememberedTitle = s.title;
    m_cbShowGraphTitle->setChecked(s.showTitle);
    m_cbShowGraphLegend->setChecked(s.showLegend);
    for (int i = 0; i < 3; ++i)
        if (s.titleAlignment == TitleAlignments[i])
            m_rgGraphTitleAlignment->button(i)->setChecked(true);
    for (int i = 0; i < 4; ++i)
        if (s.legendAlignment == LegendAlignments[i])
            m_rgGraphLegendAlignment->button(i)->setChecked(true);
    // One horizontal box stands for both the left and right axes' grids, and is ticked when either
    // one has its grid on.
    m_cbShowHorizontalGrid->setChecked(s.axes[1].grid || s.axes[2].grid);
    m_cbShowVerticalGrid->setChecked(s.axes[0].grid);
    setSwatch(m_wallSwatches[0], s.backWall);
    setSwatch(m_wallSwatches[1], s.leftWall);
    setSwatch(m_wallSwatches[2], s.bottomWall);
    m_loading = false;
}

void TfmEditGraph::cbShowGraphTitleClick()
{
    if (m_loading)
        return;
    ChartSettings &s = m_graph->Settings();
    s.showTitle = m_cbShowGraphTitle->isChecked();
    // The title lines are taken from the editor only when turning the title on; turning it off
    // keeps the stored lines as they are.
    if (s.showTitle)
        s.title = m_mmGraphTitle->toPlainText().split(QLatin1Char('\n'));
    rebuild();
}

void TfmEditGraph::cbShowGraphLegendClick()
{
    if (m_loading)
        return;
    m_graph->Settings().showLegend = m_cbShowGraphLegend->isChecked();
    rebuild();
}

// Commits only while the title is shown and its lines differ from the remembered ones. A refusal
// restores the remembered text and keeps focus in the editor.
void TfmEditGraph::mmGraphTitleExit()
{
    ChartSettings &s = m_graph->Settings();
    const QStringList lines = m_mmGraphTitle->toPlainText().split(QLatin1Char('\n'));
    if (m_loading || !s.showTitle || lines == m_rememberedTitle)
        return;
    if (WoUtils::ConfirmYesNo(QStringLiteral("ต้องการเปลี่ยนชื่อกราฟ ?")) == core::Answer::Yes) {
        s.title = lines;
        m_rememberedTitle = lines;
        rebuild();
    } else {
        m_mmGraphTitle->setPlainText(m_rememberedTitle.join(QLatin1Char('\n')));
        m_mmGraphTitle->setFocus();
    }
}

void TfmEditGraph::rgAlignmentClick(int tag, int item)
{
    if (m_loading)
        return;
    ChartSettings &s = m_graph->Settings();
    // Tag 1 is the title group and tag 2 the legend group; an out-of-range id changes nothing but
    // still rebuilds.
    if (tag == 1 && item >= 0 && item < 3)
        s.titleAlignment = TitleAlignments[item];
    else if (tag == 2 && item >= 0 && item < 4)
        s.legendAlignment = LegendAlignments[item];
    rebuild();
}

void TfmEditGraph::cbShowGridClick(int tag)
{
    if (m_loading)
        return;
    ChartSettings &s = m_graph->Settings();
    // Tag 3 (horizontal) sets the left and right axes' grids together; any other tag sets the
    // bottom axis grid.
    if (tag == 3)
        s.axes[1].grid = s.axes[2].grid = m_cbShowHorizontalGrid->isChecked();
    else
        s.axes[0].grid = m_cbShowVerticalGrid->isChecked();
    rebuild();
}

void TfmEditGraph::bbGeneralFontClick(int tag)
{
    ChartSettings &s = m_graph->Settings();
    // Tag 1 is the title font, tag 2 the legend font, and any other tag (6 from the marks box) the
    // mark font.
    QFont &font = tag == 1 ? s.titleFont : tag == 2 ? s.legendFont : s.markFont;
    QFont chosen = font;
    if (!choosers().font || !choosers().font(chosen))
        return;
    font = chosen;
    rebuild();
}

void TfmEditGraph::bbWallColorClick(int tag)
{
    ChartSettings &s = m_graph->Settings();
    // Tag 3 is the back wall, 4 the left wall, and any other tag the bottom wall; tag-3 picks the
    // swatch in the same order.
    QColor &color = tag == 3 ? s.backWall : tag == 4 ? s.leftWall : s.bottomWall;
    QColor chosen = color;
    if (!choosers().color || !choosers().color(chosen))
        return;
    color = chosen;
    setSwatch(m_wallSwatches[size_t(tag - 3)], chosen);
    rebuild();
}

void TfmEditGraph::cbShow3DClick()
{
    if (m_loading)
        return;
    // The chart window's switch follows; the chart itself stays flat (see TfmGraph).
    m_graph->Settings().view3D = m_cbShow3D->isChecked();
    // The box is looked up by object name among the graph's children; if none is found, only the
    // settings change.
    if (auto *box = m_graph->findChild<QCheckBox *>(QStringLiteral("cb3DView")))
        box->setChecked(m_cbShow3D->isChecked());
    m_se3D->setEnabled(m_cbShow3D->isChecked());
}

void TfmEditGraph::se3DChange()
{
    if (m_loading)
        return;
    // Only the stored percentage changes; there is no rebuild here.
    m_graph->Settings().percent3D = m_se3D->value();
}

bool TfmEditGraph::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mmGraphTitle) {
        // Focus loss commits without consuming the event, so the editor still loses focus
        // normally.
        if (event->type() == QEvent::FocusOut)
            mmGraphTitleExit();
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Enter (without Ctrl) ends the entry instead of breaking the line.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & Qt::ControlModifier)) {
                mmGraphTitleExit();
                // Consumed, so no line break is inserted; Ctrl+Enter falls through to the editor
                // and adds a line.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace reporting
