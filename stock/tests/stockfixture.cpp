/*
 * Builds throwaway farms for the stock tests. A program folder of empty table templates and
 * reference rows is made once per process; each farm gets its own site with one farm and,
 * optionally, a fixed set of units, whose numbers are kept by name. Other helpers append raw rows,
 * save movements through the movement entry, post straight to AdJustInventory, sum stored
 * movements after a date by direct query, and pick out the rule's value lines of a period.
 * contextArgs and childContext carry a farm's folders to a child process as a string list and
 * back.
 */
#include "stock/tests/stockfixture.h"

#include "db/errors.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/farmentrylogic.h"
#include "farmdata/makesite.h"
#include "farmdata/sowrecords.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/referencetables.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace stocktest {

// Writes every registered template, then the farm and stock reference rows, then an empty
// network-control file; a database error stops it with its message in error.
bool writeProgramFolder(const QString &folder, QString &error)
{
    // The libraries this program links have registered their tables.
    const QDir dir(folder);
    try {
        for (const db::TableDef &def : db::SchemaRegistry::templates())
            db::Table::createTable(dir.filePath(def.fileName), def);
    } catch (const db::DbError &e) {
        error = e.message();
        return false;
    }
    if (!farmdata::writeReferenceTables(folder, error) ||
        !stock::writeStockReferenceTables(folder, error))
        return false;
    testsupport::writeBytes(dir.filePath(core::Global::NetControlFileName), {});
    return true;
}

QString templateFolder()
{
    // Both statics are set up once per process, so every StockFarm shares one template folder that
    // lasts until exit; a failure is reported to the running test, but the path is still returned.
    static QTemporaryDir dir;
    static const QString folder = [] {
        QString error;
        const QString path = core::Global::WithSeparator(dir.path());
        if (!writeProgramFolder(path, error))
            ADD_FAILURE() << "templates: " << error.toStdString();
        return path;
    }();
    return folder;
}

StockFarm::StockFarm(const QString &farmName, bool withUnits)
{
    ctx.programpath = templateFolder();
    // The network folder is the program folder, so the templates also serve as the network files.
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = core::Global::WithSeparator(m_temp.subfolder(QStringLiteral("SITE")));
    ctx.zqPrivateDir = core::Global::WithSeparator(m_temp.subfolder(QStringLiteral("private")));
    ctx.TimeOutRound = 3;
    ctx.zqTimeOut = 1000;
    ctx.today = 45000; // 15 March 2023
    ctx.LoginName = QStringLiteral("tester");
    // EXPECT rather than ASSERT: a failure marks the test but construction carries on.
    EXPECT_TRUE(farmdata::CreateSiteTables(ctx.programpath, ctx.zqMainFilePath));

    farmdata::TFarmData data(ctx);
    EXPECT_TRUE(data.OpenFarmDataDB(ctx.zqMainFilePath));
    farmdata::FarmEntryState state;
    state.SelSiteFolder = ctx.zqMainFilePath;
    farmdata::FarmEntryLogic logic(ctx, data, state);
    // On failure, the messages shown so far are joined with '|' into the failure text.
    EXPECT_EQ(logic.CreateFarm(farmName), farmdata::FarmEntryLogic::CreateResult::Created)
        << messages.shownTexts().join(QLatin1Char('|')).toStdString();
    // The new farm's name, herd reference and folder come back through state and become the
    // context every later helper uses.
    ctx.FarmName = state.SelFarmName;
    ctx.HerdRef = state.SelHerdRef;
    ctx.zqFarmFilePath = state.SelFarmFolder;
    if (withUnits) {
        using T = farmdata::UnitType;
        const std::pair<QString, T> units[] = {
            {Sow, T::Sow},
            {Boar, T::Boar},
            {Parent, T::ParentStock},
            {Parent2, T::ParentStockNursery},
            {Nursery, T::Nursery},
            {Finisher, T::Finisher},
            {Gilt, T::ReplacementGilt},
            {SaleHouse, T::SaleHouse},
            {FeedHouse, T::FeedHouse},
        };
        // Straight into the unit lists: the stock tests need no herd tables or backups.
        for (const auto &[name, type] : units) {
            farmdata::TUnitRec unit;
            unit.UnitName = name;
            unit.UnitType = qint16(type);
            unit.OperExpAlloc = 1;
            unit.Status = 1;
            EXPECT_GT(data.AddUnit(ctx.zqFarmFilePath, unit, ctx.HerdRef), 0) << name.toStdString();
        }
    }
    // Numbers are looked up by name for every unit the logic lists, so units that the farm's
    // creation made itself are mapped too.
    for (const QString &name : logic.UnitNames(true)) {
        bool deleted = false;
        bool found = false;
        int number = 0;
        data.FindUnitInfo(farmName, name, deleted, number, found);
        m_units.insert(name, number);
    }
    data.CloseFarmDataDB();
    // Messages raised during setup are cleared, so a test sees only its own.
    messages.clear();
}

