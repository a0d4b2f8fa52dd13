/*
 * Runs the product catalogue dialog on three tab pages: add or edit a product, rename one, and
 * browse the list to delete or undelete. Each tagged field reports leaving through fieldExit,
 * which dispatches to one exit handler; these fill the working record m_rec from typed text and
 * catalogue lookups, and OK saves it through m_catalogue. The catalogue and every page share
 * m_data's ProductTB, so each page switch first resets the catalogue's ShowPage view. The grid
 * model and navigator are bound to that table only on the delete page. The catalogue is opened in
 * the constructor and closed in the destructor, after the grid is unbound.
 */
#include "stock/forms/makename.h"

#include "ui_makename.h"

#include "core/forms/dbnavigator.h"
#include "core/forms/entrybrowse.h"
#include "core/forms/gridcolumns.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqutilnumbers.h"
#include "db/errors.h"
#include "db/table.h"
#include "db/tablemodel.h"
#include "farmtables/farmtables.h"
#include "stock/catalogue.h"
#include "stock/forms/nameboxes.h"
#include "stock/forms/stockwidgets.h"
#include "stock/invdata.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace stock {

using namespace farmtables;

namespace {

// Limit on typed length for the add box; the rename box allows one character more.
constexpr int ProdNameTyped = 29;

} // namespace

