/*
 * Drives a panel that lists a data module's units and their groups, and opens, closes, edits or
 * deletes a group through GroupStore. An operation button stores the operation kind, the current
 * unit and, except for Open, the current group in member state. It then locks the top buttons and
 * the grids through setTop and setBottom, and enables only the entry fields that operation uses.
 * Save re-runs the field checks, passes the stored values to the store, and clears the editor and
 * rereads the group table only when the store neither refused nor failed. Bind must follow the
 * data module opening its tables, and Unbind drops and deletes both models.
 */
#include "groups/forms/groupeditorpanel.h"

#include "ui_groupeditorpanel.h"

#include "core/forms/dbnavigator.h"
#include "core/forms/keytrap.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "db/tablemodel.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "groups/growdata.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>

namespace groups {

namespace fld = farmtables::fld;

namespace {

// Error texts shown by HasUnits and HasGroups when the unit or group table is closed or has no
// rows.
const QString NoUnits = QStringLiteral("ไม่พบยูนิต อนุบาล หรือ สุกรขุน ที่ใช้เก็บข้อมูล");
const QString NoGroups = QStringLiteral("ไม่พบข้อมูลที่ต้องการทำงาน");

// Both grids are read-only and select whole rows with no row header; the caller sets the selection
// mode because it differs per grid.
void setupGrid(QTableView *view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
}

} // namespace

GroupEditorPanel::GroupEditorPanel(core::GlobalContext &ctx, TGrowData &data, Options options,
                                   QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::GroupEditorPanel>()), m_ctx(ctx), m_data(data),
      m_options(options), m_store(ctx)
{
    ui->setupUi(this);
    setupGrid(ui->UnitGrid);
    setupGrid(ui->GrowViewGrid);
    // The group grid takes one row at a time in the report menu's copy and a multi-row selection
    // otherwise; the unit grid always takes one.
    ui->GrowViewGrid->setSelectionMode(options.menuCopy ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
    ui->UnitGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ui->OpenGroup, &QPushButton::clicked, this, &GroupEditorPanel::OpenGroupClick);
    connect(ui->EndGroup, &QPushButton::clicked, this, &GroupEditorPanel::EndGroupClick);
    connect(ui->EditGroup, &QPushButton::clicked, this, &GroupEditorPanel::EditGroupClick);
    connect(ui->DeleteGroup, &QPushButton::clicked, this, &GroupEditorPanel::DeleteGroupClick);
    connect(ui->Save, &QPushButton::clicked, this, &GroupEditorPanel::SaveClick);
    connect(ui->Cancel, &QPushButton::clicked, this, &GroupEditorPanel::CancelClick);
    connect(ui->Refresh, &QPushButton::clicked, this, &GroupEditorPanel::RefreshClick);
    connect(ui->BeginDateEd, &QLineEdit::editingFinished, this, &GroupEditorPanel::BeginDateExit);
    connect(ui->EndDateEd, &QLineEdit::editingFinished, this, &GroupEditorPanel::EndDateExit);
    connect(ui->AgeInEd, &QLineEdit::editingFinished, this, [this] {
        // Leaving for Cancel drops the entry anyway.
        if (QApplication::focusWidget() != ui->Cancel)
            AgeInExit();
    });
    // The filter routes each grid's FocusIn to gridEntered, so entering an empty grid can pass the
    // focus on.
    ui->UnitGrid->installEventFilter(this);
    ui->GrowViewGrid->installEventFilter(this);
    // Insert saves the entry: the field being left runs its check first.
    auto *trap = new core::TKeyTrap(this);
    trap->setObjectName(QStringLiteral("KeyTrap1"));
    trap->setKeyToTrap(Qt::Key_Insert);
    // Insert is turned into a click on Save, so it goes through SaveClick like the button.
    trap->setBtnToClick(ui->Save);
    // Starts with no operation and every entry field disabled; with m_usable still true,
    // setBottom(false) leaves both grids enabled.
    ClearEditor();
    setBottom(false);
}

// Only watches focus entering the two grids and always returns the base result, so no event is
// consumed here.
bool GroupEditorPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn &&
        (watched == ui->UnitGrid || watched == ui->GrowViewGrid))
        gridEntered(static_cast<QTableView *>(watched));
    return QWidget::eventFilter(watched, event);
}

