/*
 * Lets the user correct one ingredient of a recorded mixing: its amount, and its value typed as a
 * total or as a price per unit, as the radio buttons choose. The working record m_rec is updated
 * each time a box loses focus, and the other form of the value is derived from it. OK reads both
 * boxes again, asks the cap callback what the stock would store, takes a capped value the user
 * agrees to, and accepts; EditMixIngredient copies the record back only then.
 */
#include "stock/forms/changemixbody.h"

#include "ui_changemixbody.h"

#include "core/forms/maincommands.h"
#include "core/zqutilnumbers.h"
#include "stock/forms/stockwidgets.h"

#include <QEvent>

namespace stock {

namespace {

constexpr double Largest = 10000000;

// A number box left: a good number within range is taken, anything else brings the old
// value back (after the range warning).
void takeNumber(QLineEdit *edit, double &value)
{
    QString text = edit->text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("x"); // an empty box is refused like a bad number
    ZqUtil::ValidateFloatText(text, 2, value, 0, Largest, value, false);
    // Showing the kept value puts the old figure back after a refused entry.
    edit->setText(Number2(value));
}

} // namespace

TChangeMixBody::TChangeMixBody(const IngredientRecord &record, QWidget *parent, IngredientCap cap)
    : QDialog(parent), m_ui(std::make_unique<Ui::TChangeMixBody>()), m_rec(record),
      m_cap(std::move(cap))
{
    m_ui->setupUi(this);
    // Derived here, so that switching to a price per unit shows a figure that agrees with the
    // amount and the total.
    m_rec.UnitPrice = IngredientUnitPrice(m_rec);
    m_ui->pnProdName->setText(m_rec.ProdName);
    m_ui->fedAmount->setText(Number2(m_rec.Amount));
    m_ui->rbTotalValue->setChecked(true);
    showValue();
    m_ui->fedAmount->installEventFilter(this);
    m_ui->fedValue->installEventFilter(this);
    connect(m_ui->rbTotalValue, &QRadioButton::toggled, this, &TChangeMixBody::showValue);
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TChangeMixBody::okClick);
    connect(m_ui->bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->fedAmount->setFocus();
}

TChangeMixBody::~TChangeMixBody() = default;

bool TChangeMixBody::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_ui->fedAmount)
            amountExit();
        else if (watched == m_ui->fedValue)
            valueExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TChangeMixBody::amountExit()
{
    takeNumber(m_ui->fedAmount, m_rec.Amount);
}

void TChangeMixBody::valueExit()
{
    if (m_ui->rbPerAmount->isChecked()) {
        takeNumber(m_ui->fedValue, m_rec.UnitPrice);
        // For example, 50 kg at 12 per kilogram gives a total of 600.
        m_rec.TotalValue = m_rec.Amount * m_rec.UnitPrice;
    } else {
        takeNumber(m_ui->fedValue, m_rec.TotalValue);
        m_rec.UnitPrice = IngredientUnitPrice(m_rec);
    }
}

void TChangeMixBody::okClick()
{
    // OK can be pressed while a box still has focus, so both boxes are read again; the amount goes
    // first because the value is derived from it.
    amountExit();
    valueExit();
    // Without a callback, the empty cap has typed and storable both 0 and is never capped.
    const DrawCap cap = m_cap ? m_cap(m_rec) : DrawCap{};
    if (!CappedValueAgreed(cap, m_ui->fedValue))
        return;
    if (cap.capped()) {
        m_rec.TotalValue = cap.storable;
        m_rec.UnitPrice = IngredientUnitPrice(m_rec);
        showValue();
    }
    accept();
}

void TChangeMixBody::showValue()
{
    m_ui->fedValue->setText(
        Number2(m_ui->rbPerAmount->isChecked() ? m_rec.UnitPrice : m_rec.TotalValue));
}

bool EditMixIngredient(IngredientRecord &record, QWidget *parent, TChangeMixBody::IngredientCap cap)
{
    TChangeMixBody dialog(record, parent, std::move(cap));
    if (core::MainCommands::ExecModal(dialog) != QDialog::Accepted)
        return false;
    record = dialog.record();
    return true;
}

} // namespace stock
