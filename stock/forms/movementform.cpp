#include "stock/forms/movementform.h"

#include "core/forms/dbnavigator.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/forms/zqutilcombo.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "db/errors.h"
#include "db/table.h"
#include "db/tablemodel.h"
#include "farmdata/farmdata.h"
#include "stock/forms/stockwidgets.h"
#include "stock/invdata.h"
#include "stock/stocktables.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

namespace Unit = farmdata::UnitNameFields;

// What tells the three screens apart on screen.
struct KindTexts {
    const char *title;
    const char *entryPage;
    const char *deletePage;
    const char *date;
    const char *product;
    const char *unit;
    const char *what; // the movement in "ลบรายการ..."
};

const KindTexts &textsOf(MovementKind kind)
{
    static const KindTexts withdrawal{"เบิกปัจจัยการผลิต", "ลงบันทึกเบิก", "ลบบันทึกเบิก", "วันที่เบิก",
                                      "เบิกอะไร",       "ยูนิตที่เบิก",   "เบิก"};
    static const KindTexts returns{"คืนปัจจัยการผลิต", "ลงบันทึกคืน",   "ลบบันทึกคืน", "วันที่ส่งคืน",
                                   "คืนอะไร",       "ยูนิตที่ขอส่งคืน", "คืน"};
    static const KindTexts loss{
        "ปัจจัยการผลิตเสียหาย", "ลงบันทึกเสียหาย",    "ลบบันทึกเสียหาย", "วันที่การเสียหาย",
        "สินค้าอะไร ?",       "ยูนิตที่พบการเสียหาย", "เสียหาย"};
    switch (kind) {
    case MovementKind::Withdrawal:
        return withdrawal;
    case MovementKind::Return:
        return returns;
    case MovementKind::Loss:
        break;
    }
    return loss;
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A number box shows nothing rather than 0.00, so that the next entry is typed afresh.
QString amountText(double value)
{
    return value > 0 ? Number2(value) : QString();
}

// Shows a name in a box that may or may not take typing.
void showName(QComboBox *box, const QString &name)
{
    const QSignalBlocker block(box);
    const int index = name.isEmpty() ? 0 : box->findText(name, Qt::MatchFixedString);
    box->setCurrentIndex(qMax(0, index));
    if (box->isEditable())
        box->setEditText(name);
}

QComboBox *nameBox(bool editable, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setMaxVisibleItems(20);
    box->setMinimumWidth(180);
    if (editable) {
        // The typed start of a name is completed when the box is left, not while typing.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
    }
    return box;
}

QLabel *label(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

const char *const TagProperty = "Tag";

} // namespace

TMovementForm::TMovementForm(core::GlobalContext &ctx, MovementKind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_data(std::make_unique<TInvData>(ctx)),
      m_entry(std::make_unique<TMovementEntry>(*m_data, kind))
{
    const KindTexts &texts = textsOf(kind);
    setWindowTitle(text(texts.title));
    m_entry->Open();
    m_data->RunUnitQuery();
    m_pages = new QTabWidget(this);
    m_pages->addTab(buildEntryPage(), text(texts.entryPage));
    m_pages->addTab(buildDeletePage(), text(texts.deletePage));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(900, 560);

    m_rec.Date = m_ctx.today;
    if (kind == MovementKind::Loss)
        m_rec.TargetUnit = m_entry->LossUnit();
    resetEntry();
    showEntry();
    m_save->setEnabled(false);
    m_date->setFocus();
    connect(m_pages, &QTabWidget::currentChanged, this, &TMovementForm::pageChanged);
}

TMovementForm::~TMovementForm()
{
    m_closing = true;
    bindGrid(false);
    m_entry->Close();
}

void TMovementForm::done(int result)
{
    m_closing = true;
    QDialog::done(result);
}

QWidget *TMovementForm::buildEntryPage()
{
    const KindTexts &texts = textsOf(m_entry->kind());
    auto *page = new QWidget(this);
    auto *entryBox = new QGroupBox(QStringLiteral("บันทึกรายการ"), page);
    auto *form = new QFormLayout(entryBox);
    m_date = new QLineEdit(entryBox);
    m_date->setMaxLength(10);
    form->addRow(label(text(texts.date), m_date, entryBox), m_date);
    m_product = nameBox(true, entryBox);
    fillProducts(m_product);
    form->addRow(label(text(texts.product), m_product, entryBox), m_product);
    m_amount = ReadOnlyEdit(entryBox);
    m_amount->setEnabled(false); // follows the standard amount
    m_amountLabel = label(QStringLiteral("จำนวนสามัญ"), m_amount, entryBox);
    form->addRow(m_amountLabel, m_amount);
    m_perAmount = new QLineEdit(entryBox);
    m_perAmount->setMaxLength(14);
    m_perAmountLabel = label(QStringLiteral("จำนวนมาตรฐาน"), m_perAmount, entryBox);
    form->addRow(m_perAmountLabel, m_perAmount);
    m_value = new QLineEdit(entryBox);
    m_value->setMaxLength(14);
    form->addRow(label(QStringLiteral("มูลค่ารวม (บาท)"), m_value, entryBox), m_value);
    m_unit = nameBox(true, entryBox);
    fillUnits(m_unit);
    QLabel *unitLabel = label(text(texts.unit), m_unit, entryBox);
    form->addRow(unitLabel, m_unit);
    if (m_entry->kind() == MovementKind::Loss) {
        // Losses are kept at the office unit.
        m_unit->setEnabled(false);
        unitLabel->setEnabled(false);
    }

    auto *stockBox = new QGroupBox(QStringLiteral("ยอดสต๊อคปัจจุบัน"), page);
    auto *stockForm = new QFormLayout(stockBox);
    const std::pair<QLineEdit **, const char *> shown[] = {
        {&m_stockDate, "วันที่บันทึกล่าสุด"},          {&m_stockUnit, "จำนวนเพิ่มเติม"},
        {&m_stockStdUnit, "จำนวนมาตรฐานรวม"},   {&m_stockValue, "มูลค่ารวม"},
        {&m_stockValueUnit, "ราคา/หน่วยเพิ่มเติม"}, {&m_stockValueStdUnit, "ราคา/หน่วยมาตรฐาน"}};
    for (const auto &[edit, caption] : shown) {
        *edit = ReadOnlyEdit(stockBox);
        stockForm->addRow(text(caption), *edit);
    }

    m_save = Button(QStringLiteral("&บันทึก"), {}, page);
    m_cancel = Button(QStringLiteral("&ยกเลิก"), {}, page);
    m_done = Button(QStringLiteral("เสร็จแล้ว"), QStringLiteral("กลับไปโปรแกรมหลัก"), page);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_done);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(entryBox, 3);
    boxes->addWidget(stockBox, 2);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(boxes);
    layout->addStretch();
    layout->addLayout(buttons);

    tag(m_date, Field::Date);
    tag(m_product, Field::Product);
    tag(m_perAmount, Field::PerAmount);
    tag(m_value, Field::Value);
    tag(m_unit, Field::Unit);
    connect(m_save, &QPushButton::clicked, this, &TMovementForm::saveClick);
    connect(m_cancel, &QPushButton::clicked, this, &TMovementForm::cancelClick);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    return page;
}

QWidget *TMovementForm::buildDeletePage()
{
    const KindTexts &texts = textsOf(m_entry->kind());
    // The withdrawal screen offers only the names in its lists; the others take typing too.
    const bool typed = m_entry->kind() != MovementKind::Withdrawal;
    auto *page = new QWidget(this);
    m_searchDate = new QLineEdit(page);
    m_searchDate->setMaxLength(10);
    m_searchProduct = nameBox(typed, page);
    fillProducts(m_searchProduct);
    m_searchUnit = nameBox(typed, page);
    fillUnits(m_searchUnit);
    m_searchPerAmount = ReadOnlyEdit(page);
    m_searchPerAmountLabel = label(QStringLiteral("จำนวนมาตรฐาน"), m_searchPerAmount, page);
    auto *search = new QGridLayout;
    search->addWidget(label(QStringLiteral("ค้นหาวันที่"), m_searchDate, page), 0, 0);
    search->addWidget(m_searchDate, 1, 0);
    search->addWidget(label(QStringLiteral("ชื่อสินค้า"), m_searchProduct, page), 0, 1);
    search->addWidget(m_searchProduct, 1, 1);
    search->addWidget(label(QStringLiteral("ชื่อยูนิต"), m_searchUnit, page), 0, 2);
    search->addWidget(m_searchUnit, 1, 2);
    search->addWidget(m_searchPerAmountLabel, 0, 3);
    search->addWidget(m_searchPerAmount, 1, 3);
    search->setColumnStretch(1, 2);
    search->setColumnStretch(2, 1);

    m_grid = new QTableView(page);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_navigator = new core::TDBNavigator({core::TDBNavigator::First, core::TDBNavigator::Prior,
                                          core::TDBNavigator::Next, core::TDBNavigator::Last,
                                          core::TDBNavigator::Refresh},
                                         page);

    const QString what = text(texts.what);
    m_delete = Button(QStringLiteral("ลบรายการ") + what,
                      QStringLiteral("ข้อมูลที่ถูกลบจะถูกโอนไปไว้ใน ") + text(texts.entryPage) +
                          QStringLiteral(" เพื่อให้แก้ไขได้"),
                      page);
    m_print = Button(QStringLiteral("พิมพ์ตารางข้อมูล"), {}, page);
    m_deleteDone = Button(QStringLiteral("เสร็จแล้ว"), QStringLiteral("กลับไปโปรแกรมหลัก"), page);
    // Down (the start): one cell is marked; up: the whole row.
    m_highlight =
        Button(QStringLiteral("เลือกทีละช่อง"), QStringLiteral("แถบแสดงทั้งแถวเมื่อปล่อยปุ่ม"), page);
    m_highlight->setCheckable(true);
    m_highlight->setChecked(true);
    m_reset =
        Button(QStringLiteral("แสดงทุกรายการ"), QStringLiteral("เรียงตามวันที่และยกเลิกการค้นหา"), page);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_navigator);
    buttons->addStretch();
    for (QPushButton *b : {m_delete, m_print, m_highlight, m_reset, m_deleteDone})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(search);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    tag(m_searchDate, Field::SearchDate);
    tag(m_searchProduct, Field::SearchProduct);
    tag(m_searchUnit, Field::SearchUnit);
    highlightClick();
    connect(m_grid, &QAbstractItemView::activated, this, &TMovementForm::showCurrentRow);
    connect(m_navigator, &core::TDBNavigator::clicked, this,
            [this](core::TDBNavigator::Button which) {
                if (which != core::TDBNavigator::Refresh)
                    showCurrentRow();
                setDeleteButton();
            });
    connect(m_delete, &QPushButton::clicked, this, &TMovementForm::deleteClick);
    connect(m_print, &QPushButton::clicked, this, &TMovementForm::PrintDataClick);
    connect(m_highlight, &QPushButton::toggled, this, &TMovementForm::highlightClick);
    connect(m_reset, &QPushButton::clicked, this, &TMovementForm::resetTableClick);
    connect(m_deleteDone, &QPushButton::clicked, this, &QDialog::accept);
    m_delete->setEnabled(false);
    return page;
}

