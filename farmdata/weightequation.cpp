/*
 * Fits the target-weight equation and keeps it: it converts between WeightEquation and a stage's
 * GrowthSection, fits weight against age by least squares, and writes the equation part into the
 * herd parameter file. TUserTgWtData links three read-only tables: units, the groups of the
 * current unit and the weight tests of that unit. It fills Thai date texts through calculated
 * fields and keeps only the tests inside the current group's span. GroupChanged, run after each
 * move in the group view, copies that span into m_groupBegin and m_groupEnd, which the test filter
 * reads. ShownTests then gives the points that FitQuadratic fits.
 */
#include "farmdata/weightequation.h"

#include "core/global.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"

#include <QDir>

#include <Eigen/Dense>

#include <cmath>

namespace farmdata {

namespace {

namespace File = farmtables::File;
namespace fld = farmtables::fld;
namespace ind = farmtables::ind;

db::FieldDef calculatedText(const QString &name, int size, const QString &label)
{
    // An Alpha field of the given size, used for the display texts the calc callbacks fill in.
    db::FieldDef def = db::makeField(name, db::FieldType::Alpha, size, label);
    return def;
}

void setLabel(db::Table &table, const QString &field, const QString &label,
              const QString &format = {})
{
    // A field the table lacks is passed over; the format is only set when one is given.
    if (auto f = table.findField(field)) {
        f->setDisplayLabel(label);
        if (!format.isEmpty())
            f->setDisplayFormat(format);
    }
}

void hide(db::Table &table, const QString &field)
{
    if (auto f = table.findField(field))
        f->setVisible(false);
}

} // namespace

GrowthSection &StageSection(HerdParams &params, int stageType)
{
    // Any stage type but NurseryStage, 57 or any other number, gives the finisher section.
    return stageType == NurseryStage ? params.Nursery : params.Finisher;
}

const GrowthSection &StageSection(const HerdParams &params, int stageType)
{
    return stageType == NurseryStage ? params.Nursery : params.Finisher;
}

WeightEquation WeightEquation::fromSection(const GrowthSection &section)
{
    WeightEquation e;
    // Any nonzero stored flag reads as true; toSection writes it back as 1.
    e.present = section.EquationPresent != 0;
    e.used = section.EquationUsed != 0;
    e.date = section.EquationDate;
    e.unit = section.EquationUnit.text();
    e.group = section.EquationGroup;
    e.count = section.EquationCount;
    e.B0 = section.B0;
    e.B1 = section.B1;
    e.B2 = section.B2;
    e.RSqr = section.RSqr;
    return e;
}

void WeightEquation::toSection(GrowthSection &section) const
{
    section.EquationPresent = present ? 1 : 0;
    section.EquationUsed = used ? 1 : 0;
    section.EquationDate = date;
    section.EquationUnit.setText(unit);
    section.EquationGroup = group;
    section.EquationCount = count;
    section.B0 = B0;
    section.B1 = B1;
    section.B2 = B2;
    section.RSqr = RSqr;
}

FitStatus FitQuadratic(const QList<WeightPoint> &points, QuadraticFit &fit)
{
    const qsizetype n = points.size();
    // Example: three tests give TooFewPoints before any arithmetic is done.
    if (n < MinimumWeightTests)
        return FitStatus::TooFewPoints;
    double meanAge = 0;
    for (const WeightPoint &p : points) {
        // A non-finite age or weight is refused before it can enter the mean or the matrix.
        if (!std::isfinite(p.age) || !std::isfinite(p.weight))
            return FitStatus::NotFinite;
        meanAge += p.age;
    }
    meanAge /= double(n);
    // Ages are centred and scaled before the fit: the columns 1, age and age^2 of raw ages
    // differ by orders of magnitude, which would blur the rank test below.
    double scale = 0;
    for (const WeightPoint &p : points)
        scale = std::max(scale, std::abs(p.age - meanAge));
    // Every age is equal, so the scaled ages cannot be formed.
    if (scale == 0)
        return FitStatus::Singular;

    Eigen::MatrixXd design(n, 3);
    Eigen::VectorXd weights(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double t = (points[i].age - meanAge) / scale;
        design(i, 0) = 1.0;
        design(i, 1) = t;
        design(i, 2) = t * t;
        weights(i) = points[i].weight;
    }
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(design);
    // With only two different ages, such as 10, 10, 20 and 20, t is ±1, so the t² column equals
    // the constant column and the rank is 2.
    if (qr.rank() < 3)
        return FitStatus::Singular;
    const Eigen::Vector3d c = qr.solve(weights);

    // Back from the scaled age t = (age - m) / s to the age itself.
    const double m = meanAge;
    const double s = scale;
    QuadraticFit result;
    // These lines expand c0 + c1(age−m)/s + c2(age−m)²/s² into powers of age, giving B0, B1 and B2
    // on the raw age.
    result.B2 = c(2) / (s * s);
    result.B1 = c(1) / s - 2.0 * c(2) * m / (s * s);
    result.B0 = c(0) - c(1) * m / s + c(2) * m * m / (s * s);

    double meanWeight = 0;
    for (const WeightPoint &p : points)
        meanWeight += p.weight;
    meanWeight /= double(n);
    double sst = 0;
    double ssr = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // The fitted values come from the scaled design and c, which gives the same values as the
        // back-converted B0, B1 and B2.
        const double fitted = (design.row(i) * c)(0);
        sst += (points[i].weight - meanWeight) * (points[i].weight - meanWeight);
        ssr += (fitted - meanWeight) * (fitted - meanWeight);
    }
    // All-equal weights make SST 0, so RSqr is set to 0 instead of dividing.
    result.RSqr = sst > 0 ? ssr / sst : 0.0;
    // fit is written only here, so every early return leaves it as the caller gave it.
    fit = result;
    return FitStatus::Ok;
}

