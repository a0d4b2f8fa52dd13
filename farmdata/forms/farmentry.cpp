/*
 * The farm structure dialog: the constructor copies the program-wide farm and unit choice into its
 * own FarmEntryState, builds a TFarmData over the context and a FarmEntryLogic over both, connects
 * each control to a handler, opens the farm database at the site folder and fills the combo boxes.
 * Each handler hands its work to the logic object, turns a db::DbError into an error box, then
 * refills the farm lists and calls Activate, which enables the unit tabs and installation buttons
 * from the state. The view page builds table models over the data module's farm, unit and
 * installation tables, and no other page may be entered while they are open. The destructor
 * silences the line edits and drops the models before it closes the database.
 */
#include "farmdata/forms/farmentry.h"

#include "ui_farmentry.h"

#include "core/forms/dbnavigator.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/tablemodel.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/forms/farmproperty.h"
#include "farmdata/picklists.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpressionValidator>

#include <memory>

namespace farmdata {

namespace {

// Farm and unit names: Latin letters, digits, Thai letters and marks, "-" and "_". The
// length is kept by limitName, which says so when it cuts.
QValidator *nameValidator(QObject *parent)
{
    // Zero or more characters from the Latin letters, digits, U+0E01 to U+0E39, U+0E40 to U+0E4C,
    // "_" and "-", so an empty name passes; the "-" stands last in the class, where it is a
    // literal and not a range.
    return new QRegularExpressionValidator(
        QRegularExpression(
            QStringLiteral("[A-Za-z0-9\\x{0E01}-\\x{0E39}\\x{0E40}-\\x{0E4C}_-]*")),
        parent);
}

// A name edit keeps at most `limit` characters; a longer name typed or pasted is cut and
// the user told, since a Thai name reaches the limit long before it looks long. Further
// keys at the limit only beep, as a dropped key does.
void limitName(QLineEdit *edit, int limit, const QString &kind)
{
    edit->setValidator(nameValidator(edit));
    // Shared by both lambdas below, so that what one remembers the other can clear; it lives as
    // long as the connections hold it.
    auto told = std::make_shared<QString>(); // the name last told as cut
    QObject::connect(edit, &QLineEdit::textChanged, edit, [limit, told](const QString &text) {
        // textChanged also fires for the setText of the cut, but the cut text is exactly `limit`
        // long and so does not clear the memory; only a name shorter than the limit does, after
        // which a later cut warns again.
        if (text.size() < limit)
            told->clear();
    });
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [edit, limit, kind, told](const QString &text) {
                         // textEdited fires only for the user's own edits, never for setText, so
                         // the cut below does not run this lambda a second time.
                         if (text.size() <= limit)
                             return;
                         const QString kept = text.left(limit);
                         edit->setText(kept);
                         // With a limit of 10, pasting 12 characters cuts to 10 and shows the box;
                         // a further key gives 11, which cuts back to the same 10 and only beeps;
                         // deleting one character leaves 9, which clears the memory.
                         if (kept == *told) {
                             core::messages().beep(core::Beep::Default);
                             return;
                         }
                         *told = kept;
                         core::WarningBox(NameCutText(kind, limit, kept));
                     });
}

// A pick list of the program folder; the code book's names when missing.
QStringList pickList(const QString &programFolder, const QString &name, db::Table &codes,
                     qint16 group)
{
    // A plain pass-through to PickList, kept so that each call in this file reads alike.
    return PickList(programFolder, name, codes, group);
}

// A column of a structure grid: its field and its Thai title.
struct GridColumn {
    // The field is looked up by this name in the grid's table.
    QString field;
    // A UTF-8 literal, turned into a QString when the display label is set.
    const char *title;
};

// The structure grids show the columns a farm office reads, under Thai titles.
void showColumns(db::TableModel &model, db::Table &table, std::initializer_list<GridColumn> columns)
{
    // The indexes are gathered in the order the columns are listed and handed to the model in one
    // call.
    QList<int> fields;
    for (const GridColumn &column : columns) {
        db::Field field = table.fieldByName(column.field);
        field.setDisplayLabel(QString::fromUtf8(column.title));
        fields << field.index();
    }
    model.setFieldIndexes(fields);
}

} // namespace

