/*
 * Converts between QString and the Windows-874 code page through a 256-entry decode table built at
 * compile time. A reverse mapping consults that table. decodeTextFile tries strict UTF-8 first and
 * falls back to Windows-874 on any decoding error. isValidUtf8 makes the same UTF-8 test without
 * keeping the text.
 */
#include "core/codec.h"

#include <QStringDecoder>

#include <array>

namespace core {

namespace {

constexpr char16_t kUndefined = 0xFFFD;

// Byte -> UTF-16 for Windows-874. ASCII maps to itself; 0xA1-0xFB follow the Thai block
// (U+0E01-U+0E5B) except the four gaps the code page leaves undefined.
constexpr std::array<char16_t, 256> makeDecodeTable()
{
    // Every byte above ASCII starts as the undefined mark, so only the bytes set below decode to
    // real characters.
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 0x80; ++b)
        t[b] = char16_t(b);
    for (int b = 0x80; b < 0x100; ++b)
        t[b] = kUndefined;
    t[0x80] = 0x20AC; // euro sign
    t[0x85] = 0x2026; // ellipsis
    t[0x91] = 0x2018;
    t[0x92] = 0x2019;
    t[0x93] = 0x201C;
    t[0x94] = 0x201D;
    t[0x95] = 0x2022; // bullet
    t[0x96] = 0x2013; // en dash
    t[0x97] = 0x2014; // em dash
    t[0xA0] = 0x00A0; // no-break space
    for (int b = 0xA1; b <= 0xFB; ++b)
        t[b] = char16_t(0x0E01 + (b - 0xA1));
    // Must run after the Thai loop, which also wrote these four slots; this resets them to the
    // undefined mark.
    for (int b = 0xDB; b <= 0xDE; ++b)
        t[b] = kUndefined;
    return t;
}

constexpr std::array<char16_t, 256> kDecode = makeDecodeTable();

// UTF-16 -> byte for the characters outside ASCII; 0 when the code page has none.
unsigned char encodeChar(char16_t u)
{
    if (u < 0x80)
        return static_cast<unsigned char>(u);
    if (u >= 0x0E01 && u <= 0x0E5B) {
        const int b = 0xA1 + (u - 0x0E01);
        // Checking the table rejects Thai-block code points whose computed byte is one of the
        // gaps, since those slots hold the undefined mark.
        return kDecode[b] == u ? static_cast<unsigned char>(b) : 0;
    }
    switch (u) {
    case 0x20AC:
        return 0x80;
    case 0x2026:
        return 0x85;
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201C:
        return 0x93;
    case 0x201D:
        return 0x94;
    case 0x2022:
        return 0x95;
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x00A0:
        return 0xA0;
    default:
        return 0;
    }
}

} // namespace

QString fromWindows874(QByteArrayView bytes)
{
    // One byte always gives one UTF-16 unit, so the output is sized in advance and filled in
    // place.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(kDecode[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QByteArray toWindows874(QStringView text, bool *ok)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        unsigned char b = encodeChar(u);
        // A zero result means "no byte" unless the character itself is NUL, which encodes to byte
        // 0.
        if (b == 0 && u != 0) {
            b = '?';
            all = false;
        }
        out[i] = static_cast<char>(b);
    }
    if (ok)
        *ok = all;
    return out;
}

bool isWindows874Char(QChar c)
{
    return c.unicode() == 0 || encodeChar(c.unicode()) != 0;
}

bool isValidUtf8(QByteArrayView bytes)
{
    // Stateless decoding counts an incomplete sequence at the end as an error instead of waiting
    // for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeTextFile(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    return fromWindows874(bytes);
}

} // namespace core
