#include "sowentry/forms/hervold.h"

#include "core/codec.h"
#include "core/messages.h"
#include "db/errors.h"
#include "farmdata/forms/formservices.h"
#include "sowentry/forms/convertform.h"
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

void notAvailable()
{
    core::InfoBox(NotAvailableText);
}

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

// The start every export shares: the path, then the caller's state. False after telling
// the user why nothing more can be done.
bool takeOverContext(const unsigned char *shortString)
{
    const ContextResult read = ReadConnectionIni(connectionIniPath(shortString));
    if (!read.ok()) {
        core::ErrorBox(read.error);
        return false;
    }
    return true;
}

// The body of both importer exports.
void convert(const unsigned char *shortString, const HerdFileFormat &format)
{
    if (!takeOverContext(shortString))
        return;
    const QString error = ImportContextError();
    if (!error.isEmpty()) {
        core::ErrorBox(error);
        return;
    }
    RunConverter(format, libraryContext());
}

} // namespace

} // namespace hervold

extern "C" {

void SowDataEntry(const unsigned char *connectionIniPath)
{
    hervold::guarded([connectionIniPath] {
        if (!hervold::takeOverContext(connectionIniPath))
            return;
        const QString error = hervold::EntryContextError();
        if (!error.isEmpty()) {
            core::ErrorBox(error);
            return;
        }
        hervold::notAvailable();
    });
}

void ConvertSowData(const unsigned char *connectionIniPath)
{
    hervold::guarded(
        [connectionIniPath] { hervold::convert(connectionIniPath, hervold::OldDosFormat); });
}

void ConvertPCData(const unsigned char *connectionIniPath)
{
    hervold::guarded(
        [connectionIniPath] { hervold::convert(connectionIniPath, hervold::PigChampFormat); });
}
}
