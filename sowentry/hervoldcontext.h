#pragma once

#include "core/global.h"
#include "farmdata/sowdata.h"

#include <QString>

// The state of the Hervold library. The library runs inside the main program's process but
// keeps program state of its own, taken over from the caller's connection INI at the start
// of every export; only the herd-parameter block is the caller's, read in place.
namespace hervold {

// The library's own program state and the caller's herd parameters.
struct LibraryContext {
    core::GlobalContext global; // filled by ReadConnectionIni
    // The unit, its type and the record kind of the entry screen. SowUnitName is the unit
    // last opened and presets the unit combo of the next entry screen, so it lives as long
    // as the library stays loaded.
    farmdata::SowContext sow;
    // The caller's block (never copied, never written); null while the connection INI
    // names none ("fparams" 0 or missing).
    const farmdata::HerdParams *params = nullptr;
};

// The library's state. Tests start each case from resetLibraryContext().
LibraryContext &libraryContext();
void resetLibraryContext();

// The outcome of reading the connection INI: an empty error means success.
struct ContextResult {
    QString error; // the Thai message for the user
    bool ok() const { return error.isEmpty(); }
};

// Takes over the caller's state from the connection INI at `path`. A missing file is first
// written with the default text from the library's current state. Every key of the file
// replaces the member of the same name; absent keys give their defaults. A file that cannot
// be read, or a "today" that is missing or not a number, is reported in the result (the
// members read so far stay); nothing is raised.
ContextResult ReadConnectionIni(const QString &path, LibraryContext &ctx = libraryContext());

// Why the entry screen cannot work on this context, or empty when it can: it needs the
// caller's herd parameters (the rules take their day limits from them), a chosen farm with
// its folders, and a working date.
QString EntryContextError(const LibraryContext &ctx = libraryContext());
// The same for the importers: a chosen farm with its site and farm folders.
QString ImportContextError(const LibraryContext &ctx = libraryContext());

// Messages of the context checks.
namespace ContextText {
inline const QString IniUnreadable = QStringLiteral("ไม่สามารถอ่านไฟล์ ");
inline const QString BadWorkingDate =
    QStringLiteral("วันที่ทำงานในไฟล์การเชื่อมต่อไม่ถูกต้องครับ ! กรุณาออกจากโปรแกรมแล้วเข้าใหม่");
inline const QString NoHerdParams =
    QStringLiteral("ไม่พบค่าพารามิเตอร์ของฝูงจากโปรแกรมหลัก จึงตรวจสอบเหตุการณ์ไม่ได้ครับ !");
inline const QString NoFarm = QStringLiteral("ท่านต้องเลือกฟาร์มที่ต้องการป้อนข้อมูลก่อนครับ !!!");
} // namespace ContextText

} // namespace hervold
