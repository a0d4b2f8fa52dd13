/*
 * Encodes, reads and writes the report password file and answers per-report lookups from the copy
 * held in the global context. ReadReportPasswords fills ctx.ReportPasswords and sets
 * ctx.ReportPasswordsUnread, which PasswordsReadable checks so that it reads again after a
 * failure. Writes happen only on the host, through a QSaveFile inside ZqUtil::RetryAttempts.
 */
#include "core/repword.h"

#include "core/messages.h"
#include "core/zqutil.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace core::RepWord {

QString FilePath(const GlobalContext &ctx)
{
    return Global::ResolveFile(Global::WithSeparator(ctx.programpath), FileName);
}

QByteArray Encode(const Passwords &values)
{
    QByteArray bytes(FileSize, '\0');
    for (int i = 0; i < GlobalContext::ReportPasswordCount; ++i) {
        // The cast through quint16 keeps the bits of negatives: -1 writes FF FF, and 1234 (0x04D2)
        // writes D2 04.
        const quint16 v = quint16(values[size_t(i)]);
        bytes[2 * i] = char(v & 0xFF);
        bytes[2 * i + 1] = char(v >> 8);
    }
    return bytes;
}

void Decode(QByteArrayView bytes, Passwords &values)
{
    values.fill(0);
    for (int i = 0; i < GlobalContext::ReportPasswordCount && 2 * i + 1 < bytes.size(); ++i)
        values[size_t(i)] =
            qint16(quint16(quint8(bytes[2 * i])) | quint16(quint8(bytes[2 * i + 1])) << 8);
}

namespace {

bool writeFile(const GlobalContext &ctx)
{
    const QByteArray bytes = Encode(ctx.ReportPasswords);
    const QString path = FilePath(ctx);
    return ZqUtil::RetryAttempts(ctx, [&] {
        // QSaveFile writes to a temporary file, and only commit() replaces the target, so a failed
        // attempt leaves the old file in place.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        return file.write(bytes) == bytes.size() && file.commit();
    });
}

} // namespace

FileResult CreateReportPasswords(GlobalContext &ctx)
{
    ctx.ReportPasswords.fill(0);
    return WriteReportPasswords(ctx);
}

FileResult ReadReportPasswords(GlobalContext &ctx)
{
    const QString path = FilePath(ctx);
    if (!QFileInfo(path).isFile()) {
        // A program folder out of reach says nothing about the passwords: refuse, as for a
        // busy file, rather than run every report unprotected.
        if (!QFileInfo(QFileInfo(path).path()).isDir()) {
            ctx.ReportPasswordsUnread = true;
            ErrorBox(ReadBusyText);
            return FileResult::Busy;
        }
        // An existing folder without the file means no passwords have been saved yet: memory is
        // zeroed, and the file is written only on the host.
        CreateReportPasswords(ctx);
        ctx.ReportPasswordsUnread = false;
        return FileResult::Missing;
    }
    QFile file(path);
    if (!ZqUtil::RetryAttempts(ctx, [&] { return file.open(QIODevice::ReadOnly); })) {
        ctx.ReportPasswordsUnread = true;
        ErrorBox(ReadBusyText);
        return FileResult::Busy;
    }
    Decode(file.read(FileSize), ctx.ReportPasswords);
    ctx.ReportPasswordsUnread = false;
    return FileResult::Ok;
}

bool PasswordsReadable(GlobalContext &ctx)
{
    if (!ctx.ReportPasswordsUnread)
        return true;
    return ReadReportPasswords(ctx) != FileResult::Busy;
}

FileResult WriteReportPasswords(GlobalContext &ctx)
{
    if (!ctx.zqHost)
        return FileResult::NotHost;
    if (!writeFile(ctx)) {
        ErrorBox(WriteBusyText);
        return FileResult::Busy;
    }
    return FileResult::Ok;
}

int ReportPassword(int id, const GlobalContext &ctx)
{
    // Ids run from 1 to 500 and map to index id - 1, so id 1 reads element 0.
    if (id < 1 || id > GlobalContext::ReportPasswordCount)
        return 0;
    const int value = ctx.ReportPasswords[size_t(id - 1)];
    return value >= 1 ? value : 0;
}

} // namespace core::RepWord