void TMovementForm::tag(QWidget *widget, Field field)
{
    widget->setProperty(TagProperty, int(field));
    widget->installEventFilter(this);
}

bool TMovementForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut || m_closing)
        return QDialog::eventFilter(watched, event);
    // A list dropping down or another window in front does not leave the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    const QVariant tagged = watched->property(TagProperty);
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
        !tagged.isValid())
        return QDialog::eventFilter(watched, event);
    // A check may move the focus itself (back to its box, or a list dropping down): the
    // boxes passed on the way are not being left by the user.
    if (m_checking)
        return QDialog::eventFilter(watched, event);
    const QScopedValueRollback<bool> checking(m_checking, true);
    const auto field = Field(tagged.toInt());
    const QWidget *next = QApplication::focusWidget();
    if (next == m_done || next == m_deleteDone)
        return QDialog::eventFilter(watched, event);
    if (field >= Field::SearchDate)
        searchExit(field);
    else if (next != m_cancel || field == Field::Unit)
        entryExit(field);
    return QDialog::eventFilter(watched, event);
}

void TMovementForm::fillProducts(QComboBox *box)
{
    // The set lets through only the products this kind may take.
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(QString(), 0);
    db::Table &products = m_data->ProductTB();
    if (!products.isOpen())
        return;
    products.first();
    while (!products.eof()) {
        box->addItem(products.fieldByName(fld::ProdName).asString(),
                     products.fieldByName(fld::ProdCode).asInteger());
        products.next();
    }
}