TFarmEntry::TFarmEntry(core::GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TFarmEntry>())
{
    m_ui->setupUi(this);
    // The dialog works on a copy of the program-wide choice; the caller reads the result back
    // through the FarmEntrySelection getters.
    m_state.SelFarmName = ctx.FarmName;
    m_state.SelHerdRef = ctx.HerdRef;
    m_state.SelUnitName = ctx.UnitName;
    m_state.SelUnitRef = ctx.UnitRef;
    m_state.SelSiteFolder = ctx.zqMainFilePath;
    m_state.SelFarmFolder = ctx.zqFarmFilePath;
    // The data module must exist before the logic, which keeps references to it and to m_state.
    m_data = std::make_unique<TFarmData>(ctx);
    m_logic = std::make_unique<FarmEntryLogic>(ctx, *m_data, m_state);

    m_farmPanel = new QLabel(this);
    m_unitPanel = new QLabel(this);
    // Each label gets stretch 1, so the farm and unit names share the bar equally.
    m_ui->NamePosted->addWidget(m_farmPanel, 1);
    m_ui->NamePosted->addWidget(m_unitPanel, 1);
    // Farm names and unit names have their own limits, and so do the three edits that take them.
    limitName(m_ui->CFFarmNameEd, FarmNameLength, QStringLiteral("ฟาร์ม"));
    limitName(m_ui->NewNameEd, UnitNameLength, QStringLiteral("ยูนิต"));
    limitName(m_ui->AUUnitNameCB->lineEdit(), UnitNameLength, QStringLiteral("ยูนิต"));

    connect(m_ui->OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->RefreshButton, &QPushButton::clicked, this, &TFarmEntry::RefreshButtonClick);
    connect(m_ui->SFSelect, &QPushButton::clicked, this, &TFarmEntry::SFSelectClick);
    connect(m_ui->SFFarmNameEd, &QComboBox::currentTextChanged, this,
            &TFarmEntry::updateFarmButtons);
    connect(m_ui->CFFarmNameEd, &QLineEdit::textChanged, this, &TFarmEntry::updateFarmButtons);
    connect(m_ui->CFSave, &QPushButton::clicked, this, &TFarmEntry::CFSaveClick);
    connect(m_ui->DFFarmNameEd, &QComboBox::currentIndexChanged, this,
            &TFarmEntry::updateFarmButtons);
    // Cancel on the delete page only clears the choice, which disables Delete and Cancel again.
    connect(m_ui->DFCancel, &QPushButton::clicked, this, [this] {
        m_ui->DFFarmNameEd->setCurrentIndex(-1);
        updateFarmButtons();
    });
    connect(m_ui->DFDelete, &QPushButton::clicked, this, &TFarmEntry::DFDeleteClick);
    connect(m_ui->VFOpen, &QPushButton::clicked, this, &TFarmEntry::VFOpenClick);
    connect(m_ui->VFClose, &QPushButton::clicked, this, &TFarmEntry::VFCloseClick);
    // The navigator buttons move the farm table's current row, which the grids follow once the
    // view is open.
    connect(m_ui->VFFirst, &QPushButton::clicked, this, [this] { m_data->FarmTable().first(); });
    connect(m_ui->VFPrior, &QPushButton::clicked, this, [this] { m_data->FarmTable().prior(); });
    connect(m_ui->VFNext, &QPushButton::clicked, this, [this] { m_data->FarmTable().next(); });
    connect(m_ui->VFLast, &QPushButton::clicked, this, [this] { m_data->FarmTable().last(); });
    connect(m_ui->FarmPages, &QTabWidget::currentChanged, this, &TFarmEntry::onPageChanged);
    connect(m_ui->SFProperty, &QPushButton::clicked, this, &TFarmEntry::PropertyClick);
    connect(m_ui->CFProperty, &QPushButton::clicked, this, &TFarmEntry::PropertyClick);

    connect(m_ui->AUUnitNameCB->lineEdit(), &QLineEdit::editingFinished, this,
            &TFarmEntry::AUUnitNameExit);
    // The name is checked when its edit is left and when an entry is picked from the list, so
    // picking a unit loads it as typing does.
    connect(m_ui->AUUnitNameCB, &QComboBox::activated, this, &TFarmEntry::AUUnitNameExit);
    connect(m_ui->AUUnitTypeCB, &QComboBox::activated, this, &TFarmEntry::AUUnitTypeExit);
    connect(m_ui->AUUnitTypeCB->lineEdit(), &QLineEdit::editingFinished, this,
            &TFarmEntry::AUUnitTypeExit);
    // Only the all-in button is connected; since the two buttons exclude each other, checking the
    // continuous one unchecks all-in and so sets Group to false.
    connect(m_ui->IsGroupAllIn, &QRadioButton::toggled, this,
            [this](bool on) { m_unit.Group = on; });
    connect(m_ui->AUSave, &QPushButton::clicked, this, &TFarmEntry::AUSaveClick);
    connect(m_ui->AUCancel, &QPushButton::clicked, this, &TFarmEntry::AUCancelClick);
    connect(m_ui->DUUnitNameCB, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_ui->DUDelete->setEnabled(index >= 0);
        m_ui->DuCancel->setEnabled(index >= 0);
    });
    connect(m_ui->DuCancel, &QPushButton::clicked, this,
            [this] { m_ui->DUUnitNameCB->setCurrentIndex(-1); });
    connect(m_ui->DUDelete, &QPushButton::clicked, this, &TFarmEntry::DUDeleteClick);
    connect(m_ui->NewNameEd, &QLineEdit::editingFinished, this,
            [this] { m_ui->NewNameEd->setText(m_ui->NewNameEd->text().remove(QLatin1Char('*'))); });
    connect(m_ui->ChangeName, &QPushButton::clicked, this, &TFarmEntry::ChangeNameClick);
    // Select is offered only for a name that is in the list and is not already the chosen unit.
    connect(m_ui->ModUnitNameCB, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        m_ui->ModSelectBut->setEnabled(m_ui->ModUnitNameCB->findText(text) >= 0 &&
                                       text != m_state.SelUnitName);
    });
    connect(m_ui->ModSelectBut, &QPushButton::clicked, this, &TFarmEntry::ModSelectButClick);
    connect(m_ui->ModAddEquipBut, &QPushButton::clicked, this, &TFarmEntry::ModAddEquipButClick);
    connect(m_ui->ModEditEquipBut, &QPushButton::clicked, this,
            [this] { ModOperationClick(EquipOperation::Edit); });
    connect(m_ui->ModSoldEquipBut, &QPushButton::clicked, this,
            [this] { ModOperationClick(EquipOperation::Sell); });
    connect(m_ui->ModDelEquipBut, &QPushButton::clicked, this,
            [this] { ModOperationClick(EquipOperation::Delete); });
    connect(m_ui->ModEditEquipCB, &QComboBox::activated, this, &TFarmEntry::ModEditEquipExit);
    connect(m_ui->ModAddOKBut, &QPushButton::clicked, this, &TFarmEntry::ModAddOKButClick);
    connect(m_ui->ModAddCancelBut, &QPushButton::clicked, this, &TFarmEntry::ClosePanels);
    connect(m_ui->ModEditOkBut, &QPushButton::clicked, this, &TFarmEntry::ModEditOkButClick);
    connect(m_ui->ModEditCancelBut, &QPushButton::clicked, this, &TFarmEntry::ClosePanels);
    // The leave checks are installed once, before any data is shown.
    checkFieldsOnLeave();

    // If opening fails the lists stay empty, so haveFarms below is false and the dialog opens on
    // the create page.
    try {
        m_data->OpenFarmDataDB(m_state.SelSiteFolder);
        m_ui->AUUnitTypeCB->addItems(UnitTypeChoices(ctx.programpath, m_data->CodeTable()));
        m_ui->ModAddEquipCB->addItems(pickList(ctx.programpath, QStringLiteral("HardWare.STR"),
                                               m_data->CodeTable(), CodeGroup::InstallKind));
        fillFarmLists();
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
    // Without farms there is nothing to select or delete, so those tabs stay disabled.
    const bool haveFarms = m_ui->SFFarmNameEd->count() > 0;
    m_ui->FarmPages->setTabEnabled(m_ui->FarmPages->indexOf(m_ui->SelectFarmTab), haveFarms);
    m_ui->FarmPages->setTabEnabled(m_ui->FarmPages->indexOf(m_ui->DeleteFarmTab), haveFarms);
    m_ui->FarmPages->setCurrentWidget(haveFarms ? m_ui->SelectFarmTab : m_ui->CreateFarmTab);
    // Recorded so that onPageChanged knows which page is being left.
    m_lastPage = m_ui->FarmPages->currentIndex();
    m_ui->VFClose->setEnabled(false);
    m_ui->VFNavigator->setEnabled(false);
    // The unit page, the installation panels and the tab enabling all start from the state that
    // was just copied.
    clearUnitPage();
    ClosePanels();
    Activate();
}

