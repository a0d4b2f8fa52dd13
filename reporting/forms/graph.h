#pragma once

#include "reporting/graphdata.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QChart;
class QChartView;
class QPushButton;

// The chart window of the column view: the series picked from a column report drawn as
// a chart with its legend, printed in landscape, and changed in the chart editor. The
// chart is drawn flat: the 3D switch and depth are kept as settings, since Qt Charts
// draws no 3D view.
namespace reporting {

class TfmEditGraph;

// One series of the chart as the editor changes it.
struct ChartSeries {
    QString name;
    QStringList labels;
    std::vector<double> values;
    QColor color;
    QString type = QStringLiteral("Line"); // a gallery name, see SeriesTypeName
    bool active = true;
    bool marks = true;
    bool legend = true;
    bool rightAxis = false;
};

// One axis: 0 bottom, 1 left, 2 right.
struct ChartAxis {
    bool visible = true;
    QString title;
    QFont titleFont;
    bool labels = true;
    QFont labelFont;
    bool automatic = true;
    double minimum = 0;
    double maximum = 0;
    int titleAngle = 90; // left and right axes: 90 upright, 360 lying
    bool grid = true;
};

// The settings of the chart as a whole.
struct ChartSettings {
    bool showTitle = false;
    QStringList title;
    QFont titleFont;
    Qt::Alignment titleAlignment = Qt::AlignHCenter;
    bool showLegend = true;
    QFont legendFont;
    Qt::Alignment legendAlignment = Qt::AlignRight;
    QFont markFont;
    QColor backWall = Qt::white;
    QColor leftWall = QColor(0xC0, 0xC0, 0xC0);
    QColor bottomWall = Qt::white;
    bool view3D = true;
    int percent3D = 15;
    ChartAxis axes[3];
};

// The Thai name of a series type of the gallery, compared on its first 20 characters;
// empty for a name it does not know.
QString SeriesTypeName(const QString &galleryName);
// The types a series can be changed to here.
QStringList SeriesTypes();

class TfmGraph : public QDialog {
    Q_OBJECT

public:
    // Reads the chart fonts from the layout file `iniPath`; they are written back there
    // when the window goes.
    TfmGraph(const QString &iniPath, QWidget *parent = nullptr);
    ~TfmGraph() override;

    // Draws every series of `data` not drawn yet, in order, and clears their flags.
    void AddPendingSeries(TGraphData &data);
    // Removes every series from the chart and empties the editor's series page.
    void RemoveAllSeries();
    // Removes series `index` (from 0) from the chart and from the chart input.
    void DeleteSeries(int index, TGraphData &data = GraphData());

    std::vector<ChartSeries> &Series() { return m_series; }
    ChartSettings &Settings() { return m_settings; }
    QChart *Chart() const;
    QChartView *ChartView() const { return m_view; }
    TfmEditGraph *Editor() const { return m_editor.get(); }
    // Draws the chart again from the series and settings.
    void Rebuild();

    // The buttons' handlers.
    void cb3DViewClick();
    void bbEditGraphClick();
    void bbPrintClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_iniPath;
    std::vector<ChartSeries> m_series;
    ChartSettings m_settings;
    QCheckBox *m_cb3DView = nullptr;
    QPushButton *m_bbEditGraph = nullptr;
    QPushButton *m_bbPrint = nullptr;
    QPushButton *m_bbClose = nullptr;
    QChartView *m_view = nullptr;
    std::unique_ptr<TfmEditGraph> m_editor;
};

} // namespace reporting
