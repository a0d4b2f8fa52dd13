#include "stock/forms/movementform.h"

#include "core/global.h"
#include "core/zqdate.h"
#include "stock/forms/stockwidgets.h"
#include "stock/invdata.h"
#include "stock/stocktables.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

namespace {

QString titleOf(MovementKind kind)
{
    switch (kind) {
    case MovementKind::Withdrawal:
        return QStringLiteral("เบิกปัจจัยการผลิต");
    case MovementKind::Return:
        return QStringLiteral("คืนปัจจัยการผลิต");
    case MovementKind::Loss:
        return QStringLiteral("ปัจจัยการผลิตเสียหาย");
    }
    return {};
}

// A typed number; 0 for an empty or unreadable text.
double typedNumber(const QLineEdit *edit)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

TMovementForm::TMovementForm(core::GlobalContext &ctx, MovementKind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_data(std::make_unique<TInvData>(ctx)),
      m_entry(std::make_unique<TMovementEntry>(*m_data, kind))
{
    setWindowTitle(titleOf(kind));
    buildScreen();
    m_entry->Open();
    fillProducts();
    fillUnits();
    m_rec.Date = m_ctx.today;
    if (kind == MovementKind::Loss)
        m_rec.TargetUnit = m_entry->LossUnit();
    resetEntry();
}

TMovementForm::~TMovementForm()
{
    m_entry->Close();
}

void TMovementForm::buildScreen()
{
    auto *entryBox = new QGroupBox(QStringLiteral("บันทึกรายการ"), this);
    auto *form = new QFormLayout(entryBox);
    m_date = new QLineEdit(entryBox);
    m_date->setMaxLength(10);
    form->addRow(QStringLiteral("&วันที่"), m_date);
    m_product = new QComboBox(entryBox);
    m_product->setMaxVisibleItems(20);
    form->addRow(QStringLiteral("&ชื่อสินค้า"), m_product);
    m_amountLabel = new QLabel(QStringLiteral("จำนวนสามัญ"), entryBox);
    m_amount = ReadOnlyEdit(entryBox);
    form->addRow(m_amountLabel, m_amount);
    m_perAmountLabel = new QLabel(QStringLiteral("จำนวน&มาตรฐาน"), entryBox);
    m_perAmount = new QLineEdit(entryBox);
    m_perAmount->setMaxLength(12);
    m_perAmountLabel->setBuddy(m_perAmount);
    form->addRow(m_perAmountLabel, m_perAmount);
    m_value = new QLineEdit(entryBox);
    m_value->setMaxLength(12);
    form->addRow(QStringLiteral("มูลค่า&รวม"), m_value);
    m_unit = new QComboBox(entryBox);
    form->addRow(QStringLiteral("&หน่วยการผลิต"), m_unit);
    if (m_entry->kind() == MovementKind::Loss)
        m_unit->setEnabled(false); // losses are kept at the office unit

    auto *stockBox = new QGroupBox(QStringLiteral("ยอดสต๊อคปัจจุบัน"), this);
    auto *stockForm = new QFormLayout(stockBox);
    m_stockDate = ReadOnlyEdit(stockBox);
    stockForm->addRow(QStringLiteral("วันที่ล่าสุด"), m_stockDate);
    m_stockUnit = ReadOnlyEdit(stockBox);
    stockForm->addRow(QStringLiteral("จำนวนสามัญ"), m_stockUnit);
    m_stockStdUnit = ReadOnlyEdit(stockBox);
    stockForm->addRow(QStringLiteral("จำนวนมาตรฐาน"), m_stockStdUnit);
    m_stockValue = ReadOnlyEdit(stockBox);
    stockForm->addRow(QStringLiteral("มูลค่ารวม"), m_stockValue);

    m_save = Button(QStringLiteral("&บันทึก"), {}, this);
    m_cancel = Button(QStringLiteral("&ยกเลิก"), {}, this);
    m_done = Button(QStringLiteral("เสร็จแล้ว"), QStringLiteral("กลับไปโปรแกรมหลัก"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_done);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(entryBox, 3);
    boxes->addWidget(stockBox, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    resize(760, 320);

    connect(m_date, &QLineEdit::editingFinished, this, &TMovementForm::dateExit);
    // The product is checked when the box is left, not at every item passed on the way.
    m_product->installEventFilter(this);
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_rec.TargetUnit = index < 0 ? 0 : m_unit->itemData(index).toInt();
        setButtons();
    });
    connect(m_perAmount, &QLineEdit::textEdited, this, &TMovementForm::amountsChanged);
    connect(m_value, &QLineEdit::textEdited, this, &TMovementForm::amountsChanged);
    connect(m_save, &QPushButton::clicked, this, &TMovementForm::saveClick);
    connect(m_cancel, &QPushButton::clicked, this, &TMovementForm::cancelClick);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
}

bool TMovementForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_product && event->type() == QEvent::FocusOut) {
        QWidget *next = QApplication::focusWidget();
        if (next != m_cancel && next != m_done)
            productChosen();
    }
    return QDialog::eventFilter(watched, event);
}

