/*
 * Lays out and paints the order sheet of a purchase or sale line, and shows it in Qt's print
 * preview. PrepareOrder builds the sheet from the trade data. Print then draws the heading lines
 * centred one under another, draws a rule, and writes each caption in the left two fifths with its
 * value to the right, moving a running y down the page.
 */
#include "trading/forms/porderform.h"

#include "core/forms/maincommands.h"
#include "core/forms/printoutput.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include "core/forms/onscreen.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace trading {

QPageLayout TPOrder::PageLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
}

bool TPOrder::Print(QPagedPaintDevice &device) const
{
    // The device takes the layout first, so paintRectPixels below measures only the area inside
    // the margins.
    device.setPageLayout(PageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Letter is 8.5 in wide; less two 12.7 mm margins that leaves 7.5 in, which is 9000 pixels on
    // a 1200 dpi device.
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const double dpi = device.logicalDpiY();
    auto font = [&](double points, bool bold) {
        QFont f(QStringLiteral("Loma"));
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    };
    const int width = page.width();
    int y = 0;
    auto centred = [&](const QString &text, const QFont &f) {
        painter.setFont(f);
        // Heights are measured against the device, so the line spacing follows its resolution and
        // not the screen's.
        const int height = QFontMetrics(f, &device).height();
        painter.drawText(QRect(0, y, width, height), Qt::AlignHCenter | Qt::AlignVCenter, text);
        y += height;
    };
    centred(m_sheet.product, font(12, false));
    centred(m_sheet.title, font(18, true));
    centred(m_sheet.farm, font(14, true));
    centred(m_sheet.address1, font(12, false));
    centred(m_sheet.address2, font(12, false));
    // The rule has 0.2 in of space above it and 0.15 in below, converted with the vertical dpi; at
    // 1200 dpi that is 240 and 180 pixels.
    y += int(dpi * 0.2);
    painter.drawLine(0, y, width, y);
    y += int(dpi * 0.15);
    const QFont text = font(12, false);
    painter.setFont(text);
    // Each field row is one and a half text lines high, and every row is drawn on the single page
    // begun here.
    const int row = QFontMetrics(text, &device).height() * 3 / 2;
    // Captions take two fifths of the width: of 9000 pixels, 3600 go to the caption and 5400 to
    // the value.
    const int captionWidth = width * 2 / 5;
    for (const OrderField &field : m_sheet.fields) {
        painter.drawText(QRect(0, y, captionWidth, row), Qt::AlignLeft | Qt::AlignVCenter,
                         field.caption);
        painter.drawText(QRect(captionWidth, y, width - captionWidth, row),
                         Qt::AlignLeft | Qt::AlignVCenter, field.value);
        y += row;
    }
    return painter.end();
}

void PrepareOrder(TPOrder &order, trading::TTradeData &data, bool sale, int purchaseNo)
{
    order.setSheet(PrepareOrderSheet(data, sale, purchaseNo));
}

void ShowOrderPreview(QWidget *owner, trading::TTradeData &data, bool sale, int purchaseNo)
{
    // The paintRequested lambda captures the order by reference; this holds because the preview is
    // declared after the order and so is destroyed first.
    TPOrder order;
    PrepareOrder(order, data, sale, purchaseNo);
    QPrinter printer(QPrinter::HighResolution);
    // The printer gets the same layout that Print sets, so the preview pages match the printed
    // ones.
    printer.setPageLayout(TPOrder::PageLayout());
    printer.setDocName(order.sheet().title);
    core::PreparePreviewPrinter(printer);
    QPrintPreviewDialog preview(&printer, owner);
    core::PlaceOver(preview, owner);
    preview.setObjectName(QStringLiteral("TPOrder"));
    preview.setWindowTitle(order.sheet().title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&order](QPrinter *target) { order.Print(*target); });
    core::MainCommands::ExecModal(preview);
}

} // namespace trading
