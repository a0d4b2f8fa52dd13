/*
 * A modal editor for named unit groups of one farm, working on a TGroupData and on the shared
 * selection in GlobalContext. Leaving a tagged control (1 site, 2 farm, 3 group name, 4 grid) is
 * caught by eventFilter and routed to edSiteNameExit. For site and farm that calls ChangeSite or
 * ChangeFarm, which change the selection in the context and reopen tables. m_units holds the
 * group's unit names: loadGroup fills it from storage, ShowGroupUnits writes it into the 1-based
 * grid rows, and CollectGridUnits reads the grid back before a save. FormCreate must run after
 * construction and before the dialog is shown, as ShowSetGroupDialog does.
 */
#include "sowreports/unitgroups/forms/setgroup.h"

#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "reporting/forms/reportrunner.h"
#include "sowreports/kitnames.h"
#include "sowreports/unitgroups/unitgroupdata.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sowreports {

namespace {

// Messages for ErrorBox. Two are for a site or farm with no folder after leaving its edit, one is
// for entering the name or grid with no farm, and three are for the checks of a save.
const QString NoSiteText = QStringLiteral("ไม่มีข้อมูลสถานที่นี้อยู่บนคอมพิวเตอร์เครื่องนี้ครับ !!!");
const QString NoFarmText = QStringLiteral("ไม่มีข้อมูลฟาร์มนี้อยู่บนคอมพิวเตอร์เครื่องนี้ครับ!!!");
const QString ChooseFarmFirstText = QStringLiteral("กรุณาเลือกฟาร์มที่ต้องสร้างกลุ่มยูนิต");
const QString SaveNoFarmText = QStringLiteral("กรุณาเลือกฟาร์มที่ต้องการสร้างกลุ่มยูนิต");
const QString SaveNoNameText = QStringLiteral("กรุณาตั้งชื่อกลุ่มยูนิต");
const QString SaveNoUnitText = QStringLiteral("กรุณาระบุชื่อยูนิตที่ต้องการให้อยู่ในกลุ่มนี้");
// Dynamic property holding a control's tag. An object without it reads as 0, which eventFilter
// passes on untouched.
const char *const TagProperty = "exitTag";

// Trimmed and case-blind, so " abc" and "ABC" count as the same name and need no new lookup.
bool sameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

TSetGroup::TSetGroup(TGroupData &data, core::GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), m_data(data), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TSetGroup"));
    setWindowTitle(SetGroupTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Gives a control its object name, tag and hint, and routes its events through this dialog's
    // eventFilter.
    auto tagged = [this](QWidget *w, const char *name, int tag, const QString &hint) {
        w->setObjectName(QString::fromLatin1(name));
        w->setProperty(TagProperty, tag);
        w->setToolTip(hint);
        w->setStatusTip(hint);
        w->installEventFilter(this);
    };
    m_site = new QLineEdit(this);
    tagged(m_site, "edSiteName", 1, QStringLiteral("สถานที่ที่ใช้เก็บข้อมูลของฟาร์ม"));
    m_farm = new QLineEdit(this);
    tagged(m_farm, "edFarmName", 2, QStringLiteral("ฟาร์มที่ต้องการทำชื่อกลุ่มยูนิต"));
    m_group = new QComboBox(this);
    m_group->setEditable(true);
    // Typed names are never added to the list. It holds only what fillGroupNames loads from the
    // stored groups.
    m_group->setInsertPolicy(QComboBox::NoInsert);
    tagged(m_group, "dblkSetGroup", 3, QStringLiteral("ชื่อกลุ่มยูนิตที่ต้องการ"));
    // The combo's inner line edit gets the focus and key events itself, so it needs the same tag
    // and filter. eventFilter treats the pair as one control.
    m_group->lineEdit()->setProperty(TagProperty, 3);
    m_group->lineEdit()->installEventFilter(this);
    // One row per possible member, MaxGroupUnits in all. Column 0 is a fixed row number and column
    // 1 the unit name.
    m_grid = new QTableWidget(MaxGroupUnits, 2, this);
    tagged(m_grid, "UnitGrid", 4, QStringLiteral("ชื่อยูนิตที่ต้องการให้อยู่ในกลุ่มยูนิตนี้"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("ลำดับที่"), QStringLiteral("ชื่อยูนิต")});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->setColumnWidth(0, 60);
    m_grid->setColumnWidth(1, 140);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Tab moves the focus out of the grid instead of to the next cell, so leaving the grid runs
    // the tag 4 exit step.
    m_grid->setTabKeyNavigation(false);
    m_grid->setMinimumHeight(300);
    for (int row = 0; row < MaxGroupUnits; ++row) {
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        // Enabled only, so the number can be neither edited nor selected.
        number->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(row, 0, number);
        m_grid->setItem(row, 1, new QTableWidgetItem);
    }
    form->addRow(QStringLiteral("สถานที่"), m_site);
    form->addRow(QStringLiteral("ชื่อฟาร์ม"), m_farm);
    form->addRow(QStringLiteral("ชื่อกลุ่มยูนิต"), m_group);
    form->addRow(QStringLiteral("ชื่อยูนิต"), m_grid);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const QString &text, const QString &hint) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setStatusTip(hint);
        // Without auto-default, Return pressed in an edit does not click one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_save =
        button("bbSave", QStringLiteral("บันทึกการแก้ไข"), QStringLiteral("บันทึกรายละเอียดของกลุ่มข้อมูลนี้"));
    m_cancel =
        button("bbCancel", QStringLiteral("ยกเลิกการแก้ไข"), QStringLiteral("ยกเลิกการแก้ไขเปลี่ยนแปลง"));
    m_delete = button("bbDelete", QStringLiteral("ลบกลุ่มยูนิตนี้"), QStringLiteral("ลบกลุ่มยูนิตที่ปรากฎอยู่นี้"));
    m_done = button("bbDone", QStringLiteral("เสร็จแล้ว"), QStringLiteral("กลับสู่โปรแกรมหลัก"));
    layout->addLayout(buttons);
    // Pins the dialog to its layout's size hint, matching the fixed-size window hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_save, &QPushButton::clicked, this, &TSetGroup::bbSaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &TSetGroup::bbCancelClick);
    connect(m_delete, &QPushButton::clicked, this, &TSetGroup::bbDeleteClick);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    // A name typed into a cell is looked up as soon as its editor closes.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // m_lastRow is 1-based: a current row index of 4 makes it 5, the row whose editor just
        // closed.
        m_lastRow = m_grid->currentRow() + 1;
        UnitGridClick();
    });
    // Moving to another cell checks the row that was left, still held in m_lastRow. previousRow is
    // -1 when no cell was current, and then there is nothing to check.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int, int, int previousRow, int) {
                if (previousRow >= 0)
                    UnitGridClick();
            });
}

