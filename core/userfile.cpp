/*
 * Converts 57-byte user records between their in-memory form and the scrambled on-disk form, reads
 * and writes the user file as one flat buffer of at most MaxUsers records, and runs the login
 * check. UserRecord keeps raw bytes and decodes the length-prefixed Windows-874 name and, through
 * PasswordHash, the password slot on demand. Reading goes file chunk, then fromScrambled, then
 * SetRecordAt into the buffer; writing goes RecordAt, then scrambled, then a QSaveFile. The vector
 * overloads run through the buffer ones, and CheckUserPassword fills ctx.UserRecords only for the
 * length of one check.
 */
#include "core/userfile.h"

#include "core/adminpassword.h"
#include "core/codec.h"
#include "core/messages.h"
#include "core/passwordhash.h"
#include "core/zqutil.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace core {

namespace {

// The span setUserName clears: the length byte plus the 20 character bytes, so a shorter new name
// leaves no byte of an older, longer one.
constexpr int NameWidth = UserRecord::PasswordOffset - UserRecord::NameOffset; // 21

// Adds (reading) or subtracts (writing) the constant over `length` bytes after `at`.
void shift(QByteArray &bytes, int at, int length, int delta)
{
    for (int i = 0; i < length; ++i)
        bytes[at + 1 + i] = char(quint8(bytes[at + 1 + i]) + delta);
}

// Clamped to 20 so a damaged length byte cannot reach into the password slot.
int nameLength(const QByteArray &bytes)
{
    return std::min<int>(quint8(bytes[UserRecord::NameOffset]), UserRecord::NameMaxLength);
}

// The number of scrambled characters of the password slot: those of the old form only.
int clearPasswordLength(const QByteArray &bytes)
{
    const QByteArrayView slot(bytes.constData() + UserRecord::PasswordOffset,
                              UserRecord::PasswordSlotSize);
    if (PasswordHash::IsHashedSlot(slot))
        return 0;
    // An old-form length byte above 8 is clamped, as the name's is.
    return std::min<int>(quint8(slot[0]), UserRecord::PasswordMaxLength);
}

} // namespace

UserRecord::UserRecord() : m_bytes(Size, '\0') {}

UserRecord::UserRecord(QByteArrayView bytes) : m_bytes(Size, '\0')
{
    std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), Size), m_bytes.begin());
}

UserRecord UserRecord::Administrator()
{
    UserRecord record;
    record.setUserName(AdminPassword::AdminName);
    record.setAllRights(true);
    return record;
}

QString UserRecord::userName() const
{
    return fromWindows874(QByteArrayView(m_bytes).sliced(NameOffset + 1, nameLength(m_bytes)));
}

void UserRecord::setUserName(const QString &name)
{
    // The cut counts UTF-16 characters before encoding; the length byte then records the encoded
    // size.
    const QByteArray encoded = toWindows874(QStringView(name).left(NameMaxLength));
    std::fill_n(m_bytes.begin() + NameOffset, NameWidth, '\0');
    m_bytes[NameOffset] = char(encoded.size());
    std::copy(encoded.begin(), encoded.end(), m_bytes.begin() + NameOffset + 1);
}

QByteArray UserRecord::passwordSlot() const
{
    return m_bytes.mid(PasswordOffset, PasswordSlotSize);
}

void UserRecord::setPasswordSlot(QByteArrayView slot)
{
    // Zeroing first means an empty or short view leaves the rest of the slot 0, which
    // removePassword relies on; at most 9 bytes are copied.
    std::fill_n(m_bytes.begin() + PasswordOffset, PasswordSlotSize, '\0');
    std::copy_n(slot.begin(), std::min<qsizetype>(slot.size(), PasswordSlotSize),
                m_bytes.begin() + PasswordOffset);
}

void UserRecord::setPassword(const QString &password)
{
    // Empty input removes the password instead of hashing an empty text.
    const QString cut = password.left(PasswordMaxLength);
    if (cut.isEmpty())
        removePassword();
    else
        setPasswordSlot(PasswordHash::MakeSlot(cut));
}

