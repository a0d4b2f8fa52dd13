#pragma once

#include "reporting/colreport.h"
#include "reporting/forms/repview.h"
#include "reporting/reportindex.h"
#include "reporting/textpages.h"

#include <QColor>
#include <QPointer>

#include <memory>

// The column view of the report window: a column report in a grid, one report line a
// row, with its header and footer bands, red and blue cells, rule cells, page ends,
// frozen rows and columns, printing and preview of all or chosen pages, and the chart
// commands that pick cells for a chart.
namespace reporting {

class TRepGrid;
class TfmGraph;
class TfmPreview;
struct TPrintEngine;
struct TextReportJob;

class TDispCol : public TRepView {
    Q_OBJECT

public:
    // The menu's items by tag.
    enum Item {
        ItemFreeze = 0,
        ItemFullScreen = 2,
        ItemPrintAll = 4,
        ItemPrintSome = 5,
        ItemPreview = 6,
        ItemGraphLabels = 8,
        ItemGraphSeries = 9,
        ItemShowGraph = 11,
        ItemClearGraph = 13,
        ItemDone = 15
    };

    // `owner` is the form that holds the view: its keys go through the view first.
    explicit TDispCol(QWidget *owner);
    ~TDispCol() override;

    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool on);
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor &color);
    bool RepActive() const { return m_haveReport; }
    // True runs LoadReport, false Clear.
    void SetRepActive(bool on);
    int RepColCount() const;
    int RepRowCount() const;
    int GridWidth() const { return m_gridWidth; }
    void SetGridWidth(int width);
    bool HaveReport() const { return m_haveReport; }
    bool HaveSeries() const;
    bool PrintColor() const { return m_printColor; }
    void SetPrintColor(bool on) { m_printColor = on; }
    int PageCount() const override { return m_rows.PageCount(); }
    TRepGrid *Grid() const { return m_grid; }
    TColReportModel *Model() const { return m_model; }
    const std::vector<ColumnFormat> &Columns() const { return m_columns; }
    bool Frozen() const { return m_frozen; }
    TfmGraph *GraphWindow() const;

    bool LoadReport();
    void Clear();
    bool ReadLayout();
    bool LoadAndPrint();
    int CountPages() const;
    void ShowPageCount();
    void ToggleFreeze();

    // The chart commands.
    void SetGraphLabels();
    void AddGraphSeries();
    void ShowGraph();
    void ClearGraph();

    void MenuClick(int tag) override;
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    // The print job of the flagged pages.
    TextReportJob PrintJob() const override;

protected:
    bool ReportShown() const override;

private:
    bool loadRows();
    void applyColumns();
    void freeGraph();

    TRepGrid *m_grid = nullptr;
    TColReportModel *m_model = nullptr;
    ReportFileIndex m_file;
    ColumnGridRows m_rows;
    std::vector<ColumnFormat> m_columns;
    int m_totalWidth = 0;
    bool m_ctl3D = false;
    QColor m_fixedColor = Qt::yellow;
    int m_gridWidth = 0;
    bool m_haveReport = false;
    bool m_printColor = true;
    bool m_frozen = false;
    QPointer<TfmGraph> m_graph;
};

} // namespace reporting
