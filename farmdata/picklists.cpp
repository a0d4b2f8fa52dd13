#include "farmdata/picklists.h"

#include "core/codec.h"

namespace farmdata {

QStringList ParsePickList(QByteArrayView bytes)
{
    if (bytes.size() > MaxPickListBytes) {
        // Cut at the last whole line, so that a name split in the middle of a character
        // does not turn the whole file into Windows-874.
        bytes = bytes.first(MaxPickListBytes);
        const qsizetype end = bytes.lastIndexOf(QByteArrayView("\n"));
        if (end >= 0)
            bytes = bytes.first(end);
    }
    const QString text = core::decodeTextFile(bytes);
    QStringList names;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        QString name;
        for (const QChar c : line)
            if (!c.isNonCharacter() && c.category() != QChar::Other_Control &&
                c.category() != QChar::Other_Format && c.category() != QChar::Other_Surrogate &&
                c != QChar::ReplacementCharacter)
                name += c;
        name = name.trimmed().left(MaxPickListNameLength).trimmed();
        if (name.isEmpty())
            continue;
        names << name;
        if (names.size() >= MaxPickListNames)
            break;
    }
    return names;
}

} // namespace farmdata
