#pragma once

#include "db/table.h"
#include "farmdata/herdparams.h"

#include <QList>
#include <QObject>
#include <QString>

namespace core {
struct GlobalContext;
}

// The target-weight equation: a quadratic of average weight on average age fitted to a
// farm's weight tests, kept in the equation part of a growth section of the herd
// parameters. The computations here use no widgets; the dialog is TUserTgWt.
namespace farmdata {

// Stage types whose growth section holds an equation.
constexpr int NurseryStage = 56;
constexpr int FinisherStage = 57;
// Fewer weight tests than this give no equation.
constexpr int MinimumWeightTests = 4;

// The growth section of a stage: the nursery's for 56, the finisher's otherwise.
GrowthSection &StageSection(HerdParams &params, int stageType);
const GrowthSection &StageSection(const HerdParams &params, int stageType);

// The equation part of a growth section, as the dialog works on it.
struct WeightEquation {
    bool present = false;
    bool used = false;
    double date = 0; // day the equation was fitted
    QString unit;    // at most 12 characters are kept
    qint32 group = 0;
    qint32 count = 0;
    double B0 = 0;
    double B1 = 0;
    double B2 = 0;
    double RSqr = 0;

    static WeightEquation fromSection(const GrowthSection &section);
    // Writes the ten fields; the rest of the section is left alone.
    void toSection(GrowthSection &section) const;
    // W = B0 + B1 * age + B2 * age^2, whatever the coefficients are (also before a fit).
    double weightAt(double age) const { return B0 + B1 * age + B2 * age * age; }

    bool operator==(const WeightEquation &other) const = default;
};

// One weight test as the fit sees it.
struct WeightPoint {
    double age = 0;
    double weight = 0;
};

enum class FitStatus {
    Ok,
    TooFewPoints, // fewer than MinimumWeightTests
    Singular,     // fewer than three different ages: no quadratic is determined
    NotFinite,    // an age or a weight that is not a number
};

struct QuadraticFit {
    double B0 = 0;
    double B1 = 0;
    double B2 = 0;
    double RSqr = 0; // SSR / SST; 0 when every weight is the same
};

// Ordinary least squares of weight = B0 + B1 * age + B2 * age^2. Anything but Ok leaves
// `fit` unchanged.
FitStatus FitQuadratic(const QList<WeightPoint> &points, QuadraticFit &fit);
// The Thai message for a status other than Ok (empty for Ok).
QString FitStatusMessage(FitStatus status);

// A test counts for a group when it was taken on or after the group's open date and, when
// the group is closed (end date above 0), on or before its close date.
bool TestInGroupSpan(double testDate, double beginDate, double endDate);

// Records the equation for a stage: the equation fields of the stage's section in block 2
// of base + ".PAM" (a missing file is first made with the defaults), then the same fields of
// `params`. Only those fields change: the rest of the file's block 2 is read and written back
// as it was, so values offered in memory but not saved never reach the file. When the file
// cannot be written, false with the Thai reason in `error`, and `params` is unchanged.
bool RecordWeightEquation(const QString &base, int stageType, const WeightEquation &equation,
                          HerdParams &params, QString &error,
                          RWParam::RetrySettings retry = RWParam::RetrySettings::program());

// The fields TUserTgWtData calculates on the group view "GrowView.DB" and the weight tests
// "TestWt.DB" of the farm folder; the stored fields are those of farmtables/farmtables.h.
namespace GrowViewFields {
inline const QString BeginDateThai = QStringLiteral("BeginDateThai");
inline const QString EndDateThai = QStringLiteral("EndDateThai");
} // namespace GrowViewFields
namespace TestWtFields {
inline const QString Thaidate = QStringLiteral("Thaidate");
} // namespace TestWtFields

// The three linked views of the equation dialog: the farm's units of a stage, the groups of
// the current unit and the weight tests of the current unit inside the current group's span.
// The weight-test and group tables belong to the trading and group modules; only the fields
// named here are read.
class TUserTgWtData : public QObject {
    Q_OBJECT
public:
    explicit TUserTgWtData(core::GlobalContext &ctx, QObject *parent = nullptr);
    ~TUserTgWtData() override;

    db::Table &tbUnit() { return m_unit; }
    db::Table &tbGrowView() { return m_growView; }
    db::Table &tbTestWt() { return m_testWt; }

    // Points the views at "UnitName.DB" (site folder), "GrowView.DB" and "TestWt.DB" (farm
    // folder), links them and opens them through the safe open (which tells the user what
    // went wrong). False, with every view closed, when one cannot be opened.
    bool OpenWeightTables();
    void CloseWeightTables();

    // Narrows the unit view to the current farm's units of a stage type, back on its first
    // row; the names in index order.
    QStringList FilterUnits(int stageType);
    // Puts the unit view on a unit, letter case ignored; false when it is not shown.
    bool LocateUnit(const QString &name);
    int CurrentUnitType();

    // The tests the test view shows now, in its order (unit, date); the cursor is put back.
    QList<WeightPoint> ShownTests();
    int ShownTestCount();
    // The current group's number, 0 when the unit has no group.
    int CurrentGroupNo();

    // Re-applies the test filter for the group now current: off, count, on when any.
    void GroupChanged();

private:
    void calcUnit(db::Table &table);
    void calcGroup(db::Table &table);
    void calcTest(db::Table &table);

    core::GlobalContext &m_ctx;
    db::Table m_unit;
    db::Table m_growView;
    db::Table m_testWt;
    double m_groupBegin = 0;
    double m_groupEnd = 0;
};

} // namespace farmdata