void UserRecord::removePassword()
{
    setPasswordSlot({});
}

bool UserRecord::hasPassword() const
{
    return !PasswordHash::IsEmptySlot(passwordSlot());
}

bool UserRecord::checkPassword(const QString &password) const
{
    return PasswordHash::VerifySlot(passwordSlot(), password);
}

bool UserRecord::hasClearPassword() const
{
    // True only for a non-empty slot in the old form, whose bytes hold the password text itself.
    return hasPassword() && !PasswordHash::IsHashedSlot(passwordSlot());
}

QString UserRecord::clearTextPassword() const
{
    const int length = clearPasswordLength(m_bytes);
    return fromWindows874(QByteArrayView(m_bytes).sliced(PasswordOffset + 1, length));
}

bool UserRecord::right(UserRight r) const
{
    // Any non-zero byte grants the right, while setRight stores exactly 1 or 0.
    return m_bytes[rightOffset(r)] != '\0';
}

void UserRecord::setRight(UserRight r, bool granted)
{
    m_bytes[rightOffset(r)] = granted ? '\1' : '\0';
}

void UserRecord::setAllRights(bool granted)
{
    for (int i = 0; i < UserRightCount; ++i)
        setRight(UserRight(i), granted);
}

QByteArray UserRecord::scrambled() const
{
    // Works on a copy, so the in-memory record stays unscrambled.
    QByteArray out = m_bytes;
    shift(out, NameOffset, nameLength(out), -UserFile::ScrambleShift);
    shift(out, PasswordOffset, clearPasswordLength(out), -UserFile::ScrambleShift);
    return out;
}

UserRecord UserRecord::fromScrambled(QByteArrayView bytes)
{
    UserRecord record(bytes);
    shift(record.m_bytes, NameOffset, nameLength(record.m_bytes), UserFile::ScrambleShift);
    shift(record.m_bytes, PasswordOffset, clearPasswordLength(record.m_bytes),
          UserFile::ScrambleShift);
    return record;
}