QString FitStatusMessage(FitStatus status)
{
    switch (status) {
    case FitStatus::Ok:
        return {};
    case FitStatus::TooFewPoints:
        return QStringLiteral("ข้อมูลน้ำหนักทดสอบจะต้องมีอย่างน้อย 4 ค่า\r\nจึงจะสร้างสมการได้");
    case FitStatus::Singular:
        return QStringLiteral("อายุเฉลี่ยของข้อมูลน้ำหนักทดสอบจะต้องต่างกันอย่างน้อย 3 ค่า\r\n"
                              "จึงจะสร้างสมการได้");
    case FitStatus::NotFinite:
        return QStringLiteral("ข้อมูลน้ำหนักทดสอบมีค่าที่ไม่ใช่ตัวเลข จึงสร้างสมการไม่ได้");
    }
    return {};
}

bool TestInGroupSpan(double testDate, double beginDate, double endDate)
{
    if (testDate < beginDate)
        return false;
    // An end of 0 or less means the group is still open. Example: with begin 100 and end 0, any
    // date from 100 counts; with end 150, only 100 to 150 inclusive.
    return endDate <= 0 || testDate <= endDate;
}

bool RecordWeightEquation(const QString &base, int stageType, const WeightEquation &equation,
                          HerdParams &params, QString &error, RWParam::RetrySettings retry)
{
    error.clear();
    // The file's block is read into a copy, so values held only in memory are not written. Only
    // the equation fields of that copy are changed before it goes back.
    HerdParams fileCopy = params;
    try {
        RWParam::ParamFile file(retry);
        file.OpenParamFile(base);
        file.ReadParamBlock(fileCopy, 1);
        equation.toSection(StageSection(fileCopy, stageType));
        file.WriteParamBlock(fileCopy, 1);
        file.CloseParamFile();
    } catch (const RWParam::ParamFileError &e) {
        error = e.message();
        return false;
    }
    // Memory is updated only after the file write has succeeded.
    equation.toSection(StageSection(params, stageType));
    return true;
}

// --- The data module -------------------------------------------------------------------

TUserTgWtData::TUserTgWtData(core::GlobalContext &ctx, QObject *parent)
    : QObject(parent), m_ctx(ctx)
{
    m_unit.setObjectName(QStringLiteral("tbUnit"));
    m_growView.setObjectName(QStringLiteral("tbGrowView"));
    m_testWt.setObjectName(QStringLiteral("tbTestWt"));

    m_unit.addCalculatedField(calculatedText(UnitNameFields::uType, 6, {}));
    // The calc callbacks fill the display texts from each row's stored fields.
    m_unit.setOnCalcFields([this](db::Table &t) { calcUnit(t); });
    m_growView.addCalculatedField(
        calculatedText(GrowViewFields::BeginDateThai, 20, QStringLiteral("วันเปิด")));
    m_growView.addCalculatedField(
        calculatedText(GrowViewFields::EndDateThai, 20, QStringLiteral("วันปิด")));
    m_growView.setOnCalcFields([this](db::Table &t) { calcGroup(t); });
    m_testWt.addCalculatedField(calculatedText(TestWtFields::Thaidate, 20, QStringLiteral("วันที่")));
    m_testWt.setOnCalcFields([this](db::Table &t) { calcTest(t); });
    // Tests are kept by date against the span that GroupChanged last stored.
    m_testWt.setOnFilterRecord([this](db::Table &t) {
        return TestInGroupSpan(t.fieldByName(fld::Date).asFloat(), m_groupBegin, m_groupEnd);
    });
    // Each move in the group view changes the span the test filter uses.
    connect(&m_growView, &db::Table::afterScroll, this, &TUserTgWtData::GroupChanged);
}

