/*
 * Defines the calculator's two tables, computes count, sum, mean, squared deviations, sample
 * variance, SD and CV from a list of values, and moves those figures between the current data
 * set's head row and its body rows. The body is a detail of the head linked on RefNo, so Values,
 * deleteValues and storeResults all act on whichever data set the head cursor is on. Each write
 * takes a ZqUtil::TableWriteLock and commits it only after every step has succeeded. The combined
 * operations hold one lock over both tables while calling helpers that take their own locks inside
 * it. Figures the values cannot give are optionals, stored as empty fields.
 */
#include "core/statcalc.h"

#include "core/numformat.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/table.h"

#include <cmath>

namespace core {

namespace StatCalc {

db::TableDef HeadTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = HeadFileName;
    // Works on a copy of the definition, which gets the two-decimal display format and is returned
    // for the list.
    auto shown = [](db::FieldDef field) {
        field.displayFormat = QStringLiteral("0.00");
        return field;
    };
    def.fields = {
        db::makeField(StatCalc::HeadFields::RefNo, T::AutoInc, 0, QStringLiteral("รหัส")),
        db::makeField(StatCalc::HeadFields::Date, T::Date),
        db::makeField(StatCalc::HeadFields::Name, T::Alpha, 20, QStringLiteral("ชื่อข้อมูล")),
        db::makeField(StatCalc::HeadFields::NCount, T::Number),
        shown(db::makeField(StatCalc::HeadFields::Mean, T::Number)),
        shown(db::makeField(StatCalc::HeadFields::SD, T::Number)),
        shown(db::makeField(StatCalc::HeadFields::CV, T::Number)),
        db::makeField(StatCalc::HeadFields::SumX, T::Number),
        db::makeField(StatCalc::HeadFields::SumSqrDif, T::Number),
        db::makeField(StatCalc::HeadFields::EstVariance, T::Number),
        db::makeField(StatCalc::HeadFields::N1, T::Number),
        db::makeField(StatCalc::HeadFields::N2, T::Number),
        db::makeField(StatCalc::HeadFields::N3, T::Number),
    };
    // RefNo alone is the primary key.
    def.keyFieldCount = 1;
    return def;
}

db::TableDef BodyTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = BodyFileName;
    def.fields = {
        db::makeField(StatCalc::BodyFields::HeadRef, T::Long),
        db::makeField(StatCalc::BodyFields::Ref, T::AutoInc),
        db::makeField(StatCalc::BodyFields::Data, T::Number, 0, QStringLiteral("ข้อมูล")),
    };
    // No primary key: within a data set the values keep the order they were typed in.
    def.keyFieldCount = 0;
    // Open selects this HeadRef index for the master link, so the body shows just the rows of the
    // current data set.
    def.indexes = {{BodyIndexName, {StatCalc::BodyFields::HeadRef}, db::IndexOption::None}};
    return def;
}

QString DecimalsFormat(int decimals)
{
    // Examples: 3 gives "0.000"; -2 is raised to 0 and gives "0"; 9 is lowered to 6.
    decimals = qBound(0, decimals, 6);
    if (decimals == 0)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

QString ResultText(const std::optional<double> &value, int decimals)
{
    if (!value)
        return QStringLiteral("-");
    // Bounds the decimals the same way DecimalsFormat does, so the labels and the grid use the
    // same range.
    return FormatFixed(*value, qBound(0, decimals, 6));
}

} // namespace StatCalc

// Registers both table definitions through their define functions when the program starts.
const db::SchemaRegistrar registrar{{.define = StatCalc::HeadTableDef},
                                    {.define = StatCalc::BodyTableDef}};

QString StatResults::Problem() const
{
    // The order matters. A single value leaves both the variance and CV absent, and this reports
    // only the single-value note. A missing CV with a variance present means a zero mean. A result
    // with NCount 0 reports nothing.
    if (NCount > 0 && !EstVariance)
        return StatCalc::SingleValueText;
    if (NCount > 0 && !CV)
        return StatCalc::ZeroMeanText;
    return {};
}

// Makes two passes, first for the sum and then for the squared differences from the mean. Example:
// 2, 4, 6 give SumX 12, Mean 4, SumSqrDif 4 + 0 + 4 = 8, EstVariance 8 / 2 = 4, SD 2 and CV 2 / 4
// x 100 = 50. Empty input returns the defaults, whose optionals hold 0.0 rather than being absent.
StatResults ComputeStatistics(const std::vector<double> &values)
{
    StatResults r;
    const auto n = values.size();
    if (n == 0)
        return r;
    r.NCount = int(n);
    double sum = 0;
    for (double x : values)
        sum += x;
    r.SumX = sum;
    r.Mean = sum / double(n);
    double q = 0;
    for (double x : values)
        q += (x - r.Mean) * (x - r.Mean);
    r.SumSqrDif = q;
    if (n < 2) {
        // The spread of one value is unknown: dividing by n - 1 = 0 would say otherwise.
        r.EstVariance.reset();
        r.SD.reset();
        r.CV.reset();
        return r;
    }
    r.EstVariance = q / double(n - 1);
    r.SD = std::sqrt(*r.EstVariance);
    // An exact test: only a mean of exactly zero drops the CV, while a tiny non-zero mean still
    // divides.
    if (r.Mean == 0)
        r.CV.reset();
    else
        r.CV = *r.SD / r.Mean * 100.0;
    return r;
}