void TMovementForm::fillUnits(QComboBox *box)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(QString(), 0);
    for (const ActiveUnitRow &unit : m_data->qUName())
        box->addItem(unit.UnitName, unit.UnitNumber);
}

// --- Entry page ---------------------------------------------------------------------------

void TMovementForm::entryExit(Field field)
{
    switch (field) {
    case Field::Date:
        dateExit();
        break;
    case Field::Product:
        productExit();
        break;
    case Field::PerAmount:
        perAmountExit();
        break;
    case Field::Value:
        valueExit();
        break;
    case Field::Unit:
        unitExit();
        break;
    default:
        break;
    }
    setButtons();
}

void TMovementForm::dateExit()
{
    QString typed = m_date->text();
    ZqDate::ValidateDateText(typed, m_rec.Date, false, m_ctx.EarliestEntryDate, m_ctx.today,
                             m_ctx.today);
    m_date->setText(typed);
}

void TMovementForm::productExit()
{
    if (!m_product->currentText().trimmed().isEmpty())
        ZqUtil::MatchLookupCombo(m_product, m_data->ProductTB(), fld::ProdName);
    TProductRec found;
    const QString name = m_product->currentText().trimmed();
    const int code = name.isEmpty() ? 0 : qMax(0, m_data->ProdCode(name, found, false));
    showName(m_product, code > 0 ? name : QString());
    if (code != m_rec.ProdCode) {
        m_rec.Amount = m_rec.PerAmount = m_rec.TotalValue = 0;
        m_amount->clear();
        m_perAmount->clear();
        m_value->clear();
    }
    m_rec.ProdCode = code;
    m_prodRec = {};
    m_scaleRec = {};
    m_stock = {};
    if (code > 0 && !m_entry->ChooseProduct(code, m_prodRec, m_scaleRec, m_stock)) {
        // Refused, and told why: the product box is to be filled again.
        m_rec.ProdCode = 0;
        m_prodRec = {};
        showName(m_product, QString());
        m_product->setFocus();
    }
    showStock();
    if (m_rec.ProdCode > 0) {
        m_amountLabel->setText(QStringLiteral("จำนวนเพิ่มเติม (%1)").arg(m_prodRec.UnitCall));
        m_perAmountLabel->setText(QStringLiteral("จำนวนมาตรฐานรวม (%1)").arg(m_scaleRec.ScaleName));
        m_rec.Amount = 0;
        m_amount->clear();
    }
}

