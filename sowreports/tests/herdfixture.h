#pragma once

#include "core/global.h"
#include "farmdata/makesite.h"
#include "farmdata/sowrecords.h"
#include "sowreports/performance/sowperfparams.h"
#include "testsupport/testsupport.h"

#include <QString>

#include <vector>

// A small program folder for the sow report tests: sites with their farm and unit tables,
// farms with breeding units whose herd tables hold hand-built animals (written through the
// sow data module's entry side), and the stock tables the input usage reads, built from
// the few fields it needs.
namespace testfixture {
class SowBuilder;
}

namespace sowtest {

// The central site's name, as the site list and the forms show it.
using farmdata::CentralSiteName;
// The sow report window's refusal while no farm database is open.
inline const QString FilesClosedText = QStringLiteral("ท่านต้องเปิดไฟล์ฐานข้อมูลก่อนครับ !!!");
// The first sample farm; the tests that build a farm of their own name it so too.
inline const QString Farm1Name = QStringLiteral("FARM1");

struct StockRow {
    double date = 0;
    int prodCode = 0;
    double quantity = 0;
    double value = 0;
    int unit = 0;
};

class HerdFixture {
public:
    HerdFixture();
    // A copy of another fixture's folder (cheaper than building it again).
    explicit HerdFixture(const HerdFixture &original);
    HerdFixture &operator=(const HerdFixture &) = delete;

    // The program's state for a run: folders set, the central site chosen, no farm.
    core::GlobalContext &ctx() { return m_ctx; }
    QString programFolder() const { return m_ctx.programpath; }
    QString privateFolder() const { return m_ctx.zqPrivateDir; }
    QString siteFolder(const QString &site = QString()) const;
    QString farmFolder(const QString &farm, const QString &site = QString()) const;

    // A site of its own (a row of "Site.DB", its folder and empty farm and unit tables); the
    // central site exists.
    void addSite(const QString &site);
    // The report tables' templates in the program folder (the report menus copy them).
    void addReportTemplates();
    // Returns the farm's herd number.
    int addFarm(const QString &farm, const QString &site = QString());
    // Returns the unit's number. Breeding units have types 52 to 55; status 1 is in use.
    int addUnit(const QString &farm, const QString &unit, int type = 52, int status = 1,
                const QString &site = QString());
    // Writes the animals (sows with Rectype "S", boars "B") into the unit's herd tables.
    void addAnimals(const QString &farm, const QString &unit,
                    const std::vector<farmdata::PackedSow> &animals,
                    const QString &site = QString());

    // The farm's five stock tables, empty.
    void addStockTables(const QString &farm, const QString &site = QString());
    void addProduct(const QString &farm, int prodClass, int subClass, const QString &name,
                    const QString &site = QString()); // codes 1, 2, ... in order
    // table: "Purchase.DB" (unit in EndInUnit) or "TranSac.DB", "Return.DB", "Lost.DB".
    void addMovement(const QString &farm, const QString &table, const StockRow &row,
                     const QString &site = QString());

    // Chooses a scope as the sow report window would.
    void chooseSite(const QString &site = QString());
    void chooseFarm(const QString &farm);
    void chooseUnit(const QString &unit);

private:
    int herdOf(const QString &farm, const QString &site) const;

    testsupport::TempFolder m_dir;
    core::GlobalContext m_ctx;
};

// Periods of one column per window, its first and last day as given (dates), in any order
// and overlapping as a test wants them.
reporting::ReportPeriods givenWindows(const std::vector<std::pair<double, double>> &dates);
// Report 1's parameters with one column per window (first and last day, in days from
// testfixture::Day0); the earliest start is the first window's.
sowreports::SowPerfParams overallParams(const std::vector<std::pair<double, double>> &windows);

// The sample herd, worked out by hand in the herd performance tests (days from
// testfixture::Day0; each has its status rule applied).
// The animal of a builder with its status, last event and parities derived.
farmdata::PackedSow finished(testfixture::SowBuilder builder);
// A gilt entered on 100, served on 150 and 152, farrowing 11 on 266, weaned on 287, served
// on 292.
farmdata::PackedSow giltA();
// A sow served on 40, 42 and 60, farrowing 6 on 184, fostering, part-weaning, weaned on
// 205, served on 210, farrowing 9 on 324 and culled (kind 2) on 340.
farmdata::PackedSow sowB();
// A boar entered on 50.
farmdata::PackedSow boarC();
// Served on -20, farrowing 124 days later on 104.
farmdata::PackedSow sowE();

// An animal under another ear number (and breed, when one is given).
farmdata::PackedSow renamed(farmdata::PackedSow animal, const QString &id,
                            const QString &breed = QString());

// The sample farms: the central site with FARM1 (U1: A of breed LW and B of LR; U2: E of
// LW and the boar C) and FARM2 (U3: A3, a copy of A of breed DU), and the site SITE2 with
// FARM9 (U9: E9, a copy of E). Units are numbered in that order.
void addSampleFarms(HerdFixture &h);

} // namespace sowtest
