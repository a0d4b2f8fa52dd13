/*
 * Turns doubles into text in the program's number styles. toDecimal cuts the magnitude to a
 * 15-significant-digit decimal digit string, roundAt rounds that string half away from zero, and
 * integerDigits and fractionDigits split it at the point. FloatToStr gives the general form,
 * FormatFixed a fixed count of decimals, and FormatFloat a picture format of up to three
 * ';'-separated sections (positive, negative, zero), parsed into placeholders and literals and
 * then rendered. Round is separate: it rounds halves to the even integer. A static initializer
 * installs the grid's number formatter when the program loads.
 */
#include "core/numformat.h"

#include "db/tablemodel.h"

#include <QList>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace core {

namespace {

// A non-negative decimal: value = 0.digits x 10^exponent. No leading or trailing zero
// digits; empty digits is zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
    bool isZero() const { return digits.empty(); }
};

// The magnitude at 15 significant digits, the precision a double carries reliably; the
// later rounding at the format's decimals then works on the figure the user typed
// (2.675 is 2.68, not the 2.67 its binary neighbour would give).
Decimal toDecimal(double magnitude)
{
    Decimal d;
    if (magnitude == 0.0)
        return d;
    char buf[64];
    // Scientific with 14 decimals is 15 significant digits; 2.675 gives "2.67500000000000e+00", so
    // digits become "2675" with exponent 1, i.e. 0.2675 x 10^1.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    d.digits.reserve(15);
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    // The +1 moves from d.ddd x 10^e to the 0.ddd x 10^(e+1) form.
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Rounds half away from zero so that at most `decimals` digits follow the point.
void roundAt(Decimal &d, int decimals)
{
    // keep is the count of digits left after rounding; for 2.675 at 2 decimals: digits "2675",
    // exponent 1, keep 3, and the '5' at index 3 rounds "267" up to "268", i.e. 2.68.
    const int keep = d.exponent + decimals;
    if (keep >= int(d.digits.size()))
        return;
    // keep < 0 leaves zero: 0.0004 at 2 decimals has exponent -3, keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[std::size_t(keep)] >= '5';
    d.digits.resize(std::size_t(keep));
    if (up) {
        int i = keep - 1;
        // The carry runs through the nines; 9.996 at 2 decimals: "999" becomes "000", a leading
        // '1' is added and the exponent grows, giving digits "1", exponent 2, i.e. 10.
        while (i >= 0 && d.digits[std::size_t(i)] == '9') {
            d.digits[std::size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[std::size_t(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Zero always has exponent 0, so isZero and later comparisons see one form of zero.
    if (d.digits.empty())
        d.exponent = 0;
}

QString integerDigits(const Decimal &d)
{
    // A value below 1 has no integer digits; callers print the "0" themselves.
    if (d.exponent <= 0)
        return {};
    QString s = QString::fromLatin1(d.digits.substr(0, std::size_t(d.exponent)));
    // Digits shorter than the exponent get zeros: digits "12", exponent 4 is "1200".
    if (s.size() < d.exponent)
        s.append(QString(d.exponent - s.size(), QLatin1Char('0')));
    return s;
}

QString fractionDigits(const Decimal &d)
{
    if (d.exponent >= int(d.digits.size()))
        return {};
    // A negative exponent puts zeros after the point: digits "5", exponent -2 is "005" (0.005).
    if (d.exponent < 0)
        return QString(-d.exponent, QLatin1Char('0')) + QString::fromLatin1(d.digits);
    return QString::fromLatin1(d.digits.substr(std::size_t(d.exponent)));
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// One section of a format, cut into literal text, digit placeholders and the point.
struct Section {
    enum class Kind { Literal, IntDigit, Point, FracDigit };
    struct Item {
        Kind kind;
        QString text;
    };
    // Field counts for "#,##0.0#": intPlaces 4, minInt 1 (from the first '0' to the point),
    // fracPlaces 2, minFrac 1 (up to the last '0' after the point), thousands true.
    QList<Item> items;
    int intPlaces = 0;
    int fracPlaces = 0;
    int minInt = 0;
    int minFrac = 0;
    bool thousands = false;
    bool hasPoint = false;
};

Section parseSection(QStringView s)
{
    Section sec;
    int firstIntZero = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // Quoted text is a literal; an unclosed quote runs to the end of the section.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = s.indexOf(c, i + 1);
            if (end < 0)
                end = s.size();
            sec.items.append({Section::Kind::Literal, s.mid(i + 1, end - i - 1).toString()});
            i = end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!sec.hasPoint) {
                if (c == QLatin1Char('0') && firstIntZero < 0)
                    firstIntZero = sec.intPlaces;
                ++sec.intPlaces;
                sec.items.append({Section::Kind::IntDigit, {}});
            } else {
                ++sec.fracPlaces;
                if (c == QLatin1Char('0'))
                    sec.minFrac = sec.fracPlaces;
                sec.items.append({Section::Kind::FracDigit, {}});
            }
        } else if (c == QLatin1Char('.')) {
            // A second point is dropped, so a section has at most one Point item.
            if (!sec.hasPoint) {
                sec.hasPoint = true;
                sec.items.append({Section::Kind::Point, {}});
            }
        } else if (c == QLatin1Char(',')) {
            // A comma anywhere only turns grouping on; it adds no item.
            sec.thousands = true;
        } else {
            sec.items.append({Section::Kind::Literal, QString(c)});
        }
    }
    sec.minInt = firstIntZero < 0 ? 0 : sec.intPlaces - firstIntZero;
    return sec;
}

QList<QStringView> splitSections(QStringView format)
{
    QList<QStringView> out;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A ';' inside quotes does not split; the result always holds at least one section, an
        // empty one for an empty format.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out.append(format.mid(start, i - start));
            start = i + 1;
        }
    }
    out.append(format.mid(start));
    return out;
}

QString render(const Section &sec, const Decimal &d, bool minus)
{
    QString ints = integerDigits(d);
    // Integer digits are padded to minInt; fraction zeros are trimmed down to minFrac and then
    // padded back up to it.
    if (ints.size() < sec.minInt)
        ints.prepend(QString(sec.minInt - ints.size(), QLatin1Char('0')));
    QString frac = fractionDigits(d);
    while (frac.size() > sec.minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (frac.size() < sec.minFrac)
        frac.append(QString(sec.minFrac - frac.size(), QLatin1Char('0')));

    const int n = int(ints.size());
    QString out;
    out.reserve(n + frac.size() + n / 3 + 8);
    if (minus)
        out += QLatin1Char('-');
    // r counts integer digits from the units place leftwards.
    auto digit = [&](int r) {
        out += ints[n - 1 - r];
        if (sec.thousands && r > 0 && r % 3 == 0)
            out += QLatin1Char(',');
    };
    auto allIntegerDigits = [&] {
        for (int r = n - 1; r >= 0; --r)
            digit(r);
    };
    int intSeen = 0;
    int fracSeen = 0;
    for (const Section::Item &item : sec.items) {
        switch (item.kind) {
        case Section::Kind::Literal:
            out += item.text;
            break;
        case Section::Kind::IntDigit: {
            const int k = intSeen++;
            const int r = sec.intPlaces - 1 - k;
            // With format "0" and value 1234 the first placeholder prints all four digits;
            // placeholders left of the value's digits (r >= n) print nothing.
            if (k == 0) // digits beyond the placeholders come out at the first one
                for (int rr = n - 1; rr > r; --rr)
                    digit(rr);
            if (r < n)
                digit(r);
            break;
        }
        case Section::Kind::Point:
            // A section with no integer placeholders, like ".00", prints the integer digits just
            // before the point.
            if (sec.intPlaces == 0)
                allIntegerDigits();
            // The point appears only when fraction digits remain, so "0.##" gives "3" for 3.
            if (!frac.isEmpty())
                out += QLatin1Char('.');
            break;
        case Section::Kind::FracDigit:
            if (fracSeen < frac.size())
                out += frac[fracSeen];
            ++fracSeen;
            break;
        }
    }
    // A section of literals only appends the digits at its end.
    if (sec.intPlaces == 0 && !sec.hasPoint)
        allIntegerDigits();
    return out;
}

} // namespace

qint64 Round(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9223372036854775807.0; // 2^63
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    const double lower = std::floor(value);
    const double rest = value - lower;
    double r = lower;
    if (rest > 0.5)
        r = lower + 1.0;
    else if (rest == 0.5)
        r = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    return static_cast<qint64>(r);
}

QString FloatToStr(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const Decimal d = toDecimal(std::fabs(value));
    if (d.isZero())
        return QStringLiteral("0");
    QString out = value < 0 ? QStringLiteral("-") : QString();
    // Exponents above 15 or below -3 mean magnitudes of at least 1e15 or below 1e-4: 1e15 prints
    // "1E15", 0.0001 prints "0.0001", 0.00001 prints "1E-5".
    if (d.exponent > 15 || d.exponent < -3) {
        out += QLatin1Char(d.digits[0]);
        if (d.digits.size() > 1)
            out += QLatin1Char('.') + QString::fromLatin1(d.digits.substr(1));
        out += QLatin1Char('E') + QString::number(d.exponent - 1);
        return out;
    }
    const QString ints = integerDigits(d);
    const QString frac = fractionDigits(d);
    out += ints.isEmpty() ? QStringLiteral("0") : ints;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    return out;
}

QString FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    // Decimals are clamped to 0..18, and magnitudes of 1e15 or more fall back to the general form.
    decimals = qBound(0, decimals, 18);
    Decimal d = toDecimal(std::fabs(value));
    if (d.exponent > 15)
        return FloatToStr(value);
    roundAt(d, decimals);
    QString out;
    // A negative value that rounds to zero loses its sign: -0.004 at 2 decimals is "0.00".
    if (value < 0 && !d.isZero())
        out += QLatin1Char('-');
    const QString ints = integerDigits(d);
    out += ints.isEmpty() ? QStringLiteral("0") : ints;
    if (decimals > 0) {
        QString frac = fractionDigits(d);
        frac.append(QString(decimals - frac.size(), QLatin1Char('0')));
        out += QLatin1Char('.') + frac;
    }
    return out;
}

QString FormatFloat(const QString &format, double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const QList<QStringView> sections = splitSections(format);
    // An empty first section, including an empty format, gives the general form.
    if (sections[0].isEmpty())
        return FloatToStr(value);

    const bool negative = value < 0;
    // An empty negative section falls back to the first one, and the minus is then added by
    // render; a section of its own supplies any sign itself.
    const bool ownNegative = negative && sections.size() > 1 && !sections[1].isEmpty();
    Section sec = parseSection(sections[ownNegative ? 1 : 0]);
    Decimal d = toDecimal(std::fabs(value));
    // Magnitudes of 1e18 or more take the general form.
    if (d.exponent > 18)
        return FloatToStr(value);
    roundAt(d, sec.fracPlaces);
    // A value that rounds to zero uses the third section when it is given, else the first, never
    // the negative one, and never gets a minus.
    if (d.isZero()) {
        const bool ownZero = sections.size() > 2 && !sections[2].isEmpty();
        return render(parseSection(sections[ownZero ? 2 : 0]), d, false);
    }
    return render(sec, d, negative && !ownNegative);
}

namespace {

// Every grid shows number fields in the program's number format: the field's display
// format, else the general form (never "1e+05").
const bool gridNumberFormatInstalled = [] {
    // Runs during static initialization; gridNumberFormatInstalled exists only to make the
    // formatter installed before the grids use it.
    db::TableModel::setNumberFormatter([](const db::FieldDef &field, double value) {
        return field.displayFormat.isEmpty() ? FloatToStr(value)
                                             : FormatFloat(field.displayFormat, value);
    });
    return true;
}();

} // namespace

} // namespace core
