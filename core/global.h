#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace core {

// The program-wide state of one program: folders, the chosen site, farm and unit, the
// network and retry settings, the working date, the login and the in-memory copies of a
// few small files. A member that mirrors an INI key bears the key's name. Folders the
// program sets end with the platform's separator; the two network folders also do once
// they have passed the network settings dialog. A library routine that needs one or two of
// these (a folder, the farm's number) takes those values; callers pass ctx.member.
struct GlobalContext {
    static constexpr int MaxUsers = 50;
    static constexpr int UserRecordSize = 57;
    static constexpr int ReportPasswordCount = 500;

    QString programpath;       // the folder of the running executable
    QString zqPrivateDir;      // this workstation's private work folder
    QString zqusername;        // connection name (USER1, USER2, ...)
    int zqnusers = 0;          // names in the connection list when last loaded or changed
    bool zqfarmactive = false; // the farm structure editor is open
    int otheractive = 0;       // kept for the connection INI's "otheractive"; nothing sets it

    bool zqHost = false;    // this workstation is the host
    QString zqnetfilepath;  // network control folder (holds "PDOXUSRS.NET")
    QString zqdatafilepath; // data path of the network settings; shown and stored only
    qint32 zqTimeOut = 0;   // back-off limit of every retry loop: INI value x 1,000,000
    int TimeOutRound = 0;   // attempts of the retry loops

    QString SiteName;       // empty: the central site
    QString zqMainFilePath; // site folder: the program folder for the central site
    QString FarmName;
    int HerdRef = 0;        // a farm is chosen exactly when this is above 0
    QString zqFarmFilePath; // farm folder: site folder + farm name
    QString UnitName;
    int UnitRef = 0;
    double today = 0; // working date (days since 30/12/1899)

    // The key "fparams" of the connection INI. The herd parameters reach the sow entry
    // library in-process, never through an address read from a file, so this is only a
    // marker: HerdParamsPresent once the program-wide block exists, 0 before.
    qint32 fparams = 0;
    static constexpr qint32 HerdParamsPresent = 1;

    QString LoginName;     // typed at login, at most 20 characters
    QString LoginPassword; // typed at login, at most 8 characters
    QString AdminPassword; // the administrator's installation setting, as stored

    // "Security.Dat" in memory (MaxUsers records of UserRecordSize bytes) while the login
    // check or the user management works on it; empty otherwise.
    QByteArray UserRecords;
    int UserCount = 0;
    std::array<qint16, ReportPasswordCount> ReportPasswords{}; // "RepWord.dat" in memory
    // The last read of "RepWord.dat" failed: every report is refused until a read succeeds,
    // so a busy file never leaves the reports unprotected.
    bool ReportPasswordsUnread = false;

    double EarliestEntryDate = 0;  // lower limit of entered dates; 0 no limit
    double GroupReportLastDay = 0; // last day of the nursery and finisher reports
    qint16 ReportLevel = 0;        // scope of the running report: 1 site, 2 farm, 3 unit
    int PrinterIndex = 0;
    int PaperIndex = 0;
    bool PrintBlack = false;

    // The program's version; constants, shown by the about box and in report headers.
    QString VersionText = QStringLiteral("4.0");
    QString BuildText = QStringLiteral("1.81.0568");
    double ProgramVersion = 4.0;
};

// The state of this program. Tests start each case from resetGlobalContext().
GlobalContext &globalContext();
void resetGlobalContext();

