/*
 * Keeps the administrator password's hash in GlobalContext::AdminPassword, mirrored in the setting
 * file that SettingPath resolves. Load fills it from disk and Store hashes and writes a new one.
 * IsSet and Verify read only the in-memory copy, so Load or Store must run before they reflect the
 * file.
 */
#include "core/adminpassword.h"

#include "core/inifile.h"
#include "core/passwordhash.h"

#include <QFileInfo>

namespace core::AdminPassword {

QString SettingPath(const GlobalContext &ctx)
{
    return Global::ResolveFile(Global::WithSeparator(ctx.programpath), SettingFileName);
}

bool Load(GlobalContext &ctx)
{
    // Cleared first so that every failed load leaves no stale hash behind.
    ctx.AdminPassword.clear();
    const QString path = SettingPath(ctx);
    if (!QFileInfo::exists(path))
        return false;
    const IniFile ini(path);
    const QString stored = ini.ReadString(Section, Key);
    if (!PasswordHash::IsSettingHash(stored))
        return false;
    ctx.AdminPassword = stored;
    return true;
}

bool IsSet(const GlobalContext &ctx)
{
    return PasswordHash::IsSettingHash(ctx.AdminPassword);
}

bool Store(const QString &password, GlobalContext &ctx)
{
    const QString stored = PasswordHash::MakeSettingHash(password.left(MaxLength));
    IniFile ini(SettingPath(ctx));
    if (!ini.readable())
        return false;
    ini.WriteString(Section, Key, stored);
    if (!ini.UpdateFile())
        return false;
    // Set only after the file was written, so a failed write leaves the previous hash in force.
    ctx.AdminPassword = stored;
    return true;
}

bool Verify(const QString &typed, const GlobalContext &ctx)
{
    return !typed.isEmpty() && PasswordHash::VerifySettingHash(ctx.AdminPassword, typed);
}

QString CheckNewPassword(const QString &password, const QString &repeat)
{
    // Both texts are cut alike: "1234567890" and "123456789" both become "12345678" and so match.
    // The checks run in order: length, then blanks, then sameness.
    const QString cut = password.left(MaxLength);
    if (cut.size() < MinLength)
        return TooShortText;
    for (const QChar c : cut) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return BlankText;
    }
    if (cut != repeat.left(MaxLength))
        return MismatchText;
    return {};
}

} // namespace core::AdminPassword
