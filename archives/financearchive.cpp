#include "archives/financearchive.h"

#include "core/global.h"
#include "core/messages.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/query.h"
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
const OpenItems openItemTables[] = {
    {File::Payable, fld::Date, fld::End},
    {File::Recvable, fld::Date, fld::End},
    {File::GrowView, fld::BeginDate, fld::EndDate},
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

// The stock of every input product at the cut-off, as the count rows to add.
QList<TCheckInvRec> stockAt(TCostData &cost, const QString &staging, double arcDate, Meter &meter)
{
    const QSet<int> counted = countedOn(staging, File::CheckInv, fld::ProdCode, arcDate);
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
        if (cost.FindInventory(codes[i], stock, arcDate) != 1)
            throw db::DbError(db::ErrorCode::General, FinanceText::StockNotCarried(names[i]));
        stock.ProdCode = codes[i];
        stock.Date = arcDate;
        stock.ActionCode = ActionCode::Count;
        rows << stock;
    }
    cost.CloseInventory();
    return rows;
}

// The head counts of every active unit of the farm at the cut-off.
QList<TCheckPigRec> pigsAt(TInvData &inv, TCostData &cost, const QString &staging, double arcDate,
                           Meter &meter)
{
    const QSet<int> counted = countedOn(staging, File::CheckPigInv, fld::UnitNumber, arcDate);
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
        cost.GetPigInventory(unit.UnitNumber, unit.UnitType, pigs, arcDate);
        pigs.UnitNumber = unit.UnitNumber;
        pigs.Date = arcDate;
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

// Deletes the old rows from the staged tables (every one of them is there).
void purgeOldRows(const QString &staging, double arcDate, Meter &meter)
{
    const QString dated = QStringLiteral("%1 > %2 and %1 < :cut");
    const QString empty = QString::number(OpenItemDay, 'f', 0);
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
    meter.start(FinanceText::Deleting, 26);
    for (const DatedTable &pair : PurgeTables())
        remove(pair.table, [&](db::Query &q) {
            // A row without a date is kept: nothing says it is old.
            q.exec(QStringLiteral("delete from {%1} where ").arg(pair.table) +
                       dated.arg(quoted(pair.dateField), empty),
                   {}, cut);
        });
    for (const OpenItems &o : openItemTables)
        remove(o.table, [&](db::Query &q) {
            q.exec(QStringLiteral("delete from {%1} where %2 < :cut and ")
                           .arg(o.table, quoted(o.start)) +
                       dated.arg(quoted(o.end), empty),
                   {}, cut);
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
    for (const QString &stale :
         QDir(farm).entryList({QStringLiteral(".finance-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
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
