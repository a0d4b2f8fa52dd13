// Fuzz target of the pick-list files (libFuzzer, under AddressSanitizer and UBSan): any
// bytes as a ".STR" file. Every name must be non-empty, trimmed, within the length bound and
// free of control characters, and there may be no more names than the bound allows.

#include "core/codec.cpp"
#include "farmdata/picklists.cpp"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

// Two seeds: a UTF-8 list and a Windows-874 one.
QList<QByteArray> FuzzSeeds()
{
    const QString names = QStringLiteral("อาหารสำเร็จ\r\nอาหารผสมเอง\r\n\r\nพรีมิกซ์\n");
    return {"\xEF\xBB\xBF" + names.toUtf8(), core::toWindows874(names)};
}

int FuzzOne(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList names = farmdata::ParsePickList(bytes);
    if (names.size() > farmdata::MaxPickListNames)
        __builtin_trap();
    for (const QString &name : names) {
        if (name.isEmpty() || name.size() > farmdata::MaxPickListNameLength ||
            name != name.trimmed())
            __builtin_trap();
        for (const QChar c : name)
            if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
                __builtin_trap();
    }
    // The same bytes read twice give the same names.
    if (farmdata::ParsePickList(bytes) != names)
        __builtin_trap();
    return 0;
}

#include "testsupport/fuzzmain.h"