TSetGroup::~TSetGroup() = default;

// Rows are 1-based here and in setGridText: row 1 is table row 0, column 1. A row out of range has
// no item and gives an empty string.
QString TSetGroup::gridText(int row) const
{
    const QTableWidgetItem *item = m_grid->item(row - 1, 1);
    return item ? item->text() : QString();
}

// A row out of range is ignored.
void TSetGroup::setGridText(int row, const QString &text)
{
    if (QTableWidgetItem *item = m_grid->item(row - 1, 1))
        item->setText(text);
}

// True only when a site path is set and names an existing directory. farmFolderExists applies the
// same rule to the farm path.
bool TSetGroup::siteFolderExists() const
{
    return !m_ctx.zqMainFilePath.isEmpty() && QFileInfo(m_ctx.zqMainFilePath).isDir();
}

bool TSetGroup::farmFolderExists() const
{
    return !m_ctx.zqFarmFilePath.isEmpty() && QFileInfo(m_ctx.zqFarmFilePath).isDir();
}

// Refills the list from the stored group names but keeps the text in the edit. The blocker stops
// clear and addItems from emitting change signals.
void TSetGroup::fillGroupNames()
{
    const QString text = m_group->currentText();
    const QSignalBlocker quiet(m_group);
    m_group->clear();
    m_group->addItems(m_data.GroupNames());
    m_group->setEditText(text);
}

