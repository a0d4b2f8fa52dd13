#pragma once

#include "farmdata/herdparams.h"

#include <QString>

#include <array>

// The figures of one nursery or finisher group: its performance sums and results, and its
// picture in periods of a fixed number of days. Every routine here is a plain computation
// on a buffer; the data module fills the buffers from the farm's tables. A ratio whose
// divisor is 0 or less is 0 everywhere.
namespace groups {

constexpr int NurseryUnit = 56;
constexpr int FinisherUnit = 57;

// How a group's performance is computed.
enum PerfMode : qint16 { Estimated = 1, Tested = 2, TrueMode = 3 };
// "ประมาณ", "ทดสอบ", "จริง"; empty for any other mode.
QString ModeName(int mode);
// The mark of the target weight's source: "" the unit's equation, "*" the farm's, "**" the
// growth curve.
QString EquationMark(int source);

// a / b, 0 when b is not above 0.
double Ratio(double a, double b);

// One group's performance.
struct GrowBuffer {
    qint16 Mode = 0;
    QString PerfType;
    qint32 UnitNumber = 0;
    QString UnitName;
    qint16 UnitType = 0;
    qint16 GroupNo = 0;
    bool Closed = false;
    double BeginDate = 0;
    double EndDate = 0;
    double nMovedIn = 0, KgsMovedIn = 0;
    double nMovedOut = 0, KgsMovedOut = 0;
    double nBought = 0, KgsBought = 0, ValBought = 0;
    double nSold = 0, KgsSold = 0, ValSold = 0;
    double nPremarket = 0, KgsPremarket = 0;
    double nDead = 0, KgsDead = 0;
    double KgsGain = 0;
    double KgsFeedUse = 0, ValFeedUse = 0;
    double ValOther = 0;
    double PigDays = 0;
    double Adg = 0, Fcr = 0, Fcg = 0;
    double AveDays = 0, AvePigs = 0;
    double Mortality = 0, Premarket = 0;
    double AveWtIn = 0, AveWtOut = 0;
    double FeedIntake = 0;
    double LastTestDate = 0, LastTestWt = 0;
    double Adjust = 0;
    // The records cannot value the group (pigs left it that never came in, so its pig-days
    // run negative): the results are left at 0 and PerfType says so.
    bool Unvalued = false;

    double PigsIn() const { return nBought + nMovedIn; }
    double PigsOut() const { return nSold + nMovedOut + nPremarket + nDead; }
};

// The growth parameters of the group being computed and the target weight they give.
struct GrowthModel {
    farmdata::GrowthSection FinisherCurve{};
    farmdata::GrowthSection NurseryCurve{};
    farmdata::GrowthSection FarmFinisherCurve{};
    farmdata::GrowthSection FarmNurseryCurve{};
    qint16 PracLactLen = 0; // of the farm
    qint16 UnitType = 0;
    bool hasAgeIn = false;
    double AgeIn = 0;

    // The pigs' age at entry: AgeIn rounded (halves to even) when there is one; else the
    // farm's practical lactation length, plus for a finisher the nursery stage's length
    // (age out less age in of the nursery section) rounded to whole days.
    int EntryAge() const;
    // The same with the nursery stage's length unrounded (the picture's test projection).
    double EntryAgeExact() const;
    // The target weight in kg after `days` in the group: the unit's weight equation when it
    // is present and used (source 0), else the farm's (1), else the growth curve (2). Any
    // unit type but 56 and 57 gives 0 and leaves `source` alone.
    double TargetWeight(int days, int &source) const;
};

// The PerfType of a group the records cannot value.
inline const QString UnvaluedPerfType = QStringLiteral("ไม่ครบ");
// What the screens say of such a group.
inline const QString UnvaluedText =
    QStringLiteral("คำนวณประสิทธิภาพไม่ได้ เพราะชุดนี้ไม่มีบันทึกหมูเข้า (ซื้อ รับผลผลิต หรือย้ายเข้า) "
                   "ครบตามหมูที่ออก ตาย หรือคัดทิ้ง");

// The results from the sums, by the records alone; a group they cannot value gets no
// results (see Unvalued).
void CalPerformance(GrowBuffer &buffer);
// Pigs unaccounted for are sold at the last test weight.
void TestPerformance(GrowBuffer &buffer);
// Pigs unaccounted for are sold at the target weight of the average days; the mark of the
// weight's source is appended to PerfType.
void EquationPerformance(GrowBuffer &buffer, const GrowthModel &model);
// By the buffer's Mode; any other mode leaves it unchanged.
void SummarizePerformance(GrowBuffer &buffer, const GrowthModel &model);

// --- The period picture ----------------------------------------------------------------
constexpr int MaxPeriods = 30;
constexpr int FeedKinds = 6;
using PeriodValues = std::array<double, MaxPeriods + 1>; // periods 1..30; 0 unused

struct FeedRecord {
    QString FeedName;
    PeriodValues KgsIn{}, ValIn{}, CumKgsIn{}, CumValIn{};
};

struct PictureBuffer {
    QString UnitName;
    qint32 UnitNumber = 0;
    qint16 UnitType = 0;
    qint16 GroupNo = 0;
    bool Closed = false;
    double BeginDate = 0;
    double EndDate = 0;
    PeriodValues WtIn{}, WtSold{}, WtDead{}, WtPremarket{};
    qint32 PeriodCount = 0;
    PeriodValues PeriodStart{}, PeriodEnd{};
    PeriodValues nIn{}, nSoldOut{}, nDeadOut{}, nPremarketOut{};
    PeriodValues PeriodAveDays{}, PigsAtEnd{};
    std::array<FeedRecord, FeedKinds + 1> FeedList{}; // kinds 1..6
    PeriodValues KgsFeed{}, ValFeed{}, CumKgsFeed{}, CumValFeed{};
    PeriodValues PeriodPigDays{}, CumPigDays{};
    PeriodValues PredictedWt{};
    PeriodValues nTests{}, TestWt{};
    PeriodValues CumFeedPerPigDay{}, FeedPerPigDay{};
    PeriodValues PeriodAdg{}, PeriodFcr{}, PeriodFcg{};
};

// The feed kind (1 to 6) of a feed product's sub-class: 3 to 7 give 1 to 5, any other 6.
int FeedCategory(int subClass);

// Periods of `length` days ending on endDate and running backwards: count = the group's
// days divided by the length, rounded up; 0 when the group has no days. More than 30 are
// refused: `message` names the unit and count is 0.
void BuildPeriods(const QString &unitName, int length, double endDate, double beginDate,
                  PeriodValues &starts, PeriodValues &ends, qint32 &count, QString &message);
// The first period k with start <= date <= end, or 0.
int WhichPeriod(const PeriodValues &starts, const PeriodValues &ends, double date, int count);

// A movement of pigs in period k on `date`: in (+1) or out (-1) into the stock and the
// pig-days of that period and the later ones. The caller adds weight and count to the sum
// of the movement's kind.
void PicturePigs(PictureBuffer &p, int k, double date, double count, int sign);
// Feed of a kind in period k (negative amounts for returns and sales).
void PictureFeed(PictureBuffer &p, int k, int kind, double kgs, double value);
// A weight test in period k already projected to the period end.
void PictureTest(PictureBuffer &p, int k, double weight);
// The per-period results.
void SummarizePicture(PictureBuffer &p, const GrowthModel &model);

} // namespace groups