TUserTgWtData::~TUserTgWtData()
{
    // Closing here cuts the master links before the tables go.
    CloseWeightTables();
}

void TUserTgWtData::calcUnit(db::Table &table)
{
    const int type = table.fieldByName(UnitNameFields::UnitType).asInteger();
    // Types 56 and 57 get the Thai stage names; any other type gets an empty text.
    table.fieldByName(UnitNameFields::uType)
        .setAsString(type == NurseryStage    ? QStringLiteral("อนุบาล")
                     : type == FinisherStage ? QStringLiteral("ขุน")
                                             : QString());
}

void TUserTgWtData::calcGroup(db::Table &table)
{
    const double begin = table.fieldByName(fld::BeginDate).asFloat();
    const double end = table.fieldByName(fld::EndDate).asFloat();
    table.fieldByName(GrowViewFields::BeginDateThai).setAsString(ZqDate::ThaiDateText(1, begin));
    table.fieldByName(GrowViewFields::EndDateThai)
        .setAsString(end > 0 ? ZqDate::ThaiDateText(1, end) : QStringLiteral("-"));
}

void TUserTgWtData::calcTest(db::Table &table)
{
    const double date = table.fieldByName(fld::Date).asFloat();
    table.fieldByName(TestWtFields::Thaidate)
        .setAsString(date > 0 ? ZqDate::ThaiDateText(1, date) : QStringLiteral("ไม่บันทึก"));
}

bool TUserTgWtData::OpenWeightTables()
{
    // Closing first lets a second call start from unlinked, closed tables.
    CloseWeightTables();
    try {
        m_unit.setDatabaseName(m_ctx.zqMainFilePath);
        m_unit.setTableName(File::UnitName);
        m_unit.setIndexName(ind::UnitNameInd);
        m_unit.setReadOnly(true);

        m_growView.setDatabaseName(m_ctx.zqFarmFilePath);
        m_growView.setTableName(File::GrowView);
        m_growView.setIndexName(ind::StandardInd);
        m_growView.setReadOnly(true);
        // Groups follow the current unit through its unit number, and tests follow the current
        // group's unit number. The group span then narrows the tests further through the filter.
        m_growView.setMasterSource(&m_unit);
        m_growView.setMasterFields(UnitNameFields::UnitNumber);

        m_testWt.setDatabaseName(m_ctx.zqFarmFilePath);
        m_testWt.setTableName(File::TestWt);
        m_testWt.setIndexName(ind::UnitNumberDateInd);
        m_testWt.setReadOnly(true);
        m_testWt.setMasterSource(&m_growView);
        m_testWt.setMasterFields(fld::UnitNumber);

        // The safe open tells the user why a table stays closed.
        for (db::Table *table : {&m_unit, &m_growView, &m_testWt}) {
            // Masters are opened before their details, in the order listed; the first table that
            // stays closed closes all three.
            ZqUtil::OpenTableSafe(*table);
            if (!table->isOpen()) {
                CloseWeightTables();
                return false;
            }
        }
    } catch (const db::DbError &) {
        CloseWeightTables();
        return false;
    }

    hide(m_growView, fld::UnitNumber);
    setLabel(m_growView, fld::GroupNo, QStringLiteral(" ชุดที่"));
    hide(m_growView, fld::BeginDate);
    hide(m_growView, fld::EndDate);
    // Only the group number and the two Thai date texts stay visible in the group view.
    for (const QString &name : m_growView.fieldNames()) {
        if (name != fld::GroupNo && name != GrowViewFields::BeginDateThai &&
            name != GrowViewFields::EndDateThai)
            hide(m_growView, name);
    }
    // The test view shows only the Thai date, the count, the mean age and the mean weight.
    for (const QString &name : m_testWt.fieldNames()) {
        if (name != TestWtFields::Thaidate && name != fld::Number && name != fld::AveAge &&
            name != fld::AveWt)
            hide(m_testWt, name);
    }
    setLabel(m_testWt, fld::Number, QStringLiteral("จำนวน"), QStringLiteral("#,###"));
    setLabel(m_testWt, fld::AveAge, QStringLiteral("อายุเฉลี่ย"), QStringLiteral("#,##0.00"));
    setLabel(m_testWt, fld::AveWt, QStringLiteral("นน.เฉลี่ย"), QStringLiteral("#,##0.00"));
    // Applies the span of the group that is current on opening.
    GroupChanged();
    return true;
}

