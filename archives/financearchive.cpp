#include "archives/financearchive.h"

#include "core/global.h"
#include "core/messages.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/indexupgrade.h"
#include "db/query.h"
#include "db/restructure.h"
#include "db/schema.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/tableswap.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"
#include "maintenance/ttablerestruct.h"
#include "stock/costdata.h"
#include "stock/invdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

namespace archives {

using namespace stock;
using namespace farmtables;

namespace {

TArcDMFin::StepHook &stepHook()
{
    static TArcDMFin::StepHook hook;
    return hook;
}

void reach(TArcDMFin::Step step)
{
    if (stepHook())
        stepHook()(step);
}

Outcome failed(const QString &message)
{
    Outcome outcome;
    outcome.message = message;
    return outcome;
}

// The progress window of a run: one panel per step, Esc noted until the tables are swapped.
class Meter {
public:
    explicit Meter(const core::GlobalContext &ctx)
        : m_window(core::messages().createProgressWindow()), m_site(ctx.SiteName),
          m_farm(ctx.FarmName)
    {
    }
    ~Meter() { m_window->ClosePanel(); }
    void start(const QString &title, int max)
    {
        cancelled(); // a new panel clears the window's flag, not the run's
        m_window->StartPanel(m_site, m_farm, QString(), QString(), title, max);
    }
    void title(const QString &text) { m_window->ChangeTitle(text); }
    void at(int position, const QString &unit = {}, const QString &id = {})
    {
        m_window->UpdatePanel(m_site, m_farm, unit, id, position);
    }
    bool cancelled()
    {
        m_stopped = m_stopped || m_window->Cancelled();
        return m_stopped;
    }
    // The zip layer's percentages on the meter; false (stop) once Esc was pressed.
    platform::zip::Progress percent()
    {
        return [this](int done) {
            at(done);
            return !cancelled();
        };
    }

private:
    std::unique_ptr<core::ProgressWindow> m_window;
    QString m_site, m_farm;
    bool m_stopped = false;
};

// Lines whose header was deleted go with it.
struct Orphans {
    QString lines, header, key;
};
const Orphans orphanTables[] = {
    {File::DietBody, File::DietHead, fld::DietNo},
    {File::MixBody, File::MixHead, fld::HeadRef},
    {File::PayData, File::Payable, fld::PayNo},
    {File::RecvData, File::Recvable, fld::PayNo},
};

// Items that go only when both their start and their closing date lie before the cut-off.
struct OpenItems {
    QString table, start, end;
};
const OpenItems groupItems{File::GrowView, fld::BeginDate, fld::EndDate};
const OpenItems openItemTables[] = {
    {File::Payable, fld::Date, fld::End},
    {File::Recvable, fld::Date, fld::End},
    groupItems,
};

// Every table the run changes.
QStringList changedTables()
{
    QStringList names;
    for (const DatedTable &pair : PurgeTables())
        names << pair.table;
    for (const Orphans &o : orphanTables)
        names << o.lines;
    for (const OpenItems &o : openItemTables)
        if (!names.contains(o.table, Qt::CaseInsensitive))
            names << o.table;
    return names;
}

QString quoted(const QString &field)
{
    return u'"' + field + u'"';
}

// The archive holds every file the backup was to take.
bool archiveWhole(const QString &archive, const QStringList &files)
{
    QStringList names;
    if (!platform::zip::listEntries(archive, &names).ok())
        return false;
    QSet<QString> inArchive;
    for (const QString &name : names)
        inArchive.insert(name.toCaseFolded());
    for (const QString &file : files)
        if (!inArchive.contains(QFileInfo(file).fileName().toCaseFolded()))
            return false;
    return true;
}

Outcome saveWhole(const BackupSet &set, const QString &arcFolder, const QString &workFolder,
                  const QString &failure, Meter &meter)
{
    const QStringList files = BackupFiles(set);
    const Outcome saved = Backup(set, arcFolder, workFolder, meter.percent());
    if (meter.cancelled())
        return failed(BackupText::Cancelled);
    if (!saved.ok)
        return failed(failure + u'\n' + saved.message);
    // Volumes on several media were each read back against the archive made whole first.
    if (saved.volumes == 1 && !archiveWhole(QDir(arcFolder).filePath(set.archiveName), files))
        return failed(failure);
    return saved;
}

void aimAt(db::Table &table, const QString &folder, const QString &name)
{
    table.setDatabaseName(folder);
    table.setTableName(name);
}

// The keys that already have a count row on the day (read before the table is written).
QSet<int> countedOn(const QString &staging, const QString &table, const QString &keyField,
                    double date)
{
    db::Query q(staging);
    q.setReadOnly(true);
    QSet<int> keys;
    for (const QVariantList &row : q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                                                   .arg(quoted(keyField), table, quoted(fld::Date)),
                                               {date}))
        keys.insert(row.value(0).toInt());
    return keys;
}

// The day the carried counts are dated: the eve of the cut-off. Each holds what moved up to
// the end of that day, the last day whose rows go; the rows from the cut-off on post after it,
// so a report or a stock as at a date of a period that begins on the cut-off day reads what
// it read before the archive.
double eveOf(double arcDate)
{
    return arcDate - 1;
}

// The stock of every input product on the eve of the cut-off, as the count rows to add.
QList<TCheckInvRec> stockAt(TCostData &cost, const QString &staging, double arcDate, Meter &meter)
{
    const double eve = eveOf(arcDate);
    const QSet<int> counted = countedOn(staging, File::CheckInv, fld::ProdCode, eve);
    if (!cost.OpenInventory())
        cost.RaiseLastFailure();
    db::Table &products = cost.ProductTB();
    QList<int> codes;
    QStringList names;
    for (products.first(); !products.eof(); products.next()) {
        codes << products.fieldByName(fld::ProdCode).asInteger();
        names << products.fieldByName(fld::ProdName).asString();
    }
    meter.start(FinanceText::CarryingStock, int(codes.size()));
    QList<TCheckInvRec> rows;
    for (int i = 0; i < codes.size() && !meter.cancelled(); ++i) {
        meter.at(i + 1, QString(), names[i]);
        // A count the user entered on that day stays the product's balance.
        if (counted.contains(codes[i]))
            continue;
        TCheckInvRec stock;
        if (cost.FindInventory(codes[i], stock, eve) != 1)
            throw db::DbError(db::ErrorCode::General, FinanceText::StockNotCarried(names[i]));
        stock.ProdCode = codes[i];
        stock.Date = eve;
        stock.ActionCode = ActionCode::Count;
        rows << stock;
    }
    cost.CloseInventory();
    return rows;
}

// The head counts of every active unit of the farm on the eve of the cut-off.
QList<TCheckPigRec> pigsAt(TInvData &inv, TCostData &cost, const QString &staging, double arcDate,
                           Meter &meter)
{
    const double eve = eveOf(arcDate);
    const QSet<int> counted = countedOn(staging, File::CheckPigInv, fld::UnitNumber, eve);
    inv.RunUnitQuery();
    if (!cost.OpenPigInventory())
        cost.RaiseLastFailure();
    meter.start(FinanceText::CountingPigs, int(inv.qUName().size()));
    QList<TCheckPigRec> rows;
    int position = 0;
    for (const ActiveUnitRow &unit : inv.qUName()) {
        if (meter.cancelled())
            break;
        meter.at(++position, unit.UnitName);
        if (counted.contains(unit.UnitNumber))
            continue;
        TCheckPigRec pigs;
        cost.GetPigInventory(unit.UnitNumber, unit.UnitType, pigs, eve);
        pigs.UnitNumber = unit.UnitNumber;
        pigs.Date = eve;
        rows << pigs;
    }
    cost.ClosePigInventory();
    return rows;
}

// Both kinds of count rows, in one change.
void addCounts(const QString &staging, const QList<TCheckInvRec> &stock,
               const QList<TCheckPigRec> &pigs)
{
    db::Table checks, pigChecks;
    aimAt(checks, staging, File::CheckInv);
    aimAt(pigChecks, staging, File::CheckPigInv);
    checks.open();
    pigChecks.open();
    db::Transaction change;
    for (const TCheckInvRec &r : stock) {
        checks.append();
        checks.fieldByName(fld::ProdCode).setValue(r.ProdCode);
        checks.fieldByName(fld::Date).setValue(r.Date);
        checks.fieldByName(fld::ActionCode).setValue(r.ActionCode);
        checks.fieldByName(fld::TotalUnit).setValue(r.TotalUnit);
        checks.fieldByName(fld::TotalStdUnit).setValue(r.TotalStdUnit);
        checks.fieldByName(fld::TotalValue).setValue(r.TotalValue);
        checks.fieldByName(fld::ValueUnit).setValue(r.ValueUnit);
        checks.fieldByName(fld::ValueStdUnit).setValue(r.ValueStdUnit);
        checks.post();
    }
    for (const TCheckPigRec &r : pigs) {
        pigChecks.append();
        pigChecks.fieldByName(fld::UnitNumber).setValue(r.UnitNumber);
        pigChecks.fieldByName(fld::Date).setValue(r.Date);
        pigChecks.fieldByName(fld::Sow).setValue(r.Sow);
        pigChecks.fieldByName(fld::Boar).setValue(r.Boar);
        pigChecks.fieldByName(fld::Suckling).setValue(r.Suckling);
        pigChecks.fieldByName(fld::Nursery).setValue(r.Nursery);
        pigChecks.fieldByName(fld::Finisher).setValue(r.Finisher);
        pigChecks.fieldByName(fld::Gilt).setValue(r.Gilt);
        pigChecks.post();
    }
    change.commit();
    checks.close();
    pigChecks.close();
}

// --- What stays although it is dated before the cut-off --------------------------------------
//
// The count rows carry the balances; a row dated before the cut-off goes unless something
// after the cut-off still reads it. Each rule is a condition on the row (alias x) that keeps
// it; `:cut` is the cut-off. A row without a date is never old.

QString emptyDay()
{
    return QString::number(OpenItemDay, 'f', 0);
}

// "<alias>.<field> is a date before the cut-off" (false for a row without the date).
QString before(const QString &alias, const QString &field)
{
    return QStringLiteral("%1.%2 > %3 and %1.%2 < :cut").arg(alias, quoted(field), emptyDay());
}

// The same of a row of the table a statement deletes from, on the key expression its date
// index holds, so that the engine reads only the rows before the cut-off.
QString keyBefore(const QString &table, const QString &field)
{
    const db::TableDef *def = db::SchemaRegistry::find(table);
    const db::FieldDef *date = def ? def->field(field) : nullptr;
    const QString key = date ? db::storage::keyExpression(*date, false) : quoted(field);
    return QStringLiteral("%1 > %2 and %1 < :cut").arg(key, emptyDay());
}

// The date is the cut-off day or later, or there is none.
QString notBefore(const QString &alias, const QString &field)
{
    return QStringLiteral("coalesce((") + before(alias, field) + QStringLiteral("), 0) = 0");
}

// An item that goes: started before the cut-off and closed before it (`endBefore`: its
// closing date is a date before the cut-off).
QString closedItem(const QString &alias, const OpenItems &item, const QString &endBefore)
{
    return QStringLiteral("%1.%2 < :cut and ").arg(alias, quoted(item.start)) + endBefore;
}

// A line, its payment and cheque rows, its receipt and delivery note.
struct TradeTables {
    QString lines, pays, cheques, bills, notes;
};
const TradeTables tradeTables[] = {
    {File::Purchase, File::Payable, File::PayData, File::PBill, File::PInvoice},
    {File::Sold, File::Recvable, File::RecvData, File::SBill, File::SInvoice},
};

// The lines (by number) with paperwork from the cut-off on: a payment made, or its cheque
// dated, on the cut-off day or later (the cash flow of the kept time counts it, with its
// line), or a receipt or delivery note dated so. One set, so that a line looks once.
QString paperFromCut(const TradeTables &t)
{
    const QString d = QStringLiteral("d");
    const QString line = quoted(fld::PurchaseNo);
    return QStringLiteral("select d.%1 from {%2} d where d.%1 > 0 and (").arg(line, t.pays) +
           notBefore(d, fld::Date) +
           QStringLiteral(" or d.%1 in (select c.%1 from {%2} c where c.%3 >= :cut))")
               .arg(quoted(fld::PayNo), t.cheques, quoted(fld::CheckDate)) +
           QStringLiteral(" union select d.%1 from {%2} d where ").arg(line, t.bills) +
           notBefore(d, fld::Date) +
           QStringLiteral(" union select d.%1 from {%2} d where ").arg(line, t.notes) +
           notBefore(d, fld::Date);
}

// A purchase or sale line is closed business when it was received or sent (its stock day)
// before the cut-off, is paid or fell due before it, and no payment, cheque, receipt or
// delivery note of it is dated from the cut-off on. A line not yet received or sent, or
// received after the cut-off, moves stock after the count and stays.
QString openLine(const TradeTables &t)
{
    // The day the line falls due, as the cash flow takes it: received (or ordered and the
    // days to get) and the credit term.
    const QString due = QStringLiteral("(case when coalesce(x.%1, 0) > %2 then x.%1 else x.%3 + "
                                       "coalesce(x.%4, 0) end) + coalesce(x.%5, 0)")
                            .arg(quoted(fld::DateGet), emptyDay(), quoted(fld::Date),
                                 quoted(fld::DaysToGet), quoted(fld::CreditTerm));
    const QStringList open = {
        QStringLiteral("coalesce(x.%1, 0) = 0").arg(quoted(fld::GetGoody)),
        StockDaySql() + QStringLiteral(" >= :cut"),
        QStringLiteral("(coalesce(x.%1, 0) = 0 and %2 >= :cut)").arg(quoted(fld::Paid), due),
        QStringLiteral("x.%1 in (").arg(quoted(fld::PurchaseNo)) + paperFromCut(t) + u')',
    };
    return open.join(QStringLiteral(" or "));
}

// The rows that a group's figures read: a unit's rows of a table by one of its unit fields.
struct UnitRows {
    QString table;
    QStringList unitFields;
};
const UnitRows groupRows[] = {
    {File::Purchase, {fld::EndInUnit}},
    {File::Sold, {fld::EndInUnit}},
    {File::TranSac, {fld::TargetUnit}},
    {File::Return, {fld::TargetUnit}},
    {File::SendProd, {fld::GetUnit, fld::SendUnit}},
    {File::MovePig, {fld::ToUnit, fld::FromUnit}},
    {File::RunPigInv, {fld::UnitNumber}},
    {File::TestWt, {fld::UnitNumber}},
    {File::TestP2, {fld::UnitNumber}},
    {File::CheckPigInv, {fld::UnitNumber}},
};

// A group that stays (it is open at the cut-off or starts later) keeps its unit's rows from
// its start on, so its figures are whole.
QString keptGroup()
{
    const QString g = QStringLiteral("g");
    return QStringLiteral("coalesce((") + closedItem(g, groupItems, before(g, groupItems.end)) +
           QStringLiteral("), 0) = 0");
}

// The start of each unit's earliest group that stays, among those begun before the cut-off
// (read once: a row then compares with constants, not with the group table).
using GroupStarts = QList<QPair<int, double>>;
GroupStarts keptGroupStarts(const QString &staging, const QVariantMap &cut)
{
    db::Query q(staging);
    q.setReadOnly(true);
    GroupStarts starts;
    for (const QVariantList &row :
         q.selectAll(QStringLiteral("select g.%1, min(g.%2) from {%3} g where g.%2 < :cut and %4 "
                                    "group by g.%1")
                         .arg(quoted(fld::UnitNumber), quoted(groupItems.start), groupItems.table,
                              keptGroup()),
                     {}, cut))
        starts.append({row.value(0).toInt(), row.value(1).toDouble()});
    return starts;
}

QString groupRow(const QStringList &unitFields, const GroupStarts &starts)
{
    QStringList any;
    for (const QString &unit : unitFields) {
        QString since = QStringLiteral("case x.%1").arg(quoted(unit));
        for (const auto &[number, start] : starts)
            since += QStringLiteral(" when %1 then %2").arg(number).arg(start, 0, 'g', 17);
        any << QStringLiteral("x.%1 >= (%2 end)").arg(quoted(fld::Date), since);
    }
    return any.join(QStringLiteral(" or "));
}

// Formulas and pig prices: those in force at the cut-off (a product's of the latest date on
// or before it) stay, or a mixing or price list after it finds none.
const QString inForceTables[] = {File::DietHead, File::PigPrice};

QString inForceAtCut(const QString &table)
{
    return QStringLiteral("x.%1 = (select max(f.%1) from {%2} f where f.%3 = x.%3 and f.%1 <= "
                          ":cut)")
        .arg(quoted(fld::Date), table, quoted(fld::ProdCode));
}

// Why a row of a table purged by date stays although it is dated before the cut-off; empty
// where every such row goes. `groupStarts`: the groups that stay and began before the cut-off.
QString keptBeforeCut(const QString &table, const GroupStarts &groupStarts)
{
    QStringList kept;
    auto is = [&](const QString &name) { return table.compare(name, Qt::CaseInsensitive) == 0; };
    for (const TradeTables &t : tradeTables) {
        if (is(t.lines))
            kept << openLine(t);
        // A receipt or delivery note stays with its line.
        for (const QString &docs : {t.bills, t.notes})
            if (is(docs))
                kept << QStringLiteral("x.%1 in (select l.%1 from {%2} l)")
                            .arg(quoted(fld::PurchaseNo), t.lines);
    }
    for (const UnitRows &rows : groupRows)
        if (!groupStarts.isEmpty() && is(rows.table))
            kept << groupRow(rows.unitFields, groupStarts);
    for (const QString &prices : inForceTables)
        if (is(prices))
            kept << inForceAtCut(table);
    // The counts that carry the balances, dated the eve of the cut-off (eveOf).
    for (const QString &counts : {File::CheckInv, File::CheckPigInv})
        if (is(counts))
            kept << QStringLiteral("x.%1 >= :cut - 1").arg(quoted(fld::Date));
    return kept.join(QStringLiteral(" or "));
}

// Why a payable or receivable that is closed stays: a kept line is paid by it, or its
// cheque is dated from the cut-off on.
QString keptItem(const OpenItems &item)
{
    for (const TradeTables &t : tradeTables)
        if (item.table.compare(t.pays, Qt::CaseInsensitive) == 0)
            return QStringLiteral("x.%1 in (select l.%1 from {%2} l where l.%1 > 0 union select "
                                  "c.%1 from {%3} c where c.%4 >= :cut)")
                .arg(quoted(fld::PayNo), t.lines, t.cheques, quoted(fld::CheckDate));
    return {};
}

// "delete the rows `goes` names unless `kept` holds", on the table as x.
QString deletion(const QString &table, const QString &goes, const QString &kept)
{
    QString sql = QStringLiteral("delete from {%1} as x where ").arg(table) + goes;
    if (!kept.isEmpty())
        sql += QStringLiteral(" and coalesce((") + kept + QStringLiteral("), 0) = 0");
    return sql;
}

bool bulkPurged(const QString &table)
{
    for (const QString &name : {File::Purchase, File::Sold, File::TranSac})
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Deletes the old rows from the staged tables (every one of them is there): the trade lines
// first, so that their documents and payments see which lines stay.
void purgeOldRows(const QString &staging, double arcDate, Meter &meter)
{
    const QString x = QStringLiteral("x");
    // Each statement on its own query, so that only its tables are attached.
    int position = 0;
    auto remove = [&](const QString &table, const std::function<void(db::Query &)> &statement) {
        meter.title(FinanceText::DeletingIn(table));
        meter.at(++position);
        db::Query q(staging);
        try {
            statement(q);
        } catch (const db::DbError &) {
            throw db::DbError(db::ErrorCode::General, FinanceText::DeleteFailed(table));
        }
    };
    const QVariantMap cut{{QStringLiteral("cut"), arcDate}};
    const GroupStarts groupStarts = keptGroupStarts(staging, cut);
    meter.start(FinanceText::Deleting, 26);
    for (const DatedTable &pair : PurgeTables()) {
        // Most of a long table's old rows go: its indexes, as this program defines them, are
        // made afresh over what stays rather than kept up row by row (the staged copy is the
        // run's own).
        const bool bulk = bulkPurged(pair.table);
        const QString path = db::storage::resolveTablePath(staging, pair.table);
        const QList<db::IndexDef> indexes = bulk ? db::definedIndexes(path) : QList<db::IndexDef>{};
        if (bulk)
            db::dropAllIndexes(path);
        remove(pair.table, [&](db::Query &q) {
            q.exec(deletion(pair.table, keyBefore(pair.table, pair.dateField),
                            keptBeforeCut(pair.table, groupStarts)),
                   {}, cut);
        });
        if (bulk)
            db::replaceIndexes(path, indexes);
    }
    for (const OpenItems &o : openItemTables)
        remove(o.table, [&](db::Query &q) {
            q.exec(deletion(o.table, closedItem(x, o, keyBefore(o.table, o.end)), keptItem(o)), {},
                   cut);
        });
    for (const Orphans &o : orphanTables)
        remove(o.lines, [&](db::Query &q) {
            q.attach(QStringLiteral("l"), o.lines);
            q.attach(QStringLiteral("h"), o.header);
            q.exec(QStringLiteral("delete from {l} where %1 is not null and %1 not in "
                                  "(select %1 from {h} where %1 is not null)")
                       .arg(quoted(o.key)));
        });
}

} // namespace

const QList<DatedTable> &PurgeTables()
{
    static const QList<DatedTable> tables = {
        {File::CheckInv, fld::Date}, {File::Purchase, fld::Date},  {File::Sold, fld::Date},
        {File::TranSac, fld::Date},  {File::Lost, fld::Date},      {File::Return, fld::Date},
        {File::SendProd, fld::Date}, {File::RunPigInv, fld::Date}, {File::CheckPigInv, fld::Date},
        {File::PigPrice, fld::Date}, {File::DietHead, fld::Date},  {File::MixHead, fld::Date},
        {File::TestWt, fld::Date},   {File::TestP2, fld::Date},    {File::PBill, fld::Date},
        {File::PInvoice, fld::Date}, {File::SBill, fld::Date},     {File::SInvoice, fld::Date},
        {File::MovePig, fld::Date},
    };
    return tables;
}

QString FinanceText::DeleteFailed(const QString &table)
{
    return QStringLiteral("เกิดข้อผิดพลาดขณะลบข้อมูลใน ") + table;
}

QString FinanceText::TableMissing(const QString &table)
{
    return QStringLiteral("ไม่พบแฟ้มข้อมูล %1 ในฟาร์ม จึงจัดเก็บข้อมูลเก่าไม่ได้ ข้อมูลเดิมไม่เปลี่ยนแปลง").arg(table);
}

QString FinanceText::DeletingIn(const QString &table)
{
    return QStringLiteral("กำลังลบข้อมูลในตาราง: ") + table;
}

QString FinanceText::StockNotCarried(const QString &product)
{
    return QStringLiteral("ไม่สามารถยกยอดสต๊อคของ %1 ได้ ข้อมูลเดิมไม่เปลี่ยนแปลง").arg(product);
}

QString FinanceText::PigsNotCarried(const QString &unit)
{
    return QStringLiteral("ไม่สามารถยกยอดสุกรของโรงเรือน %1 ได้ ข้อมูลเดิมไม่เปลี่ยนแปลง").arg(unit);
}

TArcDMFin::TArcDMFin(core::GlobalContext &ctx) : m_ctx(ctx) {}

QString TArcDMFin::SiteArchiveName() const
{
    return SiteBackupSet(m_ctx.zqMainFilePath, m_ctx.SiteName).archiveName;
}

QString TArcDMFin::FarmArchiveName() const
{
    return FarmBackupSet(m_ctx.zqFarmFilePath, m_ctx.FarmName).archiveName;
}

void TArcDMFin::setStepHook(StepHook hook)
{
    stepHook() = std::move(hook);
}

Outcome TArcDMFin::RunFinanceArchive(double arcDate, const QString &arcFolder,
                                     const QString &workFolder)
{
    const QString farm = m_ctx.zqFarmFilePath;
    // A table the run must purge that is not there would keep its old rows while the run
    // reported success: the run stops before anything changes.
    QStringList names, targets;
    for (const QString &name : changedTables()) {
        const QString path = db::storage::resolveTablePath(farm, name);
        if (!QFileInfo::exists(path))
            return failed(FinanceText::TableMissing(name));
        names << QFileInfo(path).fileName();
        targets << path;
    }
    // What killed swaps left (before the hold, which would make their targets look busy).
    db::removeLeftoverStaging(farm);
    db::TableSetReplacement replacement(targets);
    QString busy;
    if (!replacement.hold(&busy))
        return failed(BackupText::TableInUse(busy));
    for (const QString &target : targets)
        if (db::storage::Connection::isOpenInProcess(target))
            return failed(BackupText::TableInUse(QFileInfo(target).fileName()));

    // Work folders of runs that were killed: no run can be at work now, the tables are ours.
    for (const QString &stale : QDir(farm).entryList(
             {QStringLiteral(".finance-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(QDir(farm).filePath(stale)).removeRecursively();

    Meter meter(m_ctx);
    try {
        // A copy of the whole farm to work on: the held tables byte for byte (nobody can
        // write them now; a journal left by a crash goes along and is rolled back in the
        // copy), the others consistently while they stay in use. The farm archive is made
        // of it, the balances are read from it and its held tables become the new ones.
        reach(Step::Stage);
        auto staging = TemporaryFolderIn(farm, QStringLiteral(".finance"));
        if (!staging)
            return failed(
                QStringLiteral("สร้างโฟลเดอร์ทำงานใน %1 ไม่ได้").arg(QDir::toNativeSeparators(farm)));
        const QDir stage(staging->path());
        QSet<QString> present;
        for (const QString &name : names)
            present.insert(name.toCaseFolded());
        const QStringList farmFiles =
            BackupFiles(FarmBackupSet(m_ctx.zqFarmFilePath, m_ctx.FarmName));
        meter.start(FinanceText::PreparingFarm, int(farmFiles.size()));
        int copiedFiles = 0;
        for (const QString &file : farmFiles) {
            const QString name = QFileInfo(file).fileName();
            meter.at(++copiedFiles, QString(), name);
            if (meter.cancelled())
                return failed(BackupText::Cancelled);
            QString error = QStringLiteral("คัดลอกแฟ้ม %1 ไม่ได้").arg(name);
            bool copied;
            if (present.contains(name.toCaseFolded())) {
                copied = QFile::copy(file, stage.filePath(name));
                const QString journal = file + QStringLiteral("-journal");
                if (copied && QFileInfo::exists(journal)) {
                    copied =
                        QFile::copy(journal, stage.filePath(name) + QStringLiteral("-journal"));
                    db::Table rolledBack;
                    aimAt(rolledBack, stage.path(), name);
                    rolledBack.open();
                    rolledBack.close();
                }
            } else {
                copied = db::fileset::copyTableFile(file, stage.filePath(name), &error);
            }
            if (!copied)
                return failed(error);
        }

        reach(Step::ZipSite);
        meter.start(FinanceText::PreparingSite, 100);
        const Outcome site = saveWhole(SiteBackupSet(m_ctx.zqMainFilePath, m_ctx.SiteName),
                                       arcFolder, workFolder, FinanceText::SiteZipFailed, meter);
        if (!site.ok)
            return site;
        reach(Step::ZipFarm);
        BackupSet farmSet = FarmBackupSet(m_ctx.zqFarmFilePath, m_ctx.FarmName);
        farmSet.folder = stage.path() + u'/';
        meter.start(FinanceText::PreparingFarm, 100);
        const Outcome saved =
            saveWhole(farmSet, arcFolder, workFolder, FinanceText::FarmZipFailed, meter);
        if (!saved.ok)
            return saved;

        QList<TCheckInvRec> stock;
        QList<TCheckPigRec> pigs;
        {
            core::GlobalContext copy = m_ctx;
            copy.zqFarmFilePath = farmSet.folder;
            TCostData cost(copy);
            TInvData inv(copy);
            reach(Step::CarryStock);
            stock = stockAt(cost, stage.path(), arcDate, meter);
            reach(Step::CarryPigs);
            if (!meter.cancelled())
                pigs = pigsAt(inv, cost, stage.path(), arcDate, meter);
        }
        if (meter.cancelled())
            return failed(BackupText::Cancelled);
        meter.start(FinanceText::PostingCounts, 1);
        addCounts(stage.path(), stock, pigs);
        meter.at(1);
        reach(Step::Purge);
        purgeOldRows(staging->path(), arcDate, meter);
        reach(Step::Pack);
        for (const QString &name : names) {
            meter.title(FinanceText::DeletingIn(name));
            if (meter.cancelled())
                return failed(BackupText::Cancelled);
            if (!maintenance::PackTableFile(staging->path(), name))
                return failed(QStringLiteral("จัดเก็บแฟ้ม %1 ใหม่ไม่ได้ ข้อมูลเดิมไม่เปลี่ยนแปลง").arg(name));
        }
        // The last moment Esc can stop the run: after the swap the farm is the new one.
        meter.at(26);
        if (meter.cancelled())
            return failed(BackupText::Cancelled);
        reach(Step::Swap);
        const QString notPut = PutInPlace(replacement, stage.path(), names);
        if (!notPut.isEmpty())
            return failed(notPut);
    } catch (const db::DbError &error) {
        return failed(error.message());
    }
    Outcome outcome;
    outcome.ok = true;
    outcome.files = int(names.size());
    return outcome;
}

} // namespace archives
