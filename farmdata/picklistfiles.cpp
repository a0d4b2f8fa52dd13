// Pick lists read from the program folder, with the code book behind them.
#include "farmdata/codebook.h"
#include "farmdata/picklists.h"

#include "core/global.h"
#include "db/table.h"

#include <QFile>

namespace farmdata {

bool ReadPickListFile(const QString &folder, const QString &fileName, QStringList &names)
{
    names.clear();
    QFile file(core::Global::ResolveFile(core::Global::WithSeparator(folder), fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte past the bound is read so ParsePickList can tell an over-long file from one exactly
    // at the bound, and cut it back to its last whole line.
    names = ParsePickList(file.read(MaxPickListBytes + 1));
    return true;
}

QStringList PickList(const QString &programFolder, const QString &fileName, db::Table &codes,
                     qint16 group)
{
    QStringList names;
    // A file that opens wins even when it yields no names; the code book is used only when the
    // file is missing or unreadable.
    if (ReadPickListFile(programFolder, fileName, names))
        return names;
    if (!codes.isOpen())
        return names;
    // Every row is scanned from the first, keeping names whose group matches and whose Status is
    // 1; the cursor is left at the end.
    for (codes.first(); !codes.isEmpty() && !codes.eof(); codes.next())
        if (codes.fieldByName(CodeBookFields::GroupNumber).asInteger() == group &&
            codes.fieldByName(CodeBookFields::Status).asInteger() == 1)
            names << codes.fieldByName(CodeBookFields::Name).asString();
    return names;
}

} // namespace farmdata