// The routines of the program-state unit: file names, folders derived from names, and the
// three INI files that carry the state between runs and programs. Every routine takes the
// context it works on (the sow entry library keeps one of its own), by default the
// program's. File routines report failure in their result; none shows a message.
namespace Global {

// File names, spelled as created.
inline const QString NetIniName = QStringLiteral("ZQNET.INI");
inline const QString LogIniName = QStringLiteral("ZQLOGFILE.INI");
inline const QString NetControlFileName = QStringLiteral("PDOXUSRS.NET");

// `folder` with the platform's separator at its end (an empty text stays empty).
QString WithSeparator(const QString &folder);
// The file `name` in `folder` (which ends with a separator), found without regard to
// letter case; folder + name as given when no file matches.
QString ResolveFile(const QString &folder, const QString &name);

// The folder of the running executable, ending with the separator.
QString ProgramFolder();
// The private work folder: $HOME/Tellorn/ on Linux, "Tellorn" at the root of the system
// drive on Windows. Not created here.
QString DefaultPrivateDir();
// The default network control folder: the root of the program folder's drive on Windows,
// the program folder itself elsewhere.
QString DefaultNetworkFolder(const QString &programpath);

// The INI value of "zqTimeOut" as the member holds it (x 1,000,000), kept inside 32 bits.
qint32 TimeOutFromIni(int iniValue);

// Today's date and the working date as INI text: the day number with up to 15
// significant digits and "." as the decimal separator ("45000", "45000.5").
double CurrentDateNumber();
QString DateToIniText(double date);
// Reads such a text back ("," is also taken as the separator); ok false when not a number.
double IniTextToDate(const QString &text, bool *ok);

// Folders from names. A site, farm or unit name becomes a path component, so it must be
// one: not empty where a name is needed, not "." or "..", no control characters, none of
// / \ : * ? " < > |. A refused name yields a Thai message and no path.
struct PathResult {
    QString path;
    QString error; // the Thai message when refused
    bool ok() const { return error.isEmpty(); }
};
enum class NameKind { Site, Farm, Unit };
constexpr int MaxFileNameBytes = 255; // UTF-8 bytes of one path component
// Site and farm names become folders, so they must also not end in a dot or blank; no name
// may be longer than MaxFileNameBytes.
// Empty when `name` may be used as a folder or file name; otherwise the Thai message.
QString NameError(NameKind kind, const QString &name);
// True when a non-blank `name` can stand as a file or folder name as it is: not only dots
// and blanks (what Windows trims to "." or ".."), no leading blank, no control or format
// characters (zero-width, direction overrides), none of / \ : * ? " < > |. Folder names
// (NameError) also refuse the device names ("CON", "NUL", "COM1" ..., any extension).
bool IsUsableFileName(const QString &name);
// The name as a message shows it: control characters become the replacement mark.
QString ShownName(const QString &name);
// Program folder + site name + separator; an empty name is the central site (the program
// folder).
PathResult SiteFolder(const QString &programpath, const QString &siteName);
// Site folder + farm name + separator; an empty name is no farm (an empty folder).
PathResult FarmFolder(const QString &siteFolder, const QString &farmName);
// Farm folder + unit name + suffix: the unit's tables ("SH.DB", "SE.DB", "LH.DB", ...).
PathResult UnitFile(const QString &farmFolder, const QString &unitName, const QString &suffix);

// Changing the selection. Each returns the Thai message of a refused name (and changes
// nothing) or an empty text. A new site drops the farm and unit, a new farm the unit.
void SelectCentralSite(GlobalContext &ctx = globalContext());
QString SelectSite(const QString &siteName, GlobalContext &ctx = globalContext());
QString SelectFarm(const QString &farmName, int herdRef, GlobalContext &ctx = globalContext());
QString SelectUnit(const QString &unitName, int unitRef, GlobalContext &ctx = globalContext());

// The network control directory in force for this process (where "PDOXUSRS.NET" was
// found). The table layer keeps its locks beside the tables, so this is only recorded.
void SetNetworkControlDirectory(const QString &folder);
QString NetworkControlDirectory();
// "PDOXUSRS.NET" exists in `folder` (letter case ignored; a folder typed without its
// ending separator is looked into all the same). False for an empty folder.
bool NetworkControlFileExists(const QString &folder);

// Paths of the three files.
QString
ConnectionIniPath(const GlobalContext &ctx = globalContext());  // programpath + zqusername + ".INI"
QString NetIniPath(const GlobalContext &ctx = globalContext()); // zqPrivateDir + "ZQNET.INI"
QString LogIniPath(const GlobalContext &ctx = globalContext()); // zqPrivateDir + "ZQLOGFILE.INI"

// Connection INI: hands the state to the sow entry library.
// WriteDefaultConnectionIni replaces the file with the default text (a zqTimeOut below 1
// becomes 20,000,000 first); WriteConnectionIni writes the default text when the file is
// missing, then every key with the current values, "fparams" last in [Global].
bool WriteDefaultConnectionIni(const QString &path, GlobalContext &ctx = globalContext());
bool WriteConnectionIni(const QString &path, GlobalContext &ctx = globalContext());

// "ZQNET.INI": the network settings of this workstation. A missing file is first written
// from the current members (zqTimeOut below 1 becomes 20,000,000, TimeOutRound below 1
// becomes 10). ReadNetIni keeps the members when the file cannot be read.
bool WriteDefaultNetIni(GlobalContext &ctx = globalContext());
bool ReadNetIni(GlobalContext &ctx = globalContext());
bool WriteNetIni(GlobalContext &ctx = globalContext());

// "ZQLOGFILE.INI": the last site, farm and unit and the working date of this workstation.
// A missing file is first written naming the central site, no farm, no unit and today.
// ReadLogIni takes today's date for a "today" that is missing or not a number.
bool WriteDefaultLogIni(GlobalContext &ctx = globalContext());
bool ReadLogIni(GlobalContext &ctx = globalContext());
bool WriteLogIni(GlobalContext &ctx = globalContext());

} // namespace Global

} // namespace core
