#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text conversions between the single-byte Thai code page of the fixed-layout files
// (Windows-874, a superset of TIS-620) and QString, and the reader rule for our own text
// files. Qt 6 carries no TIS-620 codec, so the table is kept here.
namespace core {

// Decodes Windows-874 bytes. Bytes the code page leaves undefined become U+FFFD.
QString fromWindows874(QByteArrayView bytes);

// Encodes text as Windows-874. Characters the code page cannot hold become "?" and, when
// `ok` is given, it is set to false (true when every character was held).
QByteArray toWindows874(QStringView text, bool *ok = nullptr);

// True when the character has a Windows-874 byte.
bool isWindows874Char(QChar c);

// Our text files are UTF-8; a file that is not valid UTF-8 was written by older tools in
// Windows-874 and is read as that. A leading UTF-8 byte-order mark is dropped.
QString decodeTextFile(QByteArrayView bytes);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(QByteArrayView bytes);

} // namespace core
