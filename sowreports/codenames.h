#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The names of the code book as the sow-herd list and card reports print them: read once
// per run into memory, so that a list of thousands of animals never searches the table per
// line. Only rows in use (status 1) count, as every code-book reader of the program takes
// them.
namespace sowreports {

class CodeNames {
public:
    // Reads "CodeBook.DB" of the program folder; a missing or unreadable code book leaves
    // every lookup at its default text (the failure is the table layer's to report).
    explicit CodeNames(const QString &programFolder);
    // Empty: every name is missing (tests of the writers' fallbacks).
    CodeNames() = default;

    // The name of a code of a group; "ไม่ระบุ" when the book has none.
    QString Name(int group, int code) const;
    // The name of a herd status (group 29); "ไม่ทราบสถานะ" when the book has none.
    QString StatusName(int code) const;
    // The code of a name in a group; -1 when absent.
    int CodeOf(int group, const QString &name) const;
    // The names of a group in the book's order.
    QStringList Names(int group) const;

    void Add(int group, int code, const QString &name);

private:
    static quint64 key(int group, int code)
    {
        return (quint64(quint32(group)) << 32) | quint32(code);
    }

    QHash<quint64, QString> m_names;
    QHash<int, QStringList> m_groups;
    QHash<int, QList<int>> m_codes;
};

} // namespace sowreports