void TUserTgWtData::CloseWeightTables()
{
    // The master links are cut before closing, and details close before their masters.
    m_testWt.setMasterSource(nullptr);
    m_growView.setMasterSource(nullptr);
    m_testWt.close();
    m_growView.close();
    m_unit.close();
}

QStringList TUserTgWtData::FilterUnits(int stageType)
{
    QStringList names;
    if (!m_unit.isOpen())
        return names;
    // Example: with stage 56 and HerdRef 3, only rows whose unit type is 56 and herd number is 3
    // stay.
    m_unit.setFilter(QStringLiteral("%1 = %2 and %3 = %4")
                         .arg(UnitNameFields::UnitType, QString::number(stageType),
                              UnitNameFields::HerdNumber, QString::number(m_ctx.HerdRef)));
    m_unit.setFiltered(true);
    // Controls are held off during the walk, so attached views do not follow each row.
    m_unit.disableControls();
    for (m_unit.first(); !m_unit.isEmpty() && !m_unit.eof(); m_unit.next())
        names << m_unit.fieldByName(UnitNameFields::UnitName).asString();
    // The view is left on the first unit of the new filter.
    m_unit.first();
    m_unit.enableControls();
    return names;
}

bool TUserTgWtData::LocateUnit(const QString &name)
{
    if (!m_unit.isOpen())
        return false;
    // A unit hidden by the current filter is not found.
    return m_unit.locate(UnitNameFields::UnitName, {name}, db::LocateOption::CaseInsensitive);
}

int TUserTgWtData::CurrentUnitType()
{
    if (!m_unit.isOpen() || m_unit.isEmpty())
        return 0;
    return m_unit.fieldByName(UnitNameFields::UnitType).asInteger();
}

int TUserTgWtData::CurrentGroupNo()
{
    if (!m_growView.isOpen() || m_growView.isEmpty())
        return 0;
    return m_growView.fieldByName(fld::GroupNo).asInteger();
}

void TUserTgWtData::GroupChanged()
{
    if (!m_testWt.isOpen())
        return;
    // Without a group both bounds are 0, so any test dated 0 or later passes TestInGroupSpan.
    const bool haveGroup = m_growView.isOpen() && !m_growView.isEmpty();
    m_groupBegin = haveGroup ? m_growView.fieldByName(fld::BeginDate).asFloat() : 0;
    m_groupEnd = haveGroup ? m_growView.fieldByName(fld::EndDate).asFloat() : 0;
    // The filter is turned off first so the count covers every test of the unit, and turned on
    // again only when there are any.
    m_testWt.setFiltered(false);
    if (m_testWt.recordCount() > 0)
        m_testWt.setFiltered(true);
}

int TUserTgWtData::ShownTestCount()
{
    if (!m_testWt.isOpen())
        return 0;
    // The count of tests that pass the current filter.
    return m_testWt.recordCount();
}

QList<WeightPoint> TUserTgWtData::ShownTests()
{
    QList<WeightPoint> points;
    if (!m_testWt.isOpen() || m_testWt.isEmpty())
        return points;
    // The current row is kept and restored after the walk, if its bookmark is still valid.
    const db::Bookmark mark = m_testWt.bookmark();
    m_testWt.disableControls();
    for (m_testWt.first(); !m_testWt.eof(); m_testWt.next()) {
        // Each point pairs the test's mean age with its mean weight, the inputs FitQuadratic
        // expects.
        points.append({m_testWt.fieldByName(fld::AveAge).asFloat(),
                       m_testWt.fieldByName(fld::AveWt).asFloat()});
    }
    if (mark >= 0 && m_testWt.bookmarkValid(mark))
        m_testWt.gotoBookmark(mark);
    m_testWt.enableControls();
    return points;
}

} // namespace farmdata
