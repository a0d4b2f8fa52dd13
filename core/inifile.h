#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace core {

// An INI file with the semantics of the Windows profile functions, which every INI file
// of the system was made for: section and key names compared without regard to case,
// sections and keys kept in the order of the file, values taken exactly as they stand
// (blanks around names and values ignored, no quotes stripped, no escapes). Lines that
// are not touched keep their bytes, comments and blank lines included.
//
// Hand-written because nothing in Debian fits: QSettings sorts keys, escapes and quotes
// values and rewrites the whole file, which breaks files that other programs and the
// byte-exact default texts rely on.
//
// File format written: UTF-8 without a byte-order mark, every line ended by CR LF (the
// files are shared with Windows workstations and Windows tools). Reading accepts CR LF,
// LF or CR, skips a byte-order mark, and decodes a file that is not valid UTF-8 as
// Windows-874 (files of the older Windows program).
//
// The file is read once when the object is made. Changes are kept in memory until
// UpdateFile() or the destructor writes them (like TIniFile, a change reaches the disk
// without an explicit call); UpdateFile() reports failure, the destructor cannot.
class IniFile {
public:
    explicit IniFile(const QString &fileName);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString FileName() const { return m_fileName; }
    // False when the file exists but could not be read; such a file is never overwritten.
    bool readable() const { return m_readable; }
    bool modified() const { return m_modified; }

    // Replaces the contents with the given text, as if it had been read (not modified).
    void LoadFromText(const QString &text);

    // The value of the key, without blanks around it; `def` when the key does not exist
    // (an existing key with an empty value gives the empty text).
    QString ReadString(const QString &section, const QString &key, const QString &def = {}) const;
    // Decimal (optionally "0x" or "$" hexadecimal) integer; `def` when absent or not a number.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // An integer value: true when not 0; also "true"/"false" in any case. Otherwise `def`.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    // A decimal number (see TextToFloat); `def` when absent or not a number.
    double ReadFloat(const QString &section, const QString &key, double def) const;

    // Sets the key, adding the section at the end of the file and the key after the last
    // line of its section when they do not exist. A value equal to the stored one leaves
    // the line untouched. Line breaks in names and values become blanks, so one entry
    // always stays one line.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value); // "1" or "0"
    void WriteFloat(const QString &section, const QString &key, double value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;                            // as spelled in the file
    QStringList ReadSection(const QString &section) const;       // key names of a section
    QStringList ReadSectionValues(const QString &section) const; // "key=value" lines
    void EraseSection(const QString &section);                   // header, keys and comments
    void DeleteKey(const QString &section, const QString &key);

    // Writes the file when something changed; true when nothing needed writing or the file
    // was written. The file is replaced as a whole, so a reader never sees half of it.
    bool UpdateFile();

    // The bytes UpdateFile() writes.
    QByteArray toBytes() const;

    static constexpr const char *LineBreak = "\r\n";

    // Numbers as text: FloatToText writes up to 15 significant digits with "." as the
    // decimal separator and no trailing zeros (45000, 45000.5, 1E20); TextToFloat reads
    // that back and also takes "," as the separator; ok is false for anything else.
    static QString FloatToText(double value);
    static double TextToFloat(const QString &text, bool *ok);

private:
    struct Line {
        QString raw;   // as read, or rebuilt when the entry changed
        QString key;   // entries only, spelled as in the file
        QString value; // entries only, without surrounding blanks
        bool entry = false;
    };
    struct Section {
        bool header = true; // false for the lines before the first section header
        QString name;
        QString headerRaw;
        std::vector<Line> lines;
        QHash<QString, int> keys; // folded key -> first line with it
    };

    void parse(const QString &text);
    void reindexSections();
    static void reindexKeys(Section &section);
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    const Line *findLine(const QString &section, const QString &key) const;

    QString m_fileName;
    std::vector<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // folded name -> first section with it
    bool m_readable = true;
    bool m_modified = false;
};

} // namespace core
