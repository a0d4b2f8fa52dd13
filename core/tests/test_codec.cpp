/*
 * Tests the Windows-874 conversions and the text-file decoder: every Thai byte and character both
 * ways, the extra punctuation in 0x80-0x9F, undefined bytes decoding to U+FFFD, unmappable
 * characters encoding to '?' with ok cleared, and files read as UTF-8 when valid, else as
 * Windows-874.
 */
#include "core/codec.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Each int is narrowed to char, so values above 0x7F land as the raw byte.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

} // namespace

TEST(Codec, EveryThaiByteRoundTrips)
{
    // TIS-620 0xA1-0xDA and 0xDF-0xFB sit on U+0E01.. in order.
    for (int b = 0xA1; b <= 0xFB; ++b) {
        // 0xDB-0xDE lie in a gap of the code page and decode to U+FFFD. Every other byte b gives
        // U+0E01 + (b - 0xA1): for example 0xA1 gives U+0E01, 0xDF gives U+0E3F and 0xFB gives
        // U+0E5B.
        if (b >= 0xDB && b <= 0xDE)
            continue;
        const QByteArray one = bytes({b});
        const QString decoded = fromWindows874(one);
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded[0].unicode(), 0x0E01 + (b - 0xA1)) << std::hex << b;
        bool ok = false;
        EXPECT_EQ(toWindows874(decoded, &ok), one) << std::hex << b;
        EXPECT_TRUE(ok);
    }
}

TEST(Codec, EveryThaiCharacterRoundTrips)
{
    for (char16_t u = 0x0E01; u <= 0x0E5B; ++u) {
        // U+0E3B-U+0E3E are the four code points the gap bytes would have held. Encoding one
        // clears ok and gives "?", and isWindows874Char agrees.
        const bool defined = !(u >= 0x0E3B && u <= 0x0E3E);
        const QString one(QChar{u});
        bool ok = false;
        const QByteArray encoded = toWindows874(one, &ok);
        EXPECT_EQ(ok, defined) << std::hex << int(u);
        if (defined) {
            EXPECT_EQ(fromWindows874(encoded), one) << std::hex << int(u);
        } else {
            EXPECT_EQ(encoded, QByteArray("?"));
        }
        EXPECT_EQ(isWindows874Char(QChar{u}), defined);
    }
}

TEST(Codec, WindowsExtrasAndGaps)
{
    struct Case {
        int byte;
        char16_t unicode;
    };
    const Case cases[] = {
        {0x80, 0x20AC},
        {0x85, 0x2026},
        {0x91, 0x2018},
        {0x92, 0x2019},
        {0x93, 0x201C},
        {0x94, 0x201D},
        {0x95, 0x2022},
        {0x96, 0x2013},
        {0x97, 0x2014},
        {0xA0, 0x00A0},
        {0x41, u'A'},
        {0x00, 0x0000},
        {0x7F, 0x007F},
        // bytes the code page leaves undefined
        {0x81, 0xFFFD},
        {0x90, 0xFFFD},
        {0x98, 0xFFFD},
        {0xDB, 0xFFFD},
        {0xDE, 0xFFFD},
        {0xFC, 0xFFFD},
        {0xFF, 0xFFFD},
    };
    for (const Case &c : cases) {
        const QString decoded = fromWindows874(bytes({c.byte}));
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded[0].unicode(), c.unicode) << std::hex << c.byte;
        // U+FFFD has no byte in the code page, so undefined bytes are only decoded, never encoded
        // back.
        if (c.unicode != 0xFFFD) {
            EXPECT_EQ(toWindows874(decoded), bytes({c.byte})) << std::hex << c.byte;
        }
    }
}

TEST(Codec, UnmappableCharactersBecomeQuestionMarks)
{
    bool ok = true;
    // Each unmappable character becomes one '?' while the Thai around it still encodes, and a
    // single such character is enough to clear ok.
    EXPECT_EQ(toWindows874(QStringLiteral("ก\u00E9ข\u4E2D"), &ok), bytes({0xA1, '?', 0xA2, '?'}));
    EXPECT_FALSE(ok);
}

TEST(Codec, TextFilesAreUtf8ElseWindows874)
{
    const QString thai = QStringLiteral("ฟาร์ม 1 มกราคม");
    // UTF-8, with and without a byte-order mark
    EXPECT_EQ(decodeTextFile(thai.toUtf8()), thai);
    EXPECT_EQ(decodeTextFile(QByteArray("\xEF\xBB\xBF") + thai.toUtf8()), thai);
    EXPECT_TRUE(isValidUtf8(thai.toUtf8()));
    // the same text as the older tools wrote it
    const QByteArray legacy = toWindows874(thai);
    // The Windows-874 bytes of Thai text are not valid UTF-8, which is what sends decodeTextFile
    // to the older encoding.
    EXPECT_FALSE(isValidUtf8(legacy));
    EXPECT_EQ(decodeTextFile(legacy), thai);
    // plain ASCII reads the same either way
    EXPECT_EQ(decodeTextFile(QByteArray("[Main]\r\nKey=1\r\n")),
              QStringLiteral("[Main]\r\nKey=1\r\n"));
    EXPECT_EQ(decodeTextFile(QByteArray()), QString());
}
