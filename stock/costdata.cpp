#include "stock/costdata.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/query.h"
#include "db/storage.h"
#include "farmdata/farmdata.h"
#include "stock/pigcount.h"
#include "stock/stocktables.h"

#include <QDir>

#include <array>
#include <vector>

namespace stock {

namespace Unit = farmdata::UnitNameFields;

namespace {

constexpr int OfficeType = 51;

// Unit price of the report figures: 0 when the quantity is not above 0.
double priceOf(double value, double quantity)
{
    return quantity > 0 ? value / quantity : 0;
}

} // namespace

// The count and the seven passes of the stock as at a date as prepared statements over the
// farm folder. Each pass sums the product's rows after the count up to the date from the
// product-and-date index and tells whether the pass runs at all (the product has rows after
// the count and rows up to the date), which decides whether the unit prices are computed
// again. The sales are read row by row: each draws at the average price before it.
struct TCostData::StockStatements {
    enum PassNo {
        Bought,
        Returned,
        Sold,
        Drawn,
        Lost,
        Made,
        Used,
        PassCount,
        SoldRuns = PassCount
    };
    struct Pass {
        PassNo no;
        const QString &file;
        const QString &unitField; // empty: the pass leaves the ordinary quantity alone
        const QString &stdField;
        QString condition;
    };

    StockStatements(const QString &folder, const QList<int> &offices) : count(folder), sums(folder)
    {
        for (db::Query *q : {&count, &sums})
            q->setReadOnly(true);
        const db::TableDef checks = checkInvTableDef();
        const QString cp = db::storage::keyExpression(*checks.field(fld::ProdCode), false);
        const QString cd = db::storage::keyExpression(*checks.field(fld::Date), false);
        count.prepare(
            QStringLiteral("select %1, %2, %3, %4, %5, %6, %7, %8, %9 from {%10} where ")
                .arg(fld::InvNo, fld::ProdCode, fld::Date, fld::ActionCode, fld::TotalUnit,
                     fld::TotalStdUnit, fld::TotalValue, fld::ValueUnit, fld::ValueStdUnit)
                .arg(File::CheckInv) +
            cp + QStringLiteral(" = :product and ") + cd + QStringLiteral(" <= :date order by ") +
            cp + QStringLiteral(" desc, ") + cd + QStringLiteral(" desc limit 1"));

        // Every movement table shares the product and date key expressions.
        const db::TableDef moves = transacTableDef(File::TranSac);
        product = db::storage::keyExpression(*moves.field(fld::ProdCode), false);
        day = db::storage::keyExpression(*moves.field(fld::Date), false);
        const QString received = QStringLiteral("coalesce(%1, 0) <> 0 and coalesce(%2, 0) <> 0")
                                     .arg(fld::GetGoody, fld::GoInvt);
        QStringList officeMarks;
        for (int unit : offices)
            officeMarks << QString::number(unit); // numbers of our own table, not typed text
        const QString atOffice = officeMarks.isEmpty()
                                     ? QStringLiteral("0")
                                     : fld::TargetUnit + QStringLiteral(" in (") +
                                           officeMarks.join(QLatin1Char(',')) + QLatin1Char(')');
        const QString none;
        const Pass passes[] = {
            {Bought, File::Purchase, fld::Amount, fld::PerAmount, received},
            {Returned, File::Return, fld::Amount, fld::PerAmount, {}},
            {Drawn, File::TranSac, fld::Amount, fld::PerAmount, {}},
            {Lost, File::Lost, fld::Amount, fld::PerAmount, atOffice},
            {Made, File::MixHead, none, fld::Amount, {}},
            {Used, File::MixBody, none, fld::Amount, {}},
        };
        QStringList selects;
        for (const Pass &pass : passes) {
            auto total = [](const QString &field) {
                return field.isEmpty() ? QStringLiteral("0")
                                       : QStringLiteral("total(") + field + QLatin1Char(')');
            };
            selects << QStringLiteral(
                           "select %1, %2, %3, total(%4), %5, 0, 0, 0 from {%6} where %7%8")
                           .arg(pass.no)
                           .arg(total(pass.unitField), total(pass.stdField), fld::TotalValue,
                                runs(pass.file), pass.file, inRange(),
                                pass.condition.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" and ") + pass.condition);
        }
        // Whether the sales pass runs, then its rows one by one in index order.
        selects << QStringLiteral("select %1, 0, 0, 0, %2, 0, 0, 0")
                       .arg(SoldRuns)
                       .arg(runs(File::Sold));
        selects << QStringLiteral(
                       "select %1, %2, %3, %4, 1, %5, %6, rowid from {%7} where %8 and %9")
                       .arg(Sold)
                       .arg(fld::Amount, fld::PerAmount, fld::TotalValue, fld::ValueDrawn, day,
                            File::Sold, inRange(), received);
        sums.prepare(selects.join(QStringLiteral(" union all ")) +
                     QStringLiteral(" order by 1, 7, 8"));
    }

