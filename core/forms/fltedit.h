#pragma once

#include "core/forms/numedit.h"

#include <QString>

namespace core {

// The real-number edit: a range with a check when the user leaves it, a fixed number of
// decimals in the shown text, and a key filter that lets only digits, one point and one
// leading minus through. With AutoReplace a second "." jumps to the decimals so that the
// next keys replace them.
class TFltEdit : public TNumEdit {
    Q_OBJECT
    Q_PROPERTY(bool AutoReplace READ AutoReplace WRITE setAutoReplace)
    Q_PROPERTY(int Decimal READ Decimal WRITE setDecimal)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double Value READ Value WRITE setValue)
public:
    explicit TFltEdit(QWidget *parent = nullptr);

    bool AutoReplace() const { return m_autoReplace; }
    void setAutoReplace(bool on) { m_autoReplace = on; }
    int Decimal() const { return m_decimal; }
    // 0 to 18; other values are ignored. The value is shown again with the new decimals.
    void setDecimal(int decimals);
    double MinValue() const { return m_minValue; }
    void setMinValue(double value); // cut to the maximum
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double value); // raised to the minimum
    double Value() const { return m_value; }
    // Stores and shows the value (fixed, Decimal decimals), without a range check.
    void setValue(double value);
    double OldValue() const { return m_oldValue; }

    // For forms that design a value: brings it into the range and shows it.
    void Loaded();
    // The range test; see FltEdit::FltEditValid.
    bool RangeValid() override;

protected:
    void DoEnter() override;
    bool negativeAllowed() const override { return m_minValue < 0; }
    bool acceptOtherKey(QChar c) override;
    void showCheckedValue() override;
    void takeOldValue() override;

private:
    QString valueText(double value) const;
    bool acceptPointKey();

    bool m_autoReplace = true;
    int m_decimal = 2;
    double m_minValue = 0;
    double m_maxValue = 10000000;
    double m_value = 0;
    double m_oldValue = 0;
};

} // namespace core

namespace FltEdit {

// The range test of the real-number edit (see intedit::IntEditValid); the box shows both
// bounds with Decimal decimals.
bool FltEditValid(core::TFltEdit *edit);

} // namespace FltEdit