// Entering the unit grid outside the menu copy drops the group selection. An empty unit grid sends
// the focus on only when emptyFocus is set. An empty group grid always sends it on, to emptyFocus
// or else to the unit grid, which then stays put even if empty, so focus cannot bounce between the
// two.
void GroupEditorPanel::gridEntered(QTableView *grid)
{
    const bool empty = !grid->model() || grid->model()->rowCount() == 0;
    if (grid == ui->UnitGrid) {
        if (!m_options.menuCopy)
            ui->GrowViewGrid->clearSelection();
        if (empty && m_options.emptyFocus)
            m_options.emptyFocus->setFocus();
    } else if (empty) {
        QWidget *next = m_options.emptyFocus ? m_options.emptyFocus : ui->UnitGrid;
        next->setFocus();
    }
}

GroupEditorPanel::~GroupEditorPanel() = default;

QTableView *GroupEditorPanel::UnitGrid() const { return ui->UnitGrid; }
QTableView *GroupEditorPanel::GrowViewGrid() const { return ui->GrowViewGrid; }
QPushButton *GroupEditorPanel::DoneButton() const { return ui->DoneGroup; }

void GroupEditorPanel::Bind()
{
    // Unbind first, so a second Bind replaces the models instead of leaving the old ones attached.
    Unbind();
    m_unitModel = new db::TableModel(&m_data.UnitTB, ui->UnitGrid);
    m_unitModel->setFieldNames({farmdata::UnitNameFields::UnitName});
    // The label is set on the table's field itself, so it also shows in any other view of that
    // table.
    m_data.UnitTB.fieldByName(farmdata::UnitNameFields::UnitName)
        .setDisplayLabel(QStringLiteral("ชื่อยูนิต"));
    ui->UnitGrid->setModel(m_unitModel);
    core::SyncGridWithTable(ui->UnitGrid, m_unitModel);

    db::Table &g = m_data.GrowViewTB;
    g.fieldByName(fld::GroupNo).setDisplayLabel(QStringLiteral("ชุดที่"));
    g.fieldByName(fld::AgeIn).setDisplayLabel(QStringLiteral("อายุจับเข้าเฉลี่ย"));
    m_groupModel = new db::TableModel(&g, ui->GrowViewGrid);
    m_groupModel->setFieldNames({fld::GroupNo, fld::BegDateThai, fld::EndDateThai, fld::AgeIn});
    ui->GrowViewGrid->setModel(m_groupModel);
    core::SyncGridWithTable(ui->GrowViewGrid, m_groupModel);
    // Puts the unit table on its first row so currentUnit reads a defined row after binding.
    m_data.UnitTB.first();
}

// The views drop their models before the models are deleted, so no view keeps a dangling model.
// Nulling the pointers makes reread skip the reload and makes a repeated Unbind harmless.
void GroupEditorPanel::Unbind()
{
    ui->UnitGrid->setModel(nullptr);
    ui->GrowViewGrid->setModel(nullptr);
    delete m_unitModel;
    delete m_groupModel;
    m_unitModel = nullptr;
    m_groupModel = nullptr;
}

void GroupEditorPanel::SetUsable(bool usable)
{
    m_usable = usable;
    // While an operation is under way the top buttons stay locked even when the panel becomes
    // usable again.
    setTop(usable && m_op == Operation::None);
    ui->Refresh->setEnabled(usable);
    ui->UnitGrid->setEnabled(usable);
    ui->GrowViewGrid->setEnabled(usable);
    if (!usable)
        setBottom(false);
}

void GroupEditorPanel::setTop(bool enabled)
{
    for (QPushButton *b : {ui->OpenGroup, ui->EndGroup, ui->EditGroup, ui->DeleteGroup})
        b->setEnabled(enabled);
}

// Enabling opens only Save and Cancel; each operation enables its own fields afterwards. Disabling
// closes every entry field and label.
void GroupEditorPanel::setBottom(bool enabled)
{
    ui->Save->setEnabled(enabled);
    ui->Cancel->setEnabled(enabled);
    if (!enabled)
        for (QWidget *w : std::initializer_list<QWidget *>{
                 ui->BeginDateEd, ui->EndDateEd, ui->AgeInEd, ui->BeginDateLB, ui->EndDateLB,
                 ui->AgeInLB})
            w->setEnabled(false);
    // The grids stay where the operation began.
    ui->UnitGrid->setEnabled(!enabled && m_usable);
    ui->GrowViewGrid->setEnabled(!enabled && m_usable);
}

// Shows the error and returns false when the unit table is closed or empty; callers return at once
// on false.
bool GroupEditorPanel::HasUnits()
{
    if (m_data.UnitTB.isOpen() && !m_data.UnitTB.isEmpty())
        return true;
    core::ErrorBox(NoUnits);
    return false;
}

