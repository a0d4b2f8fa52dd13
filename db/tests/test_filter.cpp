/*
 * Tests the filter language of db::filter::Expression against a fixed list of fourteen fields.
 * Rows are maps from field name to value, read through a getter by field index. The tests cover
 * in-memory evaluation, the texts the parser must refuse with InvalidFilter and a message naming
 * the problem and its position, and the SQL that toSql() builds. The SQL tests load the fixture
 * rows into an in-memory SQLite table. There each filter must keep the same rows as evaluate(),
 * and values may reach the SQL only as binds. Length and nesting bounds must be refused as filter
 * errors.
 */
#include "db/filter.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include "tablefixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

using db::DbError;
using db::FieldDef;
using db::FieldType;
using db::filter::Expression;

namespace {

// The index noted beside each field is what column(), the getters and the referencedFields() test
// rely on, so new fields belong at the end.
const QList<FieldDef> &fields()
{
    static const QList<FieldDef> list = [] {
        QList<FieldDef> f;
        auto add = [&f](const char *name, FieldType type, int size = 0) {
            FieldDef d;
            d.name = QString::fromUtf8(name);
            d.type = type;
            d.size = size;
            f.append(d);
        };
        add("Name", FieldType::Alpha, 30);      // 0
        add("Status", FieldType::Short);        // 1
        add("UnitType", FieldType::Long);       // 2
        add("Amount", FieldType::Money);        // 3
        add("Date", FieldType::Date);           // 4
        add("Paid", FieldType::Logical);        // 5
        add("Unit Name", FieldType::Alpha, 20); // 6
        add("Remark", FieldType::Memo);         // 7
        add("Stamp", FieldType::Timestamp);     // 8
        add("Other", FieldType::Alpha, 30);     // 9
        add("Weight", FieldType::Number);       // 10
        add("Photo", FieldType::Bytes);         // 11
        add("ProdClass", FieldType::Short);     // 12
        add("At", FieldType::Time);             // 13
        return f;
    }();
    return list;
}

using tablefixtures::day;

using Row = QVariantMap;

// The row's value of field i; a missing name is NULL.
auto getter(const Row &row)
{
    // The getter holds a reference to `row`, so the row must outlive every evaluate() that calls
    // it.
    return [&row](int i) { return row.value(fields().at(i).name); };
}

bool evaluate(const char *filter, const Row &row)
{
    // A text the parser refuses throws DbError out of this helper; TableOfCases turns that into a
    // failure of the single case.
    return Expression::parse(QString::fromUtf8(filter), fields()).evaluate(getter(row));
}

// --- evaluate ---------------------------------------------------------------------------

// A filter, a row and whether the row passes.
struct EvalCase {
    const char *filter;
    Row row;
    bool expected;
};

const QVariant null;

// Precedence is part of the cases: "Status = 1 or Status = 2 and UnitType = 9" with Status 1 and
// UnitType 0 is true, because AND binds tighter and the text reads Status = 1 or (Status = 2 and
// UnitType = 9); with parentheses around the OR it becomes false.
const std::vector<EvalCase> evalCases = {
    // numbers; NULL satisfies no comparison with a value but <>
    {"Status = 1", {{"Status", 1}}, true},
    {"Status = 1", {{"Status", 2}}, false},
    {"Status = 1", {}, false},
    {"Status <> 1", {}, true},
    {"Status <> 1", {{"Status", 1}}, false},
    {"Status < 1", {}, false},
    {"Status >= 0", {}, false},
    {"Status = 1", {{"Status", qlonglong(1)}}, true},
    {"Status = 1", {{"Status", 1.0}}, true},
    {"(UnitType >= 52) and (UnitType <= 55)", {{"UnitType", 52}}, true},
    {"(UnitType >= 52) and (UnitType <= 55)", {{"UnitType", 55}}, true},
    {"(UnitType >= 52) and (UnitType <= 55)", {{"UnitType", 51}}, false},
    {"(UnitType >= 52) and (UnitType <= 55)", {{"UnitType", 56}}, false},
    {"ProdClass = 610 or ProdClass = 615", {{"ProdClass", 615}}, true},
    {"ProdClass = 610 or ProdClass = 615", {{"ProdClass", 611}}, false},
    {"(ProdClass <> 616) AND (ProdClass <> 617)", {{"ProdClass", 617}}, false},
    {"52 <= UnitType", {{"UnitType", 53}}, true},
    {"52 > UnitType", {{"UnitType", 53}}, false},
    {"UnitType = '52'", {{"UnitType", 52}}, true},
    {"Amount = -12.5", {{"Amount", -12.5}}, true},
    {"Amount > 1e3", {{"Amount", 1000.25}}, true},
    {"Weight <= .5", {{"Weight", 0.5}}, true},
    {"Weight < 0.5", {{"Weight", 0.5}}, false},
    // keywords in any letter case, precedence NOT > AND > OR, parentheses
    {"status = 1 AnD unittype = 52 oR nOT paid", {{"Status", 2}, {"Paid", false}}, true},
    {"status = 1 AnD unittype = 52 oR nOT paid",
     {{"Status", 1}, {"UnitType", 52}, {"Paid", true}},
     true},
    {"status = 1 AnD unittype = 52 oR nOT paid",
     {{"Status", 1}, {"UnitType", 5}, {"Paid", true}},
     false},
    {"Status = 1 or Status = 2 and UnitType = 9", {{"Status", 1}, {"UnitType", 0}}, true},
    {"(Status = 1 or Status = 2) and UnitType = 9", {{"Status", 1}, {"UnitType", 0}}, false},
    {"not Status = 1 and UnitType = 5", {{"Status", 2}, {"UnitType", 5}}, true},
    {"not Status = 1 and UnitType = 5", {{"Status", 1}, {"UnitType", 5}}, false},
    {"not (Status = 1 and UnitType = 5)", {{"Status", 1}, {"UnitType", 6}}, true},
    {"not Status = 1 or Status = 1", {{"Status", 1}}, true},
    {"not Status < 5", {}, true},
    {"((Status = 1))", {{"Status", 1}}, true},
    // logical fields: bare, NOT, literals
    {"Paid", {{"Paid", true}}, true},
    {"Paid", {{"Paid", false}}, false},
    {"Paid", {}, false},
    {"not Paid", {}, true},
    {"NOT Paid", {{"Paid", true}}, false},
    {"not not Paid", {{"Paid", true}}, true},
    {"Paid = TRUE", {{"Paid", true}}, true},
    {"Paid = false", {{"Paid", false}}, true},
    {"Paid = false", {}, false},
    {"Paid = 'T'", {{"Paid", 1}}, true},
    {"Not Paid And (Date > '30/12/1899')", {{"Paid", false}, {"Date", day(2024, 1, 5)}}, true},
    {"Not Paid And (Date > '30/12/1899')", {{"Paid", false}, {"Date", 0.0}}, false},
    {"Status", {{"Status", 3}}, true},
    {"Status", {{"Status", 0}}, false},
    // text: exact case, quotes as data, keywords inside strings, Thai
    {"Name = 'x'", {{"Name", "x"}}, true},
    {"Name = 'x'", {{"Name", "X"}}, false},
    {"Name = 'O''Brien'", {{"Name", "O'Brien"}}, true},
    {"Name = 'O''Brien'", {{"Name", "OBrien"}}, false},
    {"Name = ''''", {{"Name", "'"}}, true},
    {"Name = 'a and b or not c'", {{"Name", "a and b or not c"}}, true},
    {"Name = 'สุกรขุน'", {{"Name", QStringLiteral("สุกรขุน")}}, true},
    {"Name < 'M'", {{"Name", "Adam"}}, true},
    {"Name < 'M'", {{"Name", "Zed"}}, false},
    {"Name < 'M'", {{"Name", ""}}, false},
    {"Name < 'M'", {}, false},
    {"Name >= 'Adam'", {{"Name", "Adam"}}, true},
    {"Name = 123", {{"Name", "123"}}, true},
    {"Remark = 'long'", {{"Remark", "long"}}, true},
    // partial match
    {"Name = 'AB*'", {{"Name", "ABC"}}, true},
    {"Name = 'AB*'", {{"Name", "AB"}}, true},
    {"Name = 'AB*'", {{"Name", "xAB"}}, false},
    {"Name = 'AB*'", {{"Name", "abc"}}, false},
    {"Name = 'AB*'", {}, false},
    {"Name <> 'AB*'", {{"Name", "ABC"}}, false},
    {"Name <> 'AB*'", {{"Name", "XY"}}, true},
    {"Name <> 'AB*'", {}, true},
    {"Name = '*'", {{"Name", "x"}}, true},
    {"Name = '*'", {{"Name", ""}}, false},
    {"Name = 'สุกร*'", {{"Name", QStringLiteral("สุกรขุน")}}, true},
    {"Name = 'O''B*'", {{"Name", "O'Brien"}}, true},
    {"Name > 'AB*'", {{"Name", "AC"}}, true}, // only = and <> match partially
    // blanks: NULL and empty text are the same; a blank sorts first
    {"Name = ''", {{"Name", ""}}, true},
    {"Name = ''", {}, true},
    {"Name = ''", {{"Name", "x"}}, false},
    {"Name <> ''", {{"Name", "x"}}, true},
    {"Name <> ''", {{"Name", ""}}, false},
    {"Name > ''", {{"Name", "a"}}, true},
    {"Name > ''", {}, false},
    {"Name >= ''", {}, true},
    {"Name < ''", {{"Name", "a"}}, false},
    {"Name = NULL", {}, true},
    {"Name = NULL", {{"Name", "x"}}, false},
    {"NULL = Name", {}, true},
    {"Name <> null", {{"Name", "x"}}, true},
    {"Status = NULL", {{"Status", 0}}, false},
    {"Status = Null", {}, true},
    {"Status is null", {}, true},
    {"Status IS NOT NULL", {{"Status", 0}}, true},
    {"Status is not null", {}, false},
    {"Photo is null", {}, true},
    {"Photo = NULL", {{"Photo", QByteArray("x")}}, false},
    // dates in the short date format
    {"Date = '31/12/2024'", {{"Date", day(2024, 12, 31)}}, true},
    {"Date = '1/2/2024'", {{"Date", day(2024, 2, 1)}}, true},
    {"Date = '31/12/2024'", {{"Date", QDate(2024, 12, 31)}}, true},
    {"(Date >= '01/02/2024') AND (Date <= '29/02/2024')", {{"Date", day(2024, 2, 29)}}, true},
    {"(Date >= '01/02/2024') AND (Date <= '29/02/2024')", {{"Date", day(2024, 3, 1)}}, false},
    {"Date >= '01/02/2024' and Date <= '29/02/2024'", {}, false},
    {"Date = 45657", {{"Date", day(2024, 12, 31)}}, true},
    {"Date = '31/12/05'", {{"Date", day(2005, 12, 31)}}, true},
    {"Stamp >= '31/12/2024 12:00'", {{"Stamp", day(2024, 12, 31) + 0.75}}, true},
    {"Stamp >= '31/12/2024 18:00:01'", {{"Stamp", day(2024, 12, 31) + 0.75}}, false},
    {"At = '18:00'", {{"At", 0.75}}, true},
    // field against field
    {"Name = Other", {{"Name", "x"}, {"Other", "x"}}, true},
    {"Name = Other", {{"Name", "x"}, {"Other", "y"}}, false},
    {"Name = Other", {{"Name", ""}}, true},
    {"Name = Other", {{"Name", "x"}}, false},
    {"Name <> Other", {{"Name", "x"}}, true},
    {"Name < Other", {{"Name", "a"}, {"Other", "b"}}, true},
    {"Name < Other", {{"Other", "b"}}, false},
    {"Amount = Weight", {}, true},
    {"Amount > Weight", {{"Amount", 2}, {"Weight", 1.5}}, true},
    {"Amount > Weight", {{"Amount", 2}}, false},
    // names with spaces, names in any case
    {"\"Unit Name\" = 'Farm 1'", {{"Unit Name", "Farm 1"}}, true},
    {"[unit name] = 'Farm 1'", {{"Unit Name", "Farm 1"}}, true},
    {"[Unit Name] <> 'Farm 1'", {{"Unit Name", "Farm 1"}}, false},
    {"NAME = 'x'", {{"Name", "x"}}, true},
};

TEST(FilterEvaluate, TableOfCases)
{
    // A case that raises is reported and the loop goes on, so one bad case does not hide the
    // others.
    for (const EvalCase &c : evalCases) {
        SCOPED_TRACE(c.filter);
        try {
            EXPECT_EQ(evaluate(c.filter, c.row), c.expected);
        } catch (const DbError &e) {
            ADD_FAILURE() << "raised: " << e.message().toStdString();
        }
    }
}

TEST(FilterEvaluate, EmptyTextKeepsEveryRow)
{
    // Text holding only blanks parses to an empty expression that keeps every row: its SQL is the
    // constant 1 with no binds, and it references no field.
    for (const char *text : {"", "   ", "\t\n"}) {
        const Expression e = Expression::parse(QString::fromUtf8(text), fields());
        EXPECT_TRUE(e.isEmpty());
        EXPECT_TRUE(e.evaluate([](int) { return QVariant(); }));
        QVariantList binds;
        EXPECT_EQ(e.toSql([](int) { return QStringLiteral("c"); }, binds), QStringLiteral("1"));
        EXPECT_TRUE(binds.isEmpty());
        EXPECT_TRUE(e.referencedFields().isEmpty());
    }
    // A bare logical field has no operator but still makes a non-empty expression.
    EXPECT_FALSE(Expression::parse(QStringLiteral("Paid"), fields()).isEmpty());
}

TEST(FilterEvaluate, ShortDateFormatDecidesTheOrder)
{
    // The third argument of parse() is the short date format that date literals are read in; with
    // "yyyy-MM-dd", '2024-02-01' is 1 February, the same day the row holds.
    const Row row{{"Date", day(2024, 2, 1)}};
    EXPECT_TRUE(Expression::parse(QStringLiteral("Date = '2024-02-01'"), fields(),
                                  QStringLiteral("yyyy-MM-dd"))
                    .evaluate(getter(row)));
    EXPECT_TRUE(Expression::parse(QStringLiteral("Date = '02/01/2024'"), fields(),
                                  QStringLiteral("MM/dd/yyyy"))
                    .evaluate(getter(row)));
    // Delphi spells the month "mm" in date formats.
    EXPECT_TRUE(Expression::parse(QStringLiteral("Date = '01.02.2024'"), fields(),
                                  QStringLiteral("dd.mm.yyyy"))
                    .evaluate(getter(row)));
}

TEST(FilterEvaluate, QuotedBuildsALiteralThatMatchesTheValue)
{
    // The values hold quotes, a doubled quote, text that would close the literal and start a new
    // condition, Thai text and keywords; quoted() doubles each quote, so the parsed literal is the
    // value itself and none of it becomes filter syntax.
    const QStringList values = {QStringLiteral("O'Brien"), QStringLiteral("''"),
                                QStringLiteral("x' or Name <> '"), QStringLiteral("สุกร'ขุน"),
                                QStringLiteral("a and b")};
    EXPECT_EQ(Expression::quoted(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    for (const QString &v : values) {
        SCOPED_TRACE(v.toStdString());
        const Expression e =
            Expression::parse(QStringLiteral("Name = ") + Expression::quoted(v), fields());
        const Row same{{"Name", v}};
        // The value with one more character must fail, so the literal matches the whole value and
        // not just a prefix.
        const Row other{{"Name", v + QStringLiteral("x")}};
        EXPECT_TRUE(e.evaluate(getter(same)));
        EXPECT_FALSE(e.evaluate(getter(other)));
    }
}

TEST(FilterEvaluate, ReferencedFieldsListsEachFieldOnce)
{
    const Expression e = Expression::parse(
        QStringLiteral("(UnitType >= 52) and (UnitType <= 55) and (Name = Other) or not Paid"),
        fields());
    // UnitType appears twice but is listed once, and the indexes come back ascending (Name 0,
    // UnitType 2, Paid 5, Other 9) rather than in the order of the text.
    EXPECT_EQ(e.referencedFields(), (QList<int>{0, 2, 5, 9}));
}

TEST(FilterEvaluate, MovedExpressionKeepsItsTree)
{
    Expression a = Expression::parse(QStringLiteral("Status = 1"), fields());
    // Move construction and move assignment must both carry the parsed tree along; a
    // default-constructed expression is empty until one is assigned.
    Expression b = std::move(a);
    const Row row{{"Status", 1}};
    EXPECT_TRUE(b.evaluate(getter(row)));
    Expression c;
    EXPECT_TRUE(c.isEmpty());
    c = std::move(b);
    EXPECT_FALSE(c.isEmpty());
    EXPECT_TRUE(c.evaluate(getter(row)));
}

// --- invalid texts ------------------------------------------------------------------------

// A text the parser must refuse.
struct InvalidCase {
    const char *filter;
    const char *messagePart; // the message names the problem and where it is
};

// Positions count characters from 1: in "Status = 1)" the stray parenthesis is the 11th character,
// and in "Status = 1 and foo = 2" the unknown name starts at the 16th.
const std::vector<InvalidCase> invalidCases = {
    {"(Status = 1", "missing \")\""},
    {"((Status = 1) and (UnitType = 2)", "missing \")\""},
    {"Status = 1)", "position 11"},
    {"()", "position 2"},
    {"Foo = 1", "unknown field \"Foo\""},
    {"Status = 1 and foo = 2", "position 16"},
    {"Rectype = 'S'", "Rectype"},
    {"[Unit] = 'x'", "unknown field \"Unit\""},
    {"Status =", "expected a value"},
    {"Status = 1 and", "expected a condition"},
    {"and Status = 1", "position 1"},
    {"Status = 1 or or UnitType = 2", "position 15"},
    {"not", "expected a condition"},
    {"Status == 1", "expected a value"},
    {"Status = 1 UnitType = 2", "expected AND or OR"},
    {"Name = 'abc", "unterminated string"},
    {"Name = 'O'Brien'", "unterminated string"},
    {"[Unit Name = 'x'", "unterminated field name"},
    {"\"Unit Name = 'x'", "unterminated field name"},
    {"Date = '31/02/2024'", "not a date"},
    {"Date = 'abc'", "not a date"},
    {"Date = '2024'", "not a date"},
    {"Date = '31/12/2024 10:00'", "not a date"},
    {"Date = '31//2024'", "not a date"},
    {"Stamp = '31/12/2024 25:00'", "not a date and time"},
    {"At = 'noon'", "not a time"},
    {"Status = 'abc'", "not a number"},
    {"Status = 5x", "malformed number"},
    {"Status = 1.2.3", "malformed number"},
    {"Status = - 1", "malformed number"},
    {"Paid = 'maybe'", "not a logical value"},
    {"Status = true", "not a logical field"},
    {"Name = true", "needs a text value"},
    {"Name", "not a logical field"},
    {"Date", "not a logical field"},
    {"1 = 1", "needs a field"},
    {"'x'", "expected a field"},
    {"Name = Status", "cannot be compared"},
    {"Photo = 'x'", "binary field"},
    {"Status is 1", "expected NULL after IS"},
    {"1 is null", "needs a field"},
    {"Status = 1 # 2", "unexpected character \"#\""},
    {"Status = 1 + 2", "unexpected character \"+\""},
    {"Name = 'x' and and Status = 1", "position 16"},
    // Values that would compare differently in memory and in SQLite, or not convert.
    {"Weight = 'nan'", "not a number"},
    {"Weight < 'inf'", "not a number"},
    {"Amount > '-INF'", "not a number"},
    {"Weight = 1e999", "malformed number"},
    {"UnitType = 99999999999999999999", "out of range"},
    {"Status < -9223372036854775809", "out of range"},
    {"Status = '1e30'", "out of range"},
};

TEST(FilterParse, InvalidTextsRaiseInvalidFilter)
{
    // A text that parses is a failure; a text that throws must throw DbError, as any other
    // exception escapes the test.
    for (const InvalidCase &c : invalidCases) {
        SCOPED_TRACE(c.filter);
        try {
            Expression::parse(QString::fromUtf8(c.filter), fields());
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), db::ErrorCode::InvalidFilter);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart)))
                << e.message().toStdString();
            // Every message must also say where the problem is, even when messagePart names only
            // the problem.
            EXPECT_TRUE(e.message().contains(QStringLiteral("position")))
                << e.message().toStdString();
        }
    }
}

