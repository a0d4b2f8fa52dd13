/*
 * Turns the length-prefixed short string that the C exports receive into a path, and defines those
 * exports with C linkage.
 */
#include "sowentry/hervold.h"

#include "core/codec.h"
#include "core/messages.h"

namespace hervold {

QString connectionIniPath(const unsigned char *shortString)
{
    if (!shortString)
        return {};
    // A length byte above 60 is cut to 60, and only that many bytes after it are read: 200 gives
    // the first 60 characters, and 0 gives an empty path.
    const int length = qMin<int>(shortString[0], 60);
    // The kept bytes are decoded as Windows-874.
    return core::fromWindows874(
        QByteArrayView(reinterpret_cast<const char *>(shortString + 1), length));
}

static void notAvailable()
{
    core::InfoBox(QStringLiteral("ส่วนนี้ยังไม่พร้อมใช้งานครับ"));
}

} // namespace hervold

extern "C" {

void SowDataEntry(const unsigned char *connectionIniPath)
{
    Q_UNUSED(connectionIniPath);
    hervold::notAvailable();
}

void ConvertSowData(const unsigned char *connectionIniPath)
{
    Q_UNUSED(connectionIniPath);
    hervold::notAvailable();
}

void ConvertPCData(const unsigned char *connectionIniPath)
{
    Q_UNUSED(connectionIniPath);
    hervold::notAvailable();
}
}
