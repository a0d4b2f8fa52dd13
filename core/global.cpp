/*
 * Keeps the one program-wide GlobalContext, turns site, farm and unit names into checked folder
 * and file paths, and carries the context through three INI files: the connection file, ZQNET.INI
 * and ZQLOGFILE.INI. Writers and readers share one order. When a file is missing, the whole
 * default text is built from the context and written first, and only then are single keys written
 * or read through IniFile. The Select routines check a name before they change anything, so a
 * refused name leaves the context as it was. The network and log routines need zqPrivateDir to be
 * set, and return false while it is empty.
 */
#include "core/global.h"

#include "core/inifile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>

namespace core {

GlobalContext &globalContext()
{
    // A function-local static, built on the first call and shared by every caller for the life of
    // the process.
    static GlobalContext context;
    return context;
}

void resetGlobalContext()
{
    // Assigns a fresh default context to the same object, so references taken earlier stay valid
    // and now see the defaults.
    globalContext() = GlobalContext{};
}

namespace Global {

namespace {

const QString SectionGlobal = QStringLiteral("Global");
const QString SectionNetwork = QStringLiteral("Network");
// The reader and writer of "TimeOutRound" spell the section so; the INI file compares
// section names without regard to case, so it is [Network].
const QString SectionNetWork = QStringLiteral("NetWork");
const QString SectionLogName = QStringLiteral("LogName");

// The INI value 20 scaled by TimeOutFromIni's 1,000,000, the same default ReadNetIni passes for a
// missing key.
constexpr qint32 DefaultTimeOut = 20'000'000;
constexpr int DefaultTimeOutRound = 10;

// A value written as plain text must stay on its line.
QString plain(QString text)
{
    // Both CR and LF become blanks, so one value can never start a new key or section line.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString boolDigit(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Writes the lines as a whole new file (UTF-8, each line ended as IniFile ends it).
bool writeLines(const QString &path, const QStringList &lines)
{
    // Each line is cleaned and ended with IniFile::LineBreak, so the file reads back exactly as
    // IniFile writes it.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += plain(line).toUtf8() + IniFile::LineBreak;
    QSaveFile file(path);
    // Lets QSaveFile write the target directly where it cannot create its temporary file beside
    // it.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit is reached only when every byte was written; a short write returns false first.
    return file.write(bytes) == bytes.size() && file.commit();
}

// Reads a private INI file into `ini`. A missing file is first written with its defaults
// (asked for only then, since making them may settle members of the context); where that
// write fails the defaults are read from memory and `written` is false. False when a file
// that is there cannot be read.
bool loadPrivateIni(std::optional<IniFile> &ini, const QString &path,
                    const std::function<QStringList()> &defaults, bool &written)
{
    // Starts true, so a file that already exists counts as written.
    written = true;
    QStringList fallback;
    if (!QFileInfo::exists(path)) {
        const QStringList lines = defaults();
        written = writeLines(path, lines);
        if (!written)
            fallback = lines; // read what would have been written
    }
    // Without a written file, the IniFile takes the default text from memory; readable() is
    // checked only when a real file is there.
    ini.emplace(path);
    if (!written)
        ini->LoadFromText(fallback.join(QLatin1Char('\n')));
    else if (!ini->readable())
        return false;
    return true;
}

// The [Network] keys that the connection file and the network file both keep.
void writeNetworkKeys(IniFile &ini, const GlobalContext &ctx)
{
    ini.WriteBool(SectionNetwork, QStringLiteral("zqHost"), ctx.zqHost);
    ini.WriteString(SectionNetwork, QStringLiteral("zqnetfilepath"), ctx.zqnetfilepath);
    ini.WriteString(SectionNetwork, QStringLiteral("zqdatafilepath"), ctx.zqdatafilepath);
    // Divides back to INI units with whole-number division: 20,000,000 becomes 20, and 20,500,000
    // also becomes 20.
    ini.WriteInteger(SectionNetwork, QStringLiteral("zqTimeOut"), ctx.zqTimeOut / 1'000'000);
}

QStringList defaultConnectionLines(GlobalContext &ctx)
{
    // Changes the caller's context: a timeout of zero or below is set to the default before it is
    // written, so the context keeps 20,000,000 afterwards.
    if (ctx.zqTimeOut <= 0)
        ctx.zqTimeOut = DefaultTimeOut;
    return {
        QStringLiteral("[Global]"),
        QStringLiteral("zqfarmactive=") +
            (ctx.zqfarmactive ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
        QStringLiteral("otheractive=") + QString::number(ctx.otheractive),
        QStringLiteral("zqnusers=") + QString::number(ctx.zqnusers),
        QStringLiteral("zqusername=") + ctx.zqusername,
        QStringLiteral("programpath=") + ctx.programpath,
        QStringLiteral("FarmName=") + ctx.FarmName,
        QStringLiteral("UnitName=") + ctx.UnitName,
        QStringLiteral("today=") + DateToIniText(ctx.today),
        QStringLiteral("zqMainFilePath=") + ctx.zqMainFilePath,
        QStringLiteral("zqFarmFilePath=") + ctx.zqFarmFilePath,
        QStringLiteral("zqPrivateDir=") + ctx.zqPrivateDir,
        QStringLiteral("UnitRef=") + QString::number(ctx.UnitRef),
        QStringLiteral("HerdRef=") + QString::number(ctx.HerdRef),
        QString(),
        QStringLiteral("[Network]"),
        QStringLiteral("zqHost=") + boolDigit(ctx.zqHost),
        QStringLiteral("zqnetfilepath=") + ctx.zqnetfilepath,
        QStringLiteral("zqdatafilepath=") + ctx.zqdatafilepath,
        QStringLiteral("zqTimeOut=") + QString::number(ctx.zqTimeOut / 1'000'000),
    };
}

QStringList defaultNetLines(GlobalContext &ctx)
{
    if (ctx.zqTimeOut < 1)
        ctx.zqTimeOut = DefaultTimeOut;
    // Gives the retry count its default only when the file is made, so an existing file's
    // TimeOutRound is never replaced here.
    if (ctx.TimeOutRound < 1)
        ctx.TimeOutRound = DefaultTimeOutRound;
    return {
        QStringLiteral("[Network]"),
        QStringLiteral("zqHost=") + boolDigit(ctx.zqHost),
        QStringLiteral("zqnetfilepath=") + ctx.zqnetfilepath,
        QStringLiteral("zqdatafilepath=") + ctx.zqdatafilepath,
        QStringLiteral("zqTimeOut=") + QString::number(ctx.zqTimeOut / 1'000'000),
        QStringLiteral("TimeOutRound=") + QString::number(ctx.TimeOutRound),
    };
}

// Blanks around the equals signs are part of the text this file has always had.
QStringList defaultLogLines(const GlobalContext &ctx)
{
    // A new log names the central site (the program folder as zqMainFilePath, every name empty)
    // with today's date.
    return {
        QStringLiteral("[LogName]"),
        QStringLiteral("LicenseSite = "),
        QStringLiteral("FarmName ="),
        QStringLiteral("HerdRef = "),
        QStringLiteral("UnitName ="),
        QStringLiteral("UnitRef = "),
        QStringLiteral("zqMainFilePath=") + ctx.programpath,
        QStringLiteral("zqFarmFilePath="),
        QStringLiteral("today = ") + DateToIniText(CurrentDateNumber()),
    };
}

QString kindWord(NameKind kind)
{
    // The Thai word for the kind, put into NameError's messages; an out-of-range kind gives an
    // empty word.
    switch (kind) {
    case NameKind::Site:
        return QStringLiteral("สถานที่ตั้ง");
    case NameKind::Farm:
        return QStringLiteral("ฟาร์ม");
    case NameKind::Unit:
        return QStringLiteral("ยูนิต");
    }
    return {};
}

QString &networkControlDirectory()
{
    // Lives outside GlobalContext, so resetGlobalContext leaves it as it is.
    static QString folder;
    return folder;
}

} // namespace

QString ShownName(const QString &name)
{
    QString s = name;
    for (QChar &c : s) {
        // Makes control characters visible in a message instead of letting them act on the text
        // shown.
        if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    }
    return s;
}

QString WithSeparator(const QString &folder)
{
    // A folder already ending in '/' is kept even on Windows: "C:/Zq/" stays as it is, and "C:\Zq"
    // becomes "C:\Zq\".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

QString ResolveFile(const QString &folder, const QString &name)
{
    const QString exact = folder + name;
    // The exact spelling is tried first, so the folder is listed only when that file is absent.
    if (QFileInfo::exists(exact))
        return exact;
    // An empty folder is listed as the current directory, and the name returned is still folder +
    // entry.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        // The first entry in listing order whose name differs only in letter case wins, and its
        // on-disk spelling is returned.
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    // When nothing matches, the name as given is returned so a caller can create the file under
    // that spelling.
    return exact;
}

QString ProgramFolder()
{
    return WithSeparator(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

QString DefaultPrivateDir()
{
#ifdef Q_OS_WIN
    // Falls back to "C:" when SystemDrive is not set.
    const QString drive = qEnvironmentVariable("SystemDrive", QStringLiteral("C:"));
    return drive + QStringLiteral("\\Tellorn\\");
#else
    return WithSeparator(QDir::toNativeSeparators(QDir::homePath())) + QStringLiteral("Tellorn") +
           QDir::separator();
#endif
}

QString DefaultNetworkFolder(const QString &programpath)
{
#ifdef Q_OS_WIN
    // The first three characters: "C:\Program\" gives "C:\".
    return programpath.left(3);
#else
    return programpath;
#endif
}

qint32 TimeOutFromIni(int iniValue)
{
    // Multiplies in 64 bits and then clamps: an INI value of 3000 gives 3,000,000,000, which is
    // over 2,147,483,647 and becomes that maximum.
    const qint64 steps = qint64(iniValue) * 1'000'000;
    const qint64 low = std::numeric_limits<qint32>::min();
    const qint64 high = std::numeric_limits<qint32>::max();
    return qint32(qBound(low, steps, high));
}

double CurrentDateNumber()
{
    // Counts days from 30/12/1899, so 31/12/1899 is 1 and 1/1/1900 is 2.
    return double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

QString DateToIniText(double date)
{
    return IniFile::FloatToText(date);
}

double IniTextToDate(const QString &text, bool *ok)
{
    return IniFile::TextToFloat(text, ok);
}

namespace {

// The device names Windows keeps in every folder, with or without an extension ("NUL.txt").
bool isDeviceName(const QString &name)
{
    // The superscript digits are taken as COM and LPT port numbers as well.
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|COM[0-9\u00B9\u00B2\u00B3]|"
                       "LPT[0-9\u00B9\u00B2\u00B3])$"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the text before the first dot, trimmed, is compared: "nul.txt" and "CON .a.b" both
    // match.
    return device.match(name.section(QLatin1Char('.'), 0, 0).trimmed()).hasMatch();
}

} // namespace

bool IsUsableFileName(const QString &name)
{
    // A leading blank is easily lost or added when the name is typed again.
    if (name.startsWith(QLatin1Char(' ')))
        return false;
    // A name made only of dots and blanks (".", "..", ". .") is refused; an empty name also stays
    // true here and so is refused.
    bool onlyDotsAndBlanks = true;
    for (const QChar c : name) {
        // Format characters (zero-width, direction overrides) make one name look like another.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            onlyDotsAndBlanks = false;
    }
    return !onlyDotsAndBlanks;
}

QString NameError(NameKind kind, const QString &name)
{
    // The checks run in order: blank name, then length, then characters. Only the first failure is
    // reported.
    if (name.trimmed().isEmpty())
        return QStringLiteral("กรุณาระบุชื่อ%1ด้วยครับ !").arg(kindWord(kind));
    // File systems take 255 bytes for one name; Windows drops a folder name's trailing dots
    // and blanks, so "F1." would be the folder of farm "F1".
    if (name.toUtf8().size() > MaxFileNameBytes)
        return QStringLiteral("ชื่อ%1 \"%2\" ยาวเกินกว่าที่ระบบไฟล์รับได้ครับ กรุณาใช้ชื่อที่สั้นลงครับ !!!")
            .arg(kindWord(kind), ShownName(name));
    // Only site and farm names become folders. A unit name is checked without the trailing dot,
    // trailing blank and device-name tests.
    const bool folder = kind != NameKind::Unit;
    if (IsUsableFileName(name) &&
        !(folder && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')) ||
                     isDeviceName(name))))
        return {};
    return QStringLiteral("ชื่อ%1 \"%2\" ใช้เป็นชื่อโฟลเดอร์หรือไฟล์ไม่ได้ครับ ชื่อต้องไม่ใช่ . หรือ .. "
                          "ต้องไม่ขึ้นต้นด้วยช่องว่าง ต้องไม่ลงท้ายด้วยจุดหรือช่องว่าง "
                          "ต้องไม่ใช่ชื่ออุปกรณ์ของระบบ (เช่น CON, NUL, COM1, LPT1) "
                          "และต้องไม่มีอักขระควบคุม อักขระที่มองไม่เห็น หรือเครื่องหมาย "
                          "/ \\ : * ? \" < > | ครับ !!!")
        .arg(kindWord(kind), ShownName(name));
}

PathResult SiteFolder(const QString &programpath, const QString &siteName)
{
    // The empty name gives the program path exactly as passed, without adding a separator.
    if (siteName.isEmpty())
        return {programpath, {}};
    const QString error = NameError(NameKind::Site, siteName);
    if (!error.isEmpty())
        return {{}, error};
    return {WithSeparator(programpath) + siteName + QDir::separator(), {}};
}

PathResult FarmFolder(const QString &siteFolder, const QString &farmName)
{
    // Empty path and empty error, so ok() is true but there is no farm folder.
    if (farmName.isEmpty())
        return {};
    const QString error = NameError(NameKind::Farm, farmName);
    if (!error.isEmpty())
        return {{}, error};
    return {WithSeparator(siteFolder) + farmName + QDir::separator(), {}};
}

PathResult UnitFile(const QString &farmFolder, const QString &unitName, const QString &suffix)
{
    // There is no empty case here: an empty unit name gets the blank-name message.
    const QString error = NameError(NameKind::Unit, unitName);
    if (!error.isEmpty())
        return {{}, error};
    // The suffix is ours ("SH.DB"); checking the whole file name keeps it one component.
    const QString fileError = NameError(NameKind::Unit, unitName + suffix);
    if (!fileError.isEmpty())
        return {{}, fileError};
    return {WithSeparator(farmFolder) + unitName + suffix, {}};
}

void SelectCentralSite(GlobalContext &ctx)
{
    // Also drops the farm and the unit, with their numbers, since both lie under the site folder.
    ctx.SiteName.clear();
    ctx.zqMainFilePath = ctx.programpath;
    ctx.FarmName.clear();
    ctx.HerdRef = 0;
    ctx.zqFarmFilePath.clear();
    ctx.UnitName.clear();
    ctx.UnitRef = 0;
}

QString SelectSite(const QString &siteName, GlobalContext &ctx)
{
    // Checked before anything is cleared, so a refused name leaves the context unchanged.
    const PathResult site = SiteFolder(ctx.programpath, siteName);
    if (!site.ok())
        return site.error;
    SelectCentralSite(ctx);
    ctx.SiteName = siteName;
    ctx.zqMainFilePath = site.path;
    return {};
}

QString SelectFarm(const QString &farmName, int herdRef, GlobalContext &ctx)
{
    // Built on zqMainFilePath, so the site must be selected before the farm.
    const PathResult farm = FarmFolder(ctx.zqMainFilePath, farmName);
    if (!farm.ok())
        return farm.error;
    ctx.FarmName = farmName;
    // An empty name forces HerdRef to 0 whatever number is passed, keeping "farm chosen exactly
    // when HerdRef is above 0".
    ctx.HerdRef = farmName.isEmpty() ? 0 : herdRef;
    ctx.zqFarmFilePath = farm.path;
    ctx.UnitName.clear();
    ctx.UnitRef = 0;
    return {};
}

QString SelectUnit(const QString &unitName, int unitRef, GlobalContext &ctx)
{
    // Only the name is checked here; no path is built, and an empty name clears the unit.
    if (!unitName.isEmpty()) {
        const QString error = NameError(NameKind::Unit, unitName);
        if (!error.isEmpty())
            return error;
    }
    ctx.UnitName = unitName;
    ctx.UnitRef = unitName.isEmpty() ? 0 : unitRef;
    return {};
}

void SetNetworkControlDirectory(const QString &folder)
{
    networkControlDirectory() = folder;
}

QString NetworkControlDirectory()
{
    return networkControlDirectory();
}

bool NetworkControlFileExists(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // WithSeparator lets a folder typed without its ending separator be searched all the same.
    const QFileInfo info(ResolveFile(WithSeparator(folder), NetControlFileName));
    // isFile makes a folder named PDOXUSRS.NET not count.
    return info.exists() && info.isFile();
}

QString ConnectionIniPath(const GlobalContext &ctx)
{
    // Unlike the other two paths, this one is not resolved without regard to letter case.
    return WithSeparator(ctx.programpath) + ctx.zqusername + QStringLiteral(".INI");
}

QString NetIniPath(const GlobalContext &ctx)
{
    return ResolveFile(WithSeparator(ctx.zqPrivateDir), NetIniName);
}

QString LogIniPath(const GlobalContext &ctx)
{
    return ResolveFile(WithSeparator(ctx.zqPrivateDir), LogIniName);
}

bool WriteDefaultConnectionIni(const QString &path, GlobalContext &ctx)
{
    return writeLines(path, defaultConnectionLines(ctx));
}

bool WriteConnectionIni(const QString &path, GlobalContext &ctx)
{
    if (!QFileInfo::exists(path) && !WriteDefaultConnectionIni(path, ctx))
        return false;
    IniFile ini(path);
    ini.WriteBool(SectionGlobal, QStringLiteral("zqfarmactive"), ctx.zqfarmactive);
    ini.WriteInteger(SectionGlobal, QStringLiteral("otheractive"), ctx.otheractive);
    ini.WriteInteger(SectionGlobal, QStringLiteral("zqnusers"), ctx.zqnusers);
    ini.WriteString(SectionGlobal, QStringLiteral("zqusername"), ctx.zqusername);
    ini.WriteString(SectionGlobal, QStringLiteral("programpath"), ctx.programpath);
    ini.WriteString(SectionGlobal, QStringLiteral("FarmName"), ctx.FarmName);
    ini.WriteString(SectionGlobal, QStringLiteral("UnitName"), ctx.UnitName);
    ini.WriteString(SectionGlobal, QStringLiteral("today"), DateToIniText(ctx.today));
    ini.WriteString(SectionGlobal, QStringLiteral("zqMainFilePath"), ctx.zqMainFilePath);
    ini.WriteString(SectionGlobal, QStringLiteral("zqFarmFilePath"), ctx.zqFarmFilePath);
    ini.WriteString(SectionGlobal, QStringLiteral("zqPrivateDir"), ctx.zqPrivateDir);
    ini.WriteInteger(SectionGlobal, QStringLiteral("UnitRef"), ctx.UnitRef);
    ini.WriteInteger(SectionGlobal, QStringLiteral("HerdRef"), ctx.HerdRef);
    ini.WriteInteger(SectionGlobal, QStringLiteral("fparams"), ctx.fparams);
    writeNetworkKeys(ini, ctx);
    return ini.UpdateFile();
}

bool WriteDefaultNetIni(GlobalContext &ctx)
{
    if (ctx.zqPrivateDir.isEmpty())
        return false;
    return writeLines(NetIniPath(ctx), defaultNetLines(ctx));
}

bool ReadNetIni(GlobalContext &ctx)
{
    if (ctx.zqPrivateDir.isEmpty())
        return false; // never a file in whatever the current folder is
    std::optional<IniFile> file;
    bool ok = true;
    // Captures the caller's context by reference, so its members may be given defaults, but only
    // when the file is missing.
    const auto defaults = [&ctx] { return defaultNetLines(ctx); };
    if (!loadPrivateIni(file, NetIniPath(ctx), defaults, ok))
        return false; // the members keep their values
    // From here the members are read. When the default text could not be written, they come from
    // that text in memory.
    const IniFile &ini = *file;
    ctx.zqHost = ini.ReadBool(SectionNetwork, QStringLiteral("zqHost"), false);
    ctx.zqnetfilepath = ini.ReadString(SectionNetwork, QStringLiteral("zqnetfilepath"));
    ctx.zqdatafilepath = ini.ReadString(SectionNetwork, QStringLiteral("zqdatafilepath"));
    ctx.zqTimeOut =
        TimeOutFromIni(ini.ReadInteger(SectionNetwork, QStringLiteral("zqTimeOut"), 20));
    ctx.TimeOutRound =
        ini.ReadInteger(SectionNetWork, QStringLiteral("TimeOutRound"), DefaultTimeOutRound);
    // False when the file could not be written, even though the members now hold the defaults.
    return ok;
}

bool WriteNetIni(GlobalContext &ctx)
{
    if (ctx.zqPrivateDir.isEmpty())
        return false;
    // A missing file is first written whole, so the key writes below update a complete file.
    if (!QFileInfo::exists(NetIniPath(ctx)) && !WriteDefaultNetIni(ctx))
        return false;
    // The path is worked out again, so a file just created, or one found in another letter case,
    // is the one opened.
    IniFile ini(NetIniPath(ctx));
    writeNetworkKeys(ini, ctx);
    // TimeOutRound is kept only in this file, not in the connection file.
    ini.WriteInteger(SectionNetWork, QStringLiteral("TimeOutRound"), ctx.TimeOutRound);
    return ini.UpdateFile();
}

bool WriteDefaultLogIni(GlobalContext &ctx)
{
    if (ctx.zqPrivateDir.isEmpty())
        return false;
    return writeLines(LogIniPath(ctx), defaultLogLines(ctx));
}

bool ReadLogIni(GlobalContext &ctx)
{
    if (ctx.zqPrivateDir.isEmpty())
        return false;
    std::optional<IniFile> file;
    bool ok = true;
    const auto defaults = [&ctx] { return defaultLogLines(ctx); };
    if (!loadPrivateIni(file, LogIniPath(ctx), defaults, ok))
        return false;
    const IniFile &ini = *file;
    // The key LicenseSite holds the site name.
    ctx.SiteName = ini.ReadString(SectionLogName, QStringLiteral("LicenseSite"));
    ctx.FarmName = ini.ReadString(SectionLogName, QStringLiteral("FarmName"));
    ctx.HerdRef = ini.ReadInteger(SectionLogName, QStringLiteral("HerdRef"), 0);
    ctx.UnitName = ini.ReadString(SectionLogName, QStringLiteral("UnitName"));
    ctx.UnitRef = ini.ReadInteger(SectionLogName, QStringLiteral("UnitRef"), 0);
    ctx.zqMainFilePath = ini.ReadString(SectionLogName, QStringLiteral("zqMainFilePath"));
    ctx.zqFarmFilePath = ini.ReadString(SectionLogName, QStringLiteral("zqFarmFilePath"));
    // A damaged working date must not stop every start: today's date is what a new file
    // would have given.
    bool dateOk = false;
    const double date =
        IniTextToDate(ini.ReadString(SectionLogName, QStringLiteral("today")), &dateOk);
    // A "today" that is missing or not a number reads as today's day number.
    ctx.today = dateOk ? date : CurrentDateNumber();
    return ok;
}

bool WriteLogIni(GlobalContext &ctx)
{
    if (ctx.zqPrivateDir.isEmpty())
        return false;
    if (!QFileInfo::exists(LogIniPath(ctx)) && !WriteDefaultLogIni(ctx))
        return false;
    // Every key is written from the context, and the change reaches disk only through UpdateFile.
    IniFile ini(LogIniPath(ctx));
    ini.WriteString(SectionLogName, QStringLiteral("LicenseSite"), ctx.SiteName);
    ini.WriteString(SectionLogName, QStringLiteral("FarmName"), ctx.FarmName);
    ini.WriteInteger(SectionLogName, QStringLiteral("HerdRef"), ctx.HerdRef);
    ini.WriteString(SectionLogName, QStringLiteral("UnitName"), ctx.UnitName);
    ini.WriteInteger(SectionLogName, QStringLiteral("UnitRef"), ctx.UnitRef);
    ini.WriteString(SectionLogName, QStringLiteral("zqMainFilePath"), ctx.zqMainFilePath);
    ini.WriteString(SectionLogName, QStringLiteral("zqFarmFilePath"), ctx.zqFarmFilePath);
    ini.WriteString(SectionLogName, QStringLiteral("today"), DateToIniText(ctx.today));
    return ini.UpdateFile();
}

} // namespace Global

} // namespace core
