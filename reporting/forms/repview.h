#pragma once

#include "reporting/dynarray.h"
#include "reporting/reportlayout.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>

#include <utility>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;

// What the two report views share: the header band above the body, the footer band below
// it, the status band with the page count, the page flags, the pop-up menu, the owner
// form's keys and full-screen mode.
namespace reporting {

class TRepView;
class TfmPreview;
struct TPrintEngine;
struct TextReportJob;

// The header rows of a view: three lists shown in the header band.
class THeader {
public:
    explicit THeader(TRepView *view) : m_view(view) {}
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
    friend class TRepView;
    TRepView *m_view;
    QStringList m_left, m_center, m_right;
    int m_rows = 1;
};

// The footer rows of a view.
class TFooter {
public:
    explicit TFooter(TRepView *view) : m_view(view) {}
    const QStringList &FooterStrings() const { return m_strings; }
    void SetFooterStrings(const QStringList &lines);
    int FooterRows() const { return m_rows; }
    void SetFooterRows(int rows);

private:
    friend class TRepView;
    TRepView *m_view;
    QStringList m_strings;
    int m_rows = 1;
};

class TRepView : public QFrame {
    Q_OBJECT

public:
    // One item of the pop-up menu: its caption ("-" a separator) and the key that runs it
    // with Shift (Qt::Key_unknown: none). Items are numbered (tagged) in order.
    struct MenuItem {
        const char *caption;
        Qt::Key key;
    };

    ~TRepView() override;

    QString JobTitle() const { return m_jobTitle; }
    void SetJobTitle(const QString &title) { m_jobTitle = title; }
    THeader &Header() { return m_header; }
    const THeader &Header() const { return m_header; }
    TFooter &Footer() { return m_footer; }
    const TFooter &Footer() const { return m_footer; }
    TRepBands RepBands() const { return m_bands; }
    void SetRepBands(TRepBands bands);
    QString RepFile() const { return m_repFile; }
    void SetRepFile(const QString &path) { m_repFile = path; }
    QString RepIni() const { return m_repIni; }
    void SetRepIni(const QString &path) { m_repIni = path; }
    TJxOrientation Orientation() const { return m_orientation; }
    bool FullScreen() const { return m_fullScreen; }
    TDynArray &PageFlags() { return m_pageFlags; }
    QMenu *PopupMenu() const { return m_menu; }
    QString StatusText() const;
    QFrame *HeaderBand() const { return m_headerBand; }
    QFrame *FooterBand() const { return m_footerBand; }
    QFrame *StatusBand() const { return m_statusBand; }

    void ToggleFullScreen();

    // The report's pages (page-end rows) and its print job of the flagged pages.
    virtual int PageCount() const = 0;
    virtual TextReportJob PrintJob() const = 0;
    // Every page: preview, print one copy; the print range dialog for chosen pages.
    void PreviewAll();
    void PrintAll();
    void PrintSome();
    // The engine that prints or previews the job on the workstation's printer.
    TPrintEngine PrintEngine() const;
    // Renders and prints the flagged pages `copies` times. False when nothing printed.
    bool Print(int copies);
    // Opens the preview of the flagged pages.
    TfmPreview *Preview();
    // A menu item by its tag.
    virtual void MenuClick(int tag) = 0;
    // The owner form's keys; true when the view acted on the key.
    virtual bool KeyDown(int key, Qt::KeyboardModifiers modifiers) = 0;

protected:
    // A report is loaded and shown.
    virtual bool ReportShown() const = 0;
    // `owner` is the form that holds the view: its keys go through the view first.
    // `fullScreenItem` is the menu item whose caption toggles with full-screen mode and
    // `tailItems` the items shown only in full-screen mode.
    TRepView(QWidget *owner, const QString &name, const std::vector<MenuItem> &items,
             int fullScreenItem, std::vector<int> tailItems);

    // Puts the body between the header and footer bands.
    void SetBody(QWidget *body);
    // The status text: the page count, or empty for 0.
    void ShowPageCountText(int count);
    // Empties the header and footer strings and shows them.
    void ClearBands();
    // Header and footer rows and strings from a layout file read into `ini`.
    void ApplyLayoutBands(const TRepIniFile &ini);
    // The "เสร็จแล้ว" item: closes the owner form without a result, then leaves
    // full-screen mode.
    void CloseOwner();
    // With exactly Shift held, the key of a menu item runs that item: true.
    bool RunShortcut(int key, Qt::KeyboardModifiers modifiers);
    // The owner form's keys reach KeyDown before the focused control.
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> m_owner;
    QString m_repFile;
    QString m_repIni;
    TJxOrientation m_orientation = TJxOrientation::jxPortrait;
    TDynArray m_pageFlags{1};
    QMenu *m_menu = nullptr;
    std::vector<QAction *> m_items;
    std::vector<Qt::Key> m_keys;

private:
    friend class THeader;
    friend class TFooter;

    void createHeaderBand();
    void createFooterBand();
    void createStatusBand();
    void showHeader();
    void showFooter();
    void fitFullScreen();

    QString m_jobTitle;
    THeader m_header{this};
    TFooter m_footer{this};
    TRepBands m_bands = TRepBand::rbHeader | TRepBand::rbFooter | TRepBand::rbStatus;
    bool m_fullScreen = false;
    int m_fullScreenItem = 0;
    std::vector<int> m_tailItems;

    QFrame *m_client = nullptr;
    QFrame *m_headerBand = nullptr;
    QLabel *m_headerLeft = nullptr;
    QLabel *m_headerCenter = nullptr;
    QLabel *m_headerRight = nullptr;
    QFrame *m_footerBand = nullptr;
    QLabel *m_footerMemo = nullptr;
    QFrame *m_statusBand = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusLabel = nullptr;

    // Full-screen mode's remembered state.
    Qt::WindowFlags m_savedFlags;
    QPointer<QWidget> m_savedParent;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_savedVisible;
    int m_savedIndex = -1;
};

} // namespace reporting