TMakeName::TMakeName(core::GlobalContext &ctx, QWidget *parent)
    : core::TEntryBrowseForm(ctx, parent), m_ui(std::make_unique<Ui::TMakeName>()),
      m_data(std::make_unique<TInvData>(ctx)),
      m_catalogue(std::make_unique<TProductCatalogue>(*m_data))
{
    // setupUi must run first, since every later step touches m_ui widgets.
    m_ui->setupUi(this);
    m_rec = TProductCatalogue::FreshRecord();
    m_renameRec = TProductCatalogue::FreshRecord();
    m_ui->HighLight->setChecked(true);
    m_ui->MakeNamePage->setCurrentWidget(m_ui->AddEditPage);
    // The catalogue is opened before it is asked below for class, scale and product names.
    m_catalogue->Open();

    m_ui->ProdNameDBCB->lineEdit()->setMaxLength(ProdNameTyped);
    m_ui->EdProdNameDBCB->lineEdit()->setMaxLength(ProdNameTyped + 1);
    // With completers removed, typing is not altered while a box has focus; matching is left to
    // the field exits.
    for (QComboBox *box : {m_ui->ProdNameDBCB, m_ui->ProdClassCB, m_ui->StdUnitDBCB,
                           m_ui->EdProdNameDBCB, m_ui->ShowProdClassEd})
        box->setCompleter(nullptr);
    // Class names are sorted once and shared by the class box and the search-class box; scale
    // names keep the catalogue's order.
    QStringList classes = m_catalogue->ClassNames();
    classes.sort();
    FillNames(m_ui->ProdClassCB, classes);
    FillNames(m_ui->ShowProdClassEd, classes);
    FillNames(m_ui->StdUnitDBCB, m_catalogue->ScaleNames());
    fillNames();

    // Button ids 0 to 8 stand for rbFeed1 to rbFeed9, so a button id is always SubClass - 1.
    m_feedTypes = new QButtonGroup(this);
    for (int i = 0; i < 9; ++i)
        m_feedTypes->addButton(
            m_ui->rgSubClass->findChild<QRadioButton *>(QStringLiteral("rbFeed%1").arg(i + 1)), i);
    connect(m_feedTypes, &QButtonGroup::idClicked, this, &TMakeName::feedTypeClicked);
    // Starts with the feed-type group disabled and nothing checked.
    setFeedGroup(false, 0);

    // Each tag is a Field value; fieldExit casts it back to choose the handler.
    const std::pair<QWidget *, Field> fields[] = {
        {m_ui->ProdNameDBCB, Field::Name},     {m_ui->ProdClassCB, Field::Class},
        {m_ui->StdUnitDBCB, Field::StdUnit},   {m_ui->RedLevelEd, Field::RedLevel},
        {m_ui->StdPriceEd, Field::StdPrice},   {m_ui->EdProdNameDBCB, Field::OldName},
        {m_ui->EdNewProdName, Field::NewName}, {m_ui->ShowProdClassEd, Field::SearchClass}};
    for (const auto &[field, tag] : fields)
        tagField(field, int(tag));
    // Leaving for Done or Cancel checks nothing.
    setQuietTargets(
        {m_ui->MnDoneButton, m_ui->AddEditCancelButton, m_ui->DoneChange, m_ui->DoneButton});
    // Here the feed class is matched by name rather than by code; the saved SubClass is reused if
    // it lies in 1..9, otherwise type 1 is checked.
    connect(m_ui->ProdClassCB, &QComboBox::activated, this, [this] {
        // A class picked from the list: the feed-type group follows it at once.
        const QString name = m_ui->ProdClassCB->currentText();
        const bool feed =
            name == CatalogueRule::FeedMadeName || name == CatalogueRule::FeedMixedName;
        setFeedGroup(feed, m_rec.SubClass >= 1 && m_rec.SubClass <= 9 ? m_rec.SubClass : 1);
    });
    // Both ticks write straight into m_rec and then recheck whether OK may be pressed.
    connect(m_ui->CanBeBoughtCk, &QCheckBox::toggled, this, [this](bool on) {
        m_rec.CanBeBought = on;
        setOkButton();
    });
    connect(m_ui->CanBeSoldCk, &QCheckBox::toggled, this, [this](bool on) {
        m_rec.CanBeSold = on;
        setOkButton();
    });
    connect(m_ui->AddEditOkButton, &QPushButton::clicked, this, &TMakeName::okClick);
    // Only the add page has OK and Cancel; the rename page is an entry without them.
    setUpEntry(m_ui->AddEditPage, m_ui->AddEditOkButton, m_ui->AddEditCancelButton,
               [this] { cancelClick(); });
    setUpEntry(m_ui->EditNamePage, nullptr, nullptr, {});
    connect(m_ui->MnDoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->SaveChange, &QPushButton::clicked, this, &TMakeName::saveChangeClick);
    connect(m_ui->DoneChange, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->MNDeleteButton, &QPushButton::clicked, this, &TMakeName::deleteClick);
    connect(m_ui->MNUndoButton, &QPushButton::clicked, this, &TMakeName::undoClick);
    connect(m_ui->MNPrintButton, &QPushButton::clicked, this, &TMakeName::MNPrintButtonClick);
    connect(m_ui->ResetTable, &QPushButton::clicked, this, &TMakeName::resetTableClick);
    // Pressed means single cells are selected in the delete grid; released means whole rows.
    connect(m_ui->HighLight, &QPushButton::toggled, this, [this](bool down) {
        m_ui->DelProdGrid->setSelectionBehavior(down ? QAbstractItemView::SelectItems
                                                     : QAbstractItemView::SelectRows);
    });
    m_ui->IndexOnProdName->setChecked(true);
    // The two index buttons behave as a pair; the model is null whenever the delete page is not
    // bound, hence the check.
    connect(m_ui->IndexOnProdName, &QPushButton::clicked, this, [this] {
        m_ui->IndexOnProdName->setChecked(true);
        m_ui->IndexOnProdCode->setChecked(false);
        m_catalogue->OrderByName(true);
        if (m_model)
            m_model->reload();
    });
    connect(m_ui->IndexOnProdCode, &QPushButton::clicked, this, [this] {
        m_ui->IndexOnProdCode->setChecked(true);
        m_ui->IndexOnProdName->setChecked(false);
        m_catalogue->OrderByName(false);
        if (m_model)
            m_model->reload();
    });
    // Each keystroke moves the catalogue's current row, and the read-only fields then show that
    // row.
    connect(m_ui->ShowProdCodeEd, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_catalogue->FindCode(text);
        showCurrentRow();
    });
    connect(m_ui->ShowProdNameEd, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_catalogue->FindName(text);
        showCurrentRow();
    });
    connect(m_ui->DelProdGrid, &QAbstractItemView::doubleClicked, this, &TMakeName::showCurrentRow);

    // The navigator is built with four buttons but is bound to the table only by bindProducts.
    m_navigator = new core::TDBNavigator({core::TDBNavigator::First, core::TDBNavigator::Prior,
                                          core::TDBNavigator::Next, core::TDBNavigator::Last},
                                         m_ui->DeletePage);
    m_ui->NavigatorBox->addWidget(m_navigator);
    m_ui->NavigatorBox->addStretch();
    connect(m_navigator, &core::TDBNavigator::clicked, this, &TMakeName::showCurrentRow);
    connect(m_ui->MakeNamePage, &QTabWidget::currentChanged, this, &TMakeName::pageChanged);

    // Leaves the add page showing a fresh record with OK disabled.
    resetAddEdit();
    m_ui->ProdNameDBCB->setFocus();
}

