#pragma once

#include <QString>

namespace core {

// The product caption that heads every window title.
inline QString productCaption()
{
    return QStringLiteral("\"Korvana\"");
}

} // namespace core