// Sets the form to the current selection. The group name is trimmed and uppercased. A site that is
// not on file is replaced by the central site. The farm is kept only if it is found in the farm
// table, selects without error and has a folder. Groups are opened and loaded only when HerdRef is
// positive.
void TSetGroup::FormCreate(const QString &groupName)
{
    m_groupName = groupName.trimmed().toUpper();
    m_units.clear();
    const QString farm = m_ctx.FarmName;
    // The site of the selection, when it is on file; otherwise the central site.
    m_data.tbSite().refresh();
    // Known means the name is set, its folder exists and the site table has it. An empty name
    // already means the central site, so it is not selected again.
    const bool siteKnown = !m_ctx.SiteName.isEmpty() && QFileInfo(m_ctx.zqMainFilePath).isDir() &&
                           m_data.tbSite().locate(farmdata::SiteFields::SiteName, {m_ctx.SiteName},
                                                  db::LocateOption::CaseInsensitive);
    if (!siteKnown && !m_ctx.SiteName.isEmpty())
        core::Global::SelectCentralSite(m_ctx);
    // An empty site name stands for the central site and is shown by its constant name.
    m_shownSite = m_ctx.SiteName.isEmpty() ? farmdata::CentralSiteName : m_ctx.SiteName;
    m_data.ReopenSiteFolder();
    m_site->setText(m_shownSite.toUpper());
    // The farm of the selection, when it is a farm of that site with a folder.
    if (!farm.isEmpty() && m_data.tbFarm().isOpen() &&
        m_data.tbFarm().locate(farmdata::FarmNameFields::FarmName, {farm},
                               db::LocateOption::CaseInsensitive) &&
        core::Global::SelectFarm(
            m_data.tbFarm().fieldByName(farmdata::FarmNameFields::FarmName).asString(),
            m_data.tbFarm().fieldByName(farmdata::FarmNameFields::HerdNumber).asInteger(), m_ctx)
            .isEmpty() &&
        farmFolderExists()) {
        // Reached only if SelectFarm returned an empty string, which the code takes as success,
        // and the farm folder exists.
        m_data.ApplyUnitFilter();
    } else {
        // In every other case the farm selection is cleared, and the farm edit below shows
        // whatever FarmName that leaves.
        core::Global::SelectFarm(QString(), 0, m_ctx);
    }
    m_farm->setText(m_ctx.FarmName.toUpper());
    // With no farm, no group tables are opened and the grid is just blanked, since m_units was
    // cleared above.
    if (m_ctx.HerdRef > 0) {
        m_data.OpenGroupTables();
        fillGroupNames();
        if (!m_groupName.isEmpty()) {
            loadGroup(m_groupName);
            // The combo shows the requested name whether or not LoadGroup found such a group.
            m_group->setEditText(m_groupName);
        }
    }
    ShowGroupUnits();
    gridToFirstRow();
}

void TSetGroup::loadGroup(const QString &name)
{
    m_data.LoadGroup(name, m_units);
}

// Writes m_units into rows 1 to MaxGroupUnits and blanks the rest: 3 units fill rows 1 to 3 and
// clear row 4 onward. The grid's signals are blocked during the rewrite.
void TSetGroup::ShowGroupUnits()
{
    const QSignalBlocker quiet(m_grid);
    for (int row = 1; row <= MaxGroupUnits; ++row)
        setGridText(row, row <= m_units.size() ? m_units[row - 1] : QString());
}

