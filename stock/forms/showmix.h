#pragma once

#include "stock/dietmix.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TShowMix;
}

namespace stock {

// The confirmation of a mixing's trial: the ingredients to be taken out of stock, whose
// kilograms and values the user may correct before "ถูกต้องแล้ว". A value typed that the
// stock would store at less (`cap`, TDietMix::LineCap) is asked about first.
class TShowMix : public QDialog {
    Q_OBJECT
public:
    using LineCap = std::function<DrawCap(const MixLine &)>;
    TShowMix(const QList<MixLine> &lines, QWidget *parent = nullptr, LineCap cap = {});
    ~TShowMix() override;

    const QList<MixLine> &lines() const { return m_lines; }

private:
    bool takeGrid(); // false (told) when a cell does not hold a number of 0 or more
    // True when no value is capped or each capped one is agreed to (the cell then shows
    // what is stored); false on the cell of the first one not agreed to.
    bool capsAgreed();

    std::unique_ptr<Ui::TShowMix> m_ui;
    QList<MixLine> m_lines;
    LineCap m_cap;
};

} // namespace stock
