#pragma once

#include "reporting/forms/reportscope.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QLineEdit;
class QTableWidget;
class QVBoxLayout;

namespace core {
struct GlobalContext;
}
namespace db {
class Table;
}

// What the cost and withdrawal dialogs share: the site and farm fields that move the
// selection, and grids of names looked up in a table.
namespace cost {

// The name as the table holds it, letter case ignored; empty when absent.
QString FindName(db::Table &table, const QString &field, const QString &name);
// The typed name, else the pick list's choice in upper case (the user must choose unless
// `canCancel`; Esc then gives an empty name).
QString FindOrPickName(db::Table &table, const QString &field, const QString &typed, int top,
                       bool canCancel = false);
// The pick list with an empty search text; the choice in upper case, empty after Esc.
QString PickName(db::Table &table, const QString &field, int top);
using reporting::ReportScope::IsFolder;
// Two columns of controls side by side in a form's option area, so that a dialog with many
// options fits the smallest screen.
std::pair<QVBoxLayout *, QVBoxLayout *> TwoColumns(QVBoxLayout *area);

// The last day of a report: an empty option takes the working date; a stored day that does
// not read (0, no date or a failed parse) takes the last day of the month of the working
// date less 27 days. Leaving the field allows no day after the working date.
void LoadLastDay(QLineEdit *edit, QString &item, double today);
void ReadLastDay(QLineEdit *edit, QString &item, double today);
// The number of periods, 1 to 12: an empty option takes `emptyDefault`; a stored or typed
// count outside 1 to 12 (a damaged table may hold more than the tables take) becomes 6,
// typed ones with the range warning. Returns the count in force.
int LoadPeriodCount(QLineEdit *edit, QString &item, int emptyDefault);
int ReadPeriodCount(QLineEdit *edit, QString &item, int current);

// The site and farm fields over the report module's site, farm and unit lists. Each load
// and read takes the field's stored option. A typed name that cannot be a folder is refused
// with the folder rule's message; a site or farm without a folder on this computer is told
// and not chosen.
class ScopeFields {
public:
    ScopeFields(core::GlobalContext &ctx, QLineEdit *site, QLineEdit *farm, bool equipment);

    void LoadSite(QString &item);
    void LoadFarm(QString &item);
    bool ReadSite(QString &item);
    bool ReadFarm(QString &item);
    // F5 in the site or the farm field; false for any other edit.
    bool Pick(QLineEdit *edit);

private:
    void pointListsAtSite();

    core::GlobalContext &m_ctx;
    QLineEdit *m_site;
    QLineEdit *m_farm;
    bool m_equipment;
    QString m_firstFarm; // the program's farm, for a first use, until the farm is loaded
};

// A grid of up to `rows` names in its first column: a row's name is cut to `maxLength`,
// turned to upper case and looked up in the table (the pick list when absent, Esc leaves
// it empty) when the row is taken; Enter takes the row and moves down within the first
// `enterRows` rows; F5 picks for the current row. `stored` hears each row taken.
// What the caption of a name grid adds, so that the keys are on screen.
inline const QString NameGridHint = QStringLiteral(" (F5 เลือกจากรายชื่อ)");

class NameGrid : public QObject {
public:
    NameGrid(QTableWidget *grid, int maxLength, int enterRows, std::function<db::Table *()> table,
             const QString &field, int pickTop,
             std::function<void(int row, const QString &)> stored);
    void Commit(int row);
    void Pick(int row);
    void SetNames(const QStringList &names); // row by row, the rest emptied
    QString Name(int row) const;
    QStringList Names() const; // the non-empty rows in order

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setRow(int row, const QString &name);
    bool editing() const; // a cell's editor has the focus

    QTableWidget *m_grid;
    int m_maxLength;
    int m_enterRows;
    std::function<db::Table *()> m_table;
    QString m_field;
    int m_pickTop;
    std::function<void(int, const QString &)> m_stored;
    bool m_busy = false;
    int m_pendingRow = -1; // typed into an editor, taken once the editor has closed
};

} // namespace cost