TFarmEntry::~TFarmEntry()
{
    // A window destroyed while shown loses its focus after the members are gone: the edit
    // left then must not run its exit on them.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->blockSignals(true);
    // The models point at the data module's tables, so they go before the database is closed.
    m_farmModel.reset();
    m_unitModel.reset();
    m_equipModel.reset();
    if (m_data)
        m_data->CloseFarmDataDB();
}

void TFarmEntry::fillFarmLists()
{
    // The texts currently chosen are read before the combos are cleared, so the user's choice
    // survives a refill.
    const QStringList farms = m_logic->FarmNames();
    const QString chosen = m_ui->SFFarmNameEd->currentText();
    const QString toDelete = m_ui->DFFarmNameEd->currentText();
    m_ui->SFFarmNameEd->clear();
    m_ui->SFFarmNameEd->addItems(farms);
    m_ui->SFFarmNameEd->setCurrentIndex(
        m_ui->SFFarmNameEd->findText(chosen.isEmpty() ? m_state.SelFarmName : chosen));
    m_ui->CFFarmNameList->clear();
    m_ui->CFFarmNameList->addItems(farms);
    m_ui->DFFarmNameEd->clear();
    m_ui->DFFarmNameEd->addItems(farms);
    m_ui->DFFarmNameEd->setCurrentIndex(m_ui->DFFarmNameEd->findText(toDelete));
    updateFarmButtons();
}