namespace UserFile {

namespace {

// Size of a full in-memory buffer: MaxUsers records of 57 bytes, record i starting at byte i * 57.
constexpr int BufferSize = GlobalContext::MaxUsers * UserRecord::Size;

} // namespace

QString UserFilePath(const GlobalContext &ctx)
{
    return Global::ResolveFile(Global::WithSeparator(ctx.programpath), UserFileName);
}

bool UserFileExists(const GlobalContext &ctx)
{
    const QFileInfo info(UserFilePath(ctx));
    return info.exists() && info.isFile();
}

FileResult ReadUsers(QByteArray &records, int &count, const GlobalContext &ctx)
{
    // The outputs are reset before any check, so every failure returns count 0 and a zeroed
    // full-size buffer.
    count = 0;
    records.fill('\0', BufferSize);
    if (!UserFileExists(ctx)) {
        ErrorBox(MissingText);
        return FileResult::Missing;
    }
    QFile file(UserFilePath(ctx));
    // Only opening is retried through RetryAttempts; the reads are not.
    if (!ZqUtil::RetryAttempts(ctx, [&] { return file.open(QIODevice::ReadOnly); })) {
        ErrorBox(BusyText);
        return FileResult::Busy;
    }
    while (count < GlobalContext::MaxUsers) {
        const QByteArray raw = file.read(UserRecord::Size);
        if (raw.size() < UserRecord::Size)
            break; // end of file (a short tail is no record)
        SetRecordAt(records, count, UserRecord::fromScrambled(raw));
        ++count;
    }
    return FileResult::Ok;
}

FileResult WriteUsers(const QByteArray &records, int count, const GlobalContext &ctx)
{
    // A negative count writes an empty file; a count above MaxUsers writes MaxUsers records.
    count = std::clamp(count, 0, GlobalContext::MaxUsers);
    QByteArray bytes;
    bytes.reserve(count * UserRecord::Size);
    for (int i = 0; i < count; ++i)
        bytes += RecordAt(records, i).scrambled();

    const QString path = UserFilePath(ctx);
    // Each attempt opens a fresh QSaveFile; one that fails before commit is discarded when the
    // lambda returns, so the next attempt starts clean.
    const bool written = ZqUtil::RetryAttempts(ctx, [&] {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        return file.write(bytes) == bytes.size() && file.commit();
    });
    if (!written) {
        ErrorBox(BusyText);
        return FileResult::Busy;
    }
    return FileResult::Ok;
}

FileResult ReadUsers(std::vector<UserRecord> &records, const GlobalContext &ctx)
{
    QByteArray buffer;
    int count = 0;
    const FileResult result = ReadUsers(buffer, count, ctx);
    // Cleared even on failure; count is then 0, so the list stays empty.
    records.clear();
    for (int i = 0; i < count; ++i)
        records.push_back(RecordAt(buffer, i));
    return result;
}

FileResult WriteUsers(const std::vector<UserRecord> &records, const GlobalContext &ctx)
{
    const int count = std::min<int>(int(records.size()), GlobalContext::MaxUsers);
    QByteArray buffer(BufferSize, '\0');
    for (int i = 0; i < count; ++i)
        SetRecordAt(buffer, i, records[size_t(i)]);
    return WriteUsers(buffer, count, ctx);
}

UserRecord RecordAt(const QByteArray &records, int index)
{
    const qsizetype at = qsizetype(index) * UserRecord::Size;
    // A negative index, or one whose 57 bytes do not fit the buffer, yields the all-zero record.
    if (index < 0 || at + UserRecord::Size > records.size())
        return UserRecord();
    return UserRecord(QByteArrayView(records).sliced(at, UserRecord::Size));
}

void SetRecordAt(QByteArray &records, int index, const UserRecord &record)
{
    if (index < 0 || index >= GlobalContext::MaxUsers)
        return;
    // A short buffer is grown with zeros to full size so the copy stays in bounds; a longer one
    // keeps its size.
    if (records.size() < BufferSize)
        records.append(QByteArray(BufferSize - records.size(), '\0'));
    std::copy(record.bytes().begin(), record.bytes().end(),
              records.begin() + qsizetype(index) * UserRecord::Size);
}

} // namespace UserFile

LoginCheck CheckUserPassword(const QString &userName, const QString &password, GlobalContext &ctx)
{
    LoginCheck check;
    // The administrator is checked first, so it can sign on before the user file exists.
    if (userName == AdminPassword::AdminName && AdminPassword::Verify(password, ctx)) {
        check.found = true;
        check.administrator = true;
        check.record = UserRecord::Administrator();
        check.fileRepairEnabled = ctx.zqnusers == 1 && ctx.zqHost;
        return check;
    }
    // Checked here so this message appears instead of the missing-file message ReadUsers would
    // show; found stays false.
    if (!UserFile::UserFileExists(ctx)) {
        ErrorBox(NoUsersDefinedText);
        return check;
    }
    ctx.UserCount = 0;
    // The result is not inspected: on a missing or busy file ReadUsers has shown its message and
    // left the count 0, so no record matches.
    UserFile::ReadUsers(ctx.UserRecords, ctx.UserCount, ctx);
    for (int i = 0; i < ctx.UserCount && !check.found; ++i) {
        const UserRecord record = UserFile::RecordAt(ctx.UserRecords, i);
        // The name first, so only a matching record pays for the slow hash.
        if (!userName.isEmpty() && record.userName() == userName &&
            record.checkPassword(password)) {
            check.found = true;
            check.record = record;
        }
    }
    // The buffer is zeroed before clearing so the read records, password slots included, are
    // overwritten before it is released.
    ctx.UserCount = 0;
    ctx.UserRecords.fill('\0');
    ctx.UserRecords.clear();
    return check;
}

} // namespace core
