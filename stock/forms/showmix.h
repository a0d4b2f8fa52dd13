#pragma once

#include "stock/dietmix.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TShowMix;
}

namespace stock {

// The confirmation of a mixing's trial: the ingredients to be taken out of stock, whose
// kilograms and values the user may correct before "ถูกต้องแล้ว".
class TShowMix : public QDialog {
    Q_OBJECT
public:
    TShowMix(const QList<MixLine> &lines, QWidget *parent = nullptr);
    ~TShowMix() override;

    const QList<MixLine> &lines() const { return m_lines; }

private:
    bool takeGrid(); // false (told) when a cell does not hold a number of 0 or more

    std::unique_ptr<Ui::TShowMix> m_ui;
    QList<MixLine> m_lines;
};

} // namespace stock
