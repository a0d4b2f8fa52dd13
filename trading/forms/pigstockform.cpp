/*
 * Shared behaviour of the pig stock screens. A screen fills a Pages with its widgets and record
 * callbacks and a Browsed with its table, and setUpPages then wires save, cancel, page turns and
 * the row reset to the methods here. Saving runs the screen's canSave and saveRecord callbacks,
 * then clears through cancelClick. Turning pages binds the grid on the browse page and unbinds it,
 * restoring every row, on any other page. The browse helpers filter by unit, move to a date,
 * print, and delete the current row by its key field, while unit and product boxes are completed
 * against the data module's tables and turned into numbers.
 */
#include "trading/forms/pigstockform.h"

#include "core/global.h"
#include "core/messages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/forms/pigformkit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace trading {

namespace Unit = farmdata::UnitNameFields;

QString DeletedToEntryMessage()
{
    return QStringLiteral("ข้อมูลที่ถูกลบ ได้ถูกโอนย้ายไปในส่วนของลงบันทึกแล้ว "
                          "หากท่านต้องการแก้ไขข้อมูล ไปที่หน้าลงบันทึก เพื่อแก้ไขและบันทึกใหม่ครับ !!!");
}

// The data module is created for each form and owned by it; the browse date starts at the working
// day.
TPigStockForm::TPigStockForm(core::GlobalContext &ctx, QWidget *parent)
    : core::TEntryBrowseForm(ctx, parent), m_data(std::make_unique<trading::TTradeData>(ctx)),
      m_browseDate(ctx.today)
{
}

TPigStockForm::~TPigStockForm() = default;

void TPigStockForm::setUpPages(Pages pages)
{
    m_pages = std::move(pages);
    // Save goes through saveClick rather than straight to the callback, so the focused field is
    // taken first and the record is checked again.
    connect(m_pages.save, &QPushButton::clicked, this, &TPigStockForm::saveClick);
    setUpEntry(m_pages.entry, m_pages.save, m_pages.cancel, [this] { cancelClick(); });
    connect(m_pages.resetRows, &QPushButton::clicked, this, &TPigStockForm::resetTableClick);
    connect(m_pages.tabs, &QTabWidget::currentChanged, this, &TPigStockForm::pageChanged);
}

void TPigStockForm::setSaveButton()
{
    m_pages.save->setEnabled(m_pages.canSave());
}

void TPigStockForm::saveClick()
{
    // The field that still has focus has not been left yet; taking it first lets its value reach
    // the record before canSave looks at it.
    checkFocusedField();
    // While the record is incomplete, the button is only refreshed to match and nothing is
    // written.
    if (!m_pages.canSave()) {
        setSaveButton();
        return;
    }
    // A refused or failed save leaves the entry as typed so it can be corrected; only a successful
    // save clears it.
    if (!m_pages.saveRecord())
        return;
    cancelClick();
}

void TPigStockForm::cancelClick()
{
    // clearRecord runs before showRecord, so the entry page is refilled from the emptied record;
    // both callbacks must act on the same record.
    m_pages.clearRecord();
    m_pages.showRecord();
    m_pages.save->setEnabled(false);
    m_pages.firstField->setFocus();
    entryCleared();
}

void TPigStockForm::pageChanged(int page)
{
    QWidget *shown = m_pages.tabs->widget(page);
    // Any page other than browse unbinds the grid first, which restores the table's rows.
    if (shown != m_pages.browse)
        leaveBrowse();
    if (shown == m_pages.entry) {
        // Coming back to entry also clears the browse filters, so the next visit to browse starts
        // from every row.
        resetTableClick();
        m_pages.showRecord();
        setSaveButton();
        m_pages.firstField->setFocus();
    } else if (shown == m_pages.browse) {
        enterBrowse();
    } else if (m_pages.otherPageShown) {
        m_pages.otherPageShown();
    }
}

void TPigStockForm::resetTableClick()
{
    // The table is unset until a screen calls setBrowsed; in that case only the boxes and the grid
    // are cleared.
    if (m_browsed.table)
        resetRows(*m_browsed.table, m_browsed.index);
    for (QComboBox *box : m_pages.searchNames)
        ShowName(box, QString());
    m_pages.searchDate->clear();
    reloadGrid();
    updateDeleteButton();
}

void TPigStockForm::enterBrowse()
{
    bindGrid(m_browsed.table, m_browsed.fields, m_browsed.widths);
    if (grid())
        grid()->setFocus();
}