// --- toSql --------------------------------------------------------------------------------

QString column(int i)
{
    // The name is wrapped in double quotes so that "Unit Name" stays one identifier; the word
    // check below removes exactly this text from the SQL.
    return QLatin1Char('"') + fields().at(i).name + QLatin1Char('"');
}

// Filters whose SQL must keep the same rows as evaluate() over the fixture below.
const char *const sqlFilters[] = {
    "Status = 1",
    "Status <> 1",
    "not Status < 2",
    "not (Status >= 1)",
    "Status is null",
    "not Status is null",
    "Status IS NOT NULL",
    "Status",
    "not Status",
    "(UnitType >= 52) and (UnitType <= 55)",
    "not ((UnitType >= 52) and (UnitType <= 55))",
    "ProdClass = 610 or ProdClass = 615",
    "UnitType = '52'",
    "Amount < -1",
    "Amount >= 1e3",
    "Weight <= .5",
    "Paid",
    "not Paid",
    "Paid = false",
    "Paid <> true",
    "Not Paid And (Date > '30/12/1899')",
    "Date = '31/12/2024'",
    "(Date >= '01/02/2024') AND (Date <= '29/02/2024')",
    "not Date < '01/02/2024'",
    "Stamp > '31/12/2024 12:00'",
    "At >= '12:00'",
    "Name = 'Adam'",
    "Name <> 'Adam'",
    "Name = 'O''Brien'",
    "Name = 'Robert''); DROP TABLE data; --'",
    "Name < 'M'",
    "not Name < 'M'",
    "Name >= 'O''Brien'",
    "not Name > 'AB'",
    "Name = 'AB*'",
    "not Name = 'AB*'",
    "Name <> 'AB*'",
    "Name = 'ab*'",
    "Name = '*'",
    "Name <> '*'",
    "Name = 'สุกร*'",
    "Name = '\xF0\x9F\x98\x80*'",
    "Name = ''",
    "Name <> ''",
    "Name > ''",
    "Name >= ''",
    "Name < ''",
    "Name <= ''",
    "not Name = NULL",
    "Name = Other",
    "Name <> Other",
    "Name < Other",
    "not Name >= Other",
    "Amount = Weight",
    "Amount <> Weight",
    "not Amount > Weight",
    "[Unit Name] = 'Farm 1'",
    "Remark = 'x*'",
    "Photo is null",
    "Name = 123",
    "status = 1 AnD unittype = 52 oR nOT paid",
};

