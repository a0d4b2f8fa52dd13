#include "sowentry/forms/hervold.h"

#include "core/codec.h"
#include "core/messages.h"
#include "db/errors.h"
#include "farmdata/forms/formservices.h"
#include "sowentry/forms/convertform.h"
#include "sowentry/forms/sowentryform.h"
#include "sowentry/hervoldcontext.h"
#include "sowentry/oldherdfile.h"

#include <exception>

namespace hervold {

QString connectionIniPath(const unsigned char *shortString)
{
    if (!shortString)
        return {};
    const int length = shortString[0];
    return core::fromWindows874(
        QByteArrayView(reinterpret_cast<const char *>(shortString + 1), length));
}

namespace {

// Runs the body of an export. The exports are called through a C interface, which an
// exception must never cross: whatever the body raises is shown here and the export
// returns to the caller. A caller other than our main program has not installed the
// dialogs: they are installed first (nothing changes when they are there already).
template <typename Body> void guarded(Body body)
{
    farmdata::installFormServices();
    try {
        body();
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    } catch (const std::exception &e) {
        core::ErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        core::ErrorBox(UnexpectedErrorText);
    }
}

// The start every screen shares: the caller's state. False after telling the user why
// nothing more can be done.
bool takeOverContext(const QString &path)
{
    const ContextResult read = ReadConnectionIni(path);
    if (!read.ok()) {
        core::ErrorBox(read.error);
        return false;
    }
    return true;
}

// The body of both importer exports.
void convert(const QString &path, const HerdFileFormat &format)
{
    if (!takeOverContext(path))
        return;
    const QString error = ImportContextError();
    if (!error.isEmpty()) {
        core::ErrorBox(error);
        return;
    }
    RunConverter(format, libraryContext());
}

} // namespace

void SowDataEntry(const QString &connectionIniPath)
{
    guarded([&connectionIniPath] {
        if (!takeOverContext(connectionIniPath))
            return;
        const QString error = EntryContextError();
        if (!error.isEmpty()) {
            core::ErrorBox(error);
            return;
        }
        hervold::RunSowEntry(hervold::libraryContext());
    });
}

void ConvertSowData(const QString &connectionIniPath)
{
    guarded([&connectionIniPath] { convert(connectionIniPath, OldDosFormat); });
}

void ConvertPCData(const QString &connectionIniPath)
{
    guarded([&connectionIniPath] { convert(connectionIniPath, PigChampFormat); });
}

} // namespace hervold

// The C exports read the short string inside the guard too: nothing may cross to the caller.
extern "C" {

void SowDataEntry(const unsigned char *connectionIniPath)
{
    hervold::guarded([=] { hervold::SowDataEntry(hervold::connectionIniPath(connectionIniPath)); });
}

void ConvertSowData(const unsigned char *connectionIniPath)
{
    hervold::guarded(
        [=] { hervold::ConvertSowData(hervold::connectionIniPath(connectionIniPath)); });
}

void ConvertPCData(const unsigned char *connectionIniPath)
{
    hervold::guarded(
        [=] { hervold::ConvertPCData(hervold::connectionIniPath(connectionIniPath)); });
}
}
