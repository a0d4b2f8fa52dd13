/*
 * Site and farm fields of the cost dialogs, grids of names, and free helpers that turn option text
 * into line-edit contents and back. ScopeFields resolves typed site and farm names through the
 * report data tables and pick lists, writes the chosen site, farm and paths into the global
 * context, and reopens the farm and unit tables at the site's main path so later pick lists show
 * that site's farms and units. LoadSite must run before LoadFarm, since it leaves the site's first
 * farm for LoadFarm to use once. NameGrid watches a QTableWidget: a name typed into a cell is
 * checked or picked after its editor closes, F5 picks from the list, and Enter commits the cell
 * and moves down.
 */
#include "cost/forms/scopefields.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "reporting/forms/reportscope.h"
#include "reporting/repdata.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace cost {

namespace {

namespace Scope = reporting::ReportScope;
using farmdata::CentralSiteName;
namespace SiteFields = farmdata::SiteFields;
namespace FarmNameFields = farmdata::FarmNameFields;

// Period counts are kept in 1 to MaxPeriods; anything outside falls back to FallbackPeriodCount.
constexpr int MaxPeriods = 12;
constexpr int FallbackPeriodCount = 6;

} // namespace

// The name as the table holds it, letter case ignored; empty when absent.
QString FindName(db::Table &table, const QString &field, const QString &name)
{
    // ReadFarm reads the herd number from the farm table right after this lookup succeeds.
    if (name.isEmpty() || !table.isOpen() ||
        !table.locate(field, {name}, db::LocateOption::CaseInsensitive))
        return QString();
    return table.fieldByName(field).asString();
}

// The typed name, else the pick list's choice (the user must choose unless `canCancel`).
QString FindOrPickName(db::Table &table, const QString &field, const QString &typed, int top,
                       bool canCancel)
{
    if (!table.isOpen())
        return QString();
    // LoadOrPick takes the name by reference and may replace it with the user's choice, so a copy
    // of the typed text is passed; FindName then confirms it, giving empty on no match or a
    // cancelled list.
    QString name = typed;
    ZqUtil::LocateOrPick(300, top, 153, false, canCancel, name, field, table, 128);
    return FindName(table, field, name).toUpper();
}

// Callers treat an empty result as no choice; the list can always be cancelled.
QString PickName(db::Table &table, const QString &field, int top)
{
    if (!table.isOpen())
        return QString();
    core::PickRequest request;
    request.left = 300;
    request.top = top;
    request.height = 153;
    request.width = 128;
    request.canCancel = true;
    request.fieldName = field;
    request.table = &table;
    return core::PickFromTable(request).toUpper();
}

// Both columns are added to `area`, which takes them over; the caller fills the returned pair.
std::pair<QVBoxLayout *, QVBoxLayout *> TwoColumns(QVBoxLayout *area)
{
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    area->addLayout(columns);
    return {left, right};
}

// An empty option becomes today, which always parses. An unreadable one becomes the month end of
// 27 days ago: on the 5th that is the previous month's last day; on the 28th it is this month's
// last day.
void LoadLastDay(QLineEdit *edit, QString &item, double today)
{
    if (item.trimmed().isEmpty())
        item = ZqDate::ThaiDateText(1, today);
    double day = ZqDate::ThaiTextToDate(item);
    if (day <= 0 || day == ZqDate::NoDate)
        day = ZqDate::LastDayOfMonth(today - 27);
    item = ZqDate::ThaiDateText(1, day);
    edit->setText(item);
}

// The previously stored day serves as the validator's starting value; the edit and the option both
// end up with the validated text.
void ReadLastDay(QLineEdit *edit, QString &item, double today)
{
    QString text = edit->text();
    double day = ZqDate::ThaiTextToDate(item);
    ZqDate::ValidateDateText(text, day, false, 0, today, today);
    item = text;
    edit->setText(text);
}

// For example, an empty item with emptyDefault 3 gives 3; "15" or "abc" gives 6. An emptyDefault
// outside 1 to 12 also ends at 6.
int LoadPeriodCount(QLineEdit *edit, QString &item, int emptyDefault)
{
    if (item.trimmed().isEmpty())
        item = QString::number(emptyDefault);
    int count = 0;
    if (!ZqUtil::TryStrToInt(item.trimmed(), count) || count < 1 || count > MaxPeriods)
        count = FallbackPeriodCount;
    item = QString::number(count);
    edit->setText(item);
    return count;
}

// The result is checked again after validation, so the value returned and stored is always within
// 1 to 12.
int ReadPeriodCount(QLineEdit *edit, QString &item, int current)
{
    QString text = edit->text();
    int count = current;
    ZqUtil::ValidateIntText(text, 1, MaxPeriods, count, FallbackPeriodCount, false);
    if (count < 1 || count > MaxPeriods)
        count = FallbackPeriodCount;
    item = QString::number(count);
    edit->setText(item);
    return count;
}

// `equipment` decides whether the unit equipment table is repointed along with the farm and unit
// tables.
ScopeFields::ScopeFields(core::GlobalContext &ctx, QLineEdit *site, QLineEdit *farm, bool equipment)
    : m_ctx(ctx), m_site(site), m_farm(farm), m_equipment(equipment)
{
}