// A few rows that cover blanks, quotes, prefixes, Thai text and characters outside the BMP.
const std::vector<Row> &fixtureRows()
{
    // A row's index in this list becomes its rowid in the SQLite table, so the rows evaluate()
    // keeps and the rows the SELECT returns compare as sets of indexes; a field missing from a row
    // is NULL on both sides.
    static const std::vector<Row> rows = {
        {{"Name", "Adam"},
         {"Status", 1},
         {"UnitType", 52},
         {"Amount", 10.5},
         {"Date", day(2024, 12, 31)},
         {"Paid", true},
         {"Unit Name", "Farm 1"},
         {"Remark", "xray"},
         {"Stamp", day(2024, 12, 31) + 0.75},
         {"Other", "Adam"},
         {"Weight", 3.0},
         {"ProdClass", 610},
         {"At", 0.75}},
        {{"Name", "O'Brien"},
         {"Status", 2},
         {"UnitType", 55},
         {"Amount", -12.5},
         {"Date", day(2024, 2, 1)},
         {"Paid", false},
         {"Other", "Zed"},
         {"Weight", 0.5},
         {"ProdClass", 615},
         {"Photo", QByteArray("img")},
         {"At", 0.25}},
        {{"Name", ""}, {"UnitType", 56}, {"Amount", 0.0}, {"Remark", ""}},
        {{"Status", 0},
         {"UnitType", 51},
         {"Amount", 1000.25},
         {"Date", day(2024, 2, 29)},
         {"Paid", true},
         {"Other", ""},
         {"Weight", 1000.25}},
        {{"Name", "ABC"},
         {"Status", 1},
         {"ProdClass", 611},
         {"Other", "ABD"},
         {"Weight", 7.0},
         {"Date", 0.0},
         {"Paid", false}},
        {{"Name", "AB"}, {"Status", 3}, {"Unit Name", "Farm 2"}, {"Remark", "x"}},
        {{"Name", "ab*"}, {"Status", 4}, {"Other", "ab"}},
        {{"Name", QStringLiteral("สุกรขุน")}, {"Status", 1}, {"UnitType", 52}},
        {{"Name", QString::fromUtf8("\xF0\x9F\x98\x80x")}, {"Other", "Zed"}},
        {{"Name", "Zed"}, {"Other", "Adam"}, {"Amount", 1000.25}, {"Weight", 1000.25}},
        {{"Name", "Robert'); DROP TABLE data; --"}, {"Stamp", day(2024, 12, 31) + 0.25}},
        {{"Name", "123"}},
    };
    return rows;
}

