#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The page flags of a print run: one byte per report page, numbered from 1, shared by the
// views, the print range dialog and the preview.
namespace reporting {

// An index outside a TDynArray; what() is "Index out of range : <index>".
class EDynArrayRangeError : public std::out_of_range {
public:
    explicit EDynArrayRangeError(long long index);
    long long index() const { return m_index; }

private:
    long long m_index;
};

// A byte array numbered from 1 whose every access is bounds-checked.
class TDynArray {
public:
    // `size` bytes, all 0; a size below 1 is raised to 1 (an array always has a byte).
    explicit TDynArray(int size = 1);
    virtual ~TDynArray() = default;

    int Size() const { return int(m_data.size()); }
    int AllocatedSize() const { return int(m_data.size()); }

    // Reallocates to `n` bytes, keeping the existing ones (new bytes are 0). n = 0 or
    // below raises EDynArrayRangeError.
    virtual void SetSize(int n);
    void Fill(quint8 value);
    // i below 1 or above Size() raises EDynArrayRangeError.
    quint8 GetItem(int i) const;
    void SetItem(int i, quint8 value);

    // Page-flag helpers: is page i flagged (false for a page outside the array), and how
    // many pages are.
    bool IsSet(int i) const { return i >= 1 && i <= Size() && m_data[i - 1] != 0; }
    int CountSet() const;

private:
    void check(int i) const;

    QByteArray m_data;
};

} // namespace reporting