namespace {

// An absent figure becomes an empty field, which StoredResults reads back as absent when the count
// is above zero.
void setOptional(db::Field field, const std::optional<double> &value)
{
    if (value)
        field.setAsFloat(*value);
    else
        field.clear();
}

} // namespace

TStatData::TStatData()
    : m_head(std::make_unique<db::Table>()), m_body(std::make_unique<db::Table>())
{
    // TDate is a calculated field, not a stored one. The handler fills it from Date whenever the
    // engine calculates a row; a zero date leaves TDate unset.
    db::FieldDef date =
        db::makeField(StatCalc::HeadFields::TDate, db::FieldType::Alpha, 10, QStringLiteral("วันที่"));
    m_head->addCalculatedField(date);
    m_head->setOnCalcFields([](db::Table &table) {
        const double value = table.fieldByName(StatCalc::HeadFields::Date).asDateTime();
        if (value != 0)
            table.fieldByName(StatCalc::HeadFields::TDate)
                .setAsString(ZqDate::ThaiDateText(1, value));
    });
}

TStatData::~TStatData()
{
    // Closing here means the tables are shut before the unique_ptrs destroy them.
    Close();
}

bool TStatData::Open(const QString &folder, QString &message)
{
    try {
        m_head->setDatabaseName(folder);
        m_head->setTableName(StatCalc::HeadFileName);
        m_body->setDatabaseName(folder);
        m_body->setTableName(StatCalc::BodyFileName);
        m_body->setIndexName(StatCalc::BodyIndexName);
        // The master link is set before either table opens, and the head opens first, so the
        // detail opens with its master ready. The display labels can be set only after open, once
        // the fields exist.
        m_body->setMasterSource(m_head.get());
        m_body->setMasterFields(StatCalc::HeadFields::RefNo);
        m_head->open();
        m_body->open();
        m_head->fieldByName(StatCalc::HeadFields::Mean).setDisplayLabel(QStringLiteral("ค่าเฉลี่ย"));
        m_head->fieldByName(StatCalc::HeadFields::SD).setDisplayLabel(QStringLiteral("S.D."));
        m_head->fieldByName(StatCalc::HeadFields::CV).setDisplayLabel(QStringLiteral("C.V."));
    } catch (const db::DbError &error) {
        message = error.message();
        Close();
        return false;
    }
    return true;
}

void TStatData::Close()
{
    // The detail closes before its master.
    m_body->close();
    m_head->close();
}

bool TStatData::IsOpen() const
{
    return m_head->isOpen() && m_body->isOpen();
}

bool TStatData::HasDataSets() const
{
    return IsOpen() && !m_head->isEmpty();
}

bool TStatData::HasValues() const
{
    return HasDataSets() && !m_body->isEmpty();
}

bool TStatData::AddDataSet(const QString &name, double date)
{
    // A failed lock returns false before anything is appended.
    ZqUtil::TableWriteLock lock(*m_head);
    if (!lock.locked())
        return false;
    m_head->append();
    m_head->fieldByName(StatCalc::HeadFields::Name).setAsString(name);
    m_head->fieldByName(StatCalc::HeadFields::Date).setAsDateTime(date);
    // A new data set shows zeros until it is calculated, not empty results.
    namespace F = StatCalc::HeadFields;
    // Zeros, not empty fields, so a new data set reads like one calculated from no values (NCount
    // 0).
    for (const QString &field :
         {F::NCount, F::SumX, F::Mean, F::SumSqrDif, F::EstVariance, F::SD, F::CV})
        m_head->fieldByName(field).setAsFloat(0);
    m_head->post();
    lock.commit();
    return true;
}

bool TStatData::EditDataSet(const QString &name, double date)
{
    ZqUtil::TableWriteLock lock(*m_head);
    if (!lock.locked())
        return false;
    m_head->edit();
    m_head->fieldByName(StatCalc::HeadFields::Name).setAsString(name);
    m_head->fieldByName(StatCalc::HeadFields::Date).setAsDateTime(date);
    m_head->post();
    lock.commit();
    return true;
}

bool TStatData::deleteValues(bool emptyOnly)
{
    // With no data sets there is nothing to delete, and that counts as success.
    if (!HasDataSets())
        return true;
    ZqUtil::TableWriteLock lock(*m_body);
    if (!lock.locked())
        return false;
    // Drops a pending insert or edit first, so the walk neither posts nor trips over a half-typed
    // row.
    if (m_body->state() != db::TableState::Browse)
        m_body->cancel();
    // Bookmarks first: deleting while walking would skip or revisit rows.
    std::vector<db::Bookmark> doomed;
    m_body->disableControls();
    try {
        m_body->first();
        // The walk breaks after next() reaches eof, so each row is visited once. emptyOnly keeps
        // the rows whose Data is not null.
        while (!m_body->isEmpty()) {
            if (!emptyOnly || m_body->fieldByName(StatCalc::BodyFields::Data).isNull())
                doomed.push_back(m_body->bookmark());
            m_body->next();
            if (m_body->eof())
                break;
        }
        // From the last row to the first.
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
            m_body->gotoBookmark(*it);
            m_body->deleteRecord();
        }
    } catch (...) {
        m_body->enableControls();
        throw;
    }
    m_body->enableControls();
    lock.commit();
    return true;
}