StockFarm::~StockFarm() = default;

// Creates another farm on the same site with one nursery unit and returns its herd reference; ctx
// is not reassigned here.
int StockFarm::addFarm(const QString &name, const QString &nurseryName)
{
    farmdata::TFarmData data(ctx);
    EXPECT_TRUE(data.OpenFarmDataDB(ctx.zqMainFilePath));
    farmdata::FarmEntryState state;
    state.SelSiteFolder = ctx.zqMainFilePath;
    farmdata::FarmEntryLogic logic(ctx, data, state);
    EXPECT_EQ(logic.CreateFarm(name), farmdata::FarmEntryLogic::CreateResult::Created);
    farmdata::TUnitRec unit;
    unit.UnitName = nurseryName;
    unit.UnitType = qint16(farmdata::UnitType::Nursery);
    EXPECT_TRUE(logic.SaveUnit(unit));
    data.CloseFarmDataDB();
    return state.SelHerdRef;
}

QStringList contextArgs(const StockFarm &farm)
{
    // The order here is the order childContext reads back: program, site, farm, private folder,
    // herd reference.
    return {farm.ctx.programpath, farm.siteFolder(), farm.farmFolder(), farm.ctx.zqPrivateDir,
            QString::number(farm.ctx.HerdRef)};
}

core::GlobalContext childContext(const QStringList &args, double today, int timeOutRound)
{
    core::GlobalContext ctx;
    ctx.programpath = args.value(0);
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = args.value(1);
    ctx.zqFarmFilePath = args.value(2);
    ctx.zqPrivateDir = args.value(3);
    ctx.HerdRef = args.value(4).toInt();
    ctx.TimeOutRound = timeOutRound;
    // A child gets a long timeout with the given today and retry count; the farm name and login
    // are not carried.
    ctx.zqTimeOut = 2000000;
    ctx.today = today;
    return ctx;
}

// Appends one row with the given values and returns the integer of its first field after posting.
int appendRow(const QString &folder, const QString &file,
              const std::vector<std::pair<QString, QVariant>> &values)
{
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(file);
    t.open();
    t.append();
    for (const auto &[field, value] : values)
        t.fieldByName(field).setValue(value);
    t.post();
    return t.field(0).asInteger();
}

bool saveMovement(StockFarm &farm, stock::MovementKind kind, int prodCode, double date,
                  double perAmount, double value, int unit)
{
    stock::TInvData data(farm.ctx);
    stock::TMovementEntry entry(data, kind);
    if (!entry.Open())
        return false;
    stock::TProductRec product;
    stock::TScaleRec scale;
    stock::TCheckInvRec stock;
    entry.ReadProduct(prodCode, product, scale, stock);
    // Built in field order: item number 0, the date, product, amount 0, the per-amount, the value,
    // the target unit and 0 for Gref.
    stock::TTransacRec row{0, date, prodCode, 0, perAmount, value, unit, 0};
    // Save receives the product, scale and stock exactly as ReadProduct filled them.
    return entry.Save(row, product, scale, stock);
}

