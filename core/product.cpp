/*
 * Heads a window title with the product caption unless the display name already names the product.
 */
#include "core/product.h"

#include <QGuiApplication>

namespace core {

QString CaptionedTitle(const QString &own)
{
    if (QGuiApplication::applicationDisplayName().contains(productName()))
        return own;
    return productCaption() + QStringLiteral(": ") + own;
}

} // namespace core
