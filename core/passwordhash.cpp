/*
 * Derives and checks salted PBKDF2-HMAC-SHA256 password hashes in two stored forms: a 9-byte
 * user-record slot with a 3-byte salt and 5-byte digest, and a '$'-joined text setting with a
 * 16-byte salt and the full 32-byte digest. Both makers draw a random salt and take their cost
 * from the process-wide exponent. Both verifiers recompute the digest from the salt and cost
 * stored with the hash and compare the result through SameBytes. VerifySlot also accepts the older
 * slot form that holds the password's characters themselves.
 */
#include "core/passwordhash.h"

#include "core/codec.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <atomic>

namespace core::PasswordHash {

namespace {

// Atomic so any thread reads the current value; each maker reads it at call time, so a ScopedCost
// change reaches every hash made while the ScopedCost lives.
std::atomic<int> g_costExponent{DefaultCostExponent};

const QString SettingScheme = QStringLiteral("pbkdf2-sha256");
constexpr int SettingSaltSize = 16;
constexpr int SettingDigestSize = 32;
constexpr int MaxSettingIterations = 1 << MaxCostExponent;

QByteArray randomBytes(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

QByteArray passwordBytes(const QString &password)
{
    return password.toUtf8();
}

} // namespace

// Builds the output in blocks. Block i is HMAC(salt followed by big-endian i), iterated
// `iterations` times, with every result XORed into t. Blocks are appended until `length` bytes
// exist and the tail is cut. Example: length 40 takes blocks 1 and 2 (64 bytes) and keeps 40. Zero
// or negative iterations or length give an empty array.
QByteArray Pbkdf2Sha256(QByteArrayView password, QByteArrayView salt, int iterations, int length)
{
    constexpr int HashLength = 32;
    QByteArray out;
    if (iterations < 1 || length < 1)
        return out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toByteArray());
    for (quint32 block = 1; out.size() < length; ++block) {
        const char counter[4] = {char(block >> 24), char(block >> 16), char(block >> 8),
                                 char(block)};
        mac.reset();
        mac.addData(salt.data(), salt.size());
        mac.addData(counter, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < HashLength; ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    out.truncate(length);
    return out;
}

int CostExponent()
{
    return g_costExponent.load();
}

void SetCostExponent(int exponent)
{
    g_costExponent.store(std::clamp(exponent, 1, MaxCostExponent));
}

QByteArray MakeSlot(const QString &password)
{
    return MakeSlot(password, randomBytes(SlotSaltSize), CostExponent());
}

QByteArray MakeSlot(const QString &password, QByteArrayView salt, int costExponent)
{
    const int e = std::clamp(costExponent, 1, MaxCostExponent);
    QByteArray slot(SlotSize, '\0');
    // The flag and the cost share byte 0: e = 17 gives 0x80 | 0x11 = 0x91. The clamp keeps e
    // within the bits below the flag.
    slot[0] = char(HashedFlag | e);
    // Pads a short salt with zero bytes and cuts a long one, so exactly 3 bytes land at offsets 1
    // to 3. For example, salt "ab" becomes "ab" plus one zero byte.
    const QByteArray s = salt.toByteArray().leftJustified(SlotSaltSize, '\0', true);
    std::copy(s.begin(), s.end(), slot.begin() + 1);
    const QByteArray digest = Pbkdf2Sha256(passwordBytes(password), s, 1 << e, SlotDigestSize);
    std::copy(digest.begin(), digest.end(), slot.begin() + 1 + SlotSaltSize);
    return slot;
}

bool IsHashedSlot(QByteArrayView slot)
{
    return slot.size() >= SlotSize && (quint8(slot[0]) & HashedFlag) != 0;
}

bool IsEmptySlot(QByteArrayView slot)
{
    return slot.size() < SlotSize || quint8(slot[0]) == 0;
}

bool VerifySlot(QByteArrayView slot, const QString &password)
{
    if (IsEmptySlot(slot))
        return false;
    const quint8 head = quint8(slot[0]);
    if (IsHashedSlot(slot)) {
        // Stripping the flag recovers the exponent. A head of 0x80 alone gives e = 0 and fails the
        // range check here, as does any e above MaxCostExponent, before PBKDF2 runs.
        const int e = head & ~HashedFlag;
        if (e < 1 || e > MaxCostExponent)
            return false;
        const QByteArrayView salt = slot.sliced(1, SlotSaltSize);
        const QByteArray digest =
            Pbkdf2Sha256(passwordBytes(password), salt, 1 << e, SlotDigestSize);
        return SameBytes(digest, slot.sliced(1 + SlotSaltSize, SlotDigestSize));
    }
    // The old form: the characters themselves, compared exactly.
    if (head > SlotSize - 1)
        return false;
    bool encodable = true;
    // The old form holds Windows-874 bytes, so the typed text is encoded the same way; a password
    // reported as not encodable never matches.
    const QByteArray typed = toWindows874(password, &encodable);
    // Only the first head bytes after the length byte take part; the bytes after them are ignored.
    return encodable && SameBytes(typed, slot.sliced(1, head));
}

QString MakeSettingHash(const QString &password)
{
    return MakeSettingHash(password, randomBytes(SettingSaltSize), 1 << CostExponent());
}

QString MakeSettingHash(const QString &password, QByteArrayView salt, int iterations)
{
    iterations = std::clamp(iterations, 1, MaxSettingIterations);
    const QByteArray digest =
        Pbkdf2Sha256(passwordBytes(password), salt, iterations, SettingDigestSize);
    // Layout example: pbkdf2-sha256$131072$ followed by 24 base64 characters for the salt, then $
    // and 44 for the digest, since 16 bytes encode to 24 characters and 32 bytes to 44.
    return QStringList{SettingScheme, QString::number(iterations),
                       QString::fromLatin1(salt.toByteArray().toBase64()),
                       QString::fromLatin1(digest.toBase64())}
        .join(QLatin1Char('$'));
}

namespace {

struct SettingParts {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

// Accepts only exactly four fields with the scheme name first, a count in 1..MaxSettingIterations,
// strict base64 in both byte fields, a non-empty salt and a 32-byte digest. After false, parts may
// be partly filled.
bool parseSetting(const QString &stored, SettingParts &parts)
{
    const QStringList fields = stored.trimmed().split(QLatin1Char('$'));
    if (fields.size() != 4 || fields[0] != SettingScheme)
        return false;
    bool ok = false;
    parts.iterations = fields[1].toInt(&ok);
    if (!ok || parts.iterations < 1 || parts.iterations > MaxSettingIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(fields[2].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto digest = QByteArray::fromBase64Encoding(fields[3].toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !digest || (*salt).isEmpty() || (*digest).size() != SettingDigestSize)
        return false;
    parts.salt = *salt;
    parts.digest = *digest;
    return true;
}

} // namespace

bool IsSettingHash(const QString &stored)
{
    SettingParts parts;
    return parseSetting(stored, parts);
}

bool VerifySettingHash(const QString &stored, const QString &password)
{
    SettingParts parts;
    if (!parseSetting(stored, parts))
        return false;
    const QByteArray digest =
        Pbkdf2Sha256(passwordBytes(password), parts.salt, parts.iterations, SettingDigestSize);
    return SameBytes(digest, parts.digest);
}

// ORs the XOR of every byte pair into diff and tests only once at the end, so the loop covers the
// full length whichever byte differs first.
bool SameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace core::PasswordHash