void TFarmEntry::updateFarmButtons()
{
    const QString selected = m_ui->SFFarmNameEd->currentText();
    // Select is offered only for a farm other than the one already chosen.
    m_ui->SFSelect->setEnabled(!selected.isEmpty() && selected != m_state.SelFarmName);
    const QString typed = m_ui->CFFarmNameEd->text();
    bool listed = false;
    // The comparison ignores case: typing "farm1" while "FARM1" is listed disables Save.
    for (int i = 0; i < m_ui->CFFarmNameList->count(); ++i)
        listed = listed ||
                 m_ui->CFFarmNameList->item(i)->text().compare(typed, Qt::CaseInsensitive) == 0;
    m_ui->CFSave->setEnabled(!typed.isEmpty() && !listed);
    // Delete and Cancel are enabled only while the delete combo has a choice.
    const bool deleting = m_ui->DFFarmNameEd->currentIndex() >= 0;
    m_ui->DFDelete->setEnabled(deleting);
    m_ui->DFCancel->setEnabled(deleting);
}

void TFarmEntry::showNames()
{
    // The label keeps its caption even when no farm is chosen.
    m_farmPanel->setText(m_state.SelFarmName.isEmpty()
                             ? QStringLiteral("ฟาร์ม:")
                             : QStringLiteral("ฟาร์ม: ") + m_state.SelFarmName);
    m_unitPanel->setText(m_state.SelUnitName.isEmpty()
                             ? QStringLiteral("ยูนิต:")
                             : QStringLiteral("ยูนิต: ") + m_state.SelUnitName);
}

