#pragma once

#include <QString>

namespace db {

enum class RebuildStatus {
    Rebuilt,       // a fresh table holds every readable row
    ReadFailed,    // the table's definition could not be read (nor found in the registry)
    PrepareFailed, // the table is in use elsewhere, or the fresh file could not be made
    RebuildFailed, // the rows could not be read at all, or the file could not be replaced
};

// What one table's rebuild did. `text` is the result line shown to the user; `detail`
// says what went wrong or what was set aside.
struct RebuildResult {
    RebuildStatus status = RebuildStatus::RebuildFailed;
    QString text;
    QString detail;
    int rowsCopied = 0;       // into the fresh table
    int keyViolations = 0;    // into "KEYVIOL.DB"
    int problems = 0;         // into "PROBLEM.DB"
    int unreadableRanges = 0; // stretches of the file that could not be read at all
};

// Rebuilds a table file in place, as the table utility did for a damaged table: every row
// that can be read goes into a fresh file of the same definition (read from the file, or
// from the schema registry when the file's own is unreadable); rows that break the primary
// key or a unique index go to "KEYVIOL.DB", rows that can be found but not read whole, or
// whose values do not fit their fields, go to "PROBLEM.DB" (both in the table's folder, with
// the table's fields and no key). The old file is kept as "Backup.DB" and the fresh one
// takes its place in one rename, so the table's name never points at a half-built file.
//
// Needs the table free: a table open anywhere (another cursor, process or workstation) is
// refused, and so are tables named like the rebuild's own files. Never raises; a damaged,
// truncated or foreign file gives a result, not a crash.
RebuildResult rebuildTable(const QString &path);

// The result lines, as the rebuild's report shows them.
namespace RebuildText {
QString rebuilt();    // "แก้ไขแฟ้มข้อมูลเรียบร้อย"
QString readFailed(); // "ผิดพลาด ! ขณะอ่านแฟ้มข้อมูลเพื่อทำการแก้ไข"
QString prepareFailed(); // "ผิดพลาด ! ขณะกำลังแก้ไขแฟ้มข้อมูล"
QString rebuildFailed(); // "ผิดพลาด ! ไม่สามารถแก้ไขแฟ้มข้อมูลได้"
} // namespace RebuildText

} // namespace db
