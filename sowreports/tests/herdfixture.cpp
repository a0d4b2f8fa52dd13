/*
 * Builds herds on disk for the report tests. A fixture owns a temporary program folder holding the
 * code book and event title tables, a default site in that folder, and the farms, units and
 * animals added through its methods. Sites hold their farms and units as rows in FarmName and
 * UnitName tables, and each farm has its own folder for animals and stock tables. The choose
 * methods set the context the reports read, from site down to unit, each clearing the levels
 * below. The free functions build report periods, performance parameters and sample animals over
 * fixture days.
 */
#include "herdfixture.h"

#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/makesite.h"
#include "reporting/repdata.h"
#include "farmdata/sowdata.h"
#include "sowreports/performance/rp2data.h"
#include "testsupport/sowbuilder.h"
#include "farmdata/tests/tablerows.h"
#include "farmtables/farmtables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sowtest {

namespace File = farmtables::File;
namespace fld = farmtables::fld;

// All paths point into the temporary folder. The code tables are written even if loading the
// reference rows failed. addSite(QString()) then makes the default site in the program folder
// itself.
HerdFixture::HerdFixture()
{
    m_ctx.programpath = m_dir.path() + QLatin1Char('/');
    m_ctx.zqPrivateDir = m_dir.subfolder(QStringLiteral("private")) + QLatin1Char('/');
    m_ctx.zqMainFilePath = m_ctx.programpath;
    m_ctx.today = 45000;
    m_ctx.ReportLevel = 1;
    m_ctx.TimeOutRound = 3;
    m_ctx.zqTimeOut = 1'000'000;
    QList<farmdata::CodeBookRow> codes;
    QList<farmdata::EventTitleRow> titles;
    QString error;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void and
    // cannot be used in a constructor.
    EXPECT_TRUE(farmdata::referenceCodeBookRows(codes, error) &&
                farmdata::referenceEventTitleRows(titles, error));
    farmdata::writeCodeBookTable(m_ctx.programpath + QStringLiteral("CodeBook.DB"), codes);
    farmdata::writeEventTitleTable(m_ctx.programpath + QStringLiteral("KtTitle.DB"), titles);
    addSite(QString());
}

namespace {

// Copies files and folders recursively but leaves out tables.lck. A failed copy ends only the
// current level of the recursion, because ASSERT_TRUE returns from the enclosing function.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &info :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(info.fileName());
        if (info.isDir()) {
            copyFolder(info.absoluteFilePath(), target);
        } else if (info.fileName() != QLatin1String("tables.lck")) {
            ASSERT_TRUE(QFile::copy(info.absoluteFilePath(), target)) << qPrintable(target);
        }
    }
}

// Rebases path onto to when it starts with from, otherwise returns it unchanged. Example: from
// "/a/" and to "/b/" turn "/a/private/" into "/b/private/".
QString moved(const QString &path, const QString &from, const QString &to)
{
    return path.startsWith(from) ? to + path.mid(from.size()) : path;
}

} // namespace

// Builds an independent herd in its own temporary folder: it copies the original's files, then
// rebases the three context paths. Every other context field is copied as it is.
HerdFixture::HerdFixture(const HerdFixture &original) : m_ctx(original.m_ctx)
{
    const QString from = original.m_ctx.programpath;
    m_ctx.programpath = m_dir.path() + QLatin1Char('/');
    copyFolder(from, m_ctx.programpath);
    m_ctx.zqPrivateDir = moved(m_ctx.zqPrivateDir, from, m_ctx.programpath);
    m_ctx.zqMainFilePath = moved(m_ctx.zqMainFilePath, from, m_ctx.programpath);
    m_ctx.zqFarmFilePath = moved(m_ctx.zqFarmFilePath, from, m_ctx.programpath);
}

// An empty site is the program folder itself; a named site is a subfolder ending in a slash.
QString HerdFixture::siteFolder(const QString &site) const
{
    return site.isEmpty() ? m_ctx.programpath : m_ctx.programpath + site + QLatin1Char('/');
}

