#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Starting the programs of our own installation: always by the absolute path of the
// program file in the program folder, never through a shell, never waited for.
namespace platform {

// The file of one of our programs in the program folder, given by its Windows name
// ("Brindmoor.exe", "PdxRbld.exe"). On Windows that name as it stands; elsewhere the
// executable's base name without ".exe", found without regard to letter case and spelled
// in lower case ("brindmoor") when no file matches.
QString ProgramFile(const QString &programFolder, const QString &windowsName);

// The program file exists and may be run.
bool ProgramExists(const QString &path);

// One start of a program, as asked for.
struct ProgramStart {
    QString path;
    QStringList arguments;
    QString workingFolder; // empty: the caller's current folder
};

// Starts the program detached (it outlives us). False when it could not be started.
bool StartProgram(const ProgramStart &start);

// Replaces how programs are started for the lifetime of the object (tests record the
// starts instead of opening windows).
using ProgramStarter = std::function<bool(const ProgramStart &)>;
class ScopedProgramStarter {
public:
    explicit ScopedProgramStarter(ProgramStarter starter);
    ~ScopedProgramStarter();
    ScopedProgramStarter(const ScopedProgramStarter &) = delete;
    ScopedProgramStarter &operator=(const ScopedProgramStarter &) = delete;

private:
    ProgramStarter m_previous;
};

} // namespace platform
