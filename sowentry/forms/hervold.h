#pragma once

#include <QString>

// The three exports of the Hervold library, for callers outside the main program. Each
// takes the full path of the caller's connection INI as a length-prefixed short string (one
// length byte, then up to 255 Windows-874 characters), shows its screen modally and
// returns when it closes. Each first takes over the caller's state from the connection INI
// (hervoldcontext.h); nothing raised inside an export reaches the caller.
extern "C" {
void SowDataEntry(const unsigned char *connectionIniPath);
void ConvertSowData(const unsigned char *connectionIniPath);
void ConvertPCData(const unsigned char *connectionIniPath);
}

namespace hervold {

// The same three screens for the main program, in its own process: the path comes whole, as
// text, so a deep path or one with characters Windows-874 lacks names the caller's file
// (a short string would name another one, and the library would write a default INI there).
void SowDataEntry(const QString &connectionIniPath);
void ConvertSowData(const QString &connectionIniPath);
void ConvertPCData(const QString &connectionIniPath);

// The path carried by a short string, whole: cutting it (older builds kept 60 characters)
// would name another file whenever the program folder lies deeper. Null gives an empty
// path.
QString connectionIniPath(const unsigned char *shortString);

// Shown when an export meets a failure that carries no message of its own.
inline const QString UnexpectedErrorText =
    QStringLiteral("เกิดข้อผิดพลาดที่ไม่คาดคิด ไม่สามารถทำงานต่อได้ครับ !");

} // namespace hervold