    QString inRange() const
    {
        return product + QStringLiteral(" = :product and ") + day +
               QStringLiteral(" > :counted and ") + day + QStringLiteral(" <= :date");
    }
    // Whether a pass over the file runs: rows of the product after the count and up to the date.
    QString runs(const QString &file) const
    {
        return QStringLiteral("(exists(select 1 from {%1} where %2 = :product and %3 > :counted) "
                              "and exists(select 1 from {%1} where %2 = :product and %3 <= :date))")
            .arg(file, product, day);
    }

    static void bind(db::Query &q, int prodCode, double counted, double date)
    {
        q.bindValue(QStringLiteral("product"), prodCode);
        q.bindValue(QStringLiteral("counted"), counted);
        q.bindValue(QStringLiteral("date"), date);
        q.exec();
    }

    QString product, day;
    db::Query count, sums;
};

TCostData::TCostData(core::GlobalContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

TCostData::~TCostData() = default;

QString TCostData::farmFolder() const
{
    return m_ctx.zqFarmFilePath;
}

QString TCostData::siteFolder() const
{
    return m_ctx.zqMainFilePath;
}

void TCostData::bindTable(db::Table &table, const QString &folder, const QString &file,
                          const QString &indexFields, const QString &filter)
{
    table.close();
    table.setDatabaseName(folder);
    table.setTableName(file);
    table.setIndexFieldNames(indexFields);
    table.setReadOnly(true);
    table.setFilter(filter);
    table.setFiltered(!filter.isEmpty());
}

bool TCostData::OpenInventory()
{
    bindTable(m_product, farmFolder(), File::Product, fld::ProdCode,
              QStringLiteral("(%1 < %2 or %1 > %3)")
                  .arg(fld::ProdClass)
                  .arg(ProductClass::Semen)
                  .arg(ProductClass::LastPig));
    bindTable(m_scale, farmFolder(), File::Scale, fld::ScaleCode, {});
    bindTable(m_unit, siteFolder(), File::UnitName, Unit::UnitNumber, {});
    for (db::Table *t : {&m_product, &m_scale, &m_unit})
        ZqUtil::OpenTableSafe(*t);
    if (!m_product.isOpen() || !m_scale.isOpen() || !m_unit.isOpen())
        return false;
    // Losses count against the stock when recorded at an office, of this site's unit list
    // as it stands (a unit taken off the list still counts by its type).
    QList<int> offices;
    for (m_unit.first(); !m_unit.eof(); m_unit.next())
        if (m_unit.fieldByName(Unit::UnitType).asInteger() == OfficeType)
            offices << m_unit.fieldByName(Unit::UnitNumber).asInteger();
    m_stock = std::make_unique<StockStatements>(farmFolder(), offices);
    return true;
}

void TCostData::CloseInventory()
{
    m_stock.reset();
    for (db::Table *t : {&m_product, &m_scale, &m_unit})
        t->close();
}

bool TCostData::OpenPigInventory()
{
    bindTable(m_product, farmFolder(), File::Product, fld::ProdCode,
              QStringLiteral("(%1 >= %2 and %1 <= %3)")
                  .arg(fld::ProdClass)
                  .arg(ProductClass::FirstPig)
                  .arg(ProductClass::LastPig));
    bindTable(m_unit, siteFolder(), File::UnitName, Unit::UnitNumber,
              Unit::HerdNumber + QStringLiteral(" = %1").arg(m_ctx.HerdRef));
    for (db::Table *t : {&m_product, &m_unit})
        ZqUtil::OpenTableSafe(*t);
    if (!m_product.isOpen() || !m_unit.isOpen())
        return false;
    m_pigs = std::make_unique<PigCountAsAt>(farmFolder());
    return true;
}

void TCostData::ClosePigInventory()
{
    m_pigs.reset();
    for (db::Table *t : {&m_product, &m_unit})
        t->close();
}

int TCostData::FindInventory(int prodCode, TCheckInvRec &record, double date)
{
    record = TCheckInvRec{};
    if (!m_stock || !m_product.isOpen())
        return -1;
    m_product.refresh();
    if (!m_product.locate(fld::ProdCode, {prodCode}))
        return -1;
    StockStatements &s = *m_stock;

    // The latest count on or before the date.
    s.count.bindValue(QStringLiteral("product"), prodCode);
    s.count.bindValue(QStringLiteral("date"), date);
    s.count.exec();
    if (s.count.next()) {
        record.InvNo = s.count.value(0).toInt();
        record.ProdCode = s.count.value(1).toInt();
        record.Date = s.count.value(2).toDouble();
        record.ActionCode = qint16(s.count.value(3).toInt());
        record.TotalUnit = s.count.value(4).toDouble();
        record.TotalStdUnit = s.count.value(5).toDouble();
        record.TotalValue = s.count.value(6).toDouble();
        record.ValueUnit = s.count.value(7).toDouble();
        record.ValueStdUnit = s.count.value(8).toDouble();
    } else {
        record.ProdCode = prodCode;
        record.ActionCode = ActionCode::Movement;
    }
    const double counted = record.Date;

    struct Sum {
        double unit = 0, std = 0, value = 0;
        bool ran = false;
    };
    struct Sale {
        double amount, perAmount, value, drawn;
    };
    std::array<Sum, StockStatements::PassCount> sums{};
    std::vector<Sale> sales;
    StockStatements::bind(s.sums, prodCode, counted, date);
    while (s.sums.next()) {
        const int pass = s.sums.value(0).toInt();
        const double a = s.sums.value(1).toDouble(), b = s.sums.value(2).toDouble(),
                     c = s.sums.value(3).toDouble();
        const bool ran = s.sums.value(4).toInt() != 0;
        if (pass == StockStatements::SoldRuns)
            sums[StockStatements::Sold].ran = ran;
        else if (pass == StockStatements::Sold)
            sales.push_back({a, b, c, s.sums.value(5).toDouble()});
        else
            sums[size_t(pass)] = {a, b, c, ran};
    }
    auto setPrices = [&record] {
        record.ValueUnit = priceOf(record.TotalValue, record.TotalUnit);
        record.ValueStdUnit = priceOf(record.TotalValue, record.TotalStdUnit);
    };
    auto apply = [&](const Sum &sum, double sign, bool bothPrices) {
        if (!sum.ran)
            return;
        record.TotalUnit += sign * sum.unit;
        record.TotalStdUnit += sign * sum.std;
        record.TotalValue += sign * sum.value;
        if (bothPrices)
            setPrices();
        else
            record.ValueStdUnit = priceOf(record.TotalValue, record.TotalStdUnit);
    };
    apply(sums[StockStatements::Bought], 1, true);
    apply(sums[StockStatements::Returned], 1, true);
    // Sales, one by one at the average price before each.
    for (const Sale &sale : sales) {
        record.ValueStdUnit = priceOf(record.TotalValue, record.TotalStdUnit);
        record.TotalUnit -= sale.amount;
        record.TotalStdUnit -= sale.perAmount;
        record.TotalValue -= sale.drawn > 0            ? sale.drawn
                             : record.ValueStdUnit > 0 ? sale.perAmount * record.ValueStdUnit
                                                       : sale.value;
    }
    if (sums[StockStatements::Sold].ran)
        setPrices();
    apply(sums[StockStatements::Drawn], -1, true);
    apply(sums[StockStatements::Lost], -1, true);
    apply(sums[StockStatements::Made], 1, false);
    apply(sums[StockStatements::Used], -1, false);
    record.Date = date;
    return 1;
}

void TCostData::GetPigInventory(int unitNumber, qint16 unitType, TCheckPigRec &record, double date)
{
    record = TCheckPigRec{};
    if (!m_pigs)
        return;
    m_pigs->compute(unitNumber, unitType, record, date);
}

int TCostData::GetCheckInvRecord(TCheckInvRec &record, int invNo)
{
    record = TCheckInvRec{};
    db::Query q(farmFolder());
    q.setReadOnly(true);
    const auto rows = q.selectAll(
        QStringLiteral("select %1, %2, %3, %4, %5, %6, %7, %8, %9 from {%10} where %1 = ?")
            .arg(fld::InvNo, fld::ProdCode, fld::Date, fld::ActionCode, fld::TotalUnit,
                 fld::TotalStdUnit, fld::TotalValue, fld::ValueUnit, fld::ValueStdUnit)
            .arg(File::CheckInv),
        {invNo});
    if (rows.isEmpty()) {
        core::ErrorSoundBox(QStringLiteral("GetCheckInvRecord ไม่พบ InvNo ") +
                            QString::number(invNo));
        return -1;
    }
    const QVariantList &r = rows.first();
    record = {r[0].toInt(),         r[1].toInt(),    r[2].toDouble(),
              qint16(r[3].toInt()), r[4].toDouble(), r[5].toDouble(),
              r[6].toDouble(),      r[7].toDouble(), r[8].toDouble()};
    return invNo;
}

int TCostData::GetCheckPigRecord(TCheckPigRec &record, int pigInvNo)
{
    record = TCheckPigRec{};
    db::Query q(farmFolder());
    q.setReadOnly(true);
    const auto rows = q.selectAll(
        QStringLiteral("select %1, %2, %3, %4, %5, %6, %7, %8, %9 from {%10} where %1 = ?")
            .arg(fld::PigInvNo, fld::UnitNumber, fld::Date, fld::Sow, fld::Boar, fld::Suckling,
                 fld::Nursery, fld::Finisher, fld::Gilt)
            .arg(File::CheckPigInv),
        {pigInvNo});
    if (rows.isEmpty()) {
        core::ErrorSoundBox(QStringLiteral("GetCheckPigRecord ไม่พบ PigInvNo ") +
                            QString::number(pigInvNo));
        return -1;
    }
    const QVariantList &r = rows.first();
    record = {r[0].toInt(), r[1].toInt(), r[2].toDouble(), r[3].toInt(), r[4].toInt(),
              r[5].toInt(), r[6].toInt(), r[7].toInt(),    r[8].toInt()};
    return pigInvNo;
}

QString TCostData::ProdName(int prodCode)
{
    if (!m_product.isOpen() || !m_product.locate(fld::ProdCode, {prodCode}))
        return {};
    return m_product.fieldByName(fld::ProdName).asString();
}

QString TCostData::ScaleName(int prodCode)
{
    if (!m_product.isOpen() || !m_scale.isOpen() || !m_product.locate(fld::ProdCode, {prodCode}))
        return {};
    const int scale = m_product.fieldByName(fld::StdUnit).asInteger();
    if (!m_scale.locate(fld::ScaleCode, {scale}))
        return {};
    return m_scale.fieldByName(fld::ScaleName).asString();
}

int TCostData::GetUnitType(int unitNumber)
{
    if (!m_unit.isOpen() || !m_unit.locate(Unit::UnitNumber, {unitNumber}))
        return -1;
    return m_unit.fieldByName(Unit::UnitType).asInteger();
}

} // namespace stock