TMakeName::~TMakeName()
{
    // Detaches the navigator and deletes the grid model before the catalogue is closed.
    bindProducts(false);
    m_catalogue->Close();
}

void TMakeName::fieldExit(int tag, bool towardsQuiet)
{
    // Leaving for one of the quiet targets runs no checks at all.
    if (towardsQuiet)
        return;
    const auto field = Field(tag);
    switch (field) {
    case Field::Name:
        nameExit();
        break;
    case Field::Class:
        classExit();
        break;
    case Field::StdUnit:
        stdUnitExit();
        break;
    case Field::RedLevel:
    case Field::StdPrice:
        numberExit(field);
        // The alert level and price return here, so setOkButton is not reached.
        return; // the alert level and price leave the OK button as it is
    case Field::OldName:
        renameOldNameExit();
        // After loading the old name, the save-button test below runs too.
        [[fallthrough]];
    case Field::NewName:
        // Save is enabled only when the loaded rename record has Deleted equal to 1 and a positive
        // ProdCode.
        m_ui->SaveChange->setEnabled(m_renameRec.Deleted == 1 && m_renameRec.ProdCode > 0);
        return;
    case Field::SearchClass:
        // An empty search class leaves the current filter as it is.
        if (!m_ui->ShowProdClassEd->currentText().trimmed().isEmpty()) {
            m_catalogue->FilterClass(CompleteName(m_ui->ShowProdClassEd));
            if (m_model)
                m_model->reload();
            showCurrentRow();
        }
        return;
    }
    // Name, class and unit exits end here, so OK always follows the updated record.
    setOkButton();
}

void TMakeName::nameExit()
{
    const QString typed = m_ui->ProdNameDBCB->currentText().trimmed();
    // Empty or unchanged text just puts back the record's name, keeping the record as it is.
    if (typed.isEmpty() || typed == m_rec.ProdName) {
        ShowName(m_ui->ProdNameDBCB, m_rec.ProdName);
        return;
    }
    TProductRec found;
    // An existing product replaces the working record entirely.
    if (m_catalogue->FindProduct(typed, found)) {
        m_rec = found;
        showRecord();
        return;
    }
    // A new product.
    m_rec = TProductCatalogue::FreshRecord();
    // Anything else starts a new record that keeps at most the first 30 characters of the text.
    m_rec.ProdName = typed.left(30);
    showRecord();
}

void TMakeName::classExit()
{
    const QString name = CompleteName(m_ui->ProdClassCB);
    ShowName(m_ui->ProdClassCB, name);
    const int code = m_catalogue->ClassCode(name);
    // A non-empty name with no code (negative result) sounds an error box, but the code is still
    // applied below.
    if (!name.isEmpty() && code < 0)
        core::ErrorSoundBox(QStringLiteral("ไม่พบกลุ่มสินค้าชื่อนี้ในสมุดรหัสครับ !"));
    const bool feed = CatalogueRule::IsFeedClass(code);
    // For a feed class an existing radio choice is kept; only when none is checked is SubClass, or
    // else type 1, checked.
    if (feed && feedTypeIndex() < 0)
        setFeedGroup(true, m_rec.SubClass >= 1 && m_rec.SubClass <= 9 ? m_rec.SubClass : 1);
    else if (!feed)
        setFeedGroup(false, 0);
    // feedTypeIndex gives -1 when no radio is checked.
    TProductCatalogue::ApplyClass(m_rec, code, feedTypeIndex());
    // With signals blocked, the toggled handler does not fire; fieldExit calls setOkButton
    // afterwards.
    const QSignalBlocker block(m_ui->CanBeBoughtCk);
    m_ui->CanBeBoughtCk->setChecked(m_rec.CanBeBought);
    m_ui->CanBeBoughtCk->setEnabled(!CatalogueRule::CannotBeBought(code));
    // Shows UnitCall as it stands once ApplyClass has run.
    m_ui->UnitCallEd->setText(m_rec.UnitCall);
}