QString HerdFixture::farmFolder(const QString &farm, const QString &site) const
{
    return siteFolder(site) + farm + QLatin1Char('/');
}

// Appends a named site to the site list; the empty default site is not appended. Then it creates
// the site's folder and its empty FarmName and UnitName tables.
void HerdFixture::addSite(const QString &site)
{
    farmdata::SiteList sites(m_ctx);
    ASSERT_TRUE(sites.Open());
    if (!site.isEmpty()) {
        ASSERT_TRUE(sites.Append(site));
    }
    sites.Close();
    QDir().mkpath(siteFolder(site));
    db::Table::createTable(siteFolder(site) + QStringLiteral("FarmName.DB"),
                           farmdata::farmNameTableDef());
    db::Table::createTable(siteFolder(site) + QStringLiteral("UnitName.DB"),
                           farmdata::unitNameTableDef());
}

void HerdFixture::addReportTemplates()
{
    QString error;
    ASSERT_TRUE(reporting::writeReportTemplates(m_ctx.programpath, error)) << qPrintable(error);
}

// HerdNumber is not set here; its value after post is returned.
int HerdFixture::addFarm(const QString &farm, const QString &site)
{
    QDir().mkpath(farmFolder(farm, site));
    db::Table t;
    t.setDatabaseName(siteFolder(site));
    t.setTableName(QStringLiteral("FarmName.DB"));
    t.open();
    t.append();
    t.fieldByName(farmdata::FarmNameFields::FarmName).setAsString(farm);
    t.post();
    return t.fieldByName(farmdata::FarmNameFields::HerdNumber).asInteger();
}

int HerdFixture::herdOf(const QString &farm, const QString &site) const
{
    db::Table t;
    t.setDatabaseName(siteFolder(site));
    t.setTableName(QStringLiteral("FarmName.DB"));
    t.open();
    return t
        .lookup(farmdata::FarmNameFields::FarmName, {farm}, farmdata::FarmNameFields::HerdNumber)
        .toInt();
}

// Links the unit to its farm through the farm's herd number, so the farm must already exist in the
// same site. The UnitNumber after post is returned.
int HerdFixture::addUnit(const QString &farm, const QString &unit, int type, int status,
                         const QString &site)
{
    db::Table t;
    t.setDatabaseName(siteFolder(site));
    t.setTableName(QStringLiteral("UnitName.DB"));
    t.open();
    t.append();
    t.fieldByName(farmdata::UnitNameFields::HerdNumber).setAsInteger(herdOf(farm, site));
    t.fieldByName(farmdata::UnitNameFields::UnitName).setAsString(unit);
    t.fieldByName(farmdata::UnitNameFields::UnitType).setAsInteger(type);
    t.fieldByName(farmdata::UnitNameFields::Status).setAsInteger(status);
    t.post();
    return t.fieldByName(farmdata::UnitNameFields::UnitNumber).asInteger();
}

// Stores the animals through a copy of the context pointed at this site and farm, so the fixture's
// own choice stays as it was.
void HerdFixture::addAnimals(const QString &farm, const QString &unit,
                             const std::vector<farmdata::PackedSow> &animals, const QString &site)
{
    core::GlobalContext global = m_ctx;
    global.zqMainFilePath = siteFolder(site);
    global.zqFarmFilePath = farmFolder(farm, site);
    testfixture::storeAnimals(global, unit, animals);
}

// Creates the empty product and purchase tables and the three movement tables in the farm's
// folder.
void HerdFixture::addStockTables(const QString &farm, const QString &site)
{
    const QString folder = farmFolder(farm, site);
    db::Table::createTable(folder + File::Product, farmtables::productTableDef());
    db::Table::createTable(folder + File::Purchase, farmtables::purchaseTableDef(File::Purchase));
    for (const QString &name : {File::TranSac, File::Return, File::Lost})
        db::Table::createTable(folder + name, farmtables::transacTableDef(name));
}

