#include "reporting/reportfonts.h"

#include "core/inifile.h"
#include "core/numformat.h"

namespace reporting {

ReportFontSettings &reportFonts()
{
    static ReportFontSettings fonts;
    return fonts;
}

namespace ReportFonts {

namespace {

const QString KeyName = QStringLiteral("Name");
const QString KeySize1 = QStringLiteral("Size1");
const QString KeySize2 = QStringLiteral("Size2");
const QString KeySize3 = QStringLiteral("Size3");
const QString KeyHeightFactor = QStringLiteral("HeightFactor");

QString &rememberedPath()
{
    static QString path;
    return path;
}

// A stored name; empty when missing.
QString readName(const core::IniFile &ini, const QString &section)
{
    return ini.ReadString(section, KeyName).left(ReportFontSettings::NameMaxLength);
}

// A stored integer; 0 when missing (0 and below count as missing: no size or factor of
// that kind can draw a report).
int readPositive(const core::IniFile &ini, const QString &section, const QString &key)
{
    const int value = ini.ReadInteger(section, key, 0);
    return value > 0 ? value : 0;
}

int heightPercent(float factor)
{
    return int(core::Round(double(factor) * 100.0));
}

// One value by the rule of the loader: `sections` in order, then the built-in default
// written into each of `writeTo`.
template <typename Read, typename Write, typename T>
T resolve(core::IniFile &ini, const QStringList &sections, const QStringList &writeTo, Read read,
          Write write, T builtIn, T missing)
{
    for (const QString &section : sections) {
        const T value = read(section);
        if (value != missing)
            return value;
    }
    for (const QString &section : writeTo)
        write(section, builtIn);
    return builtIn;
}

// Loads the five values from `sections`, writing missing ones into `writeTo`.
bool load(const QString &path, const QStringList &sections, const QStringList &writeTo,
          ReportFontSettings &fonts)
{
    core::IniFile ini(path);
    auto name = [&](const QString &s) { return readName(ini, s); };
    auto writeName = [&](const QString &s, const QString &v) { ini.WriteString(s, KeyName, v); };
    auto number = [&](const QString &key) {
        return [&ini, key](const QString &s) { return readPositive(ini, s, key); };
    };
    auto writeNumber = [&](const QString &key) {
        return [&ini, key](const QString &s, int v) { ini.WriteInteger(s, key, v); };
    };
    fonts.ReportFontName = resolve(ini, sections, writeTo, name, writeName, BuiltInName, QString());
    fonts.ReportFontSize1 =
        resolve(ini, sections, writeTo, number(KeySize1), writeNumber(KeySize1), BuiltInSize1, 0);
    fonts.ReportFontSize2 =
        resolve(ini, sections, writeTo, number(KeySize2), writeNumber(KeySize2), BuiltInSize2, 0);
    fonts.ReportFontSize3 =
        resolve(ini, sections, writeTo, number(KeySize3), writeNumber(KeySize3), BuiltInSize3, 0);
    const int percent = resolve(ini, sections, writeTo, number(KeyHeightFactor),
                                writeNumber(KeyHeightFactor), BuiltInHeightFactor, 0);
    fonts.ReportHeightFactor = float(percent) / 100.0f;
    // A file that exists but cannot be read is never overwritten by the INI class.
    return ini.readable() && ini.UpdateFile();
}

} // namespace

bool LoadReportFonts(const QString &iniPath, ReportFontSettings &fonts)
{
    rememberedPath() = iniPath;
    return load(iniPath, {FontSection, DefaultSection}, {DefaultSection, FontSection}, fonts);
}

bool SaveReportFonts(const ReportFontSettings &fonts)
{
    if (rememberedPath().isEmpty())
        return false;
    core::IniFile ini(rememberedPath());
    ini.WriteString(FontSection, KeyName,
                    fonts.ReportFontName.left(ReportFontSettings::NameMaxLength));
    ini.WriteInteger(FontSection, KeySize1, fonts.ReportFontSize1);
    ini.WriteInteger(FontSection, KeySize2, fonts.ReportFontSize2);
    ini.WriteInteger(FontSection, KeySize3, fonts.ReportFontSize3);
    ini.WriteInteger(FontSection, KeyHeightFactor, heightPercent(fonts.ReportHeightFactor));
    return ini.readable() && ini.UpdateFile();
}

bool LoadDefaultReportFonts(ReportFontSettings &fonts)
{
    if (rememberedPath().isEmpty())
        return false;
    return load(rememberedPath(), {DefaultSection}, {DefaultSection}, fonts);
}

QString RememberedPath()
{
    return rememberedPath();
}

} // namespace ReportFonts

} // namespace reporting