bool GroupEditorPanel::HasGroups()
{
    if (m_data.GrowViewTB.isOpen() && !m_data.GrowViewTB.isEmpty())
        return true;
    core::ErrorBox(NoGroups);
    return false;
}

// Reads the unit table's current row; the type goes out only when a pointer is given.
int GroupEditorPanel::currentUnit(int *type)
{
    if (type)
        *type = m_data.UnitTB.fieldByName(farmdata::UnitNameFields::UnitType).asInteger();
    return m_data.UnitTB.fieldByName(farmdata::UnitNameFields::UnitNumber).asInteger();
}

GroupRow GroupEditorPanel::currentGroup()
{
    return GroupRowOf(m_data.GrowViewTB);
}

// Resets the operation, the entered values and the text fields. The unit, the unit type and the
// enabled state of the controls are left as they are.
void GroupEditorPanel::ClearEditor()
{
    m_op = Operation::None;
    m_begin = m_end = m_age = 0;
    m_group = {};
    for (QLineEdit *e : {ui->GroupNoEd, ui->BeginDateEd, ui->EndDateEd, ui->AgeInEd})
        e->clear();
}

// A new group needs only its begin date and age, so the end date field stays disabled.
void GroupEditorPanel::OpenGroupClick()
{
    if (!HasUnits())
        return;
    ClearEditor();
    m_op = Operation::Open;
    m_unit = currentUnit(&m_unitType);
    setTop(false);
    setBottom(true);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->BeginDateEd, ui->BeginDateLB,
                                                       ui->AgeInEd, ui->AgeInLB})
        w->setEnabled(true);
    ui->BeginDateEd->setFocus();
}

void GroupEditorPanel::EndGroupClick()
{
    if (!HasUnits() || !HasGroups())
        return;
    // The last row of the group table is taken as the latest group; if it already has an end date
    // the click does nothing, without a message.
    m_data.GrowViewTB.last();
    const GroupRow last = currentGroup();
    if (last.EndDate > 0)
        return; // the latest group is already closed
    ClearEditor();
    m_op = Operation::Close;
    m_group = last;
    m_unit = currentUnit(&m_unitType);
    m_begin = last.BeginDate;
    // Begin date, age and group number are shown for reference only; their fields stay disabled
    // from the last setBottom(false), and only the end date is enabled.
    ui->BeginDateEd->setText(ZqDate::ThaiDateText(1, last.BeginDate));
    // The menu copy shows no age on close; elsewhere an age of 0 leaves the field blank.
    if (!m_options.menuCopy && last.AgeIn > 0)
        ui->AgeInEd->setText(core::FormatFixed(last.AgeIn, 2));
    ui->GroupNoEd->setText(QString::number(last.GroupNo));
    setTop(false);
    setBottom(true);
    ui->EndDateEd->setEnabled(true);
    ui->EndDateLB->setEnabled(true);
    ui->EndDateEd->setFocus();
}

// Takes the group on the group grid's current row; unlike Open and Close it does not check for
// units.
void GroupEditorPanel::EditGroupClick()
{
    if (!HasGroups())
        return;
    ClearEditor();
    m_op = Operation::Edit;
    m_group = currentGroup();
    m_unit = currentUnit(&m_unitType);
    m_begin = m_group.BeginDate;
    m_end = m_group.EndDate;
    m_age = m_group.AgeIn;
    ui->GroupNoEd->setText(QString::number(m_group.GroupNo));
    ui->BeginDateEd->setText(ZqDate::ThaiDateText(1, m_begin));
    ui->EndDateEd->setText(ZqDate::ThaiDateText(1, m_end));
    ui->AgeInEd->setText(m_age > 0 ? core::FormatFixed(m_age, 2) : QString());
    setTop(false);
    setBottom(true);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->BeginDateEd, ui->BeginDateLB,
                                                       ui->EndDateEd, ui->EndDateLB,
                                                       ui->AgeInEd, ui->AgeInLB})
        w->setEnabled(true);
    ui->BeginDateEd->setFocus();
}

// An empty field keeps the stored date. Otherwise the check starts from the stored date, is
// bounded by min, max and today, and its result goes into the date member while the text goes back
// into the field.
void GroupEditorPanel::dateExit(QLineEdit *edit, double &date, double min, double max)
{
    QString text = edit->text().trimmed();
    if (text.isEmpty())
        return; // an empty field changes nothing
    double value = date;
    ZqDate::ValidateDateText(text, value, true, min, max, m_ctx.today);
    date = value;
    edit->setText(text);
}

