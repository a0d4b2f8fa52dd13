// The code book, the scope of a report, the work tables of the stock reports and the small
// number routines of the report-form helpers.

#include "reporting/repformhelpers.h"

#include "core/codebooktable.h"
#include "core/diskfreeunit.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "db/errors.h"
#include "farmdata/unitwalk.h"
#include "db/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace reporting::RepFormHelpers {

namespace {

std::unique_ptr<db::Table> codeBook;
FreeBytesFunction freeBytes = &DiskFreeUnit::DriveFreeBytes;

const core::GlobalContext &contextOr(const core::GlobalContext *ctx)
{
    return ctx ? *ctx : core::globalContext();
}

bool codeBookReady()
{
    return codeBook && codeBook->isOpen();
}

bool folderExists(const QString &folder)
{
    // An empty path would name the current folder, which proves nothing.
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

bool fileExists(const QString &folder, const QString &name)
{
    return QFileInfo::exists(core::Global::ResolveFile(core::Global::WithSeparator(folder), name));
}

bool copyWorkTables(const QStringList &files, const QString &templateFolder,
                    const QString &targetFolder)
{
    const qint64 free = freeBytes(targetFolder);
    // An unknown figure (-1) is not taken as a full disk: the copy itself will tell.
    if (free >= 0 && free <= 1000000) {
        StopErrorBox(QStringLiteral("พื้นที่บนจานเก็บข้อมูลน้อยกว่า 1 เมกกะไบท์่ไม่สามารถออกรายงานได้ !!!"));
        return false;
    }
    const QString target = core::Global::WithSeparator(targetFolder);
    const QString source = core::Global::WithSeparator(templateFolder);
    for (const QString &name : files) {
        if (fileExists(target, name))
            continue;
        const QString from = core::Global::ResolveFile(source, QStringLiteral("Null") + name);
        const QString to = target + name;
        for (int attempt = 0; attempt < 2; ++attempt) {
            QFile::remove(to);
            if (QFile::copy(from, to)) {
                QFile(to).setPermissions(QFile(to).permissions() | QFileDevice::WriteOwner);
                break;
            }
        }
    }
    return true;
}

} // namespace

// --- Code book ---------------------------------------------------------------------------------

db::Table *CodeBookTable()
{
    return codeBook.get();
}

void OpenCodeBook(const QString &filter, const core::GlobalContext *ctx)
{
    CloseCodeBook();
    codeBook = std::make_unique<db::Table>();
    codeBook->setDatabaseName(core::Global::WithSeparator(contextOr(ctx).programpath));
    codeBook->setTableName(QStringLiteral("CodeBook.DB"));
    if (filter.isEmpty()) {
        codeBook->setFiltered(false);
    } else {
        codeBook->setFilter(filter);
        codeBook->setFiltered(true);
    }
    ZqUtil::OpenTableSafe(*codeBook);
}

void CloseCodeBook()
{
    if (codeBook && codeBook->isOpen())
        codeBook->close();
    codeBook.reset();
}

namespace {

// The first row of the open code book (as filtered) that `match` accepts.
template <typename Match> bool findCodeRow(Match match)
{
    if (!codeBookReady())
        return false;
    db::Table &table = *codeBook;
    if (table.isEmpty())
        return false;
    for (table.first(); !table.eof(); table.next()) {
        if (match(table))
            return true;
    }
    return false;
}

} // namespace

QString StatusNameByCode(int code)
{
    if (findCodeRow([code](db::Table &t) {
            return t.fieldByName(core::CodeBookFields::Code).asInteger() == code;
        }))
        return codeBook->fieldByName(core::CodeBookFields::Name).asString();
    return QStringLiteral("ไม่ทราบสถานะ");
}

QString CodeNameByGroup(int group, int code)
{
    if (findCodeRow([group, code](db::Table &t) {
            return t.fieldByName(core::CodeBookFields::GroupNumber).asInteger() == group &&
                   t.fieldByName(core::CodeBookFields::Code).asInteger() == code;
        }))
        return codeBook->fieldByName(core::CodeBookFields::Name).asString();
    return QStringLiteral("ไม่ระบุ");
}

int CodeByGroupName(int group, const QString &name)
{
    if (findCodeRow([group, &name](db::Table &t) {
            return t.fieldByName(core::CodeBookFields::GroupNumber).asInteger() == group &&
                   t.fieldByName(core::CodeBookFields::Name).asString() == name;
        }))
        return codeBook->fieldByName(core::CodeBookFields::Code).asInteger();
    return -1;
}

// --- Scope ---------------------------------------------------------------------------------------

QStringList SowTableSetSuffixes()
{
    return {farmdata::SowEventSuffix, farmdata::SowHeaderSuffix};
}

void StopErrorBox(const QString &text)
{
    core::messages().beep(core::Beep::Error);
    core::messages().message({core::MessageKind::Error, QString(), text, core::Buttons::Ok});
}

bool CheckReportScope(int level, const core::GlobalContext *ctx)
{
    if (level < 1 || level > 3)
        return false;
    const core::GlobalContext &global = contextOr(ctx);
    if (!folderExists(global.zqMainFilePath)) {
        StopErrorBox(QStringLiteral("ไม่พบไดเรคทอรี่ ") + global.zqMainFilePath +
                     QStringLiteral(" ที่ใช้เก็บข้อมูลของสถานที่"));
        return false;
    }
    if (level == 1)
        return true;
    if (global.FarmName.isEmpty()) {
        StopErrorBox(QStringLiteral("กรุณาเลือกฟาร์มที่ต้องการออกรายงาน") + global.zqFarmFilePath);
        return false;
    }
    if (!folderExists(global.zqFarmFilePath)) {
        StopErrorBox(QStringLiteral("ไม่พบไดเรคทอรี่") + global.zqFarmFilePath +
                     QStringLiteral(" ที่ใช้เก็บข้อมูลของฟาร์ม "));
        return false;
    }
    if (level == 2)
        return true;
    if (global.UnitName.isEmpty()) {
        StopErrorBox(QStringLiteral("กรุณาเลือกยูนิตที่ต้องการออกรายงาน"));
        return false;
    }
    QStringList missing;
    // A unit name that is no plain file name cannot name tables of this farm.
    const bool usableName =
        core::Global::NameError(core::Global::NameKind::Unit, global.UnitName).isEmpty();
    for (const QString &suffix : SowTableSetSuffixes()) {
        const QString name = global.UnitName + suffix;
        if (!usableName || !fileExists(global.zqFarmFilePath, name))
            missing << name;
    }
    if (!missing.isEmpty()) {
        QString text = QStringLiteral("ไม่สามารถออกรายงานได้\r\nเพราะแฟ้มข้อมูลเหล่านี้ขาดหายไป \r\n");
        for (const QString &name : missing)
            text += QStringLiteral("\r\n     ") + name;
        StopErrorBox(text);
        return false;
    }
    return true;
}

void ScopeHeaderText(QString &text, const core::GlobalContext *ctx)
{
    const core::GlobalContext &global = contextOr(ctx);
    const bool central = global.SiteName.isEmpty();
    const QString site = QStringLiteral("สถานที่: ") + global.SiteName;
    const QString farm = (central ? QString() : site + QStringLiteral("  ")) +
                         QStringLiteral("ฟาร์ม: ") + global.FarmName;
    switch (global.ReportLevel) {
    case 1:
        text = central ? QStringLiteral("สถานที่: ส่วนกลาง") : site;
        break;
    case 2:
        text = farm;
        break;
    case 3:
        text = farm + QStringLiteral("  ยูนิต: ") + global.UnitName;
        break;
    default:
        break;
    }
}

// --- Work tables
// -------------------------------------------------------------------------------------

QStringList StockCardTableFiles()
{
    return {QStringLiteral("StockcardBody.db"), QStringLiteral("StockcardHead.db")};
}

QStringList FeedMixTableFiles()
{
    return {QStringLiteral("FeedMix.db")};
}

bool CopyStockCardTables(const QString &templateFolder, const QString &targetFolder)
{
    return copyWorkTables(StockCardTableFiles(), templateFolder, targetFolder);
}

bool CopyFeedMixTable(const QString &templateFolder, const QString &targetFolder)
{
    return copyWorkTables(FeedMixTableFiles(), templateFolder, targetFolder);
}

void SetFreeBytesFunction(FreeBytesFunction function)
{
    freeBytes = function ? function : &DiskFreeUnit::DriveFreeBytes;
}

// --- Formatting and small routines -------------------------------------------------------------

namespace {

void formatWithDecimals(const QString &integerPart, int decimals, QString &text, double value)
{
    if (decimals < 0 || decimals > 4)
        return;
    QString format = integerPart;
    if (decimals > 0)
        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    text = core::FormatFloat(format, value);
}

} // namespace

void FormatFloatDecimals(int decimals, QString &text, double value)
{
    formatWithDecimals(QStringLiteral("0"), decimals, text, value);
}

void FormatThousands(int decimals, QString &text, double value)
{
    formatWithDecimals(QStringLiteral("#,##0"), decimals, text, value);
}

void FormatAmountOrDot(QString &text, double value)
{
    double shown = 0;
    if (ZqUtil::TryStrToFloat(core::FormatFloat(QStringLiteral("0.00"), value), shown) &&
        shown == 0) {
        text = QStringLiteral(".");
        return;
    }
    FormatThousands(2, text, value);
}

QString Money(double value)
{
    QString text;
    FormatThousands(2, text, value);
    return text;
}

QString AmountOrDot(double value)
{
    QString text;
    FormatAmountOrDot(text, value);
    return text;
}

bool StrToFloatOK(const QString &text, double &value)
{
    if (ZqUtil::TryStrToFloat(text, value))
        return true;
    value = 0;
    return false;
}

double SafeDivide2(double dividend, double divisor)
{
    return divisor == 0 ? 0 : dividend / divisor;
}

double FirstDayOfMonth(double date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    double first = date;
    if (ZqDate::DecodeDate(date, year, month, day))
        ZqDate::TryEncodeDate(year, month, 1, first);
    return first;
}

core::Answer StayOnTopMessageDlg(const QString &text, core::MessageKind type, core::Buttons buttons,
                                 int helpContext)
{
    return core::messages().message({type, QString(), text, buttons});
}

} // namespace reporting::RepFormHelpers
