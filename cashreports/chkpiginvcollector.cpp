/*
 * Counts each unit's pigs by category at the end of every report period, plus a running farm
 * total. The collector builds the periods, reads the category captions and unit type names from
 * the program's code book, and opens the pig inventory through the report data module, raising on
 * failure. A guard closes the inventory on every exit path. Each unit is queried once per period
 * end, adding into its own counts and into the total. Units come either from the farm's unit
 * table, filtered by type, or from the caller's list.
 */
#include "cashreports/chkpiginvcollector.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "db/query.h"
#include "farmdata/farmdata.h"
#include "cashreports/reportdata.h"

namespace cashreports {

namespace Unit = farmdata::UnitNameFields;
namespace Code = core::CodeBookFields;

namespace {

// All-units mode counts only unit types in this inclusive range.
constexpr int FirstCountedType = 52;
constexpr int LastCountedType = 59;

// Group 6 codes 701 to 706 become the category captions at index code - 701, cut to 15 characters.
// Group 2 names are keyed by code into unitTypeNames.
void readCodeBook(const QString &programFolder, ChkPigInvResult &r)
{
    db::Query q(programFolder);
    q.setReadOnly(true);
    const auto rows =
        q.selectAll(QStringLiteral("select %1, %2, %3 from {%4} where %1 = 2 or "
                                   "(%1 = 6 and %2 >= 701 and %2 <= 706)")
                        .arg(Code::GroupNumber, Code::Code, Code::Name, core::CodeBookFileName));
    for (const QVariantList &row : rows) {
        const int group = row.value(0).toInt();
        const int code = row.value(1).toInt();
        const QString name = row.value(2).toString();
        if (group == 6)
            r.captions[size_t(code - 701)] = name.left(15);
        else
            r.unitTypeNames.insert(code, name);
    }
}

void addCounts(const farmtables::TCheckPigRec &rec, int j, PigCounts &cells)
{
    // The order must match the category order of PigCounts: sows, boars, suckling, nursery,
    // finisher, gilts.
    const qint32 figures[PigCategoryCount] = {rec.Sow,     rec.Boar,     rec.Suckling,
                                              rec.Nursery, rec.Finisher, rec.Gilt};
    for (int c = 0; c < PigCategoryCount; ++c)
        cells[size_t(c)][size_t(j)] += figures[c];
}

} // namespace

ChkPigInvResult CollectChkPigInv(core::GlobalContext &ctx, const ChkPigInvParams &params,
                                 const reporting::KeepGoing &keepGoing)
{
    ChkPigInvResult r;
    // The period count is bounded by MaxReportPeriods (12), which is also the period dimension of
    // PigCounts.
    r.periods = reporting::BuildReportPeriods({.n = params.periods,
                                               .maxPeriods = MaxReportPeriods,
                                               .length = params.periodLength,
                                               .unit = params.periodUnit,
                                               .lastDay = params.lastDay});
    const int n = r.periods.n;
    readCodeBook(ctx.programpath, r);

    cashreports::TReportData data(ctx);
    if (!data.OpenPigInventory())
        data.RaiseLastFailure();
    // The destructor closes the inventory on every exit, including the cancelled returns and any
    // exception.
    struct Closer {
        cashreports::TReportData &data;
        ~Closer() { data.ClosePigInventory(); }
    } closer{data};
    db::Table &units = data.UnitTB();

    // A null cells pointer adds only to the total. A stop request is checked after each period and
    // returns false at once.
    auto countUnit = [&](int number, int type, PigCounts *cells) {
        for (int j = 1; j <= n; ++j) {
            farmtables::TCheckPigRec rec;
            data.GetPigInventory(number, qint16(type), rec, r.periods.end[size_t(j)]);
            if (cells)
                addCounts(rec, j - 1, *cells);
            addCounts(rec, j - 1, r.total);
            if (!reporting::GoOn(keepGoing))
                return false;
        }
        return true;
    };

    if (params.allUnits) {
        for (units.first(); !units.eof(); units.next()) {
            const int type = units.fieldByName(Unit::UnitType).asInteger();
            if (type < FirstCountedType || type > LastCountedType)
                continue;
            PigCounts *cells = nullptr;
            // The first 200 qualifying units get their own row. Any further units are counted into
            // the total only, and unlistedUnits is set.
            if (r.units.size() < MaxListedUnits) {
                r.units << ReportUnit{units.fieldByName(Unit::UnitName).asString(),
                                      units.fieldByName(Unit::UnitNumber).asInteger(), type};
                r.counts.emplace_back();
                cells = &r.counts.back();
            } else {
                r.unlistedUnits = true;
            }
            if (!countUnit(units.fieldByName(Unit::UnitNumber).asInteger(), type, cells)) {
                r.cancelled = true;
                return r;
            }
        }
    } else {
        // The chosen units are cut to 200, with one zeroed count block per kept unit.
        r.units = params.units.mid(0, MaxListedUnits);
        r.counts.assign(size_t(r.units.size()), PigCounts{});
        for (int u = 0; u < r.units.size(); ++u) {
            bool listed = false;
            // A linear scan of the unit table. A chosen unit not found there stays listed with
            // zero counts.
            for (units.first(); !units.eof() && !listed; units.next())
                listed = units.fieldByName(Unit::UnitNumber).asInteger() == r.units[u].number;
            if (!listed)
                continue;
            // Uses the type stored in the caller's list, not the type from the unit table.
            if (!countUnit(r.units[u].number, r.units[u].type, &r.counts[size_t(u)])) {
                r.cancelled = true;
                return r;
            }
        }
    }
    return r;
}

} // namespace cashreports