// Moves to row 1's name cell with signals blocked, so the move runs no lookup. m_lastRow is set to
// match.
void TSetGroup::gridToFirstRow()
{
    const QSignalBlocker quiet(m_grid);
    m_lastRow = 1;
    m_grid->setCurrentCell(0, 1);
}

// Nothing happens when the typed site is already selected (the central name while no site is set
// counts as selected) or when the site table is closed. An unknown name opens a pick list. The
// name taken is then the one on the table's current record. A successful change clears the farm
// and reopens the site folder if it exists.
void TSetGroup::ChangeSite(const QString &typed)
{
    QString text = typed.trimmed().toUpper();
    if (sameName(text, m_ctx.SiteName) ||
        (text == farmdata::CentralSiteName && m_ctx.SiteName.isEmpty()))
        return;
    db::Table &sites = m_data.tbSite();
    if (!sites.isOpen())
        return;
    sites.refresh();
    if (!sites.locate(farmdata::SiteFields::SiteName, {text}, db::LocateOption::CaseInsensitive)) {
        ZqUtil::LocateOrPick(0, 0, 186, false, true, text, farmdata::SiteFields::SiteName, sites,
                             162);
        if (text.isEmpty())
            return; // the pick list was cancelled: the site stays
    }
    // Only a name on file becomes a folder.
    const QString site = sites.fieldByName(farmdata::SiteFields::SiteName).asString().toUpper();
    // The central name, or an empty record name, selects the central site. A non-empty result from
    // SelectSite is a failure, and the old selection is kept unchanged.
    if (site == farmdata::CentralSiteName || site.isEmpty())
        core::Global::SelectCentralSite(m_ctx);
    else if (!core::Global::SelectSite(site, m_ctx).isEmpty())
        return;
    m_shownSite = m_ctx.SiteName.isEmpty() ? farmdata::CentralSiteName : m_ctx.SiteName;
    // Any site change drops the farm, because the farm must then be chosen from the new site.
    core::Global::SelectFarm(QString(), 0, m_ctx);
    if (siteFolderExists())
        m_data.ReopenSiteFolder();
}

// Works like ChangeSite, but on the farm table. After the farm is selected, the unit filter is
// applied. The group tables are reopened only when they are open on another folder and the new
// farm's folder exists. The current group is then reloaded if the new farm has it; otherwise the
// name, combo text and units are cleared.
void TSetGroup::ChangeFarm(const QString &typed)
{
    QString text = typed.trimmed().toUpper();
    if (sameName(text, m_ctx.FarmName))
        return;
    db::Table &farms = m_data.tbFarm();
    if (!farms.isOpen())
        return;
    farms.refresh();
    if (!farms.locate(farmdata::FarmNameFields::FarmName, {text},
                      db::LocateOption::CaseInsensitive)) {
        ZqUtil::LocateOrPick(0, 0, 186, false, true, text, farmdata::FarmNameFields::FarmName,
                             farms, 162);
        if (text.isEmpty())
            return;
    }
    const QString farm = farms.fieldByName(farmdata::FarmNameFields::FarmName).asString();
    if (!core::Global::SelectFarm(
             farm.toUpper(), farms.fieldByName(farmdata::FarmNameFields::HerdNumber).asInteger(),
             m_ctx)
             .isEmpty())
        return;
    m_data.ApplyUnitFilter();
    // The folder names are compared without case. If they are equal, the open group tables already
    // belong to this farm and are left alone.
    if (m_data.GroupFolder().compare(m_ctx.zqFarmFilePath, Qt::CaseInsensitive) != 0 &&
        farmFolderExists()) {
        m_data.CloseGroupTables();
        m_data.OpenGroupTables();
        fillGroupNames();
        if (!m_groupName.isEmpty() && m_data.GroupExists(m_groupName)) {
            loadGroup(m_groupName);
            m_group->setEditText(m_groupName);
        } else {
            m_groupName.clear();
            m_group->setEditText(QString());
            m_units.clear();
        }
        ShowGroupUnits();
    }
}