// The SQLite C API the generated conditions run on.
struct Sqlite {
    // Each member points at the sqlite3 function of the same role, and the fixture calls SQLite
    // only through these members.
    decltype(&sqlite3_open) open = &sqlite3_open;
    decltype(&sqlite3_close) close = &sqlite3_close;
    decltype(&sqlite3_exec) exec = &sqlite3_exec;
    decltype(&sqlite3_prepare_v2) prepare = &sqlite3_prepare_v2;
    decltype(&sqlite3_bind_null) bindNull = &sqlite3_bind_null;
    decltype(&sqlite3_bind_int64) bindInt64 = &sqlite3_bind_int64;
    decltype(&sqlite3_bind_double) bindDouble = &sqlite3_bind_double;
    decltype(&sqlite3_bind_text) bindText = &sqlite3_bind_text;
    decltype(&sqlite3_bind_blob) bindBlob = &sqlite3_bind_blob;
    decltype(&sqlite3_bind_parameter_count) parameterCount = &sqlite3_bind_parameter_count;
    decltype(&sqlite3_step) step = &sqlite3_step;
    decltype(&sqlite3_column_int64) columnInt64 = &sqlite3_column_int64;
    decltype(&sqlite3_finalize) finalize = &sqlite3_finalize;
    decltype(&sqlite3_errmsg) errmsg = &sqlite3_errmsg;