void TMovementForm::perAmountExit()
{
    QString typed = m_perAmount->text();
    const double previous = m_rec.PerAmount;
    ZqUtil::ValidateFloatTextMul(typed, 2, m_rec.PerAmount, 0.001, 100000000, m_rec.Amount,
                                 previous, false);
    m_perAmount->setText(typed);
    // The ordinary amount goes with the standard one at the running row's ratio.
    m_rec.Amount = TMovementEntry::OrdinaryAmount(m_stock, m_prodRec, m_rec.PerAmount);
    m_amount->setText(amountText(m_rec.Amount));
    m_rec.TotalValue = m_rec.PerAmount * m_stock.ValueStdUnit;
    m_value->setText(Number2(m_rec.TotalValue));
}

void TMovementForm::valueExit()
{
    QString typed = m_value->text();
    const double previous = m_rec.TotalValue;
    // A withdrawal may go out at no value (a running row priced at 0).
    const double least = m_entry->kind() == MovementKind::Withdrawal ? 0 : 0.001;
    const double factor = m_prodRec.PriceStd ? m_rec.PerAmount : m_rec.Amount;
    ZqUtil::ValidateFloatTextMul(typed, 2, m_rec.TotalValue, least, 100000000, factor, previous,
                                 false);
    m_value->setText(typed);
}