void TSetGroup::edSiteNameExit(int tag)
{
    switch (tag) {
    case 1:
        // An emptied site edit gets back the site shown, and the selection does not change.
        if (m_site->text().trimmed().isEmpty()) {
            m_site->setText(m_shownSite.toUpper());
            return;
        }
        ChangeSite(m_site->text());
        // ChangeSite may have returned early. Either way the edit now shows the selection, or,
        // when no site folder exists, the central site is selected and the user is told.
        if (siteFolderExists()) {
            m_site->setText(m_shownSite.toUpper());
        } else {
            core::Global::SelectCentralSite(m_ctx);
            m_shownSite = farmdata::CentralSiteName;
            m_site->setText(m_shownSite);
            core::ErrorBox(NoSiteText);
        }
        // A site change may have cleared the farm, so the farm edit is refreshed as well.
        m_farm->setText(m_ctx.FarmName.toUpper());
        break;
    case 2:
        if (m_farm->text().trimmed().isEmpty()) {
            m_farm->setText(m_ctx.FarmName.toUpper());
            return;
        }
        ChangeFarm(m_farm->text());
        if (farmFolderExists()) {
            m_farm->setText(m_ctx.FarmName.toUpper());
        } else {
            // A farm without a folder is dropped from the selection and its edit is left empty.
            m_farm->clear();
            core::Global::SelectFarm(QString(), 0, m_ctx);
            core::ErrorBox(NoFarmText);
        }
        break;
    case 3: {
        // A group name means nothing without a farm, so leaving the combo then does nothing.
        if (m_ctx.HerdRef <= 0)
            return;
        // Normalised the same way as at save time: " sow a " becomes "SOW A", cut to
        // GroupNameLength.
        const QString name = m_group->currentText().trimmed().toUpper().left(GroupNameLength);
        if (m_data.GroupExists(name)) {
            loadGroup(name);
            ShowGroupUnits();
            gridToFirstRow();
        }
        // A new name keeps the grid: the next save copies the group under it.
        m_group->setEditText(name);
        m_groupName = name;
        break;
    }
    case 4:
        UnitGridClick();
        break;
    default:
        break;
    }
}

// With a farm selected, the row to check is reset to 1. Otherwise the user is warned, the focus
// moves to the farm edit and false is returned, and eventFilter then swallows the focus-in.
bool TSetGroup::UnitGridEnter()
{
    if (m_ctx.HerdRef > 0) {
        m_lastRow = 1;
        return true;
    }
    core::ErrorBox(ChooseFarmFirstText);
    m_farm->setFocus();
    return false;
}

// Normalises the name in row m_lastRow: trimmed, cut to GroupUnitNameLength and uppercased. A name
// LocateUnit finds is replaced by the table's own spelling, and an unknown one goes through the
// pick list, which rewrites text. Afterwards m_lastRow follows the current row: index 3 gives 4,
// and no current row (-1) gives 1.
void TSetGroup::UnitGridClick()
{
    if (m_ctx.HerdRef <= 0)
        return;
    QString text = gridText(m_lastRow).trimmed().left(GroupUnitNameLength).toUpper();
    if (!text.isEmpty()) {
        db::Table &units = m_data.tbUnit();
        if (units.isOpen() && !m_data.LocateUnit(text))
            ZqUtil::LocateOrPick(0, 0, 186, false, true, text, farmdata::UnitNameFields::UnitName,
                                 units, 162);
        else if (units.isOpen())
            text = units.fieldByName(farmdata::UnitNameFields::UnitName).asString();
        // Blocked so that writing the cell does not start another check through the grid's
        // signals.
        const QSignalBlocker quiet(m_grid);
        setGridText(m_lastRow, text.toUpper());
    }
    m_lastRow = std::max(1, m_grid->currentRow() + 1);
}

