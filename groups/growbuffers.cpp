/*
 * Turns a group's collected sums into performance results and a period picture, without any table
 * access. TestPerformance and EquationPerformance first count pigs still on hand as sold, at a
 * test weight or a target weight. Each of the three modes then ends in CalPerformance, and
 * SummarizePerformance picks the mode from the buffer's Mode. For the picture, BuildPeriods lays
 * out the periods and WhichPeriod places a date. The Picture routines add each record, and
 * SummarizePicture runs once after all of them.
 */
#include "groups/growbuffers.h"

#include "core/numformat.h"
#include "farmtables/farmtables.h"

#include <cmath>

namespace groups {

QString ModeName(int mode)
{
    switch (mode) {
    case Estimated:
        return QStringLiteral("ประมาณ");
    case Tested:
        return QStringLiteral("ทดสอบ");
    case TrueMode:
        return QStringLiteral("จริง");
    default:
        return {};
    }
}

QString EquationMark(int source)
{
    switch (source) {
    case 1:
        return QStringLiteral("*");
    case 2:
        return QStringLiteral("**");
    default:
        return {};
    }
}

// A negative divisor also gives 0, e.g. Ratio(5, -2) is 0, so a negative gain gives an FCR of 0
// rather than a negative one.
double Ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

// --- Target weight ---------------------------------------------------------------------

namespace {

bool equationInUse(const farmdata::GrowthSection &s)
{
    return s.EquationPresent != 0 && s.EquationUsed != 0;
}

double quadratic(const farmdata::GrowthSection &s, qint64 age)
{
    // The square is formed in whole numbers, as the equation was fitted on whole days.
    return s.B0 + s.B1 * double(age) + s.B2 * double(age * age);
}

// At an age equal to Inflection the inner exponent is 0, so the weight is MatureWt times e^-1,
// about 0.37 of it; older ages approach MatureWt.
double gompertz(const farmdata::GrowthSection &s, double age)
{
    return s.MatureWt * std::exp(-std::exp(-s.GamPertz * (age - s.Inflection)));
}

} // namespace

// AgeIn is still rounded; only the nursery stage stays fractional, e.g. lactation 21 and a
// 42.4-day nursery stage give 63.4 for a finisher where EntryAge gives 63.
double GrowthModel::EntryAgeExact() const
{
    if (hasAgeIn)
        return double(core::Round(AgeIn));
    double age = PracLactLen;
    if (UnitType == FinisherUnit)
        age += NurseryCurve.AgeOut - NurseryCurve.AgeIn;
    return age;
}

int GrowthModel::EntryAge() const
{
    if (hasAgeIn)
        return int(core::Round(AgeIn));
    qint64 age = PracLactLen;
    if (UnitType == FinisherUnit)
        age += core::Round(NurseryCurve.AgeOut - NurseryCurve.AgeIn);
    return int(age);
}

// The age looked up is days in the group plus EntryAge, e.g. 10 days after entry at 21 gives 31;
// the Gompertz fallback uses the unit's own curve, never the farm's.
double GrowthModel::TargetWeight(int days, int &source) const
{
    const farmdata::GrowthSection *own = nullptr;
    const farmdata::GrowthSection *farm = nullptr;
    if (UnitType == FinisherUnit) {
        own = &FinisherCurve;
        farm = &FarmFinisherCurve;
    } else if (UnitType == NurseryUnit) {
        own = &NurseryCurve;
        farm = &FarmNurseryCurve;
    } else {
        return 0;
    }
    const qint64 age = qint64(days) + EntryAge();
    if (equationInUse(*own)) {
        source = 0;
        return quadratic(*own, age);
    }
    if (equationInUse(*farm)) {
        source = 1;
        return quadratic(*farm, age);
    }
    source = 2;
    return gompertz(*own, double(age));
}

// --- Performance ---------------------------------------------------------------------

void CalPerformance(GrowBuffer &b)
{
    // e.g. 1000 kg sold plus 50 premarket less 300 bought gives 750 kg gain; over 1500 pig-days
    // that is 750/1500*1000 = 500 g a day, and 1800 kg of feed gives an FCR of 2.4.
    b.KgsGain = b.KgsMovedOut + b.KgsSold + b.KgsPremarket - b.KgsBought - b.KgsMovedIn;
    b.Adg = Ratio(b.KgsGain, b.PigDays) * 1000;
    b.FeedIntake = Ratio(b.KgsFeedUse, b.PigDays);
    b.Fcr = Ratio(b.KgsFeedUse, b.KgsGain);
    b.Fcg = Ratio(b.ValFeedUse, b.KgsGain);
    b.AveDays = Ratio(b.PigDays, b.nMovedOut + b.nSold + b.nPremarket);
    b.AvePigs = Ratio(b.PigDays, b.EndDate - b.BeginDate);
    const double pigsIn = b.PigsIn();
    b.Mortality = Ratio(b.nDead, pigsIn) * 100;
    b.Premarket = Ratio(b.nPremarket, pigsIn) * 100;
    b.AveWtIn = Ratio(b.KgsBought + b.KgsMovedIn, pigsIn);
    b.AveWtOut = Ratio(b.KgsSold + b.KgsPremarket, b.nSold + b.nPremarket);
    b.Adjust = b.PigsOut() - pigsIn;
    // Pigs out of a group with none in, or more pig-days out than in, give negative days
    // and pigs: such figures are no performance and are never shown.
    b.Unvalued = b.PigDays < 0 || (pigsIn <= 0 && b.PigsOut() > 0);
    // Only the results are cleared; sums, counts and Adjust remain, and PerfType loses any mode
    // name or equation mark.
    if (b.Unvalued) {
        b.KgsGain = b.Adg = b.FeedIntake = b.Fcr = b.Fcg = 0;
        b.AveDays = b.AvePigs = b.Mortality = b.Premarket = b.AveWtIn = b.AveWtOut = 0;
        b.PerfType = UnvaluedPerfType;
    }
}

namespace {

// Positive when pigs are still on hand or left unrecorded; negative when more went out than came
// in.
double missingPigs(const GrowBuffer &b)
{
    return b.nBought + b.nMovedIn - b.nMovedOut - b.nSold - b.nPremarket - b.nDead;
}

} // namespace

// Only a shortfall is added, e.g. 20 pigs missing at a last test weight of 95 kg add 1900 kg and
// 20 pigs to the sales.
void TestPerformance(GrowBuffer &b)
{
    const double missing = missingPigs(b);
    if (missing > 0) {
        b.KgsSold += missing * b.LastTestWt;
        b.nSold += missing;
    }
    CalPerformance(b);
}

void EquationPerformance(GrowBuffer &b, const GrowthModel &model)
{
    const double missing = missingPigs(b);
    const double leaving = missing + b.nMovedOut + b.nSold + b.nPremarket;
    // Missing pigs join the divisor here; once they are added to nSold, CalPerformance recomputes
    // the same AveDays whenever missing is positive.
    b.AveDays = Ratio(b.PigDays, leaving);
    double weight = 0;
    // Without average days, missing pigs are sold at 0 kg and no mark is appended.
    if (b.AveDays > 0) {
        int source = 0;
        weight = model.TargetWeight(int(core::Round(b.AveDays)), source);
        b.PerfType = (b.PerfType + EquationMark(source)).left(8);
    }
    if (missing > 0) {
        b.KgsSold += missing * weight;
        b.nSold += missing;
    }
    CalPerformance(b);
}

void SummarizePerformance(GrowBuffer &b, const GrowthModel &model)
{
    switch (b.Mode) {
    case Estimated:
        EquationPerformance(b, model);
        break;
    case Tested:
        TestPerformance(b);
        break;
    case TrueMode:
        CalPerformance(b);
        break;
    default:
        break;
    }
}

// --- Picture ---------------------------------------------------------------------------

int FeedCategory(int subClass)
{
    return subClass >= 3 && subClass <= 7 ? subClass - 2 : 6;
}

// Days count both ends, e.g. days 100 to 169 give 70; at a length of 30 that is 2 periods plus a
// 10-day remainder, so 3, laid out backwards as 140–169, 110–139 and 80–109, the first starting
// before the open date.
void BuildPeriods(const QString &unitName, int length, double endDate, double beginDate,
                  PeriodValues &starts, PeriodValues &ends, qint32 &count, QString &message)
{
    const qint64 days = core::Round(endDate - beginDate + 1);
    count = 0;
    if (days > 0 && length > 0)
        count = qint32(days / length + (days % length > 0 ? 1 : 0));
    // Cleared before any return, so a refused or empty layout keeps no periods of an earlier
    // group.
    starts.fill(0);
    ends.fill(0);
    if (count == 0)
        return;
    if (count > MaxPeriods) {
        message = unitName + QStringLiteral(" มีจำนวนช่วงเวลามากกว่า ") + QStringLiteral("30") +
                  QStringLiteral(" น่าจะเป็นชุดที่ไม่ได้ลงข้อมูลมานานแล้ครับ");
        count = 0;
        return;
    }
    ends[size_t(count)] = endDate;
    for (int k = count; k >= 2; --k) {
        starts[size_t(k)] = ends[size_t(k)] - length + 1;
        ends[size_t(k - 1)] = starts[size_t(k)] - 1;
    }
    starts[1] = ends[1] - length + 1;
}

// Periods meet without overlapping, so at most one matches; a date outside them all gives 0.
int WhichPeriod(const PeriodValues &starts, const PeriodValues &ends, double date, int count)
{
    for (int k = 1; k <= count && k <= MaxPeriods; ++k)
        if (starts[size_t(k)] <= date && date <= ends[size_t(k)])
            return k;
    return 0;
}

// e.g. 10 pigs in on day 105 of period 80–109 add 10*(109-105) = 40 pig-days there, the end day
// not counted again, and 300 to each later 30-day period; the stock at each later period end moves
// by the same 10.
void PicturePigs(PictureBuffer &p, int k, double date, double count, int sign)
{
    const auto K = size_t(k);
    p.PeriodPigDays[K] += sign * count * (p.PeriodEnd[K] - date);
    p.PigsAtEnd[K] += sign * count;
    for (int j = k + 1; j <= p.PeriodCount; ++j) {
        const auto J = size_t(j);
        p.PigsAtEnd[J] += sign * count;
        p.PeriodPigDays[J] += sign * count * (p.PeriodEnd[J] - p.PeriodStart[J] + 1);
    }
}

// `kind` must be 1 to 6, as FeedCategory gives; period sums change in k only, cumulative sums in k
// and every later period.
void PictureFeed(PictureBuffer &p, int k, int kind, double kgs, double value)
{
    FeedRecord &feed = p.FeedList[size_t(kind)];
    const auto K = size_t(k);
    feed.KgsIn[K] += kgs;
    feed.ValIn[K] += value;
    p.KgsFeed[K] += kgs;
    p.ValFeed[K] += value;
    for (int j = k; j <= p.PeriodCount; ++j) {
        const auto J = size_t(j);
        feed.CumKgsIn[J] += kgs;
        feed.CumValIn[J] += value;
        p.CumKgsFeed[J] += kgs;
        p.CumValFeed[J] += value;
    }
}

void PictureTest(PictureBuffer &p, int k, double weight)
{
    p.nTests[size_t(k)] += 1;
    p.TestWt[size_t(k)] += weight;
}

// Call once after all records: TestWt and the Wt sums are replaced by averages in place, so a
// second call would divide them again.
void SummarizePicture(PictureBuffer &p, const GrowthModel &model)
{
    double cum = 0;
    for (int k = 1; k <= p.PeriodCount; ++k) {
        cum += p.PeriodPigDays[size_t(k)];
        p.CumPigDays[size_t(k)] = cum;
    }
    double outSoFar = 0;
    double netSoFar = 0;
    for (int k = 1; k <= p.PeriodCount; ++k) {
        const auto K = size_t(k);
        outSoFar += p.nSoldOut[K] + p.nPremarketOut[K];
        netSoFar += p.WtSold[K] + p.WtPremarket[K] - p.WtIn[K];
        p.PeriodAveDays[K] = Ratio(p.CumPigDays[K], outSoFar + p.PigsAtEnd[K]);
        int source = 0;
        p.PredictedWt[K] = model.TargetWeight(int(core::Round(p.PeriodAveDays[K])), source);
        p.FeedPerPigDay[K] = Ratio(p.KgsFeed[K], p.PeriodPigDays[K]);
        p.CumFeedPerPigDay[K] = Ratio(p.CumKgsFeed[K], p.CumPigDays[K]);
        p.TestWt[K] = Ratio(p.TestWt[K], p.nTests[K]);
        // e.g. 100 pigs at 60 kg with 2000 kg in and none out give 6000 - 2000 = 4000 kg; over
        // 8000 pig-days that is 500 g a day. A period without tests has TestWt 0 after the
        // division, so the predicted weight is used.
        const double gain =
            p.PigsAtEnd[K] * (p.TestWt[K] > 0 ? p.TestWt[K] : p.PredictedWt[K]) + netSoFar;
        p.PeriodAdg[K] = Ratio(gain, p.CumPigDays[K]) * 1000;
        p.PeriodFcr[K] = Ratio(p.CumKgsFeed[K], gain);
        p.PeriodFcg[K] = Ratio(p.CumValFeed[K], gain);
    }
    for (int k = 1; k <= p.PeriodCount; ++k) {
        const auto K = size_t(k);
        p.WtIn[K] = Ratio(p.WtIn[K], p.nIn[K]);
        p.WtSold[K] = Ratio(p.WtSold[K], p.nSoldOut[K]);
        p.WtDead[K] = Ratio(p.WtDead[K], p.nDeadOut[K]);
        p.WtPremarket[K] = Ratio(p.WtPremarket[K], p.nPremarketOut[K]);
    }
}

} // namespace groups
