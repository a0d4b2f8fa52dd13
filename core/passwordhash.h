#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Salted, slow password hashes: the user passwords in the 9-byte password slot of a user
// record, and the administrator password of the installation setting. No password is
// ever kept in clear on disk; comparisons take the same time whatever the bytes.
namespace core::PasswordHash {

// PBKDF2 with HMAC-SHA256 (RFC 8018). Qt Network's digestor would do the same, but the
// core library does not link Qt Network for one routine.
QByteArray Pbkdf2Sha256(QByteArrayView password, QByteArrayView salt, int iterations, int length);

// The password slot of a user record: 9 bytes at offset 21. Two forms share it.
//
//   old form:  [0]     length 0..8
//              [1..8]  the password's Windows-874 bytes (scrambled on disk like the name)
//   hashed:    [0]     0x80 | e       iterations = 2^e, e from 1 to MaxCostExponent
//              [1..3]  salt           3 random bytes
//              [4..8]  digest         the first 5 bytes of
//                                     PBKDF2-HMAC-SHA256(UTF-8 password, salt, 2^e)
//
// The old form's length byte never exceeds 8, so the high bit tells the forms apart, and
// an empty slot (length 0) stays "no password" in both. Only the old form is scrambled.
// Three salt bytes keep equal passwords of a 50-user file apart; five digest bytes make a
// wrong password pass once in 2^40 tries, far beyond what anyone can type.
constexpr int SlotSize = 9;
constexpr int SlotSaltSize = 3;
constexpr int SlotDigestSize = 5;
constexpr unsigned char HashedFlag = 0x80;
constexpr int DefaultCostExponent = 17; // 131,072 iterations: about a quarter second
// The program never writes more than the default, so a slot or setting asking for more is
// a hand-made file that would make every login check run for minutes: it matches nothing.
constexpr int MaxCostExponent = DefaultCostExponent;

// The cost of new hashes, as a power of two. Verifying always uses the cost stored with
// the hash, so lowering this (tests do, to stay quick) never locks anyone out.
int CostExponent();
void SetCostExponent(int exponent); // clamped to 1..MaxCostExponent

// A hashed slot for the password with a fresh random salt.
QByteArray MakeSlot(const QString &password);
// The same with a given salt and cost (for reproducible checks).
QByteArray MakeSlot(const QString &password, QByteArrayView salt, int costExponent);

bool IsHashedSlot(QByteArrayView slot);
// True when the slot holds no password (old form with length 0, or a short slot).
bool IsEmptySlot(QByteArrayView slot);
// True when the typed password is the slot's. An empty slot matches nothing; an old-form
// slot compares its (unscrambled) characters exactly.
bool VerifySlot(QByteArrayView slot, const QString &password);

// The administrator setting: "pbkdf2-sha256$<iterations>$<salt>$<digest>", salt (16 bytes)
// and digest (32 bytes) in base64. Room is no concern there, so the full digest is kept.
QString MakeSettingHash(const QString &password);
QString MakeSettingHash(const QString &password, QByteArrayView salt, int iterations);
// False for a text that is not such a hash (nothing matches an empty or broken setting).
bool IsSettingHash(const QString &stored);
bool VerifySettingHash(const QString &stored, const QString &password);

// Constant-time comparison of two byte strings of equal length (false when they differ
// in length).
bool SameBytes(QByteArrayView a, QByteArrayView b);

// Sets the cost of new hashes for the lifetime of the object (tests).
class ScopedCost {
public:
    explicit ScopedCost(int exponent) : m_previous(CostExponent()) { SetCostExponent(exponent); }
    ~ScopedCost() { SetCostExponent(m_previous); }
    ScopedCost(const ScopedCost &) = delete;
    ScopedCost &operator=(const ScopedCost &) = delete;

private:
    int m_previous;
};

} // namespace core::PasswordHash
