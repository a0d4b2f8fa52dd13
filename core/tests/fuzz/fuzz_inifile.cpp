// Fuzz target of the INI reader (libFuzzer, under AddressSanitizer and UBSan): any bytes as
// a settings file, UTF-8 or Windows-874, read the way the programs read theirs, changed,
// and written. Writing and reading back must give the same bytes: a change to one entry
// never moves or merges lines.

#include "core/codec.cpp"
#include "core/inifile.cpp"

#include <QDir>
#include <QFile>

#include <cstdint>

namespace {

QString unwritablePath()
{
    return QStringLiteral("/nonexistent-fuzz-folder/fuzz.ini");
}

} // namespace

QList<QByteArray> FuzzSeeds()
{
    return {
        "[Setting]\r\nzqTimeOut=20\r\nTimeOutRound=10\r\n; note\r\n[Printer]\r\nName=PDF\r\n",
        "\xEF\xBB\xBF[\xE0\xB8\x81]\nk = v \n\n[x]\rA=1\r[X]\r\na=0x1F\r\nb=$ff\r\nc=1,5\r\n",
        "[\xA1\xA2]\r\n\xA1=\xA2\xA3\r\nkey\r\n=value\r\n[",
    };
}

int FuzzOne(const std::uint8_t *data, std::size_t size)
{
    // The constructor's decoding, without the disk: the object's own file cannot be made,
    // so its destructor writes nothing.
    core::IniFile ini(unwritablePath());
    ini.LoadFromText(core::decodeTextFile(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))));
    qint64 sum = 0;
    const QStringList sections = ini.ReadSections();
    for (const QString &section : sections) {
        for (const QString &key : ini.ReadSection(section)) {
            sum += ini.ReadInteger(section, key, 0);
            sum += ini.ReadBool(section, key, false);
            sum += qint64(ini.ReadFloat(section, key, 0) != 0);
            sum += ini.ReadString(section, key).size();
        }
        sum += ini.ReadSectionValues(section).size();
    }
    if (!sections.isEmpty()) {
        ini.WriteString(sections.first(), QStringLiteral("Fuzz"), QStringLiteral("ค่า\r\n1"));
        ini.DeleteKey(sections.last(), QStringLiteral("Fuzz"));
    }
    ini.WriteFloat(QStringLiteral("Fuzz"), QStringLiteral("Date"), 45000.5);
    const QByteArray written = ini.toBytes();
    core::IniFile again(unwritablePath());
    again.LoadFromText(core::decodeTextFile(written));
    if (again.toBytes() != written)
        __builtin_trap(); // reading back what was written changed it
    return sum == -1 ? 1 : 0;
}

#include "testsupport/fuzzmain.h"