void TMovementForm::unitExit()
{
    if (m_entry->kind() == MovementKind::Loss)
        return; // fixed at the office
    if (!m_unit->currentText().trimmed().isEmpty())
        ZqUtil::MatchLookupCombo(m_unit, m_data->UnitTB(), Unit::UnitName);
    QString name = m_unit->currentText().trimmed();
    int number = 0;
    if (!name.isEmpty())
        m_data->TestUnitProductCompat(name, number, 1, m_prodRec.ProdClass);
    m_rec.TargetUnit = number;
    showName(m_unit, number > 0 ? name : QString());
}

void TMovementForm::showEntry()
{
    m_date->setText(m_rec.Date > 0 ? ZqDate::ThaiDateText(1, m_rec.Date) : QString());
    if (m_rec.ProdCode >= 1) {
        QString name;
        QString scaleName;
        m_data->ProdName(m_rec.ProdCode, m_prodRec, name, true);
        m_data->ScaleName(m_prodRec.StdUnit, m_scaleRec, scaleName, true);
        showName(m_product, name);
        m_amountLabel->setText(QStringLiteral("จำนวนสามัญ (%1)").arg(m_prodRec.UnitCall));
        m_perAmountLabel->setText(QStringLiteral("จำนวนมาตรฐาน (%1)").arg(scaleName));
    } else {
        showName(m_product, QString());
    }
    m_amount->setText(amountText(m_rec.Amount));
    m_perAmount->setText(amountText(m_rec.PerAmount));
    m_value->setText(amountText(m_rec.TotalValue));
    QString unitName;
    if (m_rec.TargetUnit >= 1)
        m_data->GetUnitName(m_rec.TargetUnit, unitName);
    showName(m_unit, unitName);
}

void TMovementForm::showStock()
{
    m_stockDate->setText(m_stock.Date > 0 ? ZqDate::ThaiDateText(1, m_stock.Date)
                                          : QStringLiteral("-"));
    const double perUnit = m_stock.TotalUnit > 0 ? m_stock.TotalStdUnit / m_stock.TotalUnit : 0;
    const double perStd = m_stock.TotalStdUnit > 0 ? m_stock.TotalUnit / m_stock.TotalStdUnit : 0;
    m_stockUnit->setText(
        QStringLiteral("%1 (%2)").arg(Number2(m_stock.TotalUnit), Number2(perUnit)));
    m_stockStdUnit->setText(
        QStringLiteral("%1 (%2)").arg(Number2(m_stock.TotalStdUnit), Number2(perStd)));
    m_stockValue->setText(Number2(m_stock.TotalValue));
    m_stockValueUnit->setText(Number2(m_stock.ValueUnit));
    m_stockValueStdUnit->setText(Number2(m_stock.ValueStdUnit));
}

