/*
 * Tests password hashing. PBKDF2-HMAC-SHA256 is checked against known vectors. The nine-byte
 * password slot, a flag-and-cost byte followed by three salt bytes and five digest bytes, is
 * checked for hashed, old plain-text and malformed slots. The setting hash is a text of
 * '$'-separated fields that begins with the scheme and the iteration count. ScopedCost sets the
 * cost used by MakeSlot for its lifetime, while verification reads the cost stored in the slot.
 */
#include "core/passwordhash.h"

#include "core/codec.h"

#include <gtest/gtest.h>

using namespace core;
namespace PH = core::PasswordHash;

namespace {

// One vector: the inputs to Pbkdf2Sha256 and the expected output as lowercase hex of length bytes.
struct Pbkdf2Case {
    const char *password;
    const char *salt;
    int iterations;
    int length;
    const char *hex;
};

// Published PBKDF2-HMAC-SHA256 vectors (RFC 7914 section 11 and the widely used set
// that extends RFC 6070 to SHA-256).
const Pbkdf2Case Pbkdf2Cases[] = {
    {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
    {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
    {"password", "salt", 4096, 32,
     "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    {"passwd", "salt", 1, 64,
     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
     "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
     "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
};

} // namespace

TEST(Pbkdf2, MatchesPublishedVectors)
{
    for (const Pbkdf2Case &c : Pbkdf2Cases) {
        // The length field sets the output size, 32, 64 or 40 bytes, so the hex runs to 64, 128 or
        // 80 characters.
        const QByteArray out = PH::Pbkdf2Sha256(c.password, c.salt, c.iterations, c.length);
        EXPECT_EQ(out.toHex(), QByteArray(c.hex)) << c.password << " " << c.iterations;
    }
}

TEST(PasswordSlot, LayoutIsFlagSaltAndDigestInNineBytes)
{
    const QByteArray salt("\x01\x02\x03", 3);
    // An explicit salt and cost make the slot fixed. Byte 0 is 0x80 with cost 5, bytes 1 to 3 are
    // the salt, and bytes 4 to 8 are five bytes of PBKDF2 run 32 times, since 1 << 5 is 32.
    const QByteArray slot = PH::MakeSlot(QStringLiteral("123456"), salt, 5);
    ASSERT_EQ(slot.size(), PH::SlotSize);
    EXPECT_EQ(quint8(slot[0]), 0x80 | 5);
    EXPECT_EQ(slot.mid(1, 3), salt);
    const QByteArray digest = PH::Pbkdf2Sha256("123456", salt, 32, 5);
    EXPECT_EQ(slot.mid(4, 5), digest);
    EXPECT_TRUE(PH::IsHashedSlot(slot));
    EXPECT_FALSE(PH::IsEmptySlot(slot));
}

TEST(PasswordSlot, VerifiesOnlyTheSamePassword)
{
    // A cost of 4 means 16 iterations, which keeps the loop of checks quick.
    PH::ScopedCost cost(4);
    const QByteArray slot = PH::MakeSlot(QStringLiteral("123456"));
    struct Case {
        QString typed;
        bool accepted;
    };
    // Any change in length, a leading space or an empty text is refused.
    const Case cases[] = {
        {QStringLiteral("123456"), true},
        {QStringLiteral("123457"), false},
        {QStringLiteral("12345"), false},
        {QStringLiteral("1234567"), false},
        {QString(), false},
        {QStringLiteral(" 123456"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PH::VerifySlot(slot, c.typed), c.accepted) << c.typed.toStdString();
}

TEST(PasswordSlot, CaseAndThaiCharactersCount)
{
    PH::ScopedCost cost(3);
    const QByteArray latin = PH::MakeSlot(QStringLiteral("AbCd"));
    EXPECT_TRUE(PH::VerifySlot(latin, QStringLiteral("AbCd")));
    EXPECT_FALSE(PH::VerifySlot(latin, QStringLiteral("abcd")));
    // Non-Latin letters count like any other: changing one character refuses the password.
    const QByteArray thai = PH::MakeSlot(QStringLiteral("กขค123"));
    EXPECT_TRUE(PH::VerifySlot(thai, QStringLiteral("กขค123")));
    EXPECT_FALSE(PH::VerifySlot(thai, QStringLiteral("กขฅ123")));
}

TEST(PasswordSlot, SaltMakesEqualPasswordsDiffer)
{
    PH::ScopedCost cost(2);
    // Without a salt argument MakeSlot draws its own, so two slots of the same password differ and
    // yet both verify.
    const QByteArray a = PH::MakeSlot(QStringLiteral("123456"));
    const QByteArray b = PH::MakeSlot(QStringLiteral("123456"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(PH::VerifySlot(a, QStringLiteral("123456")));
    EXPECT_TRUE(PH::VerifySlot(b, QStringLiteral("123456")));
}

TEST(PasswordSlot, VerifyingUsesTheStoredCostNotTheCurrentOne)
{
    QByteArray slot;
    {
        PH::ScopedCost cost(3);
        slot = PH::MakeSlot(QStringLiteral("999999"));
    }
    PH::ScopedCost other(6);
    // The slot was made at cost 3 and is checked under 6, so verification runs the 8 iterations
    // its flag byte records.
    EXPECT_TRUE(PH::VerifySlot(slot, QStringLiteral("999999")));
}

TEST(PasswordSlot, OldFormAndBrokenSlots)
{
    struct Case {
        const char *name;
        QByteArray slot;
        QString typed;
        bool accepted;
    };
    // An old-form slot starts with a length byte below 0x80, and only that many following bytes
    // are compared. A zero length, a length of 9 with eight bytes after it, a hashed flag with
    // cost 0 or 127 (0xFF), and a one-byte slot are all refused.
    const Case cases[] = {
        {"old form matches its text",
         QByteArray("\x06"
                    "123456\0\0",
                    9),
         QStringLiteral("123456"), true},
        {"old form is exact",
         QByteArray("\x06"
                    "123456\0\0",
                    9),
         QStringLiteral("12345"), false},
        {"bytes beyond the length do not count",
         QByteArray("\x03"
                    "abcXYZ\0\0",
                    9),
         QStringLiteral("abc"), true},
        {"empty slot admits no one", QByteArray(9, '\0'), QString(), false},
        {"empty slot refuses any text", QByteArray(9, '\0'), QStringLiteral("x"), false},
        {"length beyond the slot",
         QByteArray("\x09"
                    "12345678",
                    9),
         QStringLiteral("12345678"), false},
        {"hashed slot with no cost",
         QByteArray("\x80"
                    "abcdefgh",
                    9),
         QStringLiteral("1"), false},
        {"hashed slot with a cost beyond the limit",
         QByteArray("\xFF"
                    "abcdefgh",
                    9),
         QStringLiteral("1"), false},
        {"short slot", QByteArray("\x01", 1), QStringLiteral("1"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PH::VerifySlot(c.slot, c.typed), c.accepted) << c.name;
}

// A slot whose cost exceeds what the program writes is refused even when its digest is
// right: honouring it would let one byte of the file stretch each check to minutes.
TEST(PasswordSlot, CostBeyondWhatTheProgramWritesIsRefused)
{
    // The slot is built by hand: three salt bytes and a correct digest of 1 << e iterations, one
    // cost above the maximum. Only the cost can cause the refusal, and the same salt at the
    // maximum cost verifies.
    const int e = PH::MaxCostExponent + 1;
    const QByteArray salt("abc");
    QByteArray slot(1, char(PH::HashedFlag | e));
    slot += salt;
    slot += PH::Pbkdf2Sha256(QByteArrayLiteral("123456"), salt, 1 << e, PH::SlotDigestSize);
    EXPECT_FALSE(PH::VerifySlot(slot, QStringLiteral("123456")));
    EXPECT_TRUE(PH::VerifySlot(PH::MakeSlot(QStringLiteral("123456"), salt, PH::MaxCostExponent),
                               QStringLiteral("123456")));
}

TEST(SettingHash, RoundTripAndRefusals)
{
    // An explicit 16-byte salt and 64 iterations; the text starts with the scheme and count, and
    // never holds the password.
    const QString stored = PH::MakeSettingHash(QStringLiteral("246810"), QByteArray(16, 'x'), 64);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$64$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("246810")));
    EXPECT_TRUE(PH::IsSettingHash(stored));
    EXPECT_TRUE(PH::VerifySettingHash(stored, QStringLiteral("246810")));
    EXPECT_FALSE(PH::VerifySettingHash(stored, QStringLiteral("246811")));
    EXPECT_FALSE(PH::VerifySettingHash(stored, QString()));

    // Each entry breaks one part: empty text, the bare password, a zero count, another scheme
    // name, a salt of '!!!', a digest cut to "AAAA", and a count of 16777216 (2 to the 24th).
    // Every one must fail both the form check and verification.
    const QString broken[] = {
        QString(),
        QStringLiteral("246810"),
        QStringLiteral("pbkdf2-sha256$0$eHh4$AAAA"),
        QStringLiteral("pbkdf2-sha1$64$eHh4eHh4$") + stored.section(QLatin1Char('$'), 3),
        QStringLiteral("pbkdf2-sha256$64$!!!$") + stored.section(QLatin1Char('$'), 3),
        stored.section(QLatin1Char('$'), 0, 2) + QStringLiteral("$AAAA"),
        QStringLiteral("pbkdf2-sha256$16777216$") + stored.section(QLatin1Char('$'), 2),
    };
    for (const QString &text : broken) {
        EXPECT_FALSE(PH::IsSettingHash(text)) << text.toStdString();
        EXPECT_FALSE(PH::VerifySettingHash(text, QStringLiteral("246810")));
    }
}

TEST(SettingHash, FreshSaltEachTime)
{
    PH::ScopedCost cost(2);
    // Each call draws a fresh salt, so the same password gives two different texts.
    EXPECT_NE(PH::MakeSettingHash(QStringLiteral("246810")),
              PH::MakeSettingHash(QStringLiteral("246810")));
}
