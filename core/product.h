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

} // namespace core
