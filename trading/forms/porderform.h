#pragma once

#include "trading/tradedocs.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QWidget;

namespace trading {
class TTradeData;
}

namespace trading {

// The one-page order printout of a purchase or sale line: the heading, then each caption
// with its value, on Letter paper, portrait, margins of 12.7 mm.
class TPOrder {
public:
    const OrderSheet &sheet() const { return m_sheet; }
    void setSheet(OrderSheet sheet) { m_sheet = std::move(sheet); }

    static QPageLayout PageLayout();
    // Paints the page onto a paged device (a printer or a PDF writer) set to PageLayout().
    // False when the painter could not begin.
    bool Print(QPagedPaintDevice &device) const;

private:
    OrderSheet m_sheet;
};

// Fills the printout from the open purchase (sale) set for the line's number.
void PrepareOrder(TPOrder &order, trading::TTradeData &data, bool sale, int purchaseNo);

// Shows the order of the line in the print preview; its print button writes a PDF file when
// no printer is installed.
void ShowOrderPreview(QWidget *owner, trading::TTradeData &data, bool sale, int purchaseNo);

} // namespace trading
