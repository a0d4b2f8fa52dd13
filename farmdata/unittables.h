#pragma once

#include "core/global.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

namespace db {
class Table;
class ReadSnapshot;
} // namespace db

// Where a unit's tables are: farm folder + unit name + suffix. Every reader and writer of a
// unit's tables finds them here, so that the unit name is checked the one way.
namespace farmdata {

// The names of a unit's herd tables: unit name + suffix.
inline const QString SowHeaderSuffix = QStringLiteral("SH.DB");
inline const QString SowEventSuffix = QStringLiteral("SE.DB");

// The file of one of a unit's tables in the farm folder, spelt as the folder spells it
// (a table made on another workstation may differ in case). The unit name is checked as
// core::Global::UnitFile checks it: a refused name gives its message and no path.
core::Global::PathResult UnitTablePath(const QString &farmFolder, const QString &unitName,
                                       const QString &suffix);
// Whether a unit's herd tables were ever made (either file): a unit without them has no
// animals. A refused unit name has none either.
bool UnitHasHerdTables(const QString &farmFolder, const QString &unitName);

// Binds `table` to one of a unit's tables (its folder and file name); the unit name is
// checked as core::Global::UnitFile checks it. A refused name leaves the table without a
// file (opening it fails) and gives its message.
core::Global::PathResult SetUnitTable(db::Table &table, const QString &farmFolder,
                                      const QString &unitName, const QString &suffix);

// How every reader of a unit's animals reads them: each animal's header and events in one
// view of both files (db::ReadSnapshot), so that no animal is read half before and half
// after another workstation's save. The view is renewed between animals every 256 animals
// or 10 ms, so that writers elsewhere wait only briefly. Belongs to the reader's thread.
class AnimalReadView {
public:
    AnimalReadView(db::Table &head, db::Table &events);
    ~AnimalReadView();
    AnimalReadView(const AnimalReadView &) = delete;
    AnimalReadView &operator=(const AnimalReadView &) = delete;

    // Called before an animal's header is read. True when a new view began: rows the
    // cursors hold from before it must be read again (refresh()) before they are used.
    // Raises db::DbError when the files cannot be read.
    bool beforeAnimal();
    // Called once an animal is read: a view due for renewal goes now, not only at the next
    // animal, so that a reader that stops (or pauses) between animals holds no writer back.
    void afterAnimal();
    // Lets the view go (the walk ended or leaves the unit); the next animal begins one.
    void end();

private:
    bool due() const;
    db::Table &m_head;
    db::Table &m_events;
    std::unique_ptr<db::ReadSnapshot> m_view;
    QElapsedTimer m_age;
    int m_animals = 0;
};

} // namespace farmdata
