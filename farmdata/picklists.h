#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace db {
class Table;
}

// The pick lists of the program folder: text files of one name a line (the ".STR" files:
// "IngdType", "PayType", "PayFor", "RecvFrom", "CredKind", "DebtKind", and the structure
// editor's lists). A file present is read (UTF-8, else Windows-874); without one the names
// come from the code book.
namespace farmdata {

// Bounds on what a pick-list file may bring: bytes read, names kept, characters a name.
inline constexpr qint64 MaxPickListBytes = 64 * 1024;
inline constexpr int MaxPickListNames = 500;
inline constexpr int MaxPickListNameLength = 60;

// The names of a pick-list file's bytes: one a line, trimmed, blank lines and control
// characters dropped, within the bounds above (further names and characters are cut).
QStringList ParsePickList(QByteArrayView bytes);

// Reads the pick-list file `fileName` (with its extension) of the folder, letter case of
// the name ignored. False when there is no such file or it cannot be read.
bool ReadPickListFile(const QString &folder, const QString &fileName, QStringList &names);

// The pick list of the program folder, or, without its file, the in-use names of the
// code-book group (in the table's order; the table is read as it stands, opened if closed).
QStringList PickList(const QString &programFolder, const QString &fileName, db::Table &codes,
                     qint16 group);

} // namespace farmdata