void TMakeName::stdUnitExit()
{
    const QString name = CompleteName(m_ui->StdUnitDBCB);
    m_rec.StdUnit = m_catalogue->StandardUnit(m_rec, name);
    if (!name.isEmpty() && m_rec.StdUnit < 0)
        core::ErrorSoundBox(QStringLiteral("ไม่พบหน่วยวัดชื่อนี้ครับ !"));
    // The box shows the name only for a positive unit code, so a zero or negative result clears
    // it.
    ShowName(m_ui->StdUnitDBCB, m_rec.StdUnit > 0 ? name : QString());
}

void TMakeName::numberExit(Field field)
{
    QLineEdit *edit = field == Field::RedLevel ? m_ui->RedLevelEd : m_ui->StdPriceEd;
    double &value = field == Field::RedLevel ? m_rec.RedLevel : m_rec.StdPrice;
    QString text = edit->text().trimmed();
    // The two fields are validated with different bound arguments but the same two-decimal
    // setting.
    if (field == Field::RedLevel)
        ZqUtil::ValidateFloatText(text, 2, value, -1, 1000000000, 100, true);
    else
        ZqUtil::ValidateFloatText(text, 2, value, 0, 1000000, 10, true);
    // If validation leaves the text empty, the field shows the stored value through Number2
    // instead.
    edit->setText(text.isEmpty() ? Number2(value) : text);
}

void TMakeName::feedTypeClicked(int index)
{
    // Clicks are ignored unless the record's class is a feed class; for example rbFeed3 has id 2
    // and sets SubClass 3.
    if (!CatalogueRule::IsFeedClass(m_rec.ProdClass))
        return;
    m_rec.SubClass = qint16(index + 1);
    setOkButton();
}

int TMakeName::feedTypeIndex() const
{
    return m_feedTypes->checkedId();
}

void TMakeName::setFeedGroup(bool enabled, int subClass)
{
    // Radio buttons of one group can only all be cleared with the exclusivity off.
    m_feedTypes->setExclusive(false);
    for (QAbstractButton *radio : m_feedTypes->buttons())
        radio->setChecked(enabled && m_feedTypes->id(radio) == subClass - 1);
    m_feedTypes->setExclusive(true);
    m_ui->rgSubClass->setEnabled(enabled);
}

void TMakeName::showRecord()
{
    ShowName(m_ui->ProdNameDBCB, m_rec.ProdName);
    const QString className =
        m_rec.ProdClass > 0 ? m_catalogue->ClassName(m_rec.ProdClass) : QString();
    // A class name not found in the class box is shown as empty.
    ShowName(m_ui->ProdClassCB,
             m_ui->ProdClassCB->findText(className) >= 0 ? className : QString());
    m_ui->UnitCallEd->setText(m_rec.UnitCall);
    QString scaleName;
    TScaleRec scale;
    // The unit name is looked up only for a positive StdUnit; otherwise the unit box is cleared.
    if (m_rec.StdUnit > 0)
        m_data->ScaleName(m_rec.StdUnit, scale, scaleName, false);
    ShowName(m_ui->StdUnitDBCB, scaleName);
    m_ui->RedLevelEd->setText(Number2(m_rec.RedLevel));
    m_ui->StdPriceEd->setText(Number2(m_rec.StdPrice));
    {
        const QSignalBlocker bought(m_ui->CanBeBoughtCk);
        const QSignalBlocker sold(m_ui->CanBeSoldCk);
        m_ui->CanBeBoughtCk->setChecked(m_rec.CanBeBought);
        m_ui->CanBeSoldCk->setChecked(m_rec.CanBeSold);
    }
    const bool notBought = CatalogueRule::CannotBeBought(m_rec.ProdClass);
    // This call is not blocked, so the toggled handler also writes false into m_rec.CanBeBought.
    if (notBought)
        m_ui->CanBeBoughtCk->setChecked(false);
    m_ui->CanBeBoughtCk->setEnabled(!notBought);
    setFeedGroup(CatalogueRule::IsFeedClass(m_rec.ProdClass),
                 m_rec.SubClass >= 1 && m_rec.SubClass <= 9 ? m_rec.SubClass : 0);
    setOkButton();
}

void TMakeName::setOkButton()
{
    m_ui->AddEditOkButton->setEnabled(TProductCatalogue::CanSave(m_rec));
}

void TMakeName::okClick()
{
    // Names are refilled only after a successful save, but the page is reset either way.
    if (m_catalogue->Save(m_rec))
        fillNames();
    resetAddEdit();
}

void TMakeName::cancelClick()
{
    resetAddEdit();
}

