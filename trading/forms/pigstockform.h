#pragma once

#include "core/forms/entrybrowse.h"
#include "stock/stockrecords.h"

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace trading {
class TTradeData;
}

namespace trading {

// What the pig stock screens add to the entry-and-browse pattern: the stock data module,
// unit names looked up in the open set's unit list, and the browse page over one table
// whose rows are deleted back into the entry page.
class TPigStockForm : public core::TEntryBrowseForm {
    Q_OBJECT
public:
    TPigStockForm(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TPigStockForm() override;

protected:
    // The entry page's widgets: its page among the tabs, save and cancel, the field the
    // cleared entry starts at; the browse page and the boxes its rows are found by; and what
    // the screen does with its record.
    struct Pages {
        QTabWidget *tabs = nullptr;
        QWidget *entry = nullptr;
        QWidget *browse = nullptr;
        QPushButton *save = nullptr;
        QPushButton *cancel = nullptr;
        QWidget *firstField = nullptr;
        std::vector<QComboBox *> searchNames;
        QLineEdit *searchDate = nullptr;
        QPushButton *resetRows = nullptr;
        std::function<void()> clearRecord;
        std::function<void()> showRecord; // fills the entry page from the record
        std::function<bool()> canSave;
        std::function<bool()> saveRecord;     // false: refused or failed, told
        std::function<void()> otherPageShown; // a page other than entry and browse; may be empty
    };
    // Connects save, cancel (asking first when something was typed), the page turn and the
    // rows' reset; call after the pages are built.
    void setUpPages(Pages pages);

    void setSaveButton();
    void saveClick();
    void cancelClick();
    void pageChanged(int page);
    void resetTableClick();

    // The browsed table: its key, grid fields and widths, order, and the date index on
    // which a searched date finds the nearest row (empty: the first row of that date).
    struct Browsed {
        db::Table *table = nullptr;
        QString keyField;
        QStringList fields;
        std::vector<int> widths;
        QString index;
        QString dateIndex;
    };
    void setBrowsed(const Browsed &browsed) { m_browsed = browsed; }
    void enterBrowse();            // binds the grid, delete enabled when there are rows
    void leaveBrowse();            // unbinds, every row again in order
    int currentKey() const;        // the current row's key, 0 when none
    // Deletes the current row through `remove` (false: refused, told); the row goes back to
    // the entry page, which the user is told.
    void deleteCurrent(const std::function<bool(int key)> &remove);
    // Leaving a browse name box: a unit of the list filters the rows on `field`.
    void filterByUnit(QComboBox *box, const QString &field);
    // Leaving the browse date: checked, then the rows move to it.
    void findBrowseDate(QLineEdit *edit);
    void printBrowsed(const std::vector<std::pair<QString, int>> &columns, const QString &title);

    // The unit named in the box, completed against the set's unit list: its number, 0 for
    // an empty box, -1 (told) for a name not in the list.
    int unitOf(QComboBox *box);
    QString unitName(int number);
    // The product named in the box, completed against the set's product list: its code with
    // the record filled, 0 for an empty box, -1 (told) for a name not in the list.
    int productOf(QComboBox *box, stock::TProductRec &product);
    void fillProductBoxes(std::initializer_list<QComboBox *> boxes);
    // Fills name boxes with the set's unit list.
    void fillUnitBoxes(std::initializer_list<QComboBox *> boxes);

    std::unique_ptr<trading::TTradeData> m_data;
    Browsed m_browsed;
    Pages m_pages;
    double m_browseDate = 0;
};

// The information box after a delete.
QString DeletedToEntryMessage();

} // namespace trading
