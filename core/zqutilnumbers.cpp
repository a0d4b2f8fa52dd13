/*
 * Reads and checks typed numbers, folder names and data-file names, and adds small code and
 * arithmetic helpers. Text is trimmed, limited to ASCII and scanned by hand before std::from_chars
 * converts it, so only the signs, points and exponents that the scans allow are taken. The
 * Validate and Check routines rewrite the field in a fixed form. They warn through the shared
 * message service on unreadable or out-of-range input and fall back to the caller's default.
 */
#include "core/zqutilnumbers.h"

#include "core/messages.h"
#include "core/numformat.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <limits>

namespace ZqUtil {

using core::Beep;
using core::Buttons;
using core::FormatFixed;
using core::MessageKind;
using core::messages;

namespace {

// The range checks beep with the default sound before their warning; the box itself must
// not beep again.
void rangeWarning(const QString &text)
{
    messages().beep(Beep::Default);
    messages().message({MessageKind::Warning, QString(), text, Buttons::Ok});
}

// Fills the two "%f" or "%d" places of a range message, as the format routine would.
QString fillTwo(QString pattern, QLatin1StringView place, const QString &a, const QString &b)
{
    // The second search starts after the inserted first value, so that value is never filled
    // again; a pattern with only one place drops the second value.
    qsizetype at = pattern.indexOf(place);
    if (at >= 0) {
        pattern.replace(at, place.size(), a);
        at = pattern.indexOf(place, at + a.size());
        if (at >= 0)
            pattern.replace(at, place.size(), b);
    }
    return pattern;
}

void floatRangeWarning(double min, double max)
{
    rangeWarning(fillTwo(QStringLiteral("ระวัง! ค่าจะค้องอยู่ระหว่าง %f ถึง %f เท่านั้น"),
                         QLatin1StringView("%f"), FormatFixed(min, 2), FormatFixed(max, 2)));
}

void intRangeWarning(int min, int max)
{
    rangeWarning(fillTwo(QStringLiteral("ระวัง! ค่าต้องอยู่ระหว่าง %d ถึง %d เท่านั้น"),
                         QLatin1StringView("%d"), QString::number(min), QString::number(max)));
}

QString withLeadingZero(const QString &text)
{
    // Puts "0" before a leading point, so ".5" becomes "0.5"; a signed text such as "-.5" is left
    // as it is.
    return text.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + text : text;
}

// The ASCII text between optional spaces; false when anything else is in it.
bool asciiCore(const QString &text, QByteArray &out)
{
    // Non-ASCII characters, such as digits of other scripts, fail here instead of reaching
    // toLatin1. An empty or all-space text also fails, so callers may read the first byte without
    // a length check.
    const QString trimmed = text.trimmed();
    for (QChar c : trimmed)
        if (c.unicode() >= 0x80)
            return false;
    out = trimmed.toLatin1();
    return !out.isEmpty();
}

// A whole number, read as 64 bits so that a typed number beyond a field's own range is
// out of range instead of wrapping.
bool readWhole(const QString &text, qint64 &value)
{
    QByteArray t;
    if (!asciiCore(text, t))
        return false;
    const char *b = t.constData();
    const char *e = b + t.size();
    bool negative = false;
    // std::from_chars takes a leading minus but not a plus, so the sign is taken off here and
    // applied after conversion.
    if (*b == '+' || *b == '-') {
        negative = *b == '-';
        ++b;
    }
    if (b == e)
        return false;
    // Every remaining character must be a digit, which rejects a second sign such as "+-5" that
    // from_chars would otherwise take after the first sign is stripped.
    for (const char *p = b; p != e; ++p)
        if (*p < '0' || *p > '9')
            return false;
    qint64 v = 0;
    // Digits beyond the 64-bit range give result_out_of_range, so the text fails rather than
    // wrapping.
    const auto res = std::from_chars(b, e, v);
    if (res.ec != std::errc() || res.ptr != e)
        return false;
    value = negative ? -v : v;
    return true;
}

// Finds a file by name without regard to letter case (the programs that name data files
// spell them several ways).
bool fileExistsAnyCase(const QString &path)
{
    // The exact path is tried first; only when it is not a file is the folder listed and each name
    // compared without regard to case.
    const QFileInfo info(path);
    if (info.isFile())
        return true;
    const QDir dir = info.dir();
    if (!dir.exists())
        return false;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Reads the text as 64 bits and compares it with the bounds before narrowing, so Int(n) always
// fits. With min 0, max 100 and default 10, "+007" becomes "7" with value 7, and "150" warns and
// becomes "10" with value 10.
template <typename Int>
void validateWhole(QString &text, Int min, Int max, Int &value, Int defaultValue, bool permitEmpty)
{
    if (!text.isEmpty()) {
        qint64 n = 0;
        if (!readWhole(text, n) || n < min || n > max) {
            intRangeWarning(min, max);
            value = defaultValue;
        } else {
            value = Int(n);
        }
        text = QString::number(value);
    }
    // An empty text with permitEmpty keeps the value as it was; otherwise the default fills both
    // value and text.
    if (text.isEmpty() && !permitEmpty) {
        value = defaultValue;
        text = QString::number(defaultValue);
    }
}

} // namespace

// --- Conversions ------------------------------------------------------------------------

bool TryStrToInt(const QString &text, int &value)
{
    qint64 v = 0;
    // A value just past int's range, such as 2147483648, still reads as 64 bits and is rejected
    // here instead of wrapping.
    if (!readWhole(text, v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return false;
    value = int(v);
    return true;
}

bool TryStrToFloat(const QString &text, double &value)
{
    QByteArray t;
    if (!asciiCore(text, t))
        return false;
    const char *b = t.constData();
    const char *e = b + t.size();
    bool negative = false;
    if (*b == '+' || *b == '-') {
        negative = *b == '-';
        ++b;
    }
    // Mantissa digits with at most one point, then an optional exponent; nothing else
    // (no "inf", "nan", hexadecimal or separators).
    const char *p = b;
    // `digits` counts mantissa digits on both sides of the point, so "5.", ".5" and "5.5" read
    // while "." alone does not.
    int digits = 0;
    while (p != e && *p >= '0' && *p <= '9') {
        ++p;
        ++digits;
    }
    if (p != e && *p == '.') {
        ++p;
        while (p != e && *p >= '0' && *p <= '9') {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (p != e && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != e && (*p == '+' || *p == '-'))
            ++p;
        const char *expStart = p;
        while (p != e && *p >= '0' && *p <= '9')
            ++p;
        // An exponent marker needs at least one digit, so "1e" and "1e+" fail.
        if (p == expStart)
            return false;
    }
    if (p != e)
        return false;
    double v = 0.0;
    const auto res = std::from_chars(b, e, v);
    if (res.ec != std::errc() || res.ptr != e || !std::isfinite(v))
        return false;
    value = negative ? -v : v;
    return true;
}

double StrToFloatDef0(const QString &text)
{
    double v = 0.0;
    return TryStrToFloat(text, v) ? v : 0.0;
}

int StrToIntDef0(const QString &text)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : 0;
}

void FloatToStr2(QString &text, double x)
{
    text = FormatFixed(x, 2);
}

void IntToStrL(int n, QString &text)
{
    text = QString::number(n);
}

// --- Checks of typed fields ---------------------------------------------------------

void ValidateFloatText(QString &text, int decimals, double &value, double min, double max,
                       double defaultValue, bool permitEmpty)
{
    // With decimals 2, "3.14159" becomes "3.14" and value 3.14; an unreadable or out-of-range text
    // becomes the default in the same fixed form.
    if (!text.isEmpty()) {
        double x = 0.0;
        if (!TryStrToFloat(withLeadingZero(text), x) || x < min || x > max) {
            floatRangeWarning(min, max);
            text = FormatFixed(defaultValue, decimals);
        } else {
            text = FormatFixed(x, decimals);
        }
        // The value carries exactly the decimals shown.
        value = StrToFloatDef0(text);
    }
    if (text.isEmpty() && !permitEmpty) {
        value = defaultValue;
        text = FormatFixed(defaultValue, decimals);
    }
}

void ValidateFloatText2(QString &text, int decimals, double &value, double min, double max,
                        double defaultValue, bool permitEmpty)
{
    ValidateFloatText(text, decimals, value, min, max, defaultValue, permitEmpty);
}

void ValidateIntText(QString &text, int min, int max, int &value, int defaultValue,
                     bool permitEmpty)
{
    validateWhole<int>(text, min, max, value, defaultValue, permitEmpty);
}

void ValidateSmallIntText(QString &text, qint16 min, qint16 max, qint16 &value, qint16 defaultValue,
                          bool permitEmpty)
{
    validateWhole<qint16>(text, min, max, value, defaultValue, permitEmpty);
}

void ValidateFloatTextMul(QString &text, int decimals, double &value, double min, double max,
                          double factor, double defaultValue, bool permitEmpty)
{
    // Only the first "*" is removed, wherever it stands, so "*50" reads like "50*"; a text of "*"
    // alone warns and takes the default even with permitEmpty.
    const qsizetype star = text.indexOf(QLatin1Char('*'));
    if (star < 0) {
        ValidateFloatText(text, decimals, value, min, max, defaultValue, permitEmpty);
        return;
    }
    QString rest = text;
    rest.remove(star, 1);
    double x = 0.0;
    const bool read = TryStrToFloat(withLeadingZero(rest), x);
    const double product = x * factor;
    // The range applies to the product, not to the typed figure; the value keeps the full product,
    // and only the text is formatted to `decimals`.
    if (read && product >= min && product <= max) {
        value = product;
        text = FormatFixed(product, decimals);
    } else {
        floatRangeWarning(min, max);
        value = defaultValue;
        text = FormatFixed(defaultValue, decimals);
    }
}

void ValidatePriceText(QString &text, int decimals, double &price, double stdAmount, double amount,
                       const TPigPriceRec &pigPrice, const TScaleRec &scale,
                       const TProductRec &product, bool permitEmpty, double defaultValue,
                       double max, double min)
{
    // Scale code 9 is the head-count unit; the two-figure form applies only when the text also has
    // a comma.
    constexpr int headCount = 9;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (scale.ScaleCode == headCount && comma >= 0) {
        if (pigPrice.StdAmount > 0) {
            // Each part reads leniently, so an unreadable part counts as 0, and the result gets no
            // range check.
            const double perPig = StrToFloatDef0(text.left(comma));
            const double perWeight = StrToFloatDef0(text.mid(comma + 1));
            // With amount 10, set weight 100, stdAmount 1050 and "3000,50": 10*3000 + (1050 -
            // 10*100)*50 = 32500. The text always gets two decimals, whatever `decimals` says.
            price = amount * perPig + (stdAmount - amount * pigPrice.StdAmount) * perWeight;
            text = FormatFixed(price, 2);
        } else {
            messages().beep(Beep::Error);
            messages().message({MessageKind::Error, QString(),
                                QStringLiteral("ท่านไม่เคยบันทึกข้อมูลราคาสุกรประเภทนี้เลยครับ!!!"),
                                Buttons::Ok});
            price = defaultValue;
            text = FormatFixed(defaultValue, 2);
        }
        return;
    }
    // The multiplier factor is the standard-unit quantity for products priced per standard unit,
    // otherwise the line quantity.
    ValidateFloatTextMul(text, decimals, price, min, max, product.PriceStd ? stdAmount : amount,
                         defaultValue, permitEmpty);
}

void CheckDirectoryText(QString &text, const QString &defaultText, bool permitEmpty)
{
    if (!text.isEmpty()) {
        QString folder = text;
        // A final "/" or platform separator is kept; otherwise the platform separator is appended,
        // and the warning below names the folder with it.
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
            folder += QDir::separator();
        if (QFileInfo(folder).isDir()) {
            text = folder;
        } else {
            text = defaultText;
            messages().beep(Beep::Default);
            messages().message({MessageKind::Warning, QString(),
                                QStringLiteral("ไม่พบไดเรคเทอรี่ชื่อ ") + folder, Buttons::Ok});
        }
    }
    if (text.isEmpty() && !permitEmpty)
        text = defaultText;
}

void CheckDataFileText(QString &text, const QString &folder, const QString &extension,
                       const QString &defaultText, bool permitEmpty)
{
    if (!text.isEmpty()) {
        QString name = text;
        // Any point counts as an extension, so "stock" is looked up as "stock." plus the extension
        // while the field text stays "stock".
        if (!name.contains(QLatin1Char('.')))
            name += QLatin1Char('.') + extension;
        if (!fileExistsAnyCase(QDir(folder).filePath(name))) {
            // This one warns without a beep.
            messages().message({MessageKind::Warning, QString(),
                                QStringLiteral("ไม่พบไฟล์ข้อมูลKorvanaชื่อ ") + text, Buttons::Ok});
            text = defaultText;
        }
    }
    if (text.isEmpty() && !permitEmpty)
        text = defaultText;
}

// --- Arithmetic and codes ------------------------------------------------------------

double SafeDivide(double numerator, double denominator)
{
    return denominator > 0 ? numerator / denominator : 0.0;
}

int MinInt(int a, int b)
{
    return a < b ? a : b;
}

int MaxInt2(int a, int b)
{
    return a > b ? a : b;
}

int ByteToInt(const void *p)
{
    return *static_cast<const unsigned char *>(p);
}

void UnitTypeName(qint16 code, QString &text)
{
    switch (code) {
    case 51:
        text = QStringLiteral("สำนักงาน");
        break;
    case 52:
        text = QStringLiteral("แม่พันธุ์");
        break;
    case 53:
        text = QStringLiteral("พ่อพันธุ์");
        break;
    case 54:
    case 55:
        text = QStringLiteral("พ่อแม่พันธุ์");
        break;
    case 56:
        text = QStringLiteral("อนุบาล");
        break;
    case 57:
        text = QStringLiteral("สุกรขุน");
        break;
    case 58:
        text = QStringLiteral("สาวทดแทน");
        break;
    case 59:
        text = QStringLiteral("โรงขาย");
        break;
    case 60:
        text = QStringLiteral("โรงอาหาร");
        break;
    default:
        break;
    }
}

// Unit 2 with count 3 gives 90 days; unit 3 with count 2 gives 730.
int PeriodToDays(int periodUnit, int count, int defaultDays)
{
    switch (periodUnit) {
    case 1:
        return count;
    case 2:
        return count * 30;
    case 3:
        return count * 365;
    case 4:
        return count * 7;
    default:
        return defaultDays;
    }
}

bool InCodeRange616To625(int code)
{
    return code >= 616 && code <= 625;
}

bool InCodeRange617To625(int code)
{
    return code >= 617 && code <= 625;
}

// --- Option texts --------------------------------------------------------------------

void NextOptionToken(const QString &text, int &position, QString &token, TokenKind &kind)
{
    ScanUnit::ScanToken(ScanUnit::ScanConfig::Option, text, position, token, kind, true);
}

} // namespace ZqUtil
