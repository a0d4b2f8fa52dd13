#pragma once

#include "db/schema.h"
#include "maintenance/jxfileutils.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// What the maintenance tests share: a view that records what data maintenance showed, and
// small tables written in one go.
namespace maintenancetest {

class RecordingView : public maintenance::MaintenanceView {
public:
    struct List {
        QString caption;
        QString message;
        QStringList lines;
    };
    void ShowListDialog(const QString &caption, const QString &message,
                        const QStringList &lines) override
    {
        lists.push_back({caption, message, lines});
    }
    void ShowWorking2(const QString &caption, const QString &message,
                      const QString &status) override
    {
        working << caption + QLatin1Char('|') + message + QLatin1Char('|') + status;
        shown = true;
    }
    void UpdateWorking2(const QString &, const QString &, const QString &status) override
    {
        statuses << status;
    }
    void HideWorking2() override { shown = false; }

    std::vector<List> lists;
    QStringList working;
    QStringList statuses;
    bool shown = false;
};

// A table file from its fields, indexes (the primary key, option Primary, first) and rows.
void makeTable(const QString &path, const QList<db::FieldDef> &fields,
               const QList<db::IndexDef> &indexes, const QList<QVariantList> &rows);
// The group header of the old layout: [nGroups, Qty] keyed by nGroups, without "RefNo".
void makeOldGroupHeader(const QString &path, int rows);
// A group event table with the fields its index definitions name.
void makeGroupEvents(const QString &path, int rows);
// The index definitions of a table file as "name:fields:bits" lines.
QStringList indexLines(const QString &path);

// A child routine "holdTable <path>": opens the table for itself alone, says "held", and
// keeps it until the parent writes a line.
inline const QString HoldTable = QStringLiteral("holdTable");

} // namespace maintenancetest