void TFarmEntry::Activate()
{
    // A farm counts as chosen only with both a name and a positive herd reference.
    const bool farm = !m_state.SelFarmName.isEmpty() && m_state.SelHerdRef > 0;
    for (QWidget *page :
         {m_ui->DeleteUnitTab, m_ui->CreateUnitTab, m_ui->ChangeUnitTab, m_ui->EditUnitTab})
        m_ui->FarmPages->setTabEnabled(m_ui->FarmPages->indexOf(page), farm);
    if (farm) {
        try {
            fillUnitLists();
        } catch (const db::DbError &e) {
            core::ErrorBox(e.message());
        }
    }
    m_ui->SFProperty->setEnabled(farm);
    m_ui->CFProperty->setEnabled(farm);
    // A unit counts only within a chosen farm, and only with both a name and a positive reference.
    const bool unit = farm && !m_state.SelUnitName.isEmpty() && m_state.SelUnitRef > 0;
    for (QPushButton *b :
         {m_ui->ModAddEquipBut, m_ui->ModEditEquipBut, m_ui->ModSoldEquipBut, m_ui->ModDelEquipBut})
        b->setEnabled(unit);
    // The installation list is filled only while it is empty, so repeated calls to Activate add no
    // duplicates; ModSelectButClick clears the list and refills it when the unit changes.
    if (unit && m_ui->ModEditEquipCB->count() == 0) {
        m_ui->ModUnitNameCB->setCurrentText(m_state.SelUnitName);
        try {
            if (m_logic->ChooseUnit(m_state.SelUnitName))
                m_ui->ModEditEquipCB->addItems(m_logic->EquipItems());
        } catch (const db::DbError &e) {
            core::ErrorBox(e.message());
        }
    }
    showNames();
}