// Each table is closed and reopened on zqMainFilePath, so this must follow every change of that
// path; without report data nothing happens.
void ScopeFields::pointListsAtSite()
{
    reporting::TRepData *rep = reporting::RepData();
    if (!rep)
        return;
    std::vector<db::Table *> tables{&rep->FarmTB(), &rep->UnitTB()};
    if (m_equipment)
        tables.push_back(&rep->UnitEquipTB());
    for (db::Table *table : tables) {
        table->close();
        table->setDatabaseName(m_ctx.zqMainFilePath);
        ZqUtil::OpenTableSafe(*table);
    }
}

void ScopeFields::LoadSite(QString &item)
{
    item = item.trimmed();
    // The first farm is kept for LoadFarm, which uses it only when the farm option is empty.
    m_firstFarm = Scope::FirstUseSite(m_ctx, item);
    Scope::OpenSite(m_ctx, item);
    pointListsAtSite();
    m_site->setText(item);
}

void ScopeFields::LoadFarm(QString &item)
{
    item = item.trimmed();
    if (item.isEmpty())
        item = m_firstFarm;
    // Cleared so that a later LoadFarm without a LoadSite does not reuse a stale farm.
    m_firstFarm.clear();
    Scope::OpenFarm(m_ctx, item);
    m_farm->setText(item);
}

// True when the field holds a usable site (unchanged, newly chosen, or central after a missing
// folder); false when no site was found or its path failed, with the field put back to `item`.
bool ScopeFields::ReadSite(QString &item)
{
    const QString typed = m_site->text().trimmed().toUpper();
    if (typed.isEmpty()) {
        // An empty SiteName stands for the central site here and below.
        m_site->setText(m_ctx.SiteName.isEmpty() ? CentralSiteName : m_ctx.SiteName);
        return true;
    }
    if (typed == m_ctx.SiteName.toUpper() ||
        (typed == CentralSiteName && m_ctx.SiteName.isEmpty())) {
        m_site->setText(item);
        return true;
    }
    reporting::TRepData *rep = reporting::RepData();
    // The central name needs no table lookup; other names go through the site table's pick list.
    QString name =
        typed == CentralSiteName
            ? typed
            : (rep ? FindOrPickName(rep->SiteTB(), SiteFields::SiteName, typed, 150) : QString());
    if (name.isEmpty()) {
        m_site->setText(item);
        return false;
    }
    // The central site's folder is the program path itself.
    QString folder = m_ctx.programpath;
    if (name != CentralSiteName) {
        const core::Global::PathResult path = core::Global::SiteFolder(m_ctx.programpath, name);
        if (!path.ok()) {
            core::ErrorBox(path.error);
            m_site->setText(item);
            return false;
        }
        folder = path.path;
    }
    // Changing site drops the farm and unit before the folder check, so even the central fallback
    // starts with none.
    m_ctx.zqFarmFilePath.clear();
    m_ctx.FarmName.clear();
    m_ctx.HerdRef = 0;
    m_ctx.UnitName.clear();
    m_ctx.UnitRef = 0;
    if (!IsFolder(folder)) {
        // ChooseCentralSite rewrites `item`; the read still counts as done after the error box.
        Scope::ChooseCentralSite(m_ctx, item);
        pointListsAtSite();
        m_site->setText(item);
        core::ErrorBox(Scope::NoSiteHereText);
        return true;
    }
    item = name;
    m_ctx.SiteName = name == CentralSiteName ? QString() : name;
    m_ctx.zqMainFilePath = folder;
    pointListsAtSite();
    m_site->setText(item);
    return true;
}

// Same outcomes as ReadSite, for the farm within the current site's main path.
bool ScopeFields::ReadFarm(QString &item)
{
    const QString typed = m_farm->text().trimmed().toUpper();
    if (typed.isEmpty()) {
        m_farm->setText(m_ctx.FarmName);
        return true;
    }
    // The current farm is only kept as is when its folder path is known.
    if (typed == m_ctx.FarmName.toUpper() && !m_ctx.zqFarmFilePath.isEmpty()) {
        m_farm->setText(item);
        return true;
    }
    reporting::TRepData *rep = reporting::RepData();
    const QString name =
        rep ? FindOrPickName(rep->FarmTB(), FarmNameFields::FarmName, typed, 200) : QString();
    if (name.isEmpty()) {
        m_farm->setText(item);
        return false;
    }
    const core::Global::PathResult folder = core::Global::FarmFolder(m_ctx.zqMainFilePath, name);
    if (!folder.ok()) {
        core::ErrorBox(folder.error);
        m_farm->setText(item);
        return false;
    }
    m_ctx.FarmName = name;
    // `rep` cannot be null here, since a non-empty name needs it.
    m_ctx.HerdRef = rep->FarmTB().fieldByName(FarmNameFields::HerdNumber).asInteger();
    // A new herd invalidates the unit, so the unit list filter is renewed and the chosen unit
    // cleared.
    Scope::ReapplyUnitFilter(rep->UnitTB());
    m_ctx.UnitName.clear();
    m_ctx.UnitRef = 0;
    // A farm without a folder leaves no farm at all: empty field, option and path, but the read
    // still succeeds.
    if (!IsFolder(folder.path)) {
        item.clear();
        m_ctx.zqFarmFilePath.clear();
        m_farm->clear();
        core::ErrorBox(Scope::NoFarmHereText);
        return true;
    }
    item = name;
    m_ctx.zqFarmFilePath = folder.path;
    m_farm->setText(item);
    return true;
}

