// The table rebuild tool: repairs the tables of a folder, or one table, by rebuilding each
// from its definition. Started in two ways:
//   pdxrbld                                   the folder and options of "PdxRbld.ini"
//                                             beside the program (written by the main window)
//   pdxrbld -Q+ -R1 -L+ "/F<folder>" ["/T<table>"]   one table, or every table of the folder
// Exit code, as the callers read it (a signed byte): 0 done, -2 a table is in use
// elsewhere, -3 a table could not be rebuilt, -1 nothing could be done (bad command line,
// no such folder).
#include "core/global.h"
#include "core/inifile.h"
#include "db/fileset.h"
#include "db/rebuild.h"
#include "farmdata/sowrecords.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

constexpr int Done = 0;
constexpr int Failed = -1;
constexpr int InUse = -2;
constexpr int NotRebuilt = -3;

struct Job {
    QString folder;
    QString table; // empty: every table of the folder
    bool quiet = false;
    bool log = false;
    bool valid = true;
};

// Options are "-X+", "-X-" or "-Xn"; only quiet and log change what this tool does.
Job fromCommandLine(const QStringList &arguments)
{
    Job job;
    for (const QString &argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper.startsWith(QStringLiteral("/F")))
            job.folder = argument.mid(2);
        else if (upper.startsWith(QStringLiteral("/T")))
            job.table = argument.mid(2);
        else if (upper == QStringLiteral("-Q+"))
            job.quiet = true;
        else if (upper == QStringLiteral("-L+"))
            job.log = true;
        else if (!upper.startsWith(QLatin1Char('-')))
            job.valid = false;
    }
    if (job.folder.isEmpty())
        job.valid = false;
    return job;
}

Job fromIniFile(const QString &programFolder)
{
    const core::IniFile ini(core::Global::ResolveFile(core::Global::WithSeparator(programFolder),
                                                      QStringLiteral("PdxRbld.ini")));
    Job job;
    job.folder = ini.ReadString(QStringLiteral("PATHS"), QStringLiteral("PATH"));
    job.log = ini.ReadBool(QStringLiteral("OPTIONS"), QStringLiteral("LOG"), true);
    job.valid = !job.folder.isEmpty();
    return job;
}

// The tables of a folder, without what a rebuild itself leaves behind.
QStringList folderTables(const QString &folder)
{
    QStringList tables;
    for (const QString &path : db::fileset::matchFiles(folder, QStringLiteral("*.DB"))) {
        const QString name = QFileInfo(path).fileName();
        if (name.compare(QStringLiteral("Backup.DB"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("KEYVIOL.DB"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("PROBLEM.DB"), Qt::CaseInsensitive) == 0)
            continue;
        tables << path;
    }
    return tables;
}

int run(const Job &job, QStringList &report)
{
    if (!job.valid || !QFileInfo(job.folder).isDir())
        return Failed;
    QStringList tables;
    if (job.table.isEmpty()) {
        tables = folderTables(job.folder);
    } else {
        const QStringList found = db::fileset::existingFiles(job.folder, {job.table});
        if (found.isEmpty())
            return Failed;
        tables = found;
    }
    int code = Done;
    // Each rebuild keeps the old file as "Backup.DB" and will not overwrite another table's.
    // A backup whose table came back whole is not needed; it gives way to the next table's,
    // so a folder run rebuilds every table and leaves the last backup (or one that matters).
    bool spareBackup = false;
    for (const QString &path : tables) {
        if (spareBackup)
            db::fileset::removeTableFile(
                QFileInfo(path).dir().filePath(QStringLiteral("Backup.DB")));
        const db::RebuildResult result = db::rebuildTable(path);
        spareBackup = result.status == db::RebuildStatus::Rebuilt && result.keyViolations == 0 &&
                      result.problems == 0 && result.unreadableRanges == 0;
        report << QDir::toNativeSeparators(path) + QStringLiteral(" : ") + result.text +
                      (result.detail.isEmpty()
                           ? QString()
                           : QStringLiteral(" (") + result.detail + QLatin1Char(')'));
        if (result.status == db::RebuildStatus::PrepareFailed)
            code = InUse;
        else if (result.status != db::RebuildStatus::Rebuilt && code == Done)
            code = NotRebuilt;
    }
    return code;
}

// The log goes to the private work folder: the program folder is often read-only.
void writeLog(const QStringList &report, int code)
{
    const QString folder = core::Global::DefaultPrivateDir();
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("PdxRbld.log")));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << QDateTime::currentDateTime().toString(Qt::ISODate) << " exit " << code << "\n";
    for (const QString &line : report)
        out << "  " << line << "\n";
}

bool hasDisplay()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform == "offscreen" || platform == "minimal")
        return false; // nobody would see a window
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool fromMainWindow = arguments.isEmpty();
    std::unique_ptr<QCoreApplication> app;
    const bool windowed = fromMainWindow && hasDisplay();
    if (windowed)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    const QString programFolder = QCoreApplication::applicationDirPath();

    const Job job = fromMainWindow ? fromIniFile(programFolder) : fromCommandLine(arguments);
    QStringList report;
    const int code = run(job, report);
    if (job.log)
        writeLog(report, code);
    if (windowed) {
        QMessageBox::information(nullptr, QStringLiteral("PdxRbld"),
                                 report.isEmpty() ? QStringLiteral("ไม่พบแฟ้มข้อมูลที่ต้องตรวจแก้ครับ")
                                                  : report.join(QLatin1Char('\n')));
    } else if (!job.quiet) {
        for (const QString &line : report)
            std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    }
    return code;
}