Figure storedSince(const StockFarm &farm, int product, double after)
{
    namespace fld = farmtables::fld;
    namespace File = farmtables::File;
    // Losses count only when charged to the units StockLossUnits reads for this herd; their
    // numbers go into an in list.
    QStringList offices;
    for (const int unit : farmdata::StockLossUnits(farm.siteFolder(), farm.ctx.HerdRef).read())
        offices << QString::number(unit);
    // Purchases and sales count only when delivered and meant for stock, dated by the later of the
    // row date and the received date, a missing one taken as 0.
    const QString received =
        QStringLiteral("%1 <> 0 and %2 <> 0 and max(%3, coalesce(%4, 0)) > :after")
            .arg(fld::GetGoody, fld::GoInvt, fld::Date, fld::DateGet);
    const QString dated = fld::Date + QStringLiteral(" > :after");
    struct Source {
        const QString &file;
        double sign;
        const QString &quantity;
        const QString &value;
        QString condition;
    };
    // Purchases, returns and mixed feed add to stock; sales, withdrawals, losses and mix
    // ingredients take from it. Sales count the value they drew, not their sale value.
    const Source sources[] = {
        {File::Purchase, 1, fld::PerAmount, fld::TotalValue, received},
        {File::Sold, -1, fld::PerAmount, fld::ValueDrawn, received},
        {File::Return, 1, fld::PerAmount, fld::TotalValue, dated},
        {File::TranSac, -1, fld::PerAmount, fld::TotalValue, dated},
        {File::Lost, -1, fld::PerAmount, fld::TotalValue,
         dated + QStringLiteral(" and %1 in (%2)").arg(fld::TargetUnit, offices.join(','))},
        {File::MixHead, 1, fld::Amount, fld::TotalValue, dated},
        {File::MixBody, -1, fld::Amount, fld::TotalValue, dated},
    };
    Figure sum;
    db::Query q(farm.farmFolder());
    for (const Source &source : sources) {
        const auto rows = q.selectAll(
            QStringLiteral("select total(%1), total(%2) from {%3} where %4 = :product and %5")
                .arg(source.quantity, source.value, source.file, fld::ProdCode, source.condition),
            {}, {{QStringLiteral("product"), product}, {QStringLiteral("after"), after}});
        // Example: a purchase of 10 worth 100 and a sale of 4 that drew 40 sum to quantity 6 and
        // value 60.
        sum.quantity += source.sign * rows[0][0].toDouble();
        sum.value += source.sign * rows[0][1].toDouble();
    }
    return sum;
}

int addProduct(stock::TInvData &data, const QString &name, int prodClass, int scaleCode,
               bool strictUnit, bool priceStd)
{
    // A product in use that can be bought and sold, with scaleCode as its standard unit; the
    // result is what AddProdRecord returns.
    stock::TProductRec product;
    product.ProdClass = qint16(prodClass);
    product.ProdName = name;
    product.UnitCall = QStringLiteral("กระสอบ");
    product.StdUnit = scaleCode;
    product.PriceStd = priceStd;
    product.CanBeBought = true;
    product.CanBeSold = true;
    product.StrictUnit = strictUnit;
    product.Deleted = 1;
    return data.AddProdRecord(product);
}

int adjust(stock::TInvData &data, const stock::TProductRec &product, stock::TCheckInvRec &stock,
           double date, double amount, double stdAmount, double value, int sign, bool post,
           bool averagePrice, bool takeBack, stock::PostingResult *result)
{
    stock::StockPosting posting;
    posting.date = date;
    posting.amount = amount;
    posting.stdAmount = stdAmount;
    posting.value = value;
    posting.sign = qint16(sign);
    posting.post = post;
    posting.averagePrice = averagePrice;
    posting.takeBack = takeBack;
    // The posted stock is copied back into stock even when the posting fails; the return is 1 on
    // success, else 0.
    const stock::PostingResult posted = data.AdJustInventory(product, {}, posting);
    stock = posted.stock;
    if (result)
        *result = posted;
    return posted ? 1 : 0;
}

std::vector<stock::RuleValue> ruleValues(stock::TCostData &cost, int product, double first,
                                         double last)
{
    std::vector<stock::RuleValue> set;
    EXPECT_TRUE(cost.OpenInventory());
    stock::StockPeriod period;
    EXPECT_EQ(cost.ReadStockPeriod(product, first, last, period), 1);
    cost.CloseInventory();
    // Only the rule's value lines are kept, with their day, standard quantity and value; the
    // ordinary quantity is 0 because the event carries none.
    for (const stock::StockEvent &e : period.events)
        if (e.event == farmtables::StockCardEvent::RuleValue)
            set.push_back({e.date, e.amount, 0, e.value});
    return set;
}

} // namespace stocktest
