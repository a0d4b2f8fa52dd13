#pragma once

#include "core/global.h"

#include <QString>

// The built-in administrator's password: an installation setting kept as a salted hash
// in "Security.ini" of the program folder ([Administrator] PasswordHash), never in the
// user file and never in code. GlobalContext::AdminPassword holds the stored hash text.
// The first-start dialog that sets it is in core/adminpasswordform.h.
namespace core::AdminPassword {

inline const QString SettingFileName = QStringLiteral("Security.ini");
inline const QString Section = QStringLiteral("Administrator");
inline const QString Key = QStringLiteral("PasswordHash");
inline const QString AdminName = QStringLiteral("admin");

constexpr int MinLength = 6; // the login form's hint asks for six digits
constexpr int MaxLength = 8; // the login form's password edit holds eight characters

// Texts of refused new passwords and of a setting that cannot be written.
inline const QString TooShortText = QStringLiteral("คำผ่านผู้ดูแลระบบต้องมีอย่างน้อย 6 ตัวอักษรครับ !!!");
inline const QString BlankText = QStringLiteral("คำผ่านผู้ดูแลระบบต้องไม่มีช่องว่างครับ !!!");
inline const QString MismatchText = QStringLiteral("คำผ่านที่พิมพ์ทั้งสองครั้งไม่ตรงกัน กรุณาพิมพ์ใหม่ครับ !!!");
inline const QString WriteFailedText =
    QStringLiteral("บันทึกคำผ่านผู้ดูแลระบบไม่ได้ กรุณาตรวจสิทธิ์การเขียนไฟล์ในโฟลเดอร์โปรแกรมครับ !!!");

// The setting file of the program folder (found without regard to letter case).
QString SettingPath(const GlobalContext &ctx = globalContext());

// Reads the setting into ctx.AdminPassword; false (and AdminPassword empty) when there
// is none or it is not a valid hash.
bool Load(GlobalContext &ctx = globalContext());
bool IsSet(const GlobalContext &ctx = globalContext());
// Hashes the password, writes the setting (the file is replaced whole) and sets
// ctx.AdminPassword. False when the file could not be written; nothing changes then.
bool Store(const QString &password, GlobalContext &ctx = globalContext());
// The typed password is the administrator's. False while no setting exists.
bool Verify(const QString &typed, const GlobalContext &ctx = globalContext());

// The Thai reason a new password is refused (empty when it is acceptable): 6 to 8
// characters (longer entries are cut as the login form cuts them), no blanks, typed the
// same twice.
QString CheckNewPassword(const QString &password, const QString &repeat);

} // namespace core::AdminPassword