// Rebuilds m_units in grid order, skipping blank rows. Each name is stored as the unit table
// spells it, cut to length and uppercased.
void TSetGroup::CollectGridUnits()
{
    m_units.clear();
    for (int row = 1; row <= MaxGroupUnits; ++row) {
        const QString name = gridText(row).trimmed();
        // Names that are no breeding unit of the farm are dropped.
        if (!name.isEmpty() && m_data.LocateUnit(name.left(GroupUnitNameLength)))
            m_units << m_data.tbUnit()
                           .fieldByName(farmdata::UnitNameFields::UnitName)
                           .asString()
                           .left(GroupUnitNameLength)
                           .toUpper();
    }
}

// Applies whatever the site and farm edits hold before the checks, which are in turn a farm, a
// name and at least one known unit. After SaveGroup succeeds, the name list and the grid are
// reloaded from the stored group.
void TSetGroup::bbSaveClick()
{
    ChangeSite(m_site->text());
    ChangeFarm(m_farm->text());
    if (m_ctx.HerdRef < 1) {
        core::ErrorBox(SaveNoFarmText);
        m_farm->setFocus();
        return;
    }
    m_groupName = m_group->currentText().trimmed().toUpper().left(GroupNameLength);
    if (m_groupName.isEmpty()) {
        core::ErrorBox(SaveNoNameText);
        m_group->setEditText(QString());
        m_group->setFocus();
        return;
    }
    CollectGridUnits();
    if (m_units.isEmpty()) {
        core::ErrorBox(SaveNoUnitText);
        m_grid->setFocus();
        return;
    }
    if (!m_data.SaveGroup(m_groupName, m_units))
        return; // the user was told why
    // Reloading from storage makes the grid show the names CollectGridUnits kept, not what was
    // typed.
    fillGroupNames();
    loadGroup(m_groupName);
    m_group->setEditText(m_groupName);
    ShowGroupUnits();
    core::InfoBox(QStringLiteral("บันทึกกลุ่มยูนิต ") + m_groupName + QStringLiteral(" เรียบร้อยแล้ว"));
    gridToFirstRow();
}

// Empties the name, units and grid and puts the focus on the combo. The stored group is left
// untouched.
void TSetGroup::clearGroup()
{
    m_group->setEditText(QString());
    m_groupName.clear();
    m_units.clear();
    ShowGroupUnits();
    m_group->setFocus();
}

// Throws away unsaved grid edits: a stored group is reloaded, and an unstored name is cleared.
void TSetGroup::bbCancelClick()
{
    if (m_ctx.HerdRef <= 0)
        return;
    if (m_data.GroupExists(m_groupName)) {
        loadGroup(m_groupName);
        ShowGroupUnits();
        gridToFirstRow();
    } else {
        clearGroup();
    }
}

// A stored group is deleted only after OK in the confirm box. A name that was never stored is just
// cleared from the form.
void TSetGroup::bbDeleteClick()
{
    if (m_ctx.HerdRef <= 0 || m_groupName.trimmed().isEmpty())
        return;
    if (m_data.GroupExists(m_groupName)) {
        if (core::ConfirmOkCancelBox(QStringLiteral("กดปุ่ม   OK   เพื่อลบกลุ่ม %1").arg(m_groupName)) !=
            core::Answer::Ok)
            return;
        m_data.DeleteGroup(m_groupName);
        fillGroupNames();
    }
    clearGroup();
}

// F5 in the site or farm edit picks from the matching table and puts the choice, uppercased, into
// the edit. The choice takes effect when the edit loses focus.
void TSetGroup::pickInto(QLineEdit *edit)
{
    db::Table &table = edit == m_site ? m_data.tbSite() : m_data.tbFarm();
    if (!table.isOpen())
        return;
    core::PickRequest request;
    request.fieldName =
        edit == m_site ? farmdata::SiteFields::SiteName : farmdata::FarmNameFields::FarmName;
    request.table = &table;
    const QString chosen = core::PickFromTable(request);
    if (!chosen.isEmpty())
        edit->setText(chosen.toUpper());
}

