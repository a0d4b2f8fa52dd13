/*
 * Finds our program files by name in the program folder and starts them detached. A replacement
 * starter held in a function-local static can take over every start; ScopedProgramStarter installs
 * it and restores the one before.
 */
#include "platform/programlaunch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace platform {

namespace {

ProgramStarter &currentStarter()
{
    // An empty std::function tests false, so StartProgram uses its own start until a starter is
    // installed.
    static ProgramStarter starter;
    return starter;
}

bool startDetached(const ProgramStart &start)
{
    QProcess process;
    process.setProgram(start.path);
    process.setArguments(start.arguments);
    if (!start.workingFolder.isEmpty())
        process.setWorkingDirectory(start.workingFolder);
    return process.startDetached();
}

} // namespace

QString ProgramFile(const QString &programFolder, const QString &windowsName)
{
    const QDir folder(programFolder);
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(folder.filePath(windowsName));
#else
    QString base = windowsName;
    // "Brindmoor.exe" becomes "Brindmoor", which matches a file "brindmoor" or "BRINDMOOR"; with
    // no match the result is "brindmoor".
    if (base.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    const QStringList entries = folder.entryList(QDir::Files);
    for (const QString &entry : entries) {
        if (entry.compare(base, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return folder.filePath(base.toLower());
#endif
}

bool ProgramExists(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

bool StartProgram(const ProgramStart &start)
{
    if (currentStarter())
        return currentStarter()(start);
    // The absolute-path rule applies only without a replacement starter; an installed one receives
    // every start as asked.
    if (!QFileInfo(start.path).isAbsolute())
        return false; // only our own programs, by their full path
    return startDetached(start);
}

ScopedProgramStarter::ScopedProgramStarter(ProgramStarter starter)
    : m_previous(std::move(currentStarter()))
{
    currentStarter() = std::move(starter);
}

ScopedProgramStarter::~ScopedProgramStarter()
{
    currentStarter() = std::move(m_previous);
}

} // namespace platform
