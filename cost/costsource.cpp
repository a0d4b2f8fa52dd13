/*
 * Loads one farm's cost data for a run and answers the cost engines' requests for pig counts, herd
 * parameters and progress. Load reads units, equipment and products through the open send-file
 * set, then reads the movements between two dates through read-only statements, sorts them and
 * closes the set. The pig-count files open only on the first PigCount call and close with the
 * object. Failing to open either set raises, and Esc stays in force once seen.
 */
#include "cost/costsource.h"

#include "core/global.h"
#include "core/messages.h"
#include "cost/unitcostproc.h"
#include "db/query.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"

#include <algorithm>

namespace cost {

namespace {

namespace Unit = farmdata::UnitNameFields;
namespace Equip = farmdata::UnitEquipFields;
using namespace stock;
using namespace farmtables;

constexpr double LastPossibleDay = 2958465; // 31 December 9999

// The rows of one farm table dated from `from` to `to`, in date order: one read-only
// statement, the dates bound as values. `columns` are field names, the date first.
template <typename Read>
void selectRows(const QString &folder, const QString &file, const QStringList &columns,
                const QString &dateField, double from, double to, Read read)
{
    db::Query q(folder);
    q.setReadOnly(true);
    // Field and file names go into the statement text while the dates are bound values; rows come
    // back ordered by the date field.
    q.prepare(QStringLiteral("select %1 from {%2} where %3 >= :from and %3 <= :to order by %3")
                  .arg(columns.join(QStringLiteral(", ")), file, dateField));
    q.bindValue(QStringLiteral("from"), from);
    q.bindValue(QStringLiteral("to"), to);
    q.exec();
    while (q.next())
        read(q);
}

void readInputs(const QString &folder, const QString &file, const QString &unitField,
                bool withStockFlag, double from, double to, std::vector<InputRow> &rows)
{
    QStringList columns{fld::Date,   unitField,      fld::ProdCode,
                        fld::Amount, fld::PerAmount, fld::TotalValue};
    if (withStockFlag)
        columns << fld::GoInvt;
    selectRows(folder, file, columns, fld::Date, from, to, [&](db::Query &q) {
        // Column 6 is only selected with the stock flag, so without it GoInvt is true for each
        // row.
        rows.push_back({q.value(0).toDouble(), q.value(1).toInt(), q.value(2).toInt(),
                        q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
                        !withStockFlag || q.value(6).toBool()});
    });
}

int maxUpstreamLag(const StageLags &l)
{
    // The sum of the stage lags, in days, that EarliestDataDay subtracts from a period's start.
    return l.SowCycleDays + l.NurseryEndDays + l.NurseryDays + l.FinisherDays + l.GiltRearingDays +
           l.SowCycleDays;
}

} // namespace

ProgressCloser::~ProgressCloser()
{
    // Closes the progress panel when the guard goes out of scope, if one was given.
    if (progress)
        progress->ClosePanel();
}

CostSource::CostSource(core::GlobalContext &ctx, core::ProgressWindow *progress)
    : m_ctx(ctx), m_progress(progress), m_data(std::make_unique<TCostData>(ctx))
{
}

CostSource::~CostSource()
{
    // Pig files are closed only if openPigCounts opened them.
    if (m_pigsOpen)
        m_data->ClosePigInventory();
    m_data->CloseSendFiles();
}

void CostSource::Load(double from, double to)
{
    // Cleared first, so a second Load does not append to the rows of the first.
    m_farm = CostFarm{};
    if (!m_data->OpenSendFiles())
        m_data->RaiseLastFailure();
    TCostData &d = *m_data;
    db::Table &units = d.UnitTB();
    db::Table &equip = d.UnitEquipTB();
    for (units.first(); !units.eof(); units.next()) {
        CostUnit u;
        u.UnitNumber = units.fieldByName(Unit::UnitNumber).asInteger();
        u.UnitName = units.fieldByName(Unit::UnitName).asString();
        u.UnitType = units.fieldByName(Unit::UnitType).asInteger();
        u.OperExpAlloc = units.fieldByName(Unit::OperExpAlloc).asFloat();
        u.Status = units.fieldByName(Unit::Status).asInteger();
        u.DateDelete = units.fieldByName(Unit::DateDelete).asFloat();
        m_farm.units.push_back(u);
        // For each unit the equipment table is walked from its first row, and every row read is
        // recorded under that unit's number.
        for (equip.first(); !equip.eof(); equip.next())
            m_farm.equipment.push_back({u.UnitNumber,
                                        equip.fieldByName(Equip::InitialValue).asFloat(),
                                        equip.fieldByName(Equip::ValueSold).asFloat(),
                                        equip.fieldByName(Equip::InstallDate).asFloat(),
                                        equip.fieldByName(Equip::DateSold).asFloat(),
                                        equip.fieldByName(Equip::DeprePeriod).asInteger()});
    }
    db::Table &products = d.ProductTB();
    products.setReadBatch(true);
    for (products.first(); !products.eof(); products.next())
        m_farm.products.insert(products.fieldByName(fld::ProdCode).asInteger(),
                               {products.fieldByName(fld::ProdClass).asInteger(),
                                products.fieldByName(fld::StdPrice).asFloat()});

    // The movements, read at once in date order: the set above stays open meanwhile, so a
    // table held elsewhere has already stopped the run.
    const QString farm = m_ctx.zqFarmFilePath;
    readInputs(farm, File::Purchase, fld::EndInUnit, true, from, to, m_farm.purchases);
    readInputs(farm, File::Sold, fld::EndInUnit, false, from, to, m_farm.sales);
    readInputs(farm, File::TranSac, fld::TargetUnit, false, from, to, m_farm.withdrawals);
    readInputs(farm, File::Return, fld::TargetUnit, false, from, to, m_farm.returns);
    selectRows(farm, File::SendProd,
               {fld::Date, fld::SendUnit, fld::GetUnit, fld::ProdCode, fld::Amount, fld::PerAmount},
               fld::Date, from, to, [&](db::Query &q) {
                   m_farm.sends.push_back({q.value(0).toDouble(), q.value(1).toInt(),
                                           q.value(2).toInt(), q.value(3).toInt(),
                                           q.value(4).toDouble(), q.value(5).toDouble()});
               });
    selectRows(farm, File::MixHead, {fld::Date, fld::Amount}, fld::Date, from, to,
               [&](db::Query &q) {
                   m_farm.mixes.push_back({q.value(0).toDouble(), q.value(1).toDouble()});
               });
    // Payments by their end: every one still running on the first day, started by the last.
    selectRows(farm, File::Payable,
               {fld::End, fld::Date, fld::CauseUnit, fld::PayClass, fld::Amount}, fld::End, from,
               LastPossibleDay, [&](db::Query &q) {
                   const double date = q.value(1).toDouble();
                   // Payments are selected on their end from `from` onward and kept only if dated
                   // by `to`. With from 100 and to 130, one dated 90 ending 120 is kept, one
                   // ending 95 is never read, and one dated 140 is dropped.
                   if (date <= to)
                       m_farm.payments.push_back({date, q.value(0).toDouble(), q.value(2).toInt(),
                                                  q.value(3).toInt(), q.value(4).toDouble()});
               });
    // Payments arrived in End order; this puts them, with every other list, in Date order.
    m_farm.sortByDate();
    // Everything is read: the set is let go, so that the pig-count set can use its cursors.
    d.CloseSendFiles();
}

void CostSource::openPigCounts()
{
    // Opens once per object; later calls return at once.
    if (m_pigsOpen)
        return;
    // A count that cannot be made (the pig count screen holds its table elsewhere) stops the
    // run: a count of 0 pigs would be a wrong figure.
    if (!m_data->OpenPigInventory()) {
        // The set is closed before raising, and m_pigsOpen stays false, so the destructor does not
        // close it again.
        m_data->ClosePigInventory();
        m_data->RaiseLastFailure();
    }
    m_pigsOpen = true;
}

TCheckPigRec CostSource::PigCount(const CostUnit &unit, double date)
{
    openPigCounts();
    TCheckPigRec r;
    // The unit type is narrowed to qint16 for the inventory call.
    m_data->GetPigInventory(unit.UnitNumber, qint16(unit.UnitType), r, date);
    return r;
}

farmdata::HerdParams CostSource::UnitParams(const CostUnit *unit)
{
    farmdata::HerdParams params{};
    // Without a unit, the farm folder's own parameter file is read.
    QString base = m_ctx.zqFarmFilePath + QStringLiteral("KTParam");
    if (unit) {
        QString name = unit->UnitName;
        // "*" marks are removed from the unit name before its file path is built; a path that
        // cannot be made raises as a database error.
        name.remove(QLatin1Char('*'));
        const core::Global::PathResult path =
            core::Global::UnitFile(m_ctx.zqFarmFilePath, name, {});
        if (!path.ok())
            throw db::DbError(db::ErrorCode::General, path.error);
        base = path.path;
    }
    farmdata::RWParam::ReadHerdParams(base, params);
    return params;
}

// Esc holds for the rest of the run: a step's new panel, which clears the window's flag,
// must not undo it.
void CostSource::Start(const QString &message, int max)
{
    // m_max is kept even after Esc, so that Step can clamp later positions to it.
    m_max = max;
    if (m_progress && !Cancelled())
        m_progress->StartPanel(m_ctx.SiteName, m_ctx.FarmName, m_ctx.UnitName, {}, message, max);
}

void CostSource::Step(int position)
{
    if (m_progress && !Cancelled())
        m_progress->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName, m_ctx.UnitName, {},
                                std::min(position, m_max));
}

bool CostSource::Cancelled() const
{
    // Latches the window's flag; nothing here resets m_cancelled.
    if (m_progress && m_progress->Cancelled())
        m_cancelled = true;
    return m_cancelled;
}

double EarliestDataDay(const UnitCostParams &def, int n)
{
    // Period n's start date, less the upstream lags and one period length: a start of day 1000,
    // lags of 400 days and a 30-day period give 570.
    PeriodRecord p;
    UcostProc::SetStagePeriods(p, n, 1, def.PeriodLength, def.PeriodUnit, def.LastDay);
    return p.StartDate[1] - maxUpstreamLag(def.Lags) -
           UcostProc::PeriodDays(def.PeriodUnit, def.PeriodLength);
}

} // namespace cost
