/*
 * Implements the 1-based byte array behind the page flags. GetItem and SetItem both pass through
 * check, which throws EDynArrayRangeError carrying the rejected index.
 */
#include "reporting/dynarray.h"

namespace reporting {

EDynArrayRangeError::EDynArrayRangeError(long long index)
    : std::out_of_range(QStringLiteral("Index out of range : %1").arg(index).toStdString()),
      m_index(index)
{
}

TDynArray::TDynArray(int size) : m_data(qMax(size, 1), '\0') {}

void TDynArray::SetSize(int n)
{
    if (n <= 0)
        throw EDynArrayRangeError(n);
    const int old = Size();
    // QByteArray::resize leaves added bytes uninitialised, so they are zeroed explicitly.
    m_data.resize(n);
    if (n > old)
        std::fill(m_data.begin() + old, m_data.end(), '\0');
}

void TDynArray::Fill(quint8 value)
{
    m_data.fill(char(value));
}

void TDynArray::check(int i) const
{
    if (i < 1 || i > Size())
        throw EDynArrayRangeError(i);
}

quint8 TDynArray::GetItem(int i) const
{
    check(i);
    // Item i is stored at byte i - 1.
    return quint8(m_data[i - 1]);
}

void TDynArray::SetItem(int i, quint8 value)
{
    check(i);
    m_data[i - 1] = char(value);
}

int TDynArray::CountSet() const
{
    int n = 0;
    for (char c : m_data)
        if (c != 0)
            ++n;
    return n;
}

} // namespace reporting
