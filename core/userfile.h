#pragma once

#include "core/global.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace core {

// The 17 rights of a user, in the order of their bytes (30 to 46) in the record.
enum class UserRight {
    Purchase, // 30 CanPurchaseCk
    Pay,      // 31 CanPayCk
    Sold,     // 32 CanSoldCk
    Recieve,  // 33 CanRecieveCk
    Lost,     // 34 CanLostCk
    Transac,  // 35 CanTransacCk
    Return,   // 36 CanReturnCk
    SendProd, // 37 CanSendProdCk
    Check,    // 38 CanCheckCk
    CheckPig, // 39 CanCheckPigCk
    MovePig,  // 40 CanMovePigCk
    RunPig,   // 41 CanRunPigCk
    PigPrice, // 42 CanPigPriceCk
    Banking,  // 43 CanBankingCk
    MixDiet,  // 44 CanMixDietCk
    SowData,  // 45 CanSowDataCk
    GrowData, // 46 CanGrowDataCk
};
constexpr int UserRightCount = 17;

// One record of "Security.Dat" as held in memory: 57 bytes, the name and an old-form
// password unscrambled. Layout:
//   0  21  name: length byte (0..20) and up to 20 Windows-874 characters
//  21   9  password slot (see core/passwordhash.h: old form or salted hash)
//  30  17  one byte per right: 1 grants, 0 withholds
//  47  10  not used, 0
class UserRecord {
public:
    static constexpr int Size = 57;
    static constexpr int NameOffset = 0;
    static constexpr int NameMaxLength = 20;
    static constexpr int PasswordOffset = 21;
    static constexpr int PasswordSlotSize = 9;
    static constexpr int PasswordMaxLength = 8;
    static constexpr int RightsOffset = 30;
    static constexpr int UnusedOffset = 47;
    static constexpr int UnusedSize = 10;

    UserRecord(); // all zero: no name, no password, no rights
    // The first 57 bytes (missing bytes are 0), taken as they are (unscrambled).
    explicit UserRecord(QByteArrayView bytes);

    // The built-in administrator's record: name "admin", no password slot, every right.
    static UserRecord Administrator();

    const QByteArray &bytes() const { return m_bytes; }

    // The name, cut to 20 characters and stored as Windows-874 (characters the code page
    // lacks become "?").
    QString userName() const;
    void setUserName(const QString &name);

    QByteArray passwordSlot() const;
    void setPasswordSlot(QByteArrayView slot);
    // Stores a salted hash of the password (cut to 8 characters); an empty text empties
    // the slot.
    void setPassword(const QString &password);
    void removePassword();
    bool hasPassword() const;
    bool checkPassword(const QString &password) const;
    // An old-form slot holds the password itself; such a record is rewritten hashed when
    // the user management saves.
    bool hasClearPassword() const;
    QString clearTextPassword() const; // the old form's text; empty for a hashed slot

    bool right(UserRight r) const; // the byte is not 0
    void setRight(UserRight r, bool granted);
    void setAllRights(bool granted);
    static int rightOffset(UserRight r) { return RightsOffset + int(r); }

    // On-disk form: name characters (and an old-form password's) shifted by the
    // scrambling constant.
    QByteArray scrambled() const;
    static UserRecord fromScrambled(QByteArrayView bytes);

    bool operator==(const UserRecord &other) const { return m_bytes == other.m_bytes; }

private:
    QByteArray m_bytes;
};

// The user file "Security.Dat" of the program folder. The routines show the messages the
// user must see (missing file, file busy) and also report the outcome in their result.
namespace UserFile {

inline const QString UserFileName = QStringLiteral("Security.Dat");

// The fixed byte subtracted from each name and old-form password character on writing
// and added back on reading.
constexpr unsigned char ScrambleShift = 0x2B;

enum class FileResult { Ok, Missing, Busy };

// Texts shown by the routines.
inline const QString MissingText = QStringLiteral("ไม่พบข้อมูลผู้ใช้เลย ท่านจะเข้าใช้โปรแกรมไม่ได้ !!!!");
inline const QString BusyText = QStringLiteral("มีผู้ใช้อื่นกำลังเขียนไฟล์ข้อมูลอยู่ ลองเข้าใหม่อีกครั้งครับ!!!!");

// The user file of the program folder (found without regard to letter case).
QString UserFilePath(const GlobalContext &ctx = globalContext());
bool UserFileExists(const GlobalContext &ctx = globalContext());

// Fills `records` (resized to 50 records, zeroed first) and `count` from the file: at
// most 50 records, unscrambled. A missing file shows MissingText; a file that cannot be
// opened after the retries (TimeOutRound more attempts, random back-off below zqTimeOut)
// shows BusyText. Both leave count 0.
FileResult ReadUsers(QByteArray &records, int &count, const GlobalContext &ctx = globalContext());

// Replaces the file by the first `count` records (at most 50) of `records`, scrambled;
// the caller's buffer is not changed. Written to a temporary file beside it and renamed
// over the old one, so a crash leaves either the old or the new list, never half of one.
// Failing after the retries shows BusyText and leaves the old file as it was.
FileResult WriteUsers(const QByteArray &records, int count,
                      const GlobalContext &ctx = globalContext());

// The same, as a list of records.
FileResult ReadUsers(std::vector<UserRecord> &records, const GlobalContext &ctx = globalContext());
FileResult WriteUsers(const std::vector<UserRecord> &records,
                      const GlobalContext &ctx = globalContext());

// Record `index` (0-based) of a buffer of 57-byte records; zero record beyond its end.
UserRecord RecordAt(const QByteArray &records, int index);
void SetRecordAt(QByteArray &records, int index, const UserRecord &record);

} // namespace UserFile

// What the login check found.
struct LoginCheck {
    bool found = false;
    bool administrator = false;     // signed on as the built-in "admin"
    bool fileRepairEnabled = false; // RebuildButton and mFixedFile: admin, only connection, host
    UserRecord record;              // the user's record; its right bytes enable the commands
};

// Text shown when the user file does not exist yet at a login other than the
// administrator's.
inline const QString NoUsersDefinedText =
    QStringLiteral("ยังไม่มีการกำหนดชื่อผู้ใช้และคำผ่านเลยครับ ผู้ดูแลระบบ (admin) ต้องเข้าโปรแกรมก่อน "
                   "แล้วกำหนดชื่อ คำผ่าน และสิทธิ์ของผู้ใช้อื่นๆ ด้วยปุ่มรูปกุญแจในหน้าจอหลัก !!!");

// The login check. "admin" with the administrator password gets every right (and the
// file repair when zqnusers is 1 and zqHost is set); anyone else must match a record of
// the user file by name and password, exactly, the first match winning. Shows the
// message of a missing or busy user file. Uses ctx.UserRecords/UserCount only while it
// runs and leaves them empty.
LoginCheck CheckUserPassword(const QString &userName, const QString &password,
                             GlobalContext &ctx = globalContext());

} // namespace core