void TMovementForm::setButtons()
{
    m_save->setEnabled(m_entry->CanSave(m_rec));
}

void TMovementForm::saveClick()
{
    // A shortcut presses Save without leaving the field being typed in: check it first.
    if (QWidget *typing = QApplication::focusWidget()) {
        const QVariant tagged = typing->property(TagProperty);
        if (tagged.isValid() && Field(tagged.toInt()) < Field::SearchDate)
            entryExit(Field(tagged.toInt()));
    }
    if (!m_entry->CanSave(m_rec)) {
        setButtons();
        return;
    }
    if (!m_entry->Save(m_rec, m_prodRec, m_scaleRec, m_stock)) {
        if (m_entry->kind() == MovementKind::Loss && !(m_stock.TotalStdUnit > 0))
            m_product->setFocus();
        return;
    }
    cancelClick();
}

void TMovementForm::cancelClick()
{
    showStock();
    resetEntry();
    showEntry();
    m_save->setEnabled(false);
    m_date->setFocus();
}

void TMovementForm::resetEntry()
{
    // The date, product and unit stay for the next entry of a series; so do the product's
    // records and running row, which price the next entry and test the next loss.
    TTransacRec next;
    next.Date = m_rec.Date;
    next.ProdCode = m_rec.ProdCode;
    next.TargetUnit = m_rec.TargetUnit;
    m_rec = next;
    m_searchDateValue = m_ctx.today;
}

// --- Delete page --------------------------------------------------------------------------

void TMovementForm::pageChanged(int page)
{
    if (page == 0) {
        bindGrid(false);
        resetTableClick();
        showEntry();
        m_save->setEnabled(false);
        m_date->setFocus();
    } else {
        bindGrid(true);
        setDeleteButton();
        m_grid->setFocus();
    }
}

void TMovementForm::bindGrid(bool bound)
{
    m_navigator->setTable(nullptr);
    QItemSelectionModel *selection = m_grid->selectionModel();
    db::TableModel *model = m_model;
    m_model = nullptr;
    db::Table &rows = m_data->TransacTB();
    if (bound && rows.isOpen()) {
        m_model = new db::TableModel(&rows, m_grid);
        m_model->setFieldNames({fld::TargetUnitName, fld::DateThai, fld::ProdName, fld::PerAmountX,
                                fld::TotalValue, fld::ItemNo, fld::Amount});
        m_model->setFormatter([](const db::FieldDef &field, const QVariant &value) {
            if (!value.isValid() || value.isNull())
                return QString();
            if (field.type == db::FieldType::Number || field.type == db::FieldType::Money)
                return Number2(value.toDouble());
            return value.toString();
        });
        m_grid->setModel(m_model);
        core::SyncGridWithTable(m_grid, m_model);
        const int widths[] = {90, 130, 200, 100, 100, 70};
        for (int column = 0; column < int(std::size(widths)); ++column)
            m_grid->setColumnWidth(column, widths[column]);
        reloadGrid();
        m_navigator->setTable(&rows, m_grid);
    } else {
        m_grid->setModel(nullptr);
    }
    delete selection;
    delete model;
}

// After a change the table did not signal row by row: the grid reads again and stands on the
// table's current row, the one a delete takes.
void TMovementForm::reloadGrid()
{
    if (!m_model)
        return;
    m_model->reload();
    const int row = m_model->currentRow();
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, qMax(0, m_grid->currentIndex().column())));
}

