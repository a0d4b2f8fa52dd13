// Fuzz target of the user file "Security.Dat" (libFuzzer, under AddressSanitizer and UBSan):
// any bytes as the file, cut into records as the login reads them; every name, right and
// password slot decoded and checked. A slot asking for more hashing than the program
// writes must be refused at once, never hashed.

#include "core/codec.cpp"
#include "core/passwordhash.cpp"
#include "core/userfile.cpp"

#include <QDir>
#include <QFile>

#include <cstdint>

// The file and login routines of userfile.cpp are not run here; these stand for what they
// would call, so the target links with Qt Core only.
bool ZqUtil::RetryAttempts(const core::GlobalContext &, const std::function<bool()> &)
{
    __builtin_trap();
}
bool core::AdminPassword::Verify(const QString &, const core::GlobalContext &)
{
    __builtin_trap();
}
void core::ErrorBox(const QString &)
{
    __builtin_trap();
}
QString core::Global::ResolveFile(const QString &, const QString &)
{
    __builtin_trap();
}
QString core::Global::WithSeparator(const QString &)
{
    __builtin_trap();
}

namespace {

// The cost a hashed slot asks for (0 for the old form).
int slotCost(const QByteArray &slot)
{
    return core::PasswordHash::IsHashedSlot(slot)
               ? quint8(slot[0]) & ~core::PasswordHash::HashedFlag
               : 0;
}

} // namespace

QList<QByteArray> FuzzSeeds()
{
    core::PasswordHash::ScopedCost cost(2);
    QByteArray file;
    core::UserRecord hashed;
    hashed.setUserName(QStringLiteral("สมชาย"));
    hashed.setPassword(QStringLiteral("1234"));
    hashed.setRight(core::UserRight(3), true);
    file += hashed.scrambled();
    core::UserRecord old;
    old.setUserName(QStringLiteral("office"));
    QByteArray slot(core::UserRecord::PasswordSlotSize, '\0');
    slot[0] = 4;
    slot.replace(1, 4, "abcd");
    old.setPasswordSlot(slot);
    file += old.scrambled();
    file += QByteArray(core::UserRecord::Size, '\xFF');
    return {file};
}

int FuzzOne(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    qint64 sum = 0;
    for (int i = 0; i < core::GlobalContext::MaxUsers; ++i) {
        const qsizetype at = qsizetype(i) * core::UserRecord::Size;
        if (at + core::UserRecord::Size > bytes.size())
            break;
        const core::UserRecord record =
            core::UserRecord::fromScrambled(bytes.mid(at, core::UserRecord::Size));
        sum += record.userName().size() + record.hasPassword() + record.hasClearPassword() +
               record.clearTextPassword().size();
        for (int r = 0; r < core::UserRightCount; ++r)
            sum += record.right(core::UserRight(r));
        const QByteArray slot = record.passwordSlot();
        const int cost = slotCost(slot);
        if (cost > core::PasswordHash::MaxCostExponent) {
            if (record.checkPassword(QStringLiteral("1234")))
                __builtin_trap(); // a cost the program never writes must match nothing
        } else if (cost <= 6) {
            // Slots of real costs take a quarter second each: the cheap ones show the path.
            sum += record.checkPassword(QStringLiteral("1234"));
        }
        if (core::UserRecord::fromScrambled(record.scrambled()).scrambled() != record.scrambled())
            __builtin_trap(); // writing a record read back changes it
    }
    return sum == -1 ? 1 : 0;
}

#include "testsupport/fuzzmain.h"