void HerdFixture::addProduct(const QString &farm, int prodClass, int subClass, const QString &name,
                             const QString &site)
{
    testfixture::appendRow(
        farmFolder(farm, site), File::Product,
        {{fld::ProdClass, prodClass}, {fld::SubClass, subClass}, {fld::ProdName, name}});
}

// Purchases keep their unit in EndInUnit; every other movement table keeps it in TargetUnit.
void HerdFixture::addMovement(const QString &farm, const QString &table, const StockRow &row,
                              const QString &site)
{
    const QString unitField = table == File::Purchase ? fld::EndInUnit : fld::TargetUnit;
    testfixture::appendRow(farmFolder(farm, site), table,
                           {{fld::Date, row.date},
                            {fld::ProdCode, row.prodCode},
                            {fld::PerAmount, row.quantity},
                            {fld::TotalValue, row.value},
                            {unitField, row.unit}});
}

// Clears the farm and unit choice and drops to report level 1.
void HerdFixture::chooseSite(const QString &site)
{
    m_ctx.SiteName = site;
    m_ctx.zqMainFilePath = siteFolder(site);
    m_ctx.FarmName.clear();
    m_ctx.HerdRef = 0;
    m_ctx.zqFarmFilePath.clear();
    m_ctx.UnitName.clear();
    m_ctx.UnitRef = 0;
    m_ctx.ReportLevel = 1;
}

// Uses the site already chosen, clears the unit and sets report level 2.
void HerdFixture::chooseFarm(const QString &farm)
{
    m_ctx.FarmName = farm;
    m_ctx.HerdRef = herdOf(farm, m_ctx.SiteName);
    m_ctx.zqFarmFilePath = farmFolder(farm, m_ctx.SiteName);
    m_ctx.UnitName.clear();
    m_ctx.UnitRef = 0;
    m_ctx.ReportLevel = 2;
}

// The unit is looked up by name alone in the current site's UnitName table.
void HerdFixture::chooseUnit(const QString &unit)
{
    db::Table t;
    t.setDatabaseName(m_ctx.zqMainFilePath);
    t.setTableName(QStringLiteral("UnitName.DB"));
    t.open();
    m_ctx.UnitName = unit;
    m_ctx.UnitRef =
        t.lookup(farmdata::UnitNameFields::UnitName, {unit}, farmdata::UnitNameFields::UnitNumber)
            .toInt();
    m_ctx.ReportLevel = 3;
}

// Slot 0 of start and end stays 0, so column c is at index c. Example: two windows give n = 2,
// vectors of size 3, and values at indexes 1 and 2.
reporting::ReportPeriods givenWindows(const std::vector<std::pair<double, double>> &dates)
{
    reporting::ReportPeriods periods;
    periods.n = int(dates.size());
    periods.start.assign(dates.size() + 1, 0.0);
    periods.end.assign(dates.size() + 1, 0.0);
    for (size_t c = 0; c < dates.size(); ++c) {
        periods.start[c + 1] = dates[c].first;
        periods.end[c + 1] = dates[c].second;
    }
    return periods;
}

// Windows are given in fixture days and converted with testfixture::day. The column count and
// earliest start are taken from the built periods.
sowreports::SowPerfParams overallParams(const std::vector<std::pair<double, double>> &windows)
{
    std::vector<std::pair<double, double>> dates;
    for (const auto &[first, last] : windows)
        dates.emplace_back(testfixture::day(first), testfixture::day(last));
    sowreports::SowPerfParams params;
    params.Periods = givenWindows(dates);
    params.NCols = params.Periods.ColumnCount();
    params.EarliestStart = params.Periods.FirstDay();
    return params;
}

// Applies the status rule after building, so the stored status follows the animal's events.
farmdata::PackedSow finished(testfixture::SowBuilder builder)
{
    farmdata::PackedSow sow = builder.build();
    farmdata::applyStatusRule(sow);
    return sow;
}