void TPigStockForm::leaveBrowse()
{
    bindGrid(nullptr);
    if (m_browsed.table)
        resetRows(*m_browsed.table, m_browsed.index);
}

int TPigStockForm::currentKey() const
{
    db::Table *table = m_browsed.table;
    // A closed or empty table has no current row, and 0 stands for that; deleteCurrent treats any
    // key not above 0 as nothing to delete.
    if (!table || !table->isOpen() || table->isEmpty())
        return 0;
    return table->fieldByName(m_browsed.keyField).asInteger();
}

void TPigStockForm::deleteCurrent(const std::function<bool(int key)> &remove)
{
    const int key = currentKey();
    // The callback is called only with a positive key, and the warning and message appear only
    // when it reports success; the grid and the delete button are refreshed either way.
    if (key > 0 && remove(key)) {
        core::messages().beep(core::Beep::Warning);
        core::InfoBox(DeletedToEntryMessage());
    }
    reloadGrid();
    updateDeleteButton();
}

void TPigStockForm::filterByUnit(QComboBox *box, const QString &field)
{
    const QString name = box->currentText().trimmed();
    // An empty box maps to -1, so GetUnitNumber is never asked about an empty name; any number not
    // above 0 leaves the rows unfiltered.
    const int number = name.isEmpty() ? -1 : m_data->GetUnitNumber(name);
    if (number <= 0 || !m_browsed.table)
        return;
    filterRows(*m_browsed.table, field, number);
    reloadGrid();
    updateDeleteButton();
}

void TPigStockForm::findBrowseDate(QLineEdit *edit)
{
    // CheckDate updates m_browseDate from the edit before the table is checked, so the typed date
    // is kept even with no table.
    CheckDate(edit, m_browseDate, m_ctx);
    if (!m_browsed.table)
        return;
    findDate(*m_browsed.table, farmtables::fld::Date, m_browseDate, m_browsed.dateIndex);
    reloadGrid();
}

void TPigStockForm::printBrowsed(const std::vector<std::pair<QString, int>> &columns,
                                 const QString &title)
{
    if (m_browsed.table && m_browsed.table->isOpen())
        printTable(*m_browsed.table, columns, m_browsed.index, title);
}

int TPigStockForm::unitOf(QComboBox *box)
{
    // CompleteName matches the typed text against the unit table's names; an empty result means no
    // unit and returns 0 without a message.
    const QString name = CompleteName(box, m_data->UnitTB(), Unit::UnitName);
    if (name.isEmpty())
        return 0;
    const int number = m_data->GetUnitNumber(name);
    if (number <= 0) {
        // Said, not silently erased: the user knows why the name went.
        core::ErrorSoundBox(
            stock::NotInListMessage(QStringLiteral("ยูนิต"), name, m_data->UnitTB().recordCount()));
        ShowName(box, QString());
        return -1;
    }
    // The box is rewritten with the name stored for the number, so a partly typed name is shown in
    // full.
    ShowName(box, unitName(number));
    return number;
}

int TPigStockForm::productOf(QComboBox *box, stock::TProductRec &product)
{
    // The record is emptied first, so on 0 or -1 the caller never sees an earlier product's
    // fields.
    product = {};
    const QString name = CompleteName(box, m_data->ProductTB(), farmtables::fld::ProdName);
    if (name.isEmpty())
        return 0;
    const int code = m_data->ProdCode(name, product, true);
    if (code <= 0) {
        core::ErrorSoundBox(stock::NotInListMessage(QStringLiteral("สินค้า"), name,
                                                    m_data->ProductTB().recordCount()));
        ShowName(box, QString());
        return -1;
    }
    // The typed name is kept when the record that was found carries no name.
    ShowName(box, product.ProdName.isEmpty() ? name : product.ProdName);
    return code;
}

void TPigStockForm::fillProductBoxes(std::initializer_list<QComboBox *> boxes)
{
    for (QComboBox *box : boxes) {
        SetUpNameBox(box);
        FillNames(box, m_data->ProductTB(), farmtables::fld::ProdName);
    }
}

QString TPigStockForm::unitName(int number)
{
    QString name;
    // A number not above 0 gives an empty name without asking the data module.
    if (number > 0)
        m_data->GetUnitName(number, name);
    return name;
}

void TPigStockForm::fillUnitBoxes(std::initializer_list<QComboBox *> boxes)
{
    for (QComboBox *box : boxes) {
        SetUpNameBox(box);
        FillNames(box, m_data->UnitTB(), Unit::UnitName);
    }
}

} // namespace trading