void TMovementForm::fillProducts()
{
    // The set lets through only the products this kind may take.
    const QSignalBlocker block(m_product);
    m_product->clear();
    m_product->addItem(QString(), 0);
    db::Table &products = m_data->ProductTB();
    if (!products.isOpen())
        return;
    products.first();
    while (!products.eof()) {
        m_product->addItem(products.fieldByName(fld::ProdName).asString(),
                           products.fieldByName(fld::ProdCode).asInteger());
        products.next();
    }
}

void TMovementForm::fillUnits()
{
    const QSignalBlocker block(m_unit);
    m_unit->clear();
    m_unit->addItem(QString(), 0);
    m_data->RunUnitQuery();
    for (const ActiveUnitRow &unit : m_data->qUName())
        m_unit->addItem(unit.UnitName, unit.UnitNumber);
}

void TMovementForm::dateExit()
{
    QString text = m_date->text();
    ZqDate::ValidateDateText(text, m_rec.Date, false, m_ctx.EarliestEntryDate, m_ctx.today,
                             m_ctx.today);
    m_date->setText(text);
    setButtons();
}

void TMovementForm::productChosen()
{
    const int code = m_product->currentData().toInt();
    if (code == m_rec.ProdCode)
        return;
    m_rec.ProdCode = 0;
    m_rec.Amount = m_rec.PerAmount = m_rec.TotalValue = 0;
    m_amount->clear();
    m_perAmount->clear();
    m_value->clear();
    m_prodRec = {};
    m_scaleRec = {};
    m_stock = {};
    if (code > 0 && m_entry->ChooseProduct(code, m_prodRec, m_scaleRec, m_stock)) {
        m_rec.ProdCode = code;
        m_amountLabel->setText(QStringLiteral("จำนวนสามัญ (%1)").arg(m_prodRec.UnitCall));
        m_perAmountLabel->setText(QStringLiteral("จำนวน&มาตรฐาน (%1)").arg(m_scaleRec.ScaleName));
    } else if (code > 0) {
        // Refused (the data side has said why): back to the product box.
        const QSignalBlocker block(m_product);
        m_product->setCurrentIndex(0);
        m_product->setFocus();
    }
    showStock();
    setButtons();
}

void TMovementForm::amountsChanged()
{
    m_rec.PerAmount = typedNumber(m_perAmount);
    m_rec.TotalValue = typedNumber(m_value);
    m_rec.Amount = TMovementEntry::OrdinaryAmount(m_stock, m_prodRec, m_rec.PerAmount);
    m_amount->setText(Number2(m_rec.Amount));
    setButtons();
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
}

void TMovementForm::setButtons()
{
    m_save->setEnabled(m_entry->CanSave(m_rec));
}

void TMovementForm::saveClick()
{
    productChosen();
    amountsChanged();
    if (!m_entry->CanSave(m_rec))
        return;
    if (m_entry->Save(m_rec, m_prodRec, m_scaleRec, m_stock)) {
        showStock();
        resetEntry();
    }
}

void TMovementForm::cancelClick()
{
    resetEntry();
}

void TMovementForm::resetEntry()
{
    // The date, product and unit stay for the next entry of a series.
    const double date = m_rec.Date;
    const int unit = m_rec.TargetUnit;
    m_rec = {};
    m_rec.Date = date;
    m_rec.TargetUnit = unit;
    m_rec.ProdCode = m_product->currentData().toInt();
    m_amount->clear();
    m_perAmount->clear();
    m_value->clear();
    m_date->setText(m_rec.Date > 0 ? ZqDate::ThaiDateText(1, m_rec.Date) : QString());
    {
        const QSignalBlocker block(m_unit);
        m_unit->setCurrentIndex(qMax(0, m_unit->findData(unit)));
    }
    showStock();
    setButtons();
    m_date->setFocus();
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
