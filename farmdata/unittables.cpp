/*
 * Finds, checks and opens a unit's table files in a farm folder, and paces the read views over a
 * unit's two herd tables. UnitTablePath and SetUnitTable both check the unit name through
 * core::Global::UnitFile first, and UnitHasHerdTables is built on UnitTablePath. An AnimalReadView
 * is driven by beforeAnimal and afterAnimal around each animal, with end when the walk is over.
 * Its counter and timer decide when the shared db::ReadSnapshot is dropped and a new one is taken.
 */
#include "farmdata/unittables.h"

#include "db/storage.h"
#include "db/table.h"
#include "db/transaction.h"

#include <QFileInfo>

namespace farmdata {

core::Global::PathResult UnitTablePath(const QString &farmFolder, const QString &unitName,
                                       const QString &suffix)
{
    core::Global::PathResult file = core::Global::UnitFile(farmFolder, unitName, suffix);
    // Only an accepted name gets a path, as the folder spells it; a refused one keeps UnitFile's
    // result and message.
    if (file.ok())
        file.path = db::storage::resolveTablePath(farmFolder, unitName + suffix);
    return file;
}

bool UnitHasHerdTables(const QString &farmFolder, const QString &unitName)
{
    for (const QString &suffix : {SowHeaderSuffix, SowEventSuffix}) {
        const core::Global::PathResult file = UnitTablePath(farmFolder, unitName, suffix);
        // The header file is tried first, so a unit with only an event file still counts.
        if (file.ok() && QFileInfo::exists(file.path))
            return true;
    }
    return false;
}

core::Global::PathResult SetUnitTable(db::Table &table, const QString &farmFolder,
                                      const QString &unitName, const QString &suffix)
{
    const core::Global::PathResult file = core::Global::UnitFile(farmFolder, unitName, suffix);
    // The folder is set even for a refused name, so the table always ends up bound to this farm.
    table.setDatabaseName(farmFolder);
    // A refused name must not leave the table on another unit's file.
    table.setTableName(file.ok() ? unitName + suffix : QString());
    return file;
}

AnimalReadView::AnimalReadView(db::Table &head, db::Table &events) : m_head(head), m_events(events)
{
}

AnimalReadView::~AnimalReadView() = default;

bool AnimalReadView::due() const
{
    // A view is due when none is held, or after 256 animals, or once it is 10 ms old by m_age.
    return !m_view || m_animals >= 256 || m_age.elapsed() >= 10;
}

bool AnimalReadView::beforeAnimal()
{
    // Within a live view the animal is only counted, and its rows stay valid.
    if (!due()) {
        ++m_animals;
        return false;
    }
    // The old view is released before the new one is taken, so two are never held at once.
    m_view.reset();
    m_view = std::make_unique<db::ReadSnapshot>(QList<db::Table *>{&m_head, &m_events});
    m_age.start();
    // The animal starting the view counts as its first: after 255 more calls that are not due, the
    // 256th animal makes due() true in afterAnimal.
    m_animals = 1;
    return true;
}

void AnimalReadView::afterAnimal()
{
    // The released view is not replaced here; the next beforeAnimal finds m_view empty and begins
    // one.
    if (due())
        m_view.reset();
}

void AnimalReadView::end()
{
    m_view.reset();
}

} // namespace farmdata
