/*
 * Computes a unit's pig head count as at a date by starting from its latest count on or before
 * that date, then adding net events, purchases, sales, produce transfers and pig moves dated after
 * the count up to the date. Statements prepares the eight read-only queries once, and compute
 * binds and runs each in turn, adding into one record. Purchases, sales and transfers are listed
 * by product code, so they reach a counter through m_pigClass (filled by reloadProducts) and
 * PigInventoryCategory. Events and pig moves already come summed per counter.
 */
#include "stock/pigcount.h"

#include "core/numformat.h"
#include "db/query.h"
#include "db/storage.h"
#include "farmtables/farmtables.h"

#include <array>

namespace stock {

using namespace farmtables;

// The result is a pointer to the record member the quantity is added to. For example, type 57 with
// class FirstPig + 5 reads row 5, column 5, which is F, so the quantity is added to Finisher.
qint32 TCheckPigRec::*PigInventoryCategory(int unitType, int prodClass)
{
    using C = qint32 TCheckPigRec::*;
    constexpr C S = &TCheckPigRec::Sow, B = &TCheckPigRec::Boar, K = &TCheckPigRec::Suckling,
                N = &TCheckPigRec::Nursery, F = &TCheckPigRec::Finisher, G = &TCheckPigRec::Gilt,
                o = nullptr;
    // Rows: unit types 52 to 59; columns: classes 617 to 625.
    static const C table[8][9] = {
        {S, S, B, B, K, o, o, K, K}, // 52
        {S, S, B, B, o, o, o, o, o}, // 53
        {S, S, B, B, K, o, o, K, K}, // 54
        {S, S, B, B, N, N, o, N, N}, // 55
        {N, o, N, o, N, N, o, N, N}, // 56
        {F, o, F, o, o, F, F, F, F}, // 57
        {G, S, B, B, o, o, o, G, G}, // 58
        {o, o, o, o, o, N, F, F, F}, // 59
    };
    // Out-of-range input gives null, and so does every `o` cell, so the caller adds nothing for
    // those.
    if (unitType < 52 || unitType > 59 || prodClass < ProductClass::FirstPig ||
        prodClass > ProductClass::LastPig)
        return nullptr;
    return table[unitType - 52][prodClass - ProductClass::FirstPig];
}

namespace {

// The key expression of a field as the table's indexes hold it, so that the conditions below
// are index range scans.
QString key(const db::TableDef &def, const QString &field)
{
    return db::storage::keyExpression(*def.field(field), false);
}

// "<unit key> = :unit and <date key> > :counted and <date key> <= :date"
QString unitRange(const db::TableDef &def, const QString &unitField)
{
    // A movement dated on the count's own day is excluded, because the range starts strictly after
    // `counted`, so the count is taken to hold it.
    const QString day = key(def, fld::Date);
    return key(def, unitField) + QStringLiteral(" = :unit and ") + day +
           QStringLiteral(" > :counted and ") + day + QStringLiteral(" <= :date");
}

// Counters and Members run in the same order: entry i is both the column read and the member it
// fills. The summed queries also list their columns in this order and are read back by position.
const std::array<const QString *, 6> Counters = {&fld::Sow,     &fld::Boar,     &fld::Suckling,
                                                 &fld::Nursery, &fld::Finisher, &fld::Gilt};
constexpr std::array<qint32 TCheckPigRec::*, 6> Members = {
    &TCheckPigRec::Sow,     &TCheckPigRec::Boar,     &TCheckPigRec::Suckling,
    &TCheckPigRec::Nursery, &TCheckPigRec::Finisher, &TCheckPigRec::Gilt};

} // namespace

struct PigCountAsAt::Statements {
    explicit Statements(const QString &folder)
        : count(folder), events(folder), bought(folder), sold(folder), received(folder),
          sent(folder), movedOut(folder), movedIn(folder)
    {
        for (db::Query *q :
             {&count, &events, &bought, &sold, &received, &sent, &movedOut, &movedIn})
            q->setReadOnly(true);
        const db::TableDef checks = pigCountTableDef(File::CheckPigInv);
        // With the unit fixed, the descending order on the same key expressions with limit 1
        // yields the latest count dated on or before :date.
        count.prepare(QStringLiteral("select %1, %2, %3, %4, %5, %6, %7, %8 from {%9} where ")
                          .arg(fld::PigInvNo, fld::Date, fld::Sow, fld::Boar, fld::Suckling,
                               fld::Nursery, fld::Finisher, fld::Gilt, File::CheckPigInv) +
                      key(checks, fld::UnitNumber) + QStringLiteral(" = :unit and ") +
                      key(checks, fld::Date) + QStringLiteral(" <= :date order by ") +
                      key(checks, fld::UnitNumber) + QStringLiteral(" desc, ") +
                      key(checks, fld::Date) + QStringLiteral(" desc limit 1"));
        const db::TableDef run = runPigInvTableDef();
        QStringList nets;
        // Each out-column name is built from the in-column name by swapping its last two
        // characters for "Out", so every name listed must end in "In".
        for (const QString &in : {fld::SowIn, fld::BoarIn, fld::SucklingIn, fld::NurseryIn,
                                  fld::FinisherIn, fld::GiltIn}) {
            QString out = in;
            out.replace(out.size() - 2, 2, QStringLiteral("Out"));
            nets << QStringLiteral("total(%1) - total(%2)").arg(in, out);
        }
        events.prepare(QStringLiteral("select ") + nets.join(QStringLiteral(", ")) +
                       QStringLiteral(" from {") + File::RunPigInv + QStringLiteral("} where ") +
                       unitRange(run, fld::UnitNumber));
        // Purchases and sales are both matched on the unit that ends up with the stock.
        auto trade = [](db::Query &q, const QString &file) {
            q.prepare(QStringLiteral("select %1, %2 from {%3} where ")
                          .arg(fld::ProdCode, fld::Amount, file) +
                      unitRange(purchaseTableDef(file), fld::EndInUnit));
        };
        trade(bought, File::Purchase);
        trade(sold, File::Sold);
        const db::TableDef send = sendProdTableDef();
        const QString select = QStringLiteral("select %1, %2 from {%3} where ")
                                   .arg(fld::ProdCode, fld::Amount, File::SendProd);
        received.prepare(select + unitRange(send, fld::GetUnit));
        // A transfer to the sending unit itself counts as received.
        sent.prepare(select + unitRange(send, fld::SendUnit) + QStringLiteral(" and ") +
                     key(send, fld::GetUnit) + QStringLiteral(" <> :unit"));
        const db::TableDef moves = movePigTableDef();
        QStringList sums;
        for (const QString *counter : Counters)
            sums << QStringLiteral("total(") + *counter + QLatin1Char(')');
        const QString movedSums = QStringLiteral("select ") + sums.join(QStringLiteral(", ")) +
                                  QStringLiteral(" from {") + File::MovePig +
                                  QStringLiteral("} where ");
        movedOut.prepare(movedSums + unitRange(moves, fld::FromUnit));
        // Excluding rows whose FromUnit is this unit means movedOut alone takes such a row.
        movedIn.prepare(movedSums + unitRange(moves, fld::ToUnit) + QStringLiteral(" and ") +
                        key(moves, fld::FromUnit) + QStringLiteral(" <> :unit"));
    }