bool TSetGroup::eventFilter(QObject *watched, QEvent *event)
{
    // Objects without a tag get the default handling.
    const int tag = watched->property(TagProperty).toInt();
    if (tag == 0)
        return QDialog::eventFilter(watched, event);
    // Focus that moves between the grid and its cell editor, or the combo and its edit,
    // neither enters nor leaves the control.
    if ((tag == 3 || tag == 4) &&
        (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn)) {
        // owner is the whole control. The flag records whether the focus is already inside it, so
        // only the first focus-in and the last focus-out count. For example, opening a cell editor
        // moves the focus from the grid to the editor, and the grid's focus-out is ignored because
        // the editor is inside the grid.
        QWidget *owner = tag == 3 ? static_cast<QWidget *>(m_group) : m_grid;
        bool &in = tag == 3 ? m_inGroup : m_inGrid;
        QWidget *focus = QApplication::focusWidget();
        const bool inside = focus && (focus == owner || owner->isAncestorOf(focus));
        if (event->type() == QEvent::FocusOut && inside)
            return false;
        if (event->type() == QEvent::FocusIn && in)
            return false;
        in = event->type() == QEvent::FocusIn;
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A popup of the control itself (a pick list, the combo's list) is no leaving.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            edSiteNameExit(tag);
    } else if (event->type() == QEvent::FocusIn && (tag == 3 || tag == 4)) {
        // Entering the name or the grid with no farm is refused. UnitGridEnter has already moved
        // the focus to the farm edit, and returning true swallows the event.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !UnitGridEnter())
            return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // F5 in the site or farm edit opens its pick list, and the key goes no further.
        if (key->key() == Qt::Key_F5 && (tag == 1 || tag == 2)) {
            pickInto(static_cast<QLineEdit *>(watched));
            return true;
        }
        if (tag == 4) {
            // Return moves to the next row's name cell, and currentCellChanged then checks the row
            // left. The last row (index MaxGroupUnits - 1) has no next row, so it is checked here
            // directly.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (m_grid->currentRow() + 1 >= MaxGroupUnits)
                    UnitGridClick();
                else
                    m_grid->setCurrentCell(m_grid->currentRow() + 1, 1);
                return true;
            }
            // With a farm and an open unit table, F5 puts a picked unit into the current row and
            // consumes the key, even when the pick is cancelled.
            if (key->key() == Qt::Key_F5 && m_ctx.HerdRef > 0 && m_data.tbUnit().isOpen()) {
                core::PickRequest request;
                request.fieldName = farmdata::UnitNameFields::UnitName;
                request.table = &m_data.tbUnit();
                const QString chosen = core::PickFromTable(request);
                if (!chosen.isEmpty()) {
                    const QSignalBlocker quiet(m_grid);
                    setGridText(m_grid->currentRow() + 1, chosen.toUpper());
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSetGroup::reject()
{
    bbCancelClick();
}

void ShowSetGroupDialog(const QString &groupName, QWidget *parent, core::GlobalContext &ctx)
{
    // Declared first, so it is destroyed last, after the dialog and the group data.
    const reporting::ScopeKeeper keeper(ctx);
    TGroupData data(ctx);
    // The unit type range is set to the breeding types before the site tables are opened.
    data.MinUnitType = FirstBreedingUnitType;
    data.MaxUnitType = LastBreedingUnitType;
    data.OpenSiteTables();
    TSetGroup form(data, ctx, parent);
    // Fills the fields, which the constructor leaves empty, so it must come before ExecModal.
    form.FormCreate(groupName);
    core::MainCommands::ExecModal(form);
}

} // namespace sowreports
