// Fuzz target of the pick-list files (libFuzzer, under AddressSanitizer and UBSan): any
// bytes as a ".STR" file. Every name must be non-empty, trimmed, within the length bound and
// free of control characters, and there may be no more names than the bound allows.

#include "core/codec.cpp"
#include "farmdata/picklists.cpp"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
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
