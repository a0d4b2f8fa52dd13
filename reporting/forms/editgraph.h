#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace core {
class TFltEdit;
}

// The chart editor of the chart window: series (name, colour, type, axis, value marks,
// legend), axes (titles, labels, scale, fonts) and the chart as a whole (title, legend,
// grid, colours, 3D depth). Every question goes through the report engine's Yes/No box.
// The controls are made in code: the three axis pages are one pattern built three times.
namespace reporting {

class TfmGraph;

// The choosers the editor opens: fonts, colours and series types. The desktop's dialogs in
// the program; tests put scripts in their place.
struct ChartChoosers {
    std::function<bool(QFont &font)> font;
    std::function<bool(QColor &color)> color;
    std::function<bool(QString &type)> type; // a gallery name (SeriesTypes)
};
class ScopedChartChoosers {
public:
    explicit ScopedChartChoosers(ChartChoosers choosers);
    ~ScopedChartChoosers();
    ScopedChartChoosers(const ScopedChartChoosers &) = delete;
    ScopedChartChoosers &operator=(const ScopedChartChoosers &) = delete;

private:
    ChartChoosers m_previous;
};

class TfmEditGraph : public QDialog {
    Q_OBJECT

public:
    explicit TfmEditGraph(TfmGraph *graph);
    ~TfmEditGraph() override;

    // The series page from the chart's series: the list, and the current one's details;
    // emptied (and every page disabled) when there are none.
    void RefreshSeriesPage();
    void ShowSeriesDetails();
    void ShowSelectionMarks();
    void LoadAxisPage();
    void LoadGeneralPage();

    // Handlers, named after the controls they serve.
    void lbSeriesSelectionChanged();
    void bbDeleteClick();
    void bbChangeColorClick();
    void bbChangeTypeClick();
    void cbShowThisSeriesClick();
    void cbMarkClick();
    void cbLegendClick();
    void rbUseAxisClick(int tag); // 1 left, 2 right
    void edSeriesNameExit();
    void cbShowAxisClick(int tag);               // 1 bottom, 2 left, 3 right
    void cbAxisNameClick(int tag);               // 1, 3, 5
    void cbAxisLabelsClick(int tag);             // 2, 4, 6
    void edAxisNameExit(int tag);                // 1, 2, 3
    void bbAxisFontClick(int tag);               // name fonts 1, 3, 5; label fonts 2, 4, 6
    void rgAxisPositionClick(int tag, int item); // tag 1 left, 2 right; item 0 lying, 1 upright
    void rbAxisScaleClick(int tag);              // automatic 1, 3, 5; manual 2, 4, 6
    void edAxisMinMaxExit(int tag);              // minimum 1, 3, 5; maximum 2, 4, 6
    void cbShowGraphTitleClick();
    void cbShowGraphLegendClick();
    void mmGraphTitleExit();
    void rgAlignmentClick(int tag, int item); // 1 title, 2 legend
    void cbShowGridClick(int tag);            // 3 horizontal, 4 vertical
    void bbGeneralFontClick(int tag);         // 1 title, 2 legend, 6 marks
    void bbWallColorClick(int tag);           // 3 back, 4 left, 5 bottom
    void cbShow3DClick();
    void se3DChange();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct AxisControls {
        QCheckBox *show = nullptr;
        QLineEdit *name = nullptr;
        QCheckBox *showName = nullptr;
        QPushButton *nameFont = nullptr;
        QButtonGroup *position = nullptr; // left and right only
        QCheckBox *showLabels = nullptr;
        QPushButton *labelFont = nullptr;
        QRadioButton *automatic = nullptr;
        QRadioButton *manual = nullptr;
        core::TFltEdit *minimum = nullptr;
        core::TFltEdit *maximum = nullptr;
        QString remembered;
        double rememberedMin = 0;
        double rememberedMax = 0;
    };

    QWidget *buildSeriesPage();
    QWidget *buildAxisPage();
    QWidget *buildAxisTab(int axis);
    QWidget *buildGeneralPage();
    int currentSeries() const;
    QList<int> selectedSeries() const;
    void rebuild();
    static void setSwatch(QFrame *swatch, const QColor &color);

    TfmGraph *m_graph;
    bool m_loading = false;
    bool m_activated = false;
    QString m_rememberedName;
    QStringList m_rememberedTitle;

    QPushButton *m_bbClose = nullptr;
    QTabWidget *m_pcDetail = nullptr;
    QListWidget *m_lbSeries = nullptr;
    QPushButton *m_bbDelete = nullptr;
    QFrame *m_pnSeries = nullptr;
    QLineEdit *m_edSeriesName = nullptr;
    QFrame *m_shapeColor = nullptr;
    QPushButton *m_bbChangeColor = nullptr;
    QCheckBox *m_cbShowThisSeries = nullptr;
    QCheckBox *m_cbMark = nullptr;
    QCheckBox *m_cbLegend = nullptr;
    QGroupBox *m_gbUseAxis = nullptr;
    QRadioButton *m_rbUseLeftAxis = nullptr;
    QRadioButton *m_rbUseRightAxis = nullptr;
    QLabel *m_imageClass = nullptr;
    QLabel *m_lbTypeName = nullptr;
    QPushButton *m_bbChangeType = nullptr;
    std::array<AxisControls, 3> m_axes;
    QCheckBox *m_cbShowGraphTitle = nullptr;
    QPlainTextEdit *m_mmGraphTitle = nullptr;
    QButtonGroup *m_rgGraphTitleAlignment = nullptr;
    QCheckBox *m_cbShowGraphLegend = nullptr;
    QButtonGroup *m_rgGraphLegendAlignment = nullptr;
    std::array<QFrame *, 3> m_wallSwatches{};
    QCheckBox *m_cbShowHorizontalGrid = nullptr;
    QCheckBox *m_cbShowVerticalGrid = nullptr;
    QCheckBox *m_cbShow3D = nullptr;
    QSpinBox *m_se3D = nullptr;
};

} // namespace reporting
