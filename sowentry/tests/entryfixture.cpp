/*
 * Builds a test farm on disk and the objects the entry tests drive against it. Farm writes the
 * program folder's code book, event titles and unit list once per folder, and global() and apply()
 * hand out the matching context. Workstation, entryModule and storedAnimal each open a sow data
 * module of their own on a unit of that farm. Picker replays queued answers to the code picker and
 * records what it was asked.
 */
#include "entryfixture.h"

#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "testsupport/sowbuilder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace entryfixture {

namespace {

struct UnitRow {
    int herd;
    const char *name;
    int type;
};

} // namespace

Farm::Farm(const QString &folder)
{
    // An empty folder picks the fixture's own temporary folder; a given one lets a second process
    // share the farm.
    m_root = folder.isEmpty() ? m_dir.path() : folder;
    QDir().mkpath(m_root + QStringLiteral("/program/FARM1"));
    m_program = m_root + QStringLiteral("/program/");
    m_farm = m_program + QStringLiteral("FARM1/");
    m_private = m_root + QStringLiteral("/private/");
    // The unit list is the last table written, so its presence is taken to mean the whole set is
    // already there.
    if (QFileInfo::exists(m_program + QStringLiteral("UnitName.DB")))
        return; // a second process on the same folder

    QList<farmdata::CodeBookRow> codes;
    QList<farmdata::EventTitleRow> titles;
    QString error;
    farmdata::referenceCodeBookRows(codes, error);
    farmdata::referenceEventTitleRows(titles, error);
    farmdata::writeCodeBookTable(m_program + QStringLiteral("CodeBook.DB"), codes);
    farmdata::writeEventTitleTable(m_program + QStringLiteral("KtTitle.DB"), titles);

    db::Table::createTable(m_program + QStringLiteral("UnitName.DB"), farmdata::unitNameTableDef());
    db::Table units;
    units.setDatabaseName(m_program);
    units.setTableName(QStringLiteral("UnitName.DB"));
    units.open();
    // OTHER has SOW1's type but belongs to herd 2; every unit is posted with Status 1.
    for (const UnitRow &unit :
         {UnitRow{Herd, "SOW1", 52}, UnitRow{Herd, "BOAR1", 53}, UnitRow{Herd, "PS1", 54},
          UnitRow{Herd, "NUR1", 56}, UnitRow{2, "OTHER", 52}}) {
        units.append();
        units.fieldByName(farmdata::UnitNameFields::HerdNumber).setAsInteger(unit.herd);
        units.fieldByName(farmdata::UnitNameFields::UnitName)
            .setAsString(QString::fromLatin1(unit.name));
        units.fieldByName(farmdata::UnitNameFields::UnitType).setAsInteger(unit.type);
        units.fieldByName(farmdata::UnitNameFields::Status).setAsInteger(1);
        units.post();
    }
}

core::GlobalContext Farm::global() const
{
    core::GlobalContext g;
    g.programpath = m_program;
    g.zqMainFilePath = m_program;
    g.zqFarmFilePath = m_farm;
    g.zqPrivateDir = m_private;
    g.FarmName = QStringLiteral("FARM1");
    g.UnitName = QStringLiteral("SOW1");
    g.HerdRef = Herd;
    g.today = Today;
    g.fparams = core::GlobalContext::HerdParamsPresent;
    g.TimeOutRound = 2;
    g.zqTimeOut = 1000;
    g.zqusername = QStringLiteral("USER1");
    return g;
}

// Resets the program-wide herd parameters and points ctx.params at that one shared object, so each
// context applied, and every module built on programHerdParams(), sees the same values and the
// reset.
void Farm::apply(hervold::LibraryContext &ctx) const
{
    ctx.global = global();
    farmdata::programHerdParams() = farmdata::HerdParams::defaults();
    ctx.params = &farmdata::programHerdParams();
}

// A copy of the farm's context, with a SowContext and HerdParams of its own, keeps this module
// apart from the library context; a failed OpenSowFile is only a non-fatal test failure.
Workstation::Workstation(const Farm &farm, const QString &unit, quint8 kind)
    : m_global(farm.global()), m_animal(std::make_unique<farmdata::PackedSow>())
{
    m_sow.SowUnitName = unit;
    m_sow.RecordKind = kind;
    m_data = std::make_unique<farmdata::TSowData>(m_global, m_sow, m_params);
    EXPECT_EQ(m_data->OpenSowFile(), 0);
}

// The animal is cleared first, so nothing from an earlier load remains; the lock counts as taken
// only when LoadSow returns 0 and the record carries EditFlag 1.
bool Workstation::take(const QString &id)
{
    *m_animal = farmdata::PackedSow{};
    return m_data->LoadSow(id, true, *m_animal) == 0 && m_animal->EditFlag == 1;
}

// Built on the context's own sow fields and on programHerdParams(), so it follows what apply()
// set; the unit type is 52 whichever unit is named.
std::unique_ptr<farmdata::TSowData> entryModule(hervold::LibraryContext &ctx, const QString &unit)
{
    ctx.sow.SowUnitName = unit;
    ctx.sow.SowUnitType = 52;
    auto data =
        std::make_unique<farmdata::TSowData>(ctx.global, ctx.sow, farmdata::programHerdParams());
    EXPECT_EQ(data->OpenSowFile(), 0);
    return data;
}

void storeAnimal(const Farm &farm, const QString &unit, quint8 kind, const QString &id,
                 farmdata::PackedSow sow)
{
    // ASSERT_EQ returns from this function on failure, so nothing is stored when the kind and the
    // type letter disagree.
    ASSERT_EQ(kind == 1, sow.Rectype.text() == QLatin1String("B")) << "boars are kind 1";
    sow.SowID.setText(id);
    // Events are numbered from 1; every RecNo is cleared, so no row number from the builder is
    // stored.
    for (int k = 1; k <= sow.eventCount(); ++k)
        sow.event(k).RecNo = 0;
    testfixture::storeAnimals(farm.global(), unit, {sow});
}

farmdata::PackedSow storedAnimal(const Farm &farm, const QString &unit, quint8 kind,
                                 const QString &id)
{
    Workstation other(farm, unit, kind);
    farmdata::PackedSow animal{};
    other.data().LoadSow(id, false, animal);
    return animal;
}

std::vector<std::pair<int, int>> storedEvents(const Farm &farm, const QString &unit, quint8 kind,
                                              const QString &id)
{
    const farmdata::PackedSow animal = storedAnimal(farm, unit, kind, id);
    std::vector<std::pair<int, int>> events;
    for (int k = 1; k <= animal.eventCount(); ++k)
        events.emplace_back(int(animal.event(k).EventNum), animal.event(k).Parity);
    return events;
}

int trackRows(const Farm &farm)
{
    db::Table track;
    track.setDatabaseName(farm.privateDir());
    track.setTableName(QStringLiteral("Track.DB"));
    track.setReadOnly(true);
    track.open();
    return track.recordCount();
}

farmdata::CodePicker Picker::picker()
{
    // The lambda keeps `this`, so the Picker must outlive every copy of it. Each request is
    // recorded, answered or not; answers go first in, first out, and an empty queue gives a
    // default CodePickResult.
    return [this](const farmdata::CodePickRequest &request) {
        m_requests.push_back(request);
        if (m_answers.empty())
            return farmdata::CodePickResult{};
        const farmdata::CodePickResult answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    };
}

} // namespace entryfixture
