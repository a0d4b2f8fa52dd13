#pragma once

#include "core/tableprintlayout.h"

#include <QDialog>
#include <QFont>

#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;

namespace Ui {
class TPreviewTB;
}

namespace db {
class Table;
}

namespace core {

class TSetField;

enum class TablePrintDestination { Printer, Preview };

// Where a table print goes: the program's printer and Qt's preview window in the program,
// a PDF writer or picture in tests.
class TablePrintTarget {
public:
    virtual ~TablePrintTarget() = default;
    // The paper width in tenths of a millimetre of the page the print goes to.
    virtual int paperWidth() = 0;
    // Runs `paint` on the paged device (for the preview as often as the window repaints).
    virtual void run(TablePrintDestination destination, const QString &jobTitle,
                     const std::function<void(QPagedPaintDevice &)> &paint) = 0;
};

// The target in force: the innermost ScopedTablePrintTarget, else the printer and preview.
TablePrintTarget &tablePrintTarget();

class ScopedTablePrintTarget {
public:
    explicit ScopedTablePrintTarget(TablePrintTarget &target);
    ~ScopedTablePrintTarget();
    ScopedTablePrintTarget(const ScopedTablePrintTarget &) = delete;
    ScopedTablePrintTarget &operator=(const ScopedTablePrintTarget &) = delete;

private:
    TablePrintTarget *m_previous;
};

// The table printer: prints the rows of any table as a list of chosen columns under a page
// header, in the order and filter the user picks, and gives the table back its index,
// filter, current record and open state when it closes.
class TPreviewTB : public QDialog {
    Q_OBJECT
public:
    explicit TPreviewTB(QWidget *parent = nullptr);
    ~TPreviewTB() override; // restores the table when closing did not

    // Takes the table (saving its order, filter and record, opening it when closed) and a
    // copy of the column list. Raises db::DbError when the table cannot be opened.
    void SetPrintTable(db::Table &table, const PrintColumnList &list, qint16 count);
    // Shows `name` in the index list and orders the table by it; a name the table does
    // not know is refused with the error box.
    void SetPrintIndex(const QString &name);
    // The window's title and the page header's second line (else the table's file name).
    void SetPrintTitle(const QString &title);
    // Keeps the caller's order and filter: the index list and filter edit are disabled.
    void LockFilterAndIndex();

    const PrintColumnList &columns() const { return m_columns; }
    qint16 columnCount() const { return m_columnCount; }
    QList<PrintColumn> columnList() const;

    // 0 right (the default), 1 left.
    int alignmentIndex() const;
    void setAlignmentIndex(int index);
    void setChosenFont(const QFont &font) { m_font = font; }
    std::optional<QFont> chosenFont() const { return m_font; }

    // The date the page header shows (the current date unless set).
    void setPrintDate(double date) { m_printDate = date; }

    // The pages of the last print or preview painted.
    const QList<TablePrint::PrintedPage> &lastPages() const { return m_lastPages; }
    // The right edge, in canvas pixels, of the last print.
    int lastRightEdge() const { return m_lastRightEdge; }

    // Event handlers, public so that tests drive them.
    void SetFieldButtonClick(); // opens the chooser modally
    // The chooser's part of SetFieldButtonClick around its modal run: `run` gets the set
    // up chooser and answers whether it closed with OK.
    void ChooseColumns(const std::function<bool(TSetField &)> &run);
    void FontButtonClick();
    bool PrintButtonClick();
    bool PreviewButtonClick();
    void AbortButtonClick();

    // Orders and filters the table and asks about an over-wide print; false when nothing
    // is to be printed (a refused filter, or No).
    bool ProcessPrinting(int paperWidth, int &printWidth);
    // Lays out and paints every page on the device.
    void DoPrinting(QPagedPaintDevice &device, int printWidth);

    // Restores the table's saved state (once).
    void RestoreTable();

    // Closing gives the table back its state, also when the form is closed by a key.
    void done(int result) override;

private:
    bool print(TablePrintDestination destination);
    void fillFieldList();
    int indexLine(const QString &indexName) const; // -1 when not listed
    static QString fieldCaption(db::Table &table, const QString &fieldName);

    std::unique_ptr<Ui::TPreviewTB> m_ui;
    db::Table *m_table = nullptr;
    PrintColumnList m_columns;
    qint16 m_columnCount = 0;
    PrintColumnList m_others;
    qint16 m_othersCount = 0;
    std::optional<QFont> m_font;
    QString m_printTitle;
    double m_printDate = 0;
    bool m_aborted = false;
    bool m_printing = false;
    QList<TablePrint::PrintedPage> m_lastPages;
    int m_lastRightEdge = 0;

    // The table's state when it was handed over.
    struct SavedState {
        QString indexName;
        QString indexFieldNames;
        QString filterText;
        bool filtered = false;
        qint64 bookmark = -1;
        bool openedHere = false;
        bool pending = false; // still to be restored
    } m_saved;
};

} // namespace core
