// Fuzz target of the pick-list files (libFuzzer, under AddressSanitizer and UBSan): any
// bytes as a ".STR" file. Every name must be non-empty, trimmed, within the length bound and
// free of control characters, and there may be no more names than the bound allows.

#include "core/codec.cpp"
#include "farmdata/picklists.cpp"

#include <QDir>
#include <QFile>

#include <cstdint>

// The corpus folder is made with two seeds: a UTF-8 list and a Windows-874 one.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i) {
        if ((*argv)[i][0] == '-')
            continue;
        const QDir folder(QString::fromLocal8Bit((*argv)[i]));
        QDir().mkpath(folder.path());
        const QString names = QStringLiteral("อาหารสำเร็จ\r\nอาหารผสมเอง\r\n\r\nพรีมิกซ์\n");
        const QByteArray seeds[] = {"\xEF\xBB\xBF" + names.toUtf8(), core::toWindows874(names)};
        for (int n = 0; n < 2; ++n) {
            QFile seed(folder.filePath(QStringLiteral("seed%1").arg(n)));
            if (seed.open(QIODevice::WriteOnly))
                seed.write(seeds[n]);
        }
        break;
    }
    return 0;
}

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
