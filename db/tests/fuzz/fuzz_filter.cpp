// Fuzz target of the filter language (libFuzzer, under AddressSanitizer and UBSan): any
// text is parsed against a table of every field type; a filter that parses is evaluated
// on a few rows and turned into SQL. A crash, a stack overflow, a hang or a sanitizer
// report fails the CTest run; a refused text is the expected answer to most inputs.

#include "db/filter.cpp"

#include <QDir>
#include <QFile>

#include <cstdint>

namespace {

const QList<db::FieldDef> &fuzzFields()
{
    static const QList<db::FieldDef> fields = [] {
        QList<db::FieldDef> list;
        const std::pair<const char *, db::FieldType> defs[] = {
            {"Name", db::FieldType::Alpha},    {"Status", db::FieldType::Short},
            {"Unit", db::FieldType::Long},     {"Amount", db::FieldType::Money},
            {"Date", db::FieldType::Date},     {"Paid", db::FieldType::Logical},
            {"Remark", db::FieldType::Memo},   {"Stamp", db::FieldType::Timestamp},
            {"Weight", db::FieldType::Number}, {"Photo", db::FieldType::Bytes},
            {"At", db::FieldType::Time},       {"Ref", db::FieldType::AutoInc},
        };
        for (const auto &[name, type] : defs) {
            db::FieldDef f;
            f.name = QString::fromLatin1(name);
            f.type = type;
            f.size = type == db::FieldType::Alpha ? 20 : 0;
            list.append(f);
        }
        return list;
    }();
    return fields;
}

const QList<QVariantList> &fuzzRows()
{
    static const QList<QVariantList> rows = {
        {},
        {QStringLiteral("ก001"), 1, 7, 12.5, 45000.0, true, QStringLiteral("x"), 45000.5, 1e300,
         QByteArray("\0\1", 2), 0.25, 1},
        {QString(), -32768, qlonglong(1) << 40, -0.0, -1.0, false, QString(), 0.0, -1e-300,
         QByteArray(), 0.999, 2},
    };
    return rows;
}


} // namespace

QList<QByteArray> FuzzSeeds()
{
    return {
        "Status = 1 and (Name = 'ก*' or not Date >= '01/02/2024')",
        "Stamp < '31/12/2024 10:00' or At = '12:30' and Paid",
        "Name <> Remark and Weight > -1.5e3 or Photo is not null",
        "[Unit] <= 99999 and \"Ref\" = 3 or Amount = null",
        "not (not (not (Status > 2)))",
    };
}

int FuzzOne(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const auto e = db::filter::Expression::parse(text, fuzzFields());
        int kept = 0;
        for (const QVariantList &row : fuzzRows())
            kept += e.evaluate([&row](int i) { return row.value(i); });
        QVariantList binds;
        const QString sql = e.toSql([](int i) { return QStringLiteral("\"c%1\"").arg(i); }, binds);
        if (sql.count(u'?') != binds.size())
            __builtin_trap(); // every value travels as a bind
        return kept > 3 ? 1 : 0;
    } catch (const db::DbError &error) {
        if (error.code() != db::ErrorCode::InvalidFilter)
            __builtin_trap();
    }
    return 0;
}

#include "testsupport/fuzzmain.h"
