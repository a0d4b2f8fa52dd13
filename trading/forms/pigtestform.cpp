/*
 * Shared entry-and-browse logic of the weight and carcass test screens, driven by a TestKind whose
 * info supplies the key field, grid fields, value fields, limits and print columns. setUp must run
 * after the screen's controls exist: it looks them up by object name, opens the kind's files, tags
 * every field and wires the buttons. The destructor unbinds the grid and closes those files.
 * Leaving a field runs fieldExit, which checks the value into m_entry and refreshes the save
 * button; saving hands m_entry to SaveTest, then clears it but keeps its date. The browse page
 * filters, finds, prints and deletes rows of the kind's table and copies the current row into the
 * shown edits.
 */
#include "trading/forms/pigtestform.h"

#include "core/global.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/forms/pigformkit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace trading {

namespace fld = farmtables::fld;

TPigTestForm::TPigTestForm(core::GlobalContext &ctx, TestKind kind, QWidget *parent)
    : TPigStockForm(ctx, parent), m_kind(kind)
{
}

TPigTestForm::~TPigTestForm()
{
    // The grid is unbound before the files close, so it no longer refers to the table being
    // closed.
    bindGrid(nullptr);
    CloseTestFiles(*m_data, m_kind);
}

void TPigTestForm::setUp(const QStringList &valueEdits, const QStringList &shownEdits)
{
    const TestKindInfo &info = InfoOf(m_kind);
    // Controls are found by object name, so each screen's .ui must use these names; findChild
    // gives a null pointer for a name it does not find.
    m_pages = control<QTabWidget>(QStringLiteral("PageControl"));
    m_unit = control<QComboBox>(QStringLiteral("UnitNameDBCB"));
    m_searchUnit = control<QComboBox>(QStringLiteral("UnitNameEd"));
    m_date = control<QLineEdit>(QStringLiteral("DateEd"));
    m_number = control<QLineEdit>(QStringLiteral("NumberEd"));
    m_searchDate = control<QLineEdit>(QStringLiteral("DelDateEd"));
    m_save = control<QPushButton>(QStringLiteral("Save"));
    for (const QString &name : valueEdits)
        m_values << control<QLineEdit>(name);
    // DelNumberEd always comes first in m_shown, because currentRowShown writes the pig count into
    // m_shown[0] and value i into m_shown[i + 1].
    for (const QString &name : QStringList{QStringLiteral("DelNumberEd")} + shownEdits)
        m_shown << control<QLineEdit>(name);

    OpenTestFiles(*m_data, m_kind);
    fillUnitBoxes({m_unit, m_searchUnit});
    // Rows are ordered by unit number and then date; the empty date index makes a searched date go
    // to the first row of that date.
    setBrowsed({&TestTable(*m_data, m_kind),
                info.keyField,
                info.gridFields,
                {90, 110},
                farmtables::ind::UnitNumberDateInd,
                {}});
    setUpBrowse(control<QTableView>(QStringLiteral("DelGrid")), control(QStringLiteral("DelSteer")),
                control<QAbstractButton>(QStringLiteral("HighLight")),
                control<QAbstractButton>(QStringLiteral("DelDelete")));
    tagField(m_date, DateTag);
    tagField(m_unit, UnitTag);
    tagField(m_number, NumberTag);
    // Value edits take tags from FirstValue (3) upward in valueEdits order, so three edits get 3,
    // 4 and 5. Because SearchUnit is 20, at most 17 value edits fit before the tags collide.
    for (int i = 0; i < m_values.size(); ++i)
        tagField(m_values[i], FirstValue + i);
    tagField(m_searchUnit, SearchUnit);
    tagField(m_searchDate, SearchDate);
    auto *done = control<QPushButton>(QStringLiteral("Done"));
    auto *cancel = control<QPushButton>(QStringLiteral("Cancel"));
    auto *delDone = control<QPushButton>(QStringLiteral("DelDone"));
    // Leaving a field towards one of these buttons counts as quiet, and fieldExit then skips every
    // field except the last value.
    setQuietTargets({done, cancel, delDone});

    connect(m_save, &QPushButton::clicked, this, &TPigTestForm::saveClick);
    setUpEntry(control(QStringLiteral("AddPage")), m_save, cancel, [this] { cancelClick(); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(delDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(QStringLiteral("DelDelete")), &QPushButton::clicked, this, [this] {
        // m_entry is passed to DeleteTest together with the key, because the deleted row is moved
        // back to the entry page.
        deleteCurrent([this](int key) { return DeleteTest(*m_data, m_kind, key, m_entry); });
    });
    connect(control<QPushButton>(QStringLiteral("Print")), &QPushButton::clicked, this,
            [this] { printBrowsed(InfoOf(m_kind).printColumns, InfoOf(m_kind).file); });
    connect(control<QPushButton>(QStringLiteral("ResetTable")), &QPushButton::clicked, this,
            &TPigTestForm::resetTableClick);
    connect(m_pages, &QTabWidget::currentChanged, this, &TPigTestForm::pageChanged);

    // Both dates start at the working date; the entry fields are filled when the page is
    // entered again or after a save (leaving the empty date field gives the working date).
    m_entry.Date = m_ctx.today;
    // initRecord keeps only the date, so the entry starts empty with the working date set just
    // above.
    initRecord();
    m_save->setEnabled(false);
    m_pages->setCurrentWidget(control(QStringLiteral("AddPage")));
    m_date->setFocus();
}

void TPigTestForm::initRecord()
{
    // Only a positive date survives; any other date stays at the record's default.
    const double date = m_entry.Date;
    m_entry = {};
    if (date > 0)
        m_entry.Date = date;
}

void TPigTestForm::fillEntryArea()
{
    m_date->setText(DateText(m_entry.Date));
    ShowName(m_unit, unitName(m_entry.UnitNumber));
    // A count of zero or less shows as an empty field rather than 0, and the values below follow
    // the same rule.
    m_number->setText(m_entry.Number > 0 ? QString::number(m_entry.Number) : QString());
    for (int i = 0; i < m_values.size(); ++i)
        m_values[i]->setText(m_entry.Values[size_t(i)] > 0 ? Number2(m_entry.Values[size_t(i)])
                                                           : QString());
}

void TPigTestForm::fieldExit(int tag, bool towardsQuiet)
{
    // With three value edits, lastValue is 3 + 3 - 1 = 5.
    const int lastValue = FirstValue + int(m_values.size()) - 1;
    // Towards Done or Cancel only the last value is still taken.
    if (towardsQuiet && tag != lastValue)
        return;
    switch (tag) {
    case DateTag:
        CheckDate(m_date, m_entry.Date, m_ctx);
        break;
    case UnitTag:
        m_entry.UnitNumber = unitOf(m_unit);
        break;
    case NumberTag: {
        QString typed = m_number->text();
        // ValidateIntText takes the text by reference, and the result is written back so the edit
        // shows the text as the validator left it.
        ZqUtil::ValidateIntText(typed, 0, 30000, m_entry.Number, 1, false);
        m_number->setText(typed);
        break;
    }
    // The search fields return early: they move the browse rows and do not touch the entry, so the
    // save button is left as it was.
    case SearchUnit:
        filterByUnit(m_searchUnit, fld::UnitNumber);
        return;
    case SearchDate:
        findBrowseDate(m_searchDate);
        return;
    default:
        // A tag between the last value and SearchUnit falls through with no effect.
        if (tag >= FirstValue && tag <= lastValue) {
            const int i = tag - FirstValue;
            QString typed = m_values[i]->text();
            // Each value's upper bound comes from valueMax at the same index, so that array needs
            // at least as many entries as there are value edits.
            ZqUtil::ValidateFloatText(typed, 2, m_entry.Values[size_t(i)], 0,
                                      InfoOf(m_kind).valueMax[size_t(i)], 0, true);
            m_values[i]->setText(typed);
        }
        break;
    }
    setSaveButton();
}

void TPigTestForm::setSaveButton()
{
    m_save->setEnabled(TestCanSave(m_kind, m_entry));
}

void TPigTestForm::saveClick()
{
    checkFocusedField();
    // This is the same test setSaveButton uses; an incomplete entry only refreshes the button.
    if (!TestCanSave(m_kind, m_entry)) {
        setSaveButton();
        return;
    }
    // A negative result means nothing was saved, and the entry stays as typed for correction.
    if (SaveTest(*m_data, m_kind, m_entry) < 0)
        return;
    cancelClick();
}

void TPigTestForm::cancelClick()
{
    initRecord(); // the date stays for the next test
    fillEntryArea();
    m_save->setEnabled(false);
    m_date->setFocus();
    entryCleared();
}

void TPigTestForm::pageChanged(int page)
{
    // Every page other than AddPage is treated as browse here.
    if (m_pages->widget(page) == control(QStringLiteral("AddPage"))) {
        // On the entry page, the grid is unbound and the browse filters cleared before the entry
        // is redrawn from m_entry.
        leaveBrowse();
        resetTableClick();
        fillEntryArea();
        setSaveButton();
        m_date->setFocus();
    } else {
        enterBrowse();
    }
}

void TPigTestForm::resetTableClick()
{
    if (m_browsed.table)
        resetRows(*m_browsed.table, m_browsed.index);
    ShowName(m_searchUnit, QString());
    m_searchDate->clear();
    for (QLineEdit *edit : m_shown)
        edit->clear();
    reloadGrid();
    updateDeleteButton();
}

void TPigTestForm::currentRowShown()
{
    db::Table &rows = TestTable(*m_data, m_kind);
    if (currentKey() <= 0)
        return;
    ShowName(m_searchUnit, unitName(rows.fieldByName(fld::UnitNumber).asInteger()));
    m_searchDate->setText(DateText(rows.fieldByName(fld::Date).asFloat()));
    m_shown[0]->setText(QString::number(rows.fieldByName(fld::Number).asInteger()));
    const QStringList &values = InfoOf(m_kind).valueFields;
    // The loop stops at whichever ends first, the value fields or the shown edits, so a screen
    // with fewer shown edits leaves the extra values out.
    for (int i = 0; i < values.size() && i + 1 < m_shown.size(); ++i)
        m_shown[i + 1]->setText(Number2(rows.fieldByName(values[i]).asFloat()));
}

} // namespace trading