bool TStatData::DeleteDataSet()
{
    if (!HasDataSets())
        return true;
    // The values and the data set go together or not at all.
    ZqUtil::TableWriteLock lock({m_head.get(), m_body.get()});
    // If the values cannot be removed, the head row stays and false is returned.
    if (!lock.locked() || !deleteValues(false))
        return false;
    m_head->deleteRecord();
    lock.commit();
    return true;
}

bool TStatData::ClearValues()
{
    ZqUtil::TableWriteLock lock({m_head.get(), m_body.get()});
    if (!lock.locked() || !deleteValues(false) || !ResetResults())
        return false;
    lock.commit();
    return true;
}

bool TStatData::ResetResults()
{
    // The default results hold zeros and 0.0 optionals, so the fields become 0 rather than empty.
    return storeResults(StatResults{});
}

bool TStatData::storeResults(const StatResults &results)
{
    // Writes to the current head row; with no data sets, nothing is written and the call succeeds.
    if (!HasDataSets())
        return true;
    ZqUtil::TableWriteLock lock(*m_head);
    if (!lock.locked())
        return false;
    m_head->edit();
    // NCount is a floating-point field that holds a whole number.
    m_head->fieldByName(StatCalc::HeadFields::NCount).setAsFloat(results.NCount);
    m_head->fieldByName(StatCalc::HeadFields::SumX).setAsFloat(results.SumX);
    m_head->fieldByName(StatCalc::HeadFields::Mean).setAsFloat(results.Mean);
    m_head->fieldByName(StatCalc::HeadFields::SumSqrDif).setAsFloat(results.SumSqrDif);
    setOptional(m_head->fieldByName(StatCalc::HeadFields::EstVariance), results.EstVariance);
    setOptional(m_head->fieldByName(StatCalc::HeadFields::SD), results.SD);
    setOptional(m_head->fieldByName(StatCalc::HeadFields::CV), results.CV);
    m_head->post();
    lock.commit();
    return true;
}

bool TStatData::Calculate(StatResults &results)
{
    // Unlike the other writes, this reports false when there is no data set, because nothing was
    // computed.
    if (!HasDataSets())
        return false;
    ZqUtil::TableWriteLock lock({m_head.get(), m_body.get()});
    // Empty rows are dropped first, so the stored rows match the values the figures came from.
    if (!lock.locked() || !deleteValues(true))
        return false;
    // results is filled before storing, so when storeResults fails the caller still holds the
    // computed figures alongside false.
    results = ComputeStatistics(Values());
    if (!storeResults(results))
        return false;
    lock.commit();
    return true;
}

StatResults TStatData::StoredResults() const
{
    StatResults r;
    if (!HasDataSets())
        return r;
    db::Table &head = *m_head;
    // The count is stored as a float and rounded back to the nearest whole number.
    r.NCount = int(std::llround(head.fieldByName(StatCalc::HeadFields::NCount).asFloat()));
    r.SumX = head.fieldByName(StatCalc::HeadFields::SumX).asFloat();
    r.Mean = head.fieldByName(StatCalc::HeadFields::Mean).asFloat();
    r.SumSqrDif = head.fieldByName(StatCalc::HeadFields::SumSqrDif).asFloat();
    // An empty result of a calculated data set is one the values could not give.
    auto optional = [&](const QString &name) -> std::optional<double> {
        db::Field field = head.fieldByName(name);
        // An empty field of a counted data set means absent. With NCount 0 the field is read
        // through asFloat, like a reset data set's zeros.
        if (field.isNull() && r.NCount > 0)
            return std::nullopt;
        return field.asFloat();
    };
    r.EstVariance = optional(StatCalc::HeadFields::EstVariance);
    r.SD = optional(StatCalc::HeadFields::SD);
    r.CV = optional(StatCalc::HeadFields::CV);
    return r;
}

std::vector<double> TStatData::Values() const
{
    std::vector<double> values;
    if (!HasDataSets())
        return values;
    db::Table &body = *m_body;
    // Remembers the user's row and returns to it if it still exists, so reading leaves the cursor
    // where it was; -1 marks an empty body with no row to return to.
    const db::Bookmark mark = body.isEmpty() ? -1 : body.bookmark();
    body.disableControls();
    try {
        body.first();
        while (!body.isEmpty()) {
            db::Field data = body.fieldByName(StatCalc::BodyFields::Data);
            if (!data.isNull())
                values.push_back(data.asFloat());
            body.next();
            if (body.eof())
                break;
        }
        if (mark >= 0 && body.bookmarkValid(mark))
            body.gotoBookmark(mark);
    } catch (...) {
        body.enableControls();
        throw;
    }
    body.enableControls();
    return values;
}

} // namespace core
