#pragma once

#include <QString>

namespace core {

// The product's name, as report headers give it.
inline QString productName()
{
    return QStringLiteral("Korvana");
}

// The product caption that heads every window title: the name in quotes.
inline QString productCaption()
{
    return QLatin1Char('"') + productName() + QLatin1Char('"');
}

// A window's title from its own: headed by the product caption, which the title carries once.
// A program whose display name names the product has it shown after every title by the
// desktop, so there the own title stands alone.
QString CaptionedTitle(const QString &own);

} // namespace core