void TFarmEntry::PropertyClick()
{
    try {
        // A count of zero or less means the chosen farm name is not in the database.
        if (m_data->HerdNameExists(m_state.SelFarmName) <= 0) {
            core::ErrorBox(QStringLiteral("ไม่พบชื่อฟาร์มในฐานข้อมูลครับ !"));
            return;
        }
        if (m_data->GetFarmRecord(m_farm, m_state.SelFarmName) < 0)
            return;
        // The dialog works on a copy, so a cancelled dialog leaves m_farm as it was.
        TFarmRec edited = m_farm;
        // By default this runs runPropertyDialog; tests install their own runner through
        // setPropertyDialogRunner.
        if (!m_propertyRunner(edited))
            return;
        m_farm = edited;
        m_data->PutFarmRecord(m_farm, m_state.SelFarmName);
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
}

bool TFarmEntry::runPropertyDialog(TFarmRec &record)
{
    // The herd types come from the program folder's pick list, or from the code book when that
    // list is missing.
    const QStringList herdTypes = pickList(m_ctx.programpath, QStringLiteral("HerdType.STR"),
                                           m_data->CodeTable(), CodeGroup::HerdType);
    TFarmProperty dialog(record, herdTypes, m_data->CodeTable(), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record = dialog.Record();
    return true;
}

void TFarmEntry::onPageChanged(int index)
{
    QWidget *left = m_ui->FarmPages->widget(m_lastPage);
    // An enabled Close button means the view grids are open; the user is sent back to that page
    // until they are closed.
    if (left == m_ui->ViewFarmDataTab && m_ui->VFClose->isEnabled()) {
        core::messages().beep(core::Beep::Default);
        core::InfoBox(QStringLiteral("กรุณา! ปิดโครงสร้างฟาร์มก่อนครับ"));
        // The blocker keeps this handler from running again for the switch back, and m_lastPage
        // keeps its value.
        const QSignalBlocker block(m_ui->FarmPages);
        m_ui->FarmPages->setCurrentIndex(m_lastPage);
        m_ui->VFClose->setFocus();
        return;
    }
    // Farms may have been created or deleted on another page, so these two tabs are checked again
    // on every change.
    const bool haveFarms = m_ui->SFFarmNameEd->count() > 0;
    m_ui->FarmPages->setTabEnabled(m_ui->FarmPages->indexOf(m_ui->SelectFarmTab), haveFarms);
    m_ui->FarmPages->setTabEnabled(m_ui->FarmPages->indexOf(m_ui->DeleteFarmTab), haveFarms);
    m_lastPage = index;
    Activate();
}

void TFarmEntry::SFSelectClick()
{
    const QString name = m_ui->SFFarmNameEd->currentText();
    if (name.isEmpty() || name == m_state.SelFarmName)
        return;
    try {
        // m_farm is read only after the selection has succeeded.
        if (m_logic->SelectFarm(name))
            m_data->GetFarmRecord(m_farm, name);
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
    // The buttons and tabs are brought up to date whether or not the selection succeeded.
    updateFarmButtons();
    Activate();
}

void TFarmEntry::CFSaveClick()
{
    const QString name = m_ui->CFFarmNameEd->text();
    try {
        // A farm that was created and one that was linked again both go on to read the record and
        // refresh the lists.
        if (m_logic->CreateFarm(name) == FarmEntryLogic::CreateResult::Failed)
            return;
        m_data->GetFarmRecord(m_farm, name);
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
        return;
    }
    m_ui->CFFarmNameEd->clear();
    fillFarmLists();
    Activate();
}

void TFarmEntry::DFDeleteClick()
{
    const QString name = m_ui->DFFarmNameEd->currentText();
    try {
        if (!m_logic->DeleteFarm(name))
            return;
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
        return;
    }
    // The choice is cleared before the refill, so fillFarmLists does not try to restore the
    // deleted name.
    m_ui->DFFarmNameEd->setCurrentIndex(-1);
    fillFarmLists();
    Activate();
}

void TFarmEntry::VFOpenClick()
{
    // New models are built on each open and destroyed on close.
    m_farmModel = std::make_unique<db::TableModel>(&m_data->FarmTable());
    m_unitModel = std::make_unique<db::TableModel>(&m_data->UnitTable());
    m_equipModel = std::make_unique<db::TableModel>(&m_data->UnitEquipTable());
    showColumns(*m_farmModel, m_data->FarmTable(),
                {{FarmNameFields::FarmName, "ชื่อย่อฟาร์ม"},
                 {FarmNameFields::FullName, "ชื่อฟาร์ม"},
                 {FarmNameFields::AddressLine1, "เลขที่/ถนน"},
                 {FarmNameFields::AddressLine2, "ซอย/ตำบล"},
                 {FarmNameFields::County, "จังหวัด"},
                 {FarmNameFields::District, "อำเภอ"},
                 {FarmNameFields::ZipCode, "รหัสไปรษณีย์"},
                 {FarmNameFields::Country, "ประเทศ"},
                 {FarmNameFields::Owner, "เจ้าของ"},
                 {FarmNameFields::Manager, "ผู้จัดการ"},
                 {FarmNameFields::Telephone, "โทรศัพท์"},
                 {FarmNameFields::TeleFax, "โทรสาร"},
                 {FarmNameFields::ThaiStartDate, "วันเริ่มต้น"},
                 {FarmNameFields::HerdSize, "จำนวนแม่พันธุ์"},
                 {FarmNameFields::HerdTypeStr, "ลักษณะการผลิต"},
                 {FarmNameFields::HerdNumber, "เลขที่ฟาร์ม"}});
    showColumns(*m_unitModel, m_data->UnitTable(),
                {{UnitNameFields::UnitName, "ชื่อยูนิต"},
                 {UnitNameFields::UnitTypeStr, "ประเภทยูนิต"},
                 {UnitNameFields::OperExpAlloc, "ส่วนแบ่งค่าใช้จ่าย"},
                 {UnitNameFields::VastrelFileName, "แฟ้มข้อมูลเดิม"},
                 {UnitNameFields::VastrelDirectory, "โฟลเดอร์ข้อมูลเดิม"},
                 {UnitNameFields::Status, "สถานะ"},
                 {UnitNameFields::UnitNumber, "เลขที่ยูนิต"},
                 {UnitNameFields::HerdNumber, "เลขที่ฟาร์ม"}});
    showColumns(*m_equipModel, m_data->UnitEquipTable(),
                {{UnitEquipFields::InstallThaiDate, "วันที่ติดตั้ง"},
                 {UnitEquipFields::InstallKindStr, "ชนิดอุปกรณ์"},
                 {UnitEquipFields::InstallDetail, "รายละเอียด"},
                 {UnitEquipFields::Amount, "จำนวน"},
                 {UnitEquipFields::AmountName, "หน่วยนับ"},
                 {UnitEquipFields::InitialValue, "มูลค่าเริ่มต้น"},
                 {UnitEquipFields::DeprePeriod, "อายุใช้งาน (ปี)"},
                 {UnitEquipFields::ThaiDateSold, "วันที่จำหน่าย"},
                 {UnitEquipFields::ValueSold, "มูลค่าจำหน่าย"},
                 {UnitEquipFields::EquipNumber, "เลขที่อุปกรณ์"},
                 {UnitEquipFields::Status, "สถานะ"},
                 {UnitEquipFields::UnitNumber, "เลขที่ยูนิต"}});
    m_ui->VFFarmGrid->setModel(m_farmModel.get());
    m_ui->VFUnitGrid->setModel(m_unitModel.get());
    m_ui->VFEquipGrid->setModel(m_equipModel.get());
    // A row chosen in a grid is the table's current row, so that the units follow the farm
    // and the installations the unit.
    core::SyncGridWithTable(m_ui->VFFarmGrid, m_farmModel.get());
    core::SyncGridWithTable(m_ui->VFUnitGrid, m_unitModel.get());
    core::SyncGridWithTable(m_ui->VFEquipGrid, m_equipModel.get());
    // The farm grid is highlighted because the other two grids follow its current row.
    m_ui->VFFarmGrid->setStyleSheet(QStringLiteral("background-color: yellow;"));
    m_ui->VFNavigator->setEnabled(true);
    // The enabled Close button is also what onPageChanged checks to keep the user on this page.
    m_ui->VFClose->setEnabled(true);
    m_ui->VFOpen->setEnabled(false);
}

void TFarmEntry::VFCloseClick()
{
    // The grids are detached first, so that none is left showing a model that has been destroyed.
    m_ui->VFFarmGrid->setModel(nullptr);
    m_ui->VFUnitGrid->setModel(nullptr);
    m_ui->VFEquipGrid->setModel(nullptr);
    m_farmModel.reset();
    m_unitModel.reset();
    m_equipModel.reset();
    m_ui->VFNavigator->setEnabled(false);
    m_ui->VFClose->setEnabled(false);
    m_ui->VFOpen->setEnabled(true);
}

void TFarmEntry::RefreshButtonClick()
{
    try {
        // Refresh drops a chosen farm or unit that has gone; the lists are then rebuilt, and
        // Activate runs even after an error.
        m_logic->Refresh();
        fillFarmLists();
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
    Activate();
}

std::unique_ptr<QDialog> CreateFarmEntryForm(QWidget *owner, core::GlobalContext &ctx)
{
    // The dialog has the owner as its Qt parent and is also returned as a unique_ptr.
    return std::make_unique<TFarmEntry>(ctx, owner);
}

} // namespace farmdata
