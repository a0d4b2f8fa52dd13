#pragma once

#include "core/global.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// The report passwords, "RepWord.dat" of the program folder: 500 signed 16-bit numbers,
// little-endian, 1,000 bytes, no header; number i is the password of report id i + 1, and
// a value below 1 protects nothing. Every program of the system reads the file, so its
// format stays. The four digits keep casual users out of a report; they are never logged
// or shown. Only the host writes the file, and always whole (a new file renamed over the
// old one), so a reader never meets half of it.
namespace core::RepWord {

inline const QString FileName = QStringLiteral("RepWord.dat");
constexpr int FileSize = 2 * GlobalContext::ReportPasswordCount;
using Passwords = std::array<qint16, GlobalContext::ReportPasswordCount>;

inline const QString ReadBusyText =
    QStringLiteral("กำลังมีผู้ใช้ไฟล์คำผ่านอยู่ กรุณาลองเข้ามาใหม่อีกครั้งครับ !!!");
inline const QString WriteBusyText =
    QStringLiteral("มีผู้ใช้อื่นกำลังเขียนไฟล์ข้อมูลอยู่ ลองเข้าใหม่อีกครั้งครับ!!!!");

enum class FileResult { Ok, Missing, Busy, NotHost };

// The file of the program folder (found without regard to letter case).
QString FilePath(const GlobalContext &ctx = globalContext());
QByteArray Encode(const Passwords &values);
// Missing bytes at the end read as 0.
void Decode(QByteArrayView bytes, Passwords &values);

// Zeros in memory; on the host the file is written anew with 500 zeros.
FileResult CreateReportPasswords(GlobalContext &ctx = globalContext());
// Reads the file into ctx.ReportPasswords; a missing file is created first (all zeros). A
// file that cannot be opened after the retries shows ReadBusyText and keeps the values
// in memory.
FileResult ReadReportPasswords(GlobalContext &ctx = globalContext());
// True when the passwords in memory came from the file (or it was missing). After a failed
// read it reads again; when that fails too it shows ReadBusyText and answers false: the
// caller then runs no report.
bool PasswordsReadable(GlobalContext &ctx = globalContext());
// Writes ctx.ReportPasswords, on the host only (elsewhere nothing is written: NotHost).
// A missing file is created with the values in memory. Failing after the retries shows
// WriteBusyText and leaves the old file as it was.
FileResult WriteReportPasswords(GlobalContext &ctx = globalContext());
// The report's password when it has one (1 or more), else 0.
int ReportPassword(int id, const GlobalContext &ctx = globalContext());

} // namespace core::RepWord