// A gilt entered in the window, served on 150 and 152 (one heat, two matings), farrowing
// on 266 (11 alive, 1 dead, litter 15 kg), weaned on 287 (10 piglets, 60 kg) and served
// again on 292. Exit 492 (last event + 200).
farmdata::PackedSow giltA()
{
    return finished(testfixture::SowBuilder(QStringLiteral("A"))
                        .entry(100)
                        .service(150)
                        .service(152)
                        .check(180, 0)
                        .farrow(266, 11, 1, 0, 15.0)
                        .wean(287, 10, 60.0)
                        .service(292));
}

// A sow served on 40 (two matings) and 60 (a repeat), farrowing 124 days after it on 184
// (6 alive, 1 mummified), fostering one out, losing one, part-weaning 2 piglets (12 kg) on
// 200, weaning 2 (10 kg) on 205, served on 210, farrowing 9 on 324 and culled (kind 2) on
// 340 before weaning them.
farmdata::PackedSow sowB()
{
    return finished(testfixture::SowBuilder(QStringLiteral("B"))
                        .entry(20)
                        .service(40)
                        .service(42)
                        .service(60)
                        .farrow(184, 6, 0, 1)
                        .foster(186, -1)
                        .deaths(190, 1)
                        .partWean(200, 2, 12.0)
                        .wean(205, 2, 10.0)
                        .service(210)
                        .farrow(324, 9)
                        .cull(340, 2, 5));
}

// A boar still in the herd.
farmdata::PackedSow boarC()
{
    return finished(
        testfixture::SowBuilder(QStringLiteral("C"), QStringLiteral("B")).boarEntry(50));
}

// Served on -20, before the 114-day-shifted window, farrowing 124 days later on 104.
farmdata::PackedSow sowE()
{
    return finished(
        testfixture::SowBuilder(QStringLiteral("E")).entry(-200).service(-20).farrow(104, 10));
}

// An empty breed keeps the animal's own breed.
farmdata::PackedSow renamed(farmdata::PackedSow animal, const QString &id, const QString &breed)
{
    animal.SowID.setText(id);
    if (!breed.isEmpty())
        animal.Breed.setText(breed);
    return animal;
}

// The default site gets FARM1, with units U1 and U2, and FARM2, with U3. SITE2 gets FARM9 with U9,
// which is also given status 1. Each site must exist before its farms, and each farm before its
// units. The same gilt is stored twice, as A in U1 and as A3 in U3.
void addSampleFarms(HerdFixture &h)
{
    h.addFarm(Farm1Name);
    h.addUnit(Farm1Name, QStringLiteral("U1"), 52);
    h.addUnit(Farm1Name, QStringLiteral("U2"), 53);
    h.addAnimals(Farm1Name, QStringLiteral("U1"),
                 {renamed(giltA(), QStringLiteral("A"), QStringLiteral("LW")),
                  renamed(sowB(), QStringLiteral("B"), QStringLiteral("LR"))});
    h.addAnimals(Farm1Name, QStringLiteral("U2"),
                 {renamed(sowE(), QStringLiteral("E"), QStringLiteral("LW")), boarC()});
    h.addFarm(QStringLiteral("FARM2"));
    h.addUnit(QStringLiteral("FARM2"), QStringLiteral("U3"), 54);
    h.addAnimals(QStringLiteral("FARM2"), QStringLiteral("U3"),
                 {renamed(giltA(), QStringLiteral("A3"), QStringLiteral("DU"))});
    const QString site2 = QStringLiteral("SITE2");
    h.addSite(site2);
    h.addFarm(QStringLiteral("FARM9"), site2);
    h.addUnit(QStringLiteral("FARM9"), QStringLiteral("U9"), 55, 1, site2);
    h.addAnimals(QStringLiteral("FARM9"), QStringLiteral("U9"),
                 {renamed(sowE(), QStringLiteral("E9"), QStringLiteral("LW"))}, site2);
}

} // namespace sowtest