void TMakeName::resetAddEdit()
{
    m_rec = TProductCatalogue::FreshRecord();
    showRecord();
    // Cleared after showRecord, which would otherwise show the fresh record's numbers through
    // Number2.
    m_ui->RedLevelEd->clear();
    m_ui->StdPriceEd->clear();
    m_ui->AddEditOkButton->setEnabled(false);
    m_ui->ProdNameDBCB->setFocus();
    entryCleared(m_ui->AddEditPage);
}

void TMakeName::fillNames()
{
    FillNames(m_ui->ProdNameDBCB, m_catalogue->ProductNames());
    QStringList all;
    // The rename list is gathered in the catalogue's Rename view, walking ProductTB to its end.
    m_catalogue->ShowPage(TProductCatalogue::Page::Rename);
    for (db::Table &products = m_data->ProductTB(); !products.eof(); products.next())
        all << products.fieldByName(fld::ProdName).asString();
    FillNames(m_ui->EdProdNameDBCB, all);
    const QWidget *page = m_ui->MakeNamePage->currentWidget();
    // The view is then set back to match the visible tab, since every page shares ProductTB.
    m_catalogue->ShowPage(page == m_ui->AddEditPage    ? TProductCatalogue::Page::AddEdit
                          : page == m_ui->EditNamePage ? TProductCatalogue::Page::Rename
                                                       : TProductCatalogue::Page::Delete);
}

void TMakeName::pageChanged(int)
{
    const QWidget *page = m_ui->MakeNamePage->currentWidget();
    // The grid is always unbound first; only the delete page binds it again.
    bindProducts(false);
    m_ui->IndexOnProdName->setChecked(true);
    m_ui->IndexOnProdCode->setChecked(false);
    if (page == m_ui->AddEditPage) {
        m_catalogue->ShowPage(TProductCatalogue::Page::AddEdit);
        fillNames();
        m_ui->ProdNameDBCB->setFocus();
    } else if (page == m_ui->EditNamePage) {
        // fillNames also sets the Rename view here, because the rename tab is already current.
        fillNames();
        m_renameRec = TProductCatalogue::FreshRecord();
        // ProdCode 0 keeps Save disabled until an existing name is loaded.
        m_renameRec.ProdCode = 0;
        m_ui->EdProdClass->clear();
        m_ui->EdNewProdName->clear();
        m_ui->SaveChange->setEnabled(false);
        m_ui->EdProdNameDBCB->setFocus();
        entryCleared(m_ui->EditNamePage);
    } else {
        m_catalogue->ShowPage(TProductCatalogue::Page::Delete);
        bindProducts(true);
        showCurrentRow();
        m_ui->DelProdGrid->setFocus();
    }
}

void TMakeName::bindProducts(bool bound)
{
    m_navigator->setTable(nullptr);
    // The old model and selection model are taken before setModel replaces them, and deleted last,
    // once the view no longer uses them.
    QItemSelectionModel *selection = m_ui->DelProdGrid->selectionModel();
    db::TableModel *model = m_model;
    m_model = nullptr;
    db::Table &products = m_data->ProductTB();
    // With bound false, or the table closed, the grid is left with no model.
    if (bound && products.isOpen()) {
        m_model = new db::TableModel(&products, m_ui->DelProdGrid);
        m_model->setFieldNames({fld::ProdCode, fld::ProdName, fld::StdUnitName, fld::CanBeBought,
                                fld::CanBeSold, fld::Deleted, fld::RedLevel, fld::StdPrice,
                                fld::ProClassName, fld::SubClassName, fld::Default, fld::UnitCall});
        m_model->setFormatter([](const db::FieldDef &field, const QVariant &value) {
            // Invalid or null values show as empty text, numbers and money through Number2, and
            // logical fields as fixed text for true and false.
            if (!value.isValid() || value.isNull())
                return QString();
            if (field.type == db::FieldType::Number || field.type == db::FieldType::Money)
                return Number2(value.toDouble());
            if (field.type == db::FieldType::Logical)
                return value.toBool() ? QStringLiteral("ใช่") : QStringLiteral("ไม่ใช่");
            return value.toString();
        });
        m_ui->DelProdGrid->setModel(m_model);
        core::SyncGridWithTable(m_ui->DelProdGrid, m_model);
        core::FitGridColumns(m_ui->DelProdGrid, {0, 220});
        m_model->reload();
        m_navigator->setTable(&products, m_ui->DelProdGrid);
    } else {
        m_ui->DelProdGrid->setModel(nullptr);
    }
    delete selection;
    delete model;
}