void GroupEditorPanel::BeginDateExit()
{
    // A begin date may be any day up to today.
    dateExit(ui->BeginDateEd, m_begin, 0, m_ctx.today);
}

void GroupEditorPanel::EndDateExit()
{
    // An end date may not precede the begin date; with no begin date yet, m_begin is 0 and only
    // today bounds it.
    dateExit(ui->EndDateEd, m_end, m_begin, m_ctx.today);
}

bool GroupEditorPanel::AgeInExit()
{
    const QString text = ui->AgeInEd->text().trimmed();
    if (text.isEmpty()) {
        m_age = 0;
        return true;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    QString problem;
    if (!ok)
        problem = QStringLiteral("ข้อมูลที่ป้อนต้องเป็นตัวเลขเท่านั้น");
    else if (value < 1 || value > 120)
        problem = QStringLiteral("ตัวเลขต้องอยู่ระหว่าง 1 - 120 เท่านั้น");
    if (!problem.isEmpty()) {
        core::ErrorBox(problem);
        ui->AgeInEd->setFocus();
        ui->AgeInEd->selectAll();
        return false;
    }
    m_age = value;
    ui->AgeInEd->setText(core::FormatFixed(value, 2));
    return true;
}

void GroupEditorPanel::SaveClick()
{
    if (m_op == Operation::None)
        return;
    // Fields typed but not yet left are checked as if left.
    BeginDateExit();
    // An Open has no end date field to check.
    if (m_op != Operation::Open)
        EndDateExit();
    // A Close leaves the age field disabled, so the age is not checked; a bad age stops the save
    // with the entry kept.
    if (m_op != Operation::Close && !AgeInExit())
        return;
    GroupChange result = GroupChange::Refused;
    switch (m_op) {
    case Operation::Open:
        result = m_store.OpenGroup(m_unit, m_unitType, m_begin, m_age);
        break;
    case Operation::Close:
        // A Close with no end date is refused without calling the store.
        result = m_end > 0 ? m_store.CloseGroup(m_group, m_end) : GroupChange::Refused;
        break;
    case Operation::Edit:
        result = m_store.EditGroup(m_group, m_unitType, m_begin, m_end, m_age);
        break;
    case Operation::None:
        break;
    }
    if (result == GroupChange::Refused) {
        // The prompt for dates is given only when a needed date is missing; any other refusal
        // returns with no message from here.
        if (m_begin <= 0 || (m_op == Operation::Close && m_end <= 0))
            core::ErrorBox(QStringLiteral("กรุณาป้อนวันที่ให้ครบก่อนบันทึกครับ"));
        return; // the entry stays for correction
    }
    if (result == GroupChange::Failed)
        return; // told; the entry stays to be saved again
    // The overlap count is read before CancelClick and reread, and only for Saved; any other
    // result warns of nothing.
    const int overlap = result == GroupChange::Saved ? m_store.LastOverlap() : 0;
    CancelClick();
    reread();
    if (overlap > 0)
        core::WarningBox(OverlapMessage(overlap));
}

// Deletes the group on the current row only, even if several rows are marked. It rereads the table
// whatever the store returned.
void GroupEditorPanel::DeleteGroupClick()
{
    if (!HasGroups())
        return;
    if (core::ConfirmBox(QStringLiteral("ต้องการลบข้อมูลนี้ใช่หรือไม่ ?")) != core::Answer::Yes)
        return;
    if (!m_options.menuCopy)
        ui->GrowViewGrid->clearSelection();
    const GroupRow group = currentGroup();
    const GroupChange result = m_store.DeleteGroup(group);
    reread();
    if (result == GroupChange::Saved && m_store.LastOverlap() > 0)
        core::WarningBox(OverlapMessage(m_store.LastOverlap()));
}

// The top buttons come back only if the panel is usable.
void GroupEditorPanel::CancelClick()
{
    ClearEditor();
    setBottom(false);
    setTop(m_usable);
}

void GroupEditorPanel::RefreshClick()
{
    reread();
}

// A closed group table is left alone. After the refresh the model reloads, so the grid shows the
// new rows.
void GroupEditorPanel::reread()
{
    if (!m_data.GrowViewTB.isOpen())
        return;
    m_data.GrowViewTB.refresh();
    if (m_groupModel)
        m_groupModel->reload();
}

} // namespace groups