void TMovementForm::searchExit(Field field)
{
    switch (field) {
    case Field::SearchDate: {
        QString typed = m_searchDate->text();
        ZqDate::ValidateDateText(typed, m_searchDateValue, false, m_ctx.EarliestEntryDate,
                                 m_ctx.today, m_ctx.today);
        m_searchDate->setText(typed);
        m_entry->FindDate(m_searchDateValue);
        break;
    }
    case Field::SearchProduct: {
        TProductRec product;
        const QString name = m_searchProduct->currentText().trimmed();
        if (!name.isEmpty() && m_data->ProdCode(name, product, false) > 0)
            filterRows();
        break;
    }
    case Field::SearchUnit: {
        const QString name = m_searchUnit->currentText().trimmed();
        if (!name.isEmpty() && m_data->GetUnitNumber(name) > 0)
            filterRows();
        break;
    }
    default:
        break;
    }
}

void TMovementForm::filterRows()
{
    // Both boxes hold: a product and a unit named show that product's rows of that unit.
    TProductRec product;
    const QString prodName = m_searchProduct->currentText().trimmed();
    const QString unitName = m_searchUnit->currentText().trimmed();
    const int prodCode = prodName.isEmpty() ? 0 : m_data->ProdCode(prodName, product, false);
    const int unit = unitName.isEmpty() ? 0 : m_data->GetUnitNumber(unitName);
    m_entry->FilterRows(qMax(0, prodCode), qMax(0, unit));
    reloadGrid();
    setDeleteButton();
}

void TMovementForm::showCurrentRow()
{
    const TMovementEntry::RowView row = m_entry->CurrentRow();
    if (row.ItemNo <= 0)
        return;
    m_searchDate->setText(ZqDate::ThaiDateText(1, row.Date));
    showName(m_searchProduct, row.ProdName);
    showName(m_searchUnit, row.UnitName);
    m_searchPerAmount->setText(Number2(row.PerAmountX));
    m_searchPerAmountLabel->setText(QStringLiteral("จำนวนมาตรฐาน(") + row.ScaleName +
                                    QStringLiteral(")"));
}

void TMovementForm::deleteClick()
{
    db::Table &rows = m_data->TransacTB();
    if (!rows.isOpen() || rows.isEmpty())
        return;
    TTransacRec row;
    // A refused delete has said why and leaves the entry page as it was.
    if (m_entry->Delete(rows.fieldByName(fld::ItemNo).asInteger(), row)) {
        m_rec = row;
        m_entry->ReadProduct(row.ProdCode, m_prodRec, m_scaleRec, m_stock);
        showStock();
        core::InfoBox(m_delete->toolTip());
    }
    reloadGrid();
    setDeleteButton();
}

void TMovementForm::setDeleteButton()
{
    const db::Table &rows = m_data->TransacTB();
    m_delete->setEnabled(m_model && rows.isOpen() && !rows.isEmpty());
}

void TMovementForm::resetTableClick()
{
    m_entry->ResetRows();
    m_searchDate->clear();
    showName(m_searchProduct, QString());
    showName(m_searchUnit, QString());
    m_searchPerAmount->clear();
    reloadGrid();
    setDeleteButton();
}

void TMovementForm::highlightClick()
{
    m_grid->setSelectionBehavior(m_highlight->isChecked() ? QAbstractItemView::SelectItems
                                                          : QAbstractItemView::SelectRows);
}

void TMovementForm::PrintDataClick()
{
    core::PrintColumnList columns;
    qint16 count = 0;
    m_entry->PrintColumns(columns, count);
    try {
        // The printer gives the table back its order, filter and row when it closes.
        core::TPreviewTB preview(this);
        preview.SetPrintTable(m_data->TransacTB(), columns, count);
        preview.SetPrintIndex(TMovementEntry::PrintIndex());
        preview.SetPrintTitle(m_entry->PrintTitle());
        core::MainCommands::ExecModal(preview);
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
    reloadGrid();
}

std::unique_ptr<QDialog> CreateTranForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TTran>(ctx, owner);
}
std::unique_ptr<QDialog> CreateReturnForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TReturn>(ctx, owner);
}
std::unique_ptr<QDialog> CreateLostForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TLost>(ctx, owner);
}

} // namespace stock
