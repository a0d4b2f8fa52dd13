#pragma once

#include <QString>

#include <ostream>

// Texts shown readably in the test output.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