    // Chooses the bind by the QVariant's type: an invalid value binds NULL, text goes as UTF-8 and
    // bytes as a blob, both copied by SQLITE_TRANSIENT because the local buffers end with their
    // case; any other type, such as int or qlonglong, goes as a 64-bit integer through
    // toLongLong().
    void bind(sqlite3_stmt *st, int pos, const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            bindNull(st, pos);
            break;
        case QMetaType::QString: {
            const QByteArray utf8 = v.toString().toUtf8();
            bindText(st, pos, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            bindBlob(st, pos, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Double:
            bindDouble(st, pos, v.toDouble());
            break;
        default:
            bindInt64(st, pos, v.toLongLong());
            break;
        }
    }
};

// Declared types give the columns the affinity their values are stored with; every type not named
// here, among them Date, Money and Number, is REAL, matching the day numbers and amounts the rows
// hold.
QString sqlType(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Bytes:
        return QStringLiteral("BLOB");
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Logical:
        return QStringLiteral("INTEGER");
    default:
        return QStringLiteral("REAL");
    }
}

// An in-memory table holding the fixture rows, to run the generated conditions on.
class FilterSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ":memory:" opens a fresh database of this connection only, so each test starts from just
        // the fixture rows.
        ASSERT_EQ(m_sqlite.open(":memory:", &m_db), SQLITE_OK);
        QStringList columns;
        QStringList marks;
        for (int i = 0; i < fields().size(); ++i) {
            columns << column(i) + QLatin1Char(' ') + sqlType(fields().at(i).type);
            marks << QStringLiteral("?");
        }
        run(QStringLiteral("CREATE TABLE data (") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(")"));
        // The insert reuses the column definitions with their type cut off by the pattern, which
        // drops the last word and the blank before it: '"Unit Name" TEXT' becomes '"Unit Name"'.
        // The first placeholder takes the rowid.
        const QString insert =
            QStringLiteral("INSERT INTO data (rowid, %1) VALUES (?, %2)")
                .arg(QStringList(columns)
                         .replaceInStrings(QRegularExpression(QStringLiteral(" \\w+$")), QString())
                         .join(QStringLiteral(", ")),
                     marks.join(QStringLiteral(", ")));
        for (size_t r = 0; r < fixtureRows().size(); ++r) {
            sqlite3_stmt *st = prepare(insert);
            ASSERT_NE(st, nullptr);
            // The rowid is the row's index in fixtureRows(), the number expectSameRows compares
            // against.
            m_sqlite.bindInt64(st, 1, qlonglong(r));
            for (int i = 0; i < fields().size(); ++i) {
                QVariant v = fixtureRows()[r].value(fields().at(i).name);
                // SQLite has no boolean type, so true and false are stored as 1 and 0, the
                // integers the generated SQL compares logical fields with.
                if (v.typeId() == QMetaType::Bool)
                    v = qlonglong(v.toBool() ? 1 : 0);
                // Field i goes to placeholder i + 2: SQLite counts placeholders from 1, and the
                // first one is the rowid.
                m_sqlite.bind(st, i + 2, v);
            }
            EXPECT_EQ(m_sqlite.step(st), SQLITE_DONE);
            m_sqlite.finalize(st);
        }
    }

    void TearDown() override
    {
        if (m_db)
            m_sqlite.close(m_db);
    }

    void run(const QString &sql)
    {
        char *error = nullptr;
        // The message SQLite gives for a failing statement is shown with the failure.
        ASSERT_EQ(m_sqlite.exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error),
                  SQLITE_OK)
            << (error ? error : "");
    }

    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // A prepare error is recorded as a failure and gives null, which each caller checks before
        // using the statement.
        if (m_sqlite.prepare(m_db, utf8.constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << m_sqlite.errmsg(m_db);
            return nullptr;
        }
        return st;
    }

    // Gives the rowids of the rows the condition keeps; every placeholder in `where` must have a
    // bind, and bind i goes to placeholder i + 1.
    QSet<int> selected(const QString &where, const QVariantList &binds)
    {
        QSet<int> rows;
        sqlite3_stmt *st = prepare(QStringLiteral("SELECT rowid FROM data WHERE ") + where);
        if (!st)
            return rows;
        EXPECT_EQ(m_sqlite.parameterCount(st), binds.size());
        for (int i = 0; i < binds.size(); ++i)
            m_sqlite.bind(st, i + 1, binds.at(i));
        int rc;
        while ((rc = m_sqlite.step(st)) == SQLITE_ROW)
            rows.insert(int(m_sqlite.columnInt64(st, 0)));
        // The loop stops on the first code other than SQLITE_ROW; anything but SQLITE_DONE means
        // the statement failed part way and the set may be short.
        EXPECT_EQ(rc, SQLITE_DONE) << m_sqlite.errmsg(m_db);
        m_sqlite.finalize(st);
        return rows;
    }

    Sqlite m_sqlite;
    sqlite3 *m_db = nullptr;
    // Runs `text` in memory and in SQLite; gives the rows both kept.
    QSet<int> expectSameRows(const QString &text)
    {
        const Expression e = Expression::parse(text, fields());
        QSet<int> expected;
        for (size_t r = 0; r < fixtureRows().size(); ++r) {
            // The expected set comes from evaluate() over the same rows SetUp inserted, with the
            // same getter the in-memory tests use.
            if (e.evaluate(getter(fixtureRows()[r])))
                expected.insert(int(r));
        }
        QVariantList binds;
        // toSql() names each field through column() and appends the filter's values to `binds` in
        // placeholder order.
        const QString where = e.toSql(&column, binds);
        // On a mismatch only the first 400 characters of the condition are shown, since the
        // long-list tests build very large ones.
        EXPECT_EQ(selected(where, binds), expected) << where.left(400).toStdString();
        return expected;
    }
};