void TMakeName::showCurrentRow()
{
    const TProductCatalogue::RowView row = m_catalogue->CurrentRow();
    // A code of zero or less is shown as an empty field.
    m_ui->ShowProdCodeEd->setText(row.ProdCode > 0 ? QString::number(row.ProdCode) : QString());
    m_ui->ShowProdNameEd->setText(row.ProdName);
    ShowName(m_ui->ShowProdClassEd, row.ClassName);
    m_ui->ShowScaleNameEd->setText(row.ScaleName);
}

void TMakeName::renameOldNameExit()
{
    const QString name = CompleteName(m_ui->EdProdNameDBCB);
    ShowName(m_ui->EdProdNameDBCB, name);
    // The old record and class are cleared first, so a name that is not found leaves nothing
    // loaded.
    m_renameRec = TProductRec{};
    m_ui->EdProdClass->clear();
    if (name.isEmpty() || !m_data->ProductTB().locate(fld::ProdName, {name}))
        return;
    // Loads the full record by the code of the row that locate found.
    m_data->GetProdRecord(m_renameRec, m_data->ProductTB().fieldByName(fld::ProdCode).asInteger());
    m_ui->EdProdClass->setText(m_catalogue->ClassName(m_renameRec.ProdClass));
}

void TMakeName::saveChangeClick()
{
    const QString name = m_ui->EdNewProdName->text().trimmed();
    // An empty new name does nothing except that focus stays where it is.
    if (name.isEmpty())
        return;
    // On success the edit is cleared and both name lists are refilled; on failure the typed name
    // stays.
    if (m_catalogue->Rename(m_renameRec.ProdCode, name)) {
        m_ui->EdNewProdName->clear();
        entryCleared(m_ui->EditNamePage);
        fillNames();
    }
    m_ui->EdProdNameDBCB->setFocus();
}

void TMakeName::deleteClick()
{
    // Both delete and undelete act on the catalogue's current row; the grid is reloaded only on
    // success while bound.
    if (m_catalogue->Delete(m_catalogue->CurrentRow().ProdCode) && m_model)
        m_model->reload();
    showCurrentRow();
}

void TMakeName::undoClick()
{
    if (m_catalogue->Undelete(m_catalogue->CurrentRow().ProdCode) && m_model)
        m_model->reload();
    showCurrentRow();
}

void TMakeName::resetTableClick()
{
    // Also puts the index buttons back to ordering by name and clears the read-only display.
    m_ui->IndexOnProdName->setChecked(true);
    m_ui->IndexOnProdCode->setChecked(false);
    m_catalogue->ResetTable();
    if (m_model)
        m_model->reload();
    m_ui->ShowProdCodeEd->clear();
    m_ui->ShowProdNameEd->clear();
    ShowName(m_ui->ShowProdClassEd, QString());
    m_ui->ShowScaleNameEd->clear();
}

void TMakeName::MNPrintButtonClick()
{
    core::PrintColumnList columns;
    qint16 count = 0;
    const QStringList names = m_data->ProductTB().fieldNames();
    // Printed fields and their widths; each field is found by its position in ProductTB, ignoring
    // case.
    const std::pair<const QString *, int> printed[] = {{&fld::ProdCode, 12},
                                                       {&fld::ProClassName, 15},
                                                       {&fld::ProdName, 30},
                                                       {&fld::StdUnitName, 20}};
    for (const auto &[field, width] : printed)
        core::Global::AddPreviewColumn(columns, count, names.indexOf(*field, Qt::CaseInsensitive),
                                       width, {});
    // A database error while printing is shown in an error box instead of leaving the dialog.
    try {
        core::TPreviewTB preview(this);
        preview.SetPrintTable(m_data->ProductTB(), columns, count);
        preview.SetPrintIndex(ind::ProdNameInd);
        preview.SetPrintTitle(File::Product);
        core::MainCommands::ExecModal(preview);
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
    // The grid is reloaded afterwards, whether or not printing failed.
    if (m_model)
        m_model->reload();
}

std::unique_ptr<QDialog> CreateMakeNameForm(QWidget *owner, core::GlobalContext &ctx)
{
    // The owner becomes the dialog's parent widget.
    return std::make_unique<TMakeName>(ctx, owner);
}

} // namespace stock