    // This binds the three parameters and executes the query; the caller then steps through the
    // rows with next().
    static void bind(db::Query &q, int unit, double counted, double date)
    {
        q.bindValue(QStringLiteral("unit"), unit);
        q.bindValue(QStringLiteral("counted"), counted);
        q.bindValue(QStringLiteral("date"), date);
        q.exec();
    }

    db::Query count, events, bought, sold, received, sent, movedOut, movedIn;
};

PigCountAsAt::PigCountAsAt(const QString &farmFolder)
    : m_folder(farmFolder), m_s(std::make_unique<Statements>(farmFolder))
{
    // The map is filled here so that compute can classify products from its first call.
    reloadProducts();
}

PigCountAsAt::~PigCountAsAt() = default;

void PigCountAsAt::reloadProducts()
{
    // Clearing first drops products that have been removed or have left the pig class range.
    m_pigClass.clear();
    db::Query q(m_folder);
    q.setReadOnly(true);
    const auto rows =
        q.selectAll(QStringLiteral("select %1, %2 from {%3} where %2 >= ? and %2 <= ?")
                        .arg(fld::ProdCode, fld::ProdClass, File::Product),
                    {ProductClass::FirstPig, ProductClass::LastPig});
    for (const QVariantList &row : rows)
        m_pigClass.insert(row[0].toInt(), row[1].toInt());
}

void PigCountAsAt::compute(int unitNumber, int unitType, TCheckPigRec &record, double date)
{
    // With no count found, every counter stays 0 and Date stays 0. Every movement up to `date` is
    // then added, starting from zero.
    record = TCheckPigRec{};
    Statements &s = *m_s;
    s.count.bindValue(QStringLiteral("unit"), unitNumber);
    s.count.bindValue(QStringLiteral("date"), date);
    s.count.exec();
    if (s.count.next()) {
        record.PigInvNo = s.count.value(fld::PigInvNo).toInt();
        record.Date = s.count.value(fld::Date).toDouble();
        for (size_t i = 0; i < Members.size(); ++i)
            record.*Members[i] = s.count.value(*Counters[i]).toInt();
    }
    const double counted = record.Date;

    auto addSums = [&](db::Query &q, int sign) {
        Statements::bind(q, unitNumber, counted, date);
        // The summed queries return a single row, and total() gives 0 rather than null when
        // nothing matches.
        if (q.next())
            for (size_t i = 0; i < Members.size(); ++i)
                record.*Members[i] += sign * qint32(q.value(int(i)).toDouble());
    };
    addSums(s.events, 1);
    auto addByCategory = [&](db::Query &q, int sign) {
        Statements::bind(q, unitNumber, counted, date);
        while (q.next()) {
            const auto found = m_pigClass.constFind(q.value(0).toInt());
            // Products that are not in the pig map are skipped, because they have no head count.
            if (found == m_pigClass.cend())
                continue;
            if (auto counter = PigInventoryCategory(unitType, *found))
                record.*counter += sign * qint32(core::Round(q.value(1).toDouble()));
        }
    };
    addByCategory(s.bought, 1);
    addByCategory(s.sold, -1);
    addByCategory(s.received, 1);
    addByCategory(s.sent, -1);
    addSums(s.movedOut, -1);
    addSums(s.movedIn, 1);
    // PigInvNo keeps the count's number (0 when there is none), while Date becomes the as-at date.
    record.UnitNumber = unitNumber;
    record.Date = date;
}

} // namespace stock