TEST_F(FilterSql, SelectsTheSameRowsAsEvaluate)
{
    for (const char *text : sqlFilters) {
        SCOPED_TRACE(text);
        expectSameRows(QString::fromUtf8(text));
    }

    // The fixture table is still there: no text of a filter ran as SQL.
    EXPECT_EQ(selected(QStringLiteral("1"), {}).size(), int(fixtureRows().size()));
}

// The SQL holds nothing but the columns, placeholders and our own keywords; every value
// of the filter travels as a bind, unchanged.
TEST(FilterToSql, NoFilterTextReachesTheSql)
{
    // The only words allowed once columns are removed are the keywords and the constants 1 and 0
    // listed here; a word is any run of characters other than blanks, parentheses, placeholders,
    // comparison signs and commas.
    static const QRegularExpression allowedWord(
        QStringLiteral("^(AND|OR|NOT|IS|NULL|substr|1|0)$"));
    static const QRegularExpression word(QStringLiteral("[^\\s()?<>=,]+"));
    for (const char *text : sqlFilters) {
        SCOPED_TRACE(text);
        const Expression e = Expression::parse(QString::fromUtf8(text), fields());
        QVariantList binds;
        QString sql = e.toSql(&column, binds);
        for (int i = 0; i < fields().size(); ++i)
            sql.replace(column(i), QStringLiteral(" "));
        auto it = word.globalMatch(sql);
        while (it.hasNext()) {
            const QString w = it.next().captured();
            EXPECT_TRUE(allowedWord.match(w).hasMatch())
                << "unexpected \"" << w.toStdString() << "\" in " << sql.toStdString();
        }
    }

    // A filter and the value it must bind.
    struct Literal {
        const char *filter;
        QVariant bound;
    };
    const std::vector<Literal> literals = {
        {"Name = 'Robert''); DROP TABLE data; --'",
         QStringLiteral("Robert'); DROP TABLE data; --")},
        {"Name = 'O''Brien'", QStringLiteral("O'Brien")},
        {"Name < 'zz top'", QStringLiteral("zz top")},
        {"Name = 'สุกร*'", QStringLiteral("สุกร")},
        {"UnitType = 52", qlonglong(52)},
        {"Amount = 10.5", 10.5},
        {"Date = '31/12/2024'", day(2024, 12, 31)},
        {"Paid = true", qlonglong(1)},
    };
    for (const Literal &l : literals) {
        SCOPED_TRACE(l.filter);
        QVariantList binds;
        const QString sql =
            Expression::parse(QString::fromUtf8(l.filter), fields()).toSql(&column, binds);
        // The value's text must not show up in the SQL; for a partial match the bound value is the
        // part before the star, as the Thai case shows.
        EXPECT_FALSE(sql.contains(l.bound.toString())) << sql.toStdString();
        EXPECT_TRUE(binds.contains(l.bound));
        // QVariant equality treats values of some different types as equal, so the type of the
        // matching bind is checked too: 52 must travel as a qlonglong, and a date as a double day
        // number.
        for (const QVariant &b : binds) {
            if (b == l.bound) {
                EXPECT_EQ(b.typeId(), l.bound.typeId());
            }
        }
    }
}

