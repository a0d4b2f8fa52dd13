#pragma once

#include "reporting/dynarray.h"
#include "reporting/reportfonts.h"
#include "reporting/reportlayout.h"
#include "reporting/textpages.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>

#include <utility>
#include <vector>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QPrinter;
class QScrollBar;
class QStatusBar;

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

// The header rows of a view: three lists shown in the header band.
class THeader {
public:
    explicit THeader(TDispText *view) : m_view(view) {}
    const QStringList &LeftStrings() const { return m_left; }
    const QStringList &CenterStrings() const { return m_center; }
    const QStringList &RightStrings() const { return m_right; }
    void SetLeftStrings(const QStringList &lines);
    void SetCenterStrings(const QStringList &lines);
    void SetRightStrings(const QStringList &lines);
    int HeaderRows() const { return m_rows; }
    // 1 to 5, and only while the header band exists; other values are ignored.
    void SetHeaderRows(int rows);

private:
    friend class TDispText;
    TDispText *m_view;
    QStringList m_left, m_center, m_right;
    int m_rows = 1;
};

// The footer rows of a view.
class TFooter {
public:
    explicit TFooter(TDispText *view) : m_view(view) {}
    const QStringList &FooterStrings() const { return m_strings; }
    void SetFooterStrings(const QStringList &lines);
    int FooterRows() const { return m_rows; }
    void SetFooterRows(int rows);

private:
    friend class TDispText;
    TDispText *m_view;
    QStringList m_strings;
    int m_rows = 1;
};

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

class TDispText : public QFrame {
    Q_OBJECT

public:
    // `owner` is the form that holds the view: its keys go through the view first.
    explicit TDispText(QWidget *owner);
    ~TDispText() override;

    QString JobTitle() const { return m_jobTitle; }
    void SetJobTitle(const QString &title) { m_jobTitle = title; }
    THeader &Header() { return m_header; }
    TFooter &Footer() { return m_footer; }
    TRepBands RepBands() const { return m_bands; }
    void SetRepBands(TRepBands bands);
    QString RepFile() const { return m_repFile; }
    void SetRepFile(const QString &path) { m_repFile = path; }
    QString RepIni() const { return m_repIni; }
    void SetRepIni(const QString &path) { m_repIni = path; }
    int CharCount() const { return m_charCount; }
    TJxOrientation Orientation() const { return m_orientation; }
    bool Loaded() const { return m_loaded; }
    bool FullScreen() const { return m_fullScreen; }
    int PageCount() const { return m_body->PageCount(); }
    TDynArray &PageFlags() { return m_pageFlags; }
    TRepBody *Body() const { return m_body; }
    QMenu *PopupMenu() const { return m_menu; }
    QString StatusText() const;
    QFrame *HeaderBand() const { return m_headerBand; }
    QFrame *FooterBand() const { return m_footerBand; }
    QFrame *StatusBand() const { return m_statusBand; }

    bool LoadReport();
    void Clear();
    bool ReadLayout();
    void PreviewAll();
    void PrintAll();
    void PrintSome();
    bool LoadAndPrint();
    int CountPages() const;
    void ToggleFullScreen();
    void MenuClick(int tag);
    // The owner form's keys; true when the view acted on the key.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ShowPageCount();

    // The print job of the flagged pages and the engine that prints or previews it.
    TextReportJob PrintJob() const;
    TPrintEngine PrintEngine() const;
    // Renders and prints the flagged pages `copies` times. False when nothing printed.
    bool Print(int copies);
    // Opens the preview of the flagged pages; nullptr when nothing to preview.
    TfmPreview *Preview();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class THeader;
    friend class TFooter;
    friend class TRepBody;

    void createHeaderBand();
    void createFooterBand();
    void createStatusBand();
    void showHeader();
    void showFooter();
    void fitFullScreen();
    bool hasPages();

    QPointer<QWidget> m_owner;
    QString m_jobTitle;
    THeader m_header{this};
    TFooter m_footer{this};
    TRepBands m_bands = TRepBand::rbHeader | TRepBand::rbFooter | TRepBand::rbStatus;
    QString m_repFile;
    QString m_repIni;
    int m_charCount = 0;
    TJxOrientation m_orientation = TJxOrientation::jxPortrait;
    bool m_loaded = false;
    bool m_fullScreen = false;
    TDynArray m_pageFlags{1};

    QFrame *m_client = nullptr;
    QFrame *m_headerBand = nullptr;
    QLabel *m_headerLeft = nullptr;
    QLabel *m_headerCenter = nullptr;
    QLabel *m_headerRight = nullptr;
    QFrame *m_footerBand = nullptr;
    QLabel *m_footerMemo = nullptr;
    TRepBody *m_body = nullptr;
    QFrame *m_statusBand = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusLabel = nullptr;
    QMenu *m_menu = nullptr;
    std::vector<QAction *> m_items;

    // Full-screen mode's remembered state.
    Qt::WindowFlags m_savedFlags;
    QPointer<QWidget> m_savedParent;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_savedVisible;
    int m_savedIndex = -1;
};

} // namespace reporting
