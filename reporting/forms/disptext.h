#pragma once

#include "reporting/dynarray.h"
#include "reporting/forms/repview.h"
#include "reporting/reportfonts.h"
#include "reporting/reportlayout.h"
#include "reporting/textpages.h"

#include <QFrame>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QScrollBar;

// The text view of the report window: a report text file drawn as fixed-pitch rows between
// its header and footer bands, with printing and preview of all or chosen pages.
namespace reporting {

class TDispText;
class TfmPreview;
struct TPrintEngine;

// Everything a print run of a text report needs, owned by value so a preview can outlive
// the view that made it.
struct TextReportJob {
    QStringList lines;
    bool windows874 = false;
    TextPrintSetup setup;
    TDynArray flags;
    ReportFontSettings fonts;
};

// The print font and sheet measures of `device` for a job: font size by the report fonts,
// line height from size 1.
PrintMetrics MeasureTextPrint(QPaintDevice &device, const TextReportJob &job, QFont &font);
// Draws the job's sheets fromPage..toPage (0: all) on `device`, one device page each.
// Returns the sheets drawn.
int RenderTextReport(QPagedPaintDevice &device, const TextReportJob &job, int fromPage = 0,
                     int toPage = 0);

// The engine that prints or previews a job on paper of the workstation's printer turned
// to `orientation`; and the preview window of the job's flagged pages.
TPrintEngine ReportJobEngine(std::shared_ptr<const TextReportJob> job, TJxOrientation orientation,
                             const QString &title);
TfmPreview *PreviewReportJob(std::shared_ptr<const TextReportJob> job, TJxOrientation orientation,
                             const QString &title);

// The body: the display lines, painted row by row with two scroll bars.
class TRepBody : public QFrame {
    Q_OBJECT

public:
    explicit TRepBody(TDispText *view);

    bool LoadFile();
    void Clear();
    void UpdateLayout();
    void PaintBox(QPainter &painter, const QRect &clip);

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    const QStringList &Lines() const { return m_lines; }
    int PageCount() const { return m_pageCount; }
    bool Loaded() const { return m_loaded; }
    bool Windows874() const { return m_windows874; }
    const BodyLayout &Layout() const { return m_layout; }
    QScrollBar *VerticalBar() const { return m_vertical; }
    QScrollBar *HorizontalBar() const { return m_horizontal; }
    QWidget *Box() const { return m_box; }

    // The scroll keys; true when the key was one of them.
    bool ScrollKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBars();
    void DrawLine(QPainter &painter, const QString &line, int x, int y);
    void DrawPageEnd(QPainter &painter, int page, int x, int y);

    TDispText *m_view;
    QWidget *m_box = nullptr;
    QScrollBar *m_vertical = nullptr;
    QScrollBar *m_horizontal = nullptr;
    QStringList m_lines;
    QString m_fileName;
    int m_pageCount = 0;
    bool m_loaded = false;
    bool m_windows874 = false;
    BodyLayout m_layout;
};

class TDispText : public TRepView {
    Q_OBJECT

public:
    // `owner` is the form that holds the view: its keys go through the view first.
    explicit TDispText(QWidget *owner);
    ~TDispText() override;

    int CharCount() const { return m_charCount; }
    bool Loaded() const { return m_loaded; }
    int PageCount() const override { return m_body->PageCount(); }
    TRepBody *Body() const { return m_body; }

    bool LoadReport();
    void Clear();
    bool ReadLayout();
    bool LoadAndPrint();
    int CountPages() const;
    void MenuClick(int tag) override;
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void ShowPageCount();

    TextReportJob PrintJob() const override;

protected:
    bool ReportShown() const override;

private:
    friend class TRepBody;

    int m_charCount = 0;
    bool m_loaded = false;
    TRepBody *m_body = nullptr;
};

} // namespace reporting