// Joins `times` copies of `part` with `separator`; repeated("(", 3) gives "(((".
QString repeated(const QString &part, int times, const QString &separator = {})
{
    QStringList parts;
    for (int i = 0; i < times; ++i)
        parts << part;
    return parts.join(separator);
}

// Long AND/OR lists and the deepest nesting allowed run in memory and in SQLite alike;
// one step past a bound is refused as a filter error, never a crash or an SQL failure.
TEST_F(FilterSql, LongListsRunAndDeepNestingIsRefused)
{
    QStringList terms;
    // 8900 conditions cycle through Status 0 to 6; the OR list keeps every fixture row with such a
    // Status, so it cannot be empty, while the AND list asks one Status to equal several values at
    // once.
    for (int i = 0; i < 8900; ++i)
        terms << QStringLiteral("Status = %1").arg(i % 7);
    EXPECT_FALSE(expectSameRows(terms.join(QStringLiteral(" or "))).isEmpty());
    expectSameRows(terms.join(QStringLiteral(" and ")));
    QStringList unequal;
    // MaxConditions is the most one filter may hold: the same list with one more condition is
    // among the refused texts below.
    for (int i = 0; i < db::filter::MaxConditions; ++i)
        unequal << QStringLiteral("Name <> 'n%1'").arg(i);
    expectSameRows(unequal.join(QStringLiteral(" and ")));

    const int deep = db::filter::MaxNesting;
    // The deepest nesting around the longest list: both add to SQLite's parser depth.
    const QString mixed =
        repeated(QStringLiteral("not ("), deep / 2) + QStringLiteral("Status = 1 or ") +
        unequal.mid(1).join(QStringLiteral(" or ")) + repeated(QStringLiteral(")"), deep / 2);
    // deep / 2 groups of "not (" wrap a list of MaxConditions conditions, Status = 1 plus every
    // unequal condition but the first.
    expectSameRows(mixed);
    expectSameRows(repeated(QStringLiteral("("), deep) + QStringLiteral("Status = 1") +
                   repeated(QStringLiteral(")"), deep));
    expectSameRows(repeated(QStringLiteral("not "), deep) + QStringLiteral("Status = 1"));

    // Each text goes past a bound: one parenthesis or NOT more than MaxNesting, far deeper runs of
    // either, or MaxConditions + 1 conditions.
    const QString refused[] = {
        repeated(QStringLiteral("("), deep + 1) + QStringLiteral("Status = 1") +
            repeated(QStringLiteral(")"), deep + 1),
        repeated(QStringLiteral("not "), deep + 1) + QStringLiteral("Status = 1"),
        repeated(QStringLiteral("("), 11000) + QStringLiteral("Status = 1") +
            repeated(QStringLiteral(")"), 11000),
        repeated(QStringLiteral("not "), 8900) + QStringLiteral("Status = 1"),
        unequal.join(QStringLiteral(" or ")) + QStringLiteral(" or Status = 1"),
    };
    for (const QString &text : refused) {
        SCOPED_TRACE(text.left(40).toStdString());
        try {
            Expression::parse(text, fields());
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            // The refusal must come from the parser as InvalidFilter, not from SQLite or a crash.
            EXPECT_EQ(e.code(), db::ErrorCode::InvalidFilter);
        }
    }
}

TEST(FilterToSql, BindsAreAppendedAfterExistingOnes)
{
    // `binds` already holds a caller's value, so the filter's placeholders come after it and its
    // two values are appended behind it in order.
    QVariantList binds{QStringLiteral("range start")};
    const QString sql = Expression::parse(QStringLiteral("Status = 1 and Name = 'x'"), fields())
                            .toSql(&column, binds);
    EXPECT_EQ(sql.count(u'?'), binds.size() - 1);
    ASSERT_EQ(binds.size(), 3);
    EXPECT_EQ(binds.at(0), QVariant(QStringLiteral("range start")));
    // The integer literal of the filter is bound as a qlonglong, after the caller's value and
    // before the text.
    EXPECT_EQ(binds.at(1), QVariant(qlonglong(1)));
    EXPECT_EQ(binds.at(2), QVariant(QStringLiteral("x")));
}

} // namespace