// False only for a field it does not own or without report data, so the caller can handle other
// fields; true even when the list is cancelled.
bool ScopeFields::Pick(QLineEdit *edit)
{
    reporting::TRepData *rep = reporting::RepData();
    if (!rep || (edit != m_site && edit != m_farm))
        return false;
    const QString chosen = edit == m_site ? PickName(rep->SiteTB(), SiteFields::SiteName, 150)
                                          : PickName(rep->FarmTB(), FarmNameFields::FarmName, 200);
    if (!chosen.isEmpty())
        edit->setText(chosen);
    return true;
}

// ---- grids of names

NameGrid::NameGrid(QTableWidget *grid, int maxLength, int enterRows,
                   std::function<db::Table *()> table, const QString &field, int pickTop,
                   std::function<void(int, const QString &)> stored)
    : QObject(grid), m_grid(grid), m_maxLength(maxLength), m_enterRows(enterRows),
      m_table(std::move(table)), m_field(field), m_pickTop(pickTop), m_stored(std::move(stored))
{
    // Tab leaves the grid instead of walking the cells.
    grid->setTabKeyNavigation(false);
    grid->installEventFilter(this);
    // A name typed into a cell's editor is taken once the editor has handed it over and
    // closed: taking it inside the hand-over would change the cell under the editor.
    connect(grid, &QTableWidget::cellChanged, this, [this](int row, int) {
        // m_busy is set while this object writes cells, so its own writes are not checked again.
        if (m_busy)
            return;
        if (editing())
            m_pendingRow = row;
        else
            Commit(row);
    });
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        const int row = std::exchange(m_pendingRow, -1);
        if (row >= 0)
            Commit(row);
    });
}

// True when focus sits on a cell editor inside the viewport rather than on the grid itself.
bool NameGrid::editing() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && focus != m_grid && m_grid->viewport()->isAncestorOf(focus);
}

void NameGrid::setRow(int row, const QString &name)
{
    m_busy = true;
    if (QTableWidgetItem *item = m_grid->item(row, 0))
        item->setText(name);
    else
        m_grid->setItem(row, 0, new QTableWidgetItem(name));
    m_busy = false;
    // The callback also hears about empty names, so a cleared row is reported too.
    if (m_stored)
        m_stored(row, name);
}

QString NameGrid::Name(int row) const
{
    const QTableWidgetItem *item = m_grid->item(row, 0);
    return item ? item->text().trimmed().toUpper() : QString();
}

// With maxLength 8, "abcdefghij" is cut to "ABCDEFGH" before lookup. An empty cell is cleared
// without lookup; a name that is neither found nor picked also leaves the row empty.
void NameGrid::Commit(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    QString name = Name(row).left(m_maxLength);
    if (!name.isEmpty()) {
        db::Table *table = m_table();
        name = table ? FindOrPickName(*table, m_field, name, m_pickTop, true) : QString();
    }
    setRow(row, name);
}

// A cancelled list leaves the row as it was.
void NameGrid::Pick(int row)
{
    db::Table *table = m_table();
    if (!table || row < 0 || row >= m_grid->rowCount())
        return;
    const QString chosen = PickName(*table, m_field, m_pickTop);
    if (!chosen.isEmpty())
        setRow(row, chosen);
}

// Missing entries give empty cells and names beyond the row count are dropped; no lookup is done
// and the callback is not called.
void NameGrid::SetNames(const QStringList &names)
{
    m_busy = true;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setItem(r, 0, new QTableWidgetItem(names.value(r)));
    m_busy = false;
}

// Empty rows are skipped, so an index here need not match a row.
QStringList NameGrid::Names() const
{
    QStringList names;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (!Name(r).isEmpty())
            names << Name(r);
    }
    return names;
}

bool NameGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // With no current cell, row 0 is used.
        const int row = std::max(m_grid->currentRow(), 0);
        if (key == Qt::Key_F5) {
            // What was typed so far is handed over first, so that it cannot overwrite the
            // name picked.
            if (editing())
                m_grid->setFocus();
            Pick(row);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // From an open editor the cell's own hand-over (already on its way) takes the
            // name; from the cell itself it is taken here.
            if (!editing())
                Commit(row);
            // The move is queued so it happens after this key event and any commit; on row
            // m_enterRows or below it the cursor stays put.
            if (row < m_enterRows)
                QMetaObject::invokeMethod(
                    this, [this, row] { m_grid->setCurrentCell(row + 1, 0); },
                    Qt::QueuedConnection);
            // Enter and F5 are always consumed; other keys pass on.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace cost
