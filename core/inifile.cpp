/*
 * Keeps an INI file in memory as a list of sections, each a list of lines that hold their raw
 * text, plus hash indexes from folded names to the position of the first section or line with that
 * name. The constructor parses the file once; reads go through findSection and findLine, and
 * writes rewrite only the raw text of the line they touch and set m_modified. UpdateFile, also run
 * by the destructor, joins headers and raw lines with CR LF and replaces the file. The indexes
 * hold vector positions, so every insert into or erase from m_sections or a section's lines must
 * be followed by reindexSections or reindexKeys. Duplicate sections or keys stay in the file, but
 * only the first one is read or listed.
 */
#include "core/inifile.h"

#include "core/codec.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include <climits>
#include <cmath>

namespace core {

namespace {

// The comparison key for section and key names, so "Main", " MAIN " and "main" all reach the same
// entry.
QString fold(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

// One entry must stay one line whatever a caller passes.
QString oneLine(QString text)
{
    // CR LF is replaced first so that one break becomes one blank, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName)
{
    // Parsing the empty text first leaves the headerless leading section in place even when the
    // file is missing or unreadable; WriteString relies on m_sections never being empty.
    parse(QString());
    QFile file(fileName);
    // A missing file stays readable, so the first UpdateFile creates it.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that exists but cannot be opened is never written, so its unseen contents are not
        // lost.
        m_readable = false;
        return;
    }
    parse(decodeTextFile(file.readAll()));
}

IniFile::~IniFile()
{
    // The result is lost here; callers that must know whether the write worked call UpdateFile
    // first.
    UpdateFile();
}

void IniFile::LoadFromText(const QString &text)
{
    parse(text);
    // parse leaves m_modified alone, so it is cleared here: the new text counts as read, not as a
    // change.
    m_modified = false;
}

void IniFile::parse(const QString &text)
{
    // The first section has no header and holds whatever comes before the first "[" line.
    // reindexSections skips it, so entries there are kept and written back but cannot be read by
    // name.
    m_sections.clear();
    m_sections.push_back(Section{});
    m_sections.back().header = false;

    // A second byte-order mark (an editor that added its own) would hide the first header
    // until the file is written without it; drop every one at the start.
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QChar(0xFEFF))
        ++start;
    QStringList lines = QStringView(text).mid(start).toString().split(QLatin1Char('\n'));
    // Empty text splits into one empty string, which is dropped here, so it yields no lines at
    // all.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the break that ends the last line
    for (QString raw : lines) {
        // Dropping the CR before each LF makes CR LF and LF files give the same lines.
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // A lone CR also ends a line (files from old Macintosh editors).
        const QStringList parts = raw.split(QLatin1Char('\r'));
        for (const QString &part : parts) {
            const QString t = part.trimmed();
            // A trimmed line starting with "[" is a header. The name runs to the first "]", or to
            // the end of the line when there is none, so "[ Main ] ; note" names "Main". headerRaw
            // keeps the untrimmed line so that it is written back unchanged.
            if (t.startsWith(QLatin1Char('['))) {
                Section s;
                const qsizetype close = t.indexOf(QLatin1Char(']'));
                s.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
                s.headerRaw = part;
                m_sections.push_back(std::move(s));
                continue;
            }
            Line line;
            line.raw = part;
            // eq > 0 keeps "=x" from being an entry, and a ";" line is a comment even when it
            // contains "=". Key and value are kept trimmed, while raw keeps the line as it stood.
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            if (eq > 0 && !t.startsWith(QLatin1Char(';'))) {
                line.key = t.left(eq).trimmed();
                line.value = t.mid(eq + 1).trimmed();
                line.entry = !line.key.isEmpty();
            }
            m_sections.back().lines.push_back(std::move(line));
        }
    }
    // The indexes are built only after every line is in place, so their positions are final.
    for (Section &s : m_sections)
        reindexKeys(s);
    reindexSections();
}

// The first header section with a given folded name wins; later duplicates can only be reached by
// EraseSection and DeleteKey, which scan every section.
void IniFile::reindexSections()
{
    m_sectionIndex.clear();
    for (int i = 0; i < int(m_sections.size()); ++i) {
        if (!m_sections[i].header)
            continue;
        const QString f = fold(m_sections[i].name);
        if (!m_sectionIndex.contains(f))
            m_sectionIndex.insert(f, i);
    }
}

// Records the first line for each folded key, matching Windows, which reads the first occurrence.
void IniFile::reindexKeys(Section &section)
{
    section.keys.clear();
    for (int i = 0; i < int(section.lines.size()); ++i) {
        const Line &l = section.lines[i];
        if (!l.entry)
            continue;
        const QString f = fold(l.key);
        if (!section.keys.contains(f))
            section.keys.insert(f, i);
    }
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const auto it = m_sectionIndex.constFind(fold(name));
    // The pointer is into m_sections and dangles once a section is added or erased.
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    const auto it = m_sectionIndex.constFind(fold(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

const IniFile::Line *IniFile::findLine(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->keys.constFind(fold(key));
    return it == s->keys.constEnd() ? nullptr : &s->lines[*it];
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Line *l = findLine(section, key);
    return l ? l->value : def;
}

// Worked cases: "-0x10" gives -16, "$80000000" gives INT_MIN, "99999999999" gives def.
int IniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    QString t = l->value;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    } else if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    }
    // This rejects a second sign, a blank or an empty rest, so "--5", "- 5" and "0x" all give def.
    if (t.isEmpty() || !t.at(0).isLetterOrNumber())
        return def;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return def;
    // Example: "0xFFFFFFFF" reads as 4294967295 and comes back as -1 in the next step, while
    // "-0xFFFFFFFF" falls outside the int range and gives def.
    const qlonglong signedValue = negative ? -v : v;
    if (base == 16 && !negative && v >= 0x80000000LL && v <= 0xFFFFFFFFLL)
        return int(quint32(v)); // hexadecimal texts name bit patterns
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return def;
    return int(signedValue);
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    if (l->value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (l->value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Other texts go through ReadInteger with def mapped to 1 or 0, so "2" is true, "0" false, and
    // "yes" gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    bool ok = false;
    const double v = TextToFloat(l->value, &ok);
    return ok ? v : def;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // Names are trimmed after their line breaks are removed. The value keeps its blanks in raw,
    // but it is stored and compared trimmed.
    const QString sectionName = oneLine(section).trimmed();
    const QString keyName = oneLine(key).trimmed();
    const QString text = oneLine(value);

    Section *s = findSection(sectionName);
    if (!s) {
        // A new section goes to the end, after a blank line when the file has text.
        Section &last = m_sections.back();
        // hasText is false only for an empty file, where the new header becomes the first line. No
        // blank line is added when the last line is already blank.
        const bool hasText = last.header || !last.lines.empty();
        if (hasText && (last.lines.empty() || !isBlank(last.lines.back().raw)))
            last.lines.push_back(Line{});
        Section fresh;
        fresh.name = sectionName;
        fresh.headerRaw = QLatin1Char('[') + sectionName + QLatin1Char(']');
        m_sections.push_back(std::move(fresh));
        reindexSections();
        // The reference last may dangle after the push_back, so s is taken again from the new end.
        s = &m_sections.back();
    }

    const auto it = s->keys.constFind(fold(keyName));
    if (it != s->keys.constEnd()) {
        Line &l = s->lines[*it];
        if (l.value == text.trimmed())
            return; // keeps the line as it stands, blanks around "=" included
        l.value = text.trimmed();
        // The rebuilt line keeps the key as spelled in the file, not as the caller spelled it. Any
        // comment that stood on the old line is dropped.
        l.raw = l.key + QLatin1Char('=') + text;
        m_modified = true;
        return;
    }

    // A new key follows the last line of its section that is not blank, so the blank
    // lines that separate it from the next section stay where they are.
    int pos = int(s->lines.size());
    while (pos > 0 && isBlank(s->lines[pos - 1].raw))
        --pos;
    Line l;
    l.entry = true;
    l.key = keyName;
    l.value = text.trimmed();
    l.raw = keyName + QLatin1Char('=') + text;
    s->lines.insert(s->lines.begin() + pos, std::move(l));
    s->keys.insert(fold(keyName), pos); // only blank lines follow: no index moved
    m_modified = true;
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    WriteString(section, key, FloatToText(value));
}

bool IniFile::SectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    for (const Section &s : m_sections) {
        // Only the first section of each folded name is listed, with its spelling from the file
        // and in file order.
        if (s.header && findSection(s.name) == &s)
            names << s.name;
    }
    return names;
}

QStringList IniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const Section *s = findSection(section);
    if (!s)
        return keys;
    for (int i = 0; i < int(s->lines.size()); ++i) {
        const Line &l = s->lines[i];
        // A key repeated in the section is listed once, at its first line.
        if (l.entry && s->keys.value(fold(l.key)) == i)
            keys << l.key;
    }
    return keys;
}

QStringList IniFile::ReadSectionValues(const QString &section) const
{
    QStringList values;
    const Section *s = findSection(section);
    if (!s)
        return values;
    for (int i = 0; i < int(s->lines.size()); ++i) {
        const Line &l = s->lines[i];
        if (l.entry && s->keys.value(fold(l.key)) == i)
            values << l.key + QLatin1Char('=') + l.value;
    }
    return values;
}

void IniFile::EraseSection(const QString &section)
{
    const QString f = fold(section);
    const auto before = m_sections.size();
    // Every section with the name goes, duplicates included, together with its comments and blank
    // lines. The headerless leading section is never removed. Key indexes need no rebuild, because
    // they live inside each Section.
    std::erase_if(m_sections, [&](const Section &s) { return s.header && fold(s.name) == f; });
    if (m_sections.size() != before) {
        reindexSections();
        m_modified = true;
    }
}

void IniFile::DeleteKey(const QString &section, const QString &key)
{
    const QString sf = fold(section);
    const QString kf = fold(key);
    for (Section &s : m_sections) {
        if (!s.header || fold(s.name) != sf)
            continue;
        const auto before = s.lines.size();
        // Every matching line in every section of that name is removed, so a key that was repeated
        // does not reappear.
        std::erase_if(s.lines, [&](const Line &l) { return l.entry && fold(l.key) == kf; });
        if (s.lines.size() != before) {
            reindexKeys(s);
            m_modified = true;
        }
    }
}

// The headerless section writes no header line. Every line ends with CR LF, the last included, so
// a file whose last line had no break gains one. toUtf8 writes no byte-order mark.
QByteArray IniFile::toBytes() const
{
    QString text;
    const QLatin1String br(LineBreak);
    for (const Section &s : m_sections) {
        if (s.header)
            text += s.headerRaw + br;
        for (const Line &l : s.lines)
            text += l.raw + br;
    }
    return text.toUtf8();
}

bool IniFile::UpdateFile()
{
    if (!m_modified)
        return true;
    if (!m_readable)
        return false; // never overwrite a file whose contents we could not see
    QSaveFile file(m_fileName);
    // QSaveFile writes a temporary file and renames it on commit. The fallback writes in place
    // when no temporary file can be made beside the target, and then the replacement is not
    // atomic.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toBytes();
    // On failure m_modified stays set, so the destructor tries the write again.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return false;
    m_modified = false;
    return true;
}

// Traced: 45000.5 has exponent 4, so it is printed with 10 decimals as "45000.5000000000" and
// trimmed to "45000.5". 1e20 has exponent 20, so it goes scientific: "1.00000000000000e+20"
// becomes "1E20". 1e-6 lies below 1e-5 and gives "1E-6".
QString IniFile::FloatToText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    // The fixed form prints 14 - exponent decimals, so it always has 15 significant digits; for
    // 0.00012 the exponent is -4, which gives 18 decimals.
    const int exponent = int(std::floor(std::log10(magnitude)));
    if (magnitude >= 1e-5 && exponent < 15) {
        QString s = QString::number(value, 'f', qMax(0, 14 - exponent));
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        return s;
    }
    // Scientific: mantissa without trailing zeros, "E", the exponent without padding.
    QString s = QString::number(value, 'e', 14);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    QString mantissa = s.left(e);
    // toInt reads "+20" and "-06" without their sign or padding problems, giving 20 and -6.
    const int exp = s.mid(e + 1).toInt();
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    return mantissa + QLatin1Char('E') + QString::number(exp);
}

double IniFile::TextToFloat(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    // A single comma with no point is taken as the decimal separator ("45000,5" reads 45000.5).
    // "1,234.5" keeps its comma and is rejected as a group separator, and "1,2,3" fails.
    if (!t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool good = false;
    const double v = c.toDouble(t, &good);
    // The C locale reads "inf" and "nan"; they are refused here so that ok stays true only for
    // finite numbers.
    good = good && std::isfinite(v);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

} // namespace core
