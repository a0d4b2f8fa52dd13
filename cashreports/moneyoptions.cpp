/*
 * Reads the stored options of the money reports into their parameters, writing each slot back in
 * the form the option form shows. Each slot reader fills an empty slot with its default, parses
 * it, and rewrites the text only when the parse succeeded. LoadCashFlowOptions runs these readers
 * over report 219's rows in a fixed order: herd values are taken before the rows that fall back on
 * them. CashFlowFrameError checks the loaded parameters, and the herd file helpers choose the
 * folder whose "KTParam" is read.
 */
#include "cashreports/moneyoptions.h"

#include "core/global.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "farmdata/herdparams.h"
#include "reporting/repdata.h"
#include "reporting/reportoptions.h"

#include <QDir>
#include <QFileInfo>

namespace cashreports {

namespace {

// The option text of row `row`, by reference, so a reader can write its normal form back into the
// stored options.
QString &slot(reporting::ReportOptions &options, int row)
{
    return options[reporting::OptionSlot::Row(row)];
}

// The value as text with two decimals, the form every numeric slot is written back in.
QString fixed2(double value)
{
    QString text;
    ZqUtil::FloatToStr2(text, value);
    return text;
}

} // namespace

// Parses from the first character. On a parse error the text stays as typed, and `length` and
// `unit` hold whatever ParsePeriod left in them.
void ReadPeriodSlot(QString &text, int &length, int &unit)
{
    if (text.isEmpty())
        text = QStringLiteral("1 เดือน");
    int position = 1;
    // `option` starts as the text, so it is still the text if the parser never sets it.
    QString option = text, error;
    reporting::ScanRep::ParsePeriod(text, position, length, unit, option, error);
    if (error.isEmpty())
        text = option;
}

// Unreadable text reads as 0 before `clamp`, so the result always lies in the clamp's range. For
// example, "20" through ClampHistoryPeriods is stored back as "12".
int ReadCountSlot(QString &text, int (*clamp)(int))
{
    if (text.isEmpty())
        text = QStringLiteral("6");
    const int count = clamp(ZqUtil::StrToIntDef0(text));
    text = QString::number(count);
    return count;
}

double ReadDateSlot(QString &text, double today, double noDate)
{
    // An empty slot becomes today's date text and is then parsed back like any other text.
    if (text.isEmpty())
        text = ZqDate::ThaiDateText(1, today);
    double date = ZqDate::ThaiTextToDate(text);
    // A slot that does not parse to a real date takes `noDate` rather than staying empty or
    // invalid.
    if (date <= ZqDate::NoDate)
        date = noDate;
    text = ZqDate::ThaiDateText(1, date);
    return date;
}

bool FarmReady(const core::GlobalContext &ctx)
{
    // All four must hold; the folder must exist as a directory, not merely be named.
    return !ctx.FarmName.isEmpty() && ctx.HerdRef > 0 && !ctx.zqFarmFilePath.isEmpty() &&
           QFileInfo(ctx.zqFarmFilePath).isDir();
}

bool ReadReportHerdParams(const core::GlobalContext &ctx, farmdata::HerdParams &herd,
                          bool programFallback)
{
    // The farm folder wins whenever the farm is ready. The program folder is tried only with
    // `programFallback` and only when it exists.
    QString folder;
    if (FarmReady(ctx))
        folder = ctx.zqFarmFilePath;
    else if (programFallback && !ctx.programpath.isEmpty() && QFileInfo(ctx.programpath).isDir())
        folder = ctx.programpath;
    if (folder.isEmpty())
        return false;
    farmdata::RWParam::ReadHerdParams(QDir(folder).filePath(QStringLiteral("KTParam")), herd);
    return true;
}

QString HerdParamsFailure(const core::GlobalContext &ctx, farmdata::HerdParams &herd,
                          bool programFallback)
{
    // Only ParamFileError becomes a message. The bool result is ignored, so finding no folder also
    // yields an empty text.
    try {
        ReadReportHerdParams(ctx, herd, programFallback);
    } catch (const farmdata::RWParam::ParamFileError &error) {
        return error.message();
    }
    return QString();
}

void LoadCashFlowOptions(reporting::ReportOptions &options, const farmdata::HerdParams &herd,
                         double today, CashFlowParams &p)
{
    using namespace CashFlowSlot;
    p.today = today;
    // With an unreadable date, the last day falls back to LastDayOfMonth of today minus 27.
    p.lastDay = ReadDateSlot(slot(options, LastDay), today, ZqDate::LastDayOfMonth(today - 27));
    ReadPeriodSlot(slot(options, PeriodLen), p.periodLength, p.periodUnit);
    p.periods = ReadCountSlot(slot(options, Periods), &ClampHistoryPeriods);

    QString &predict = slot(options, Predict);
    // An empty predict slot means the forecast is wanted; any other stored text turns it off.
    if (predict.isEmpty())
        predict = PredictCaption;
    p.forecast = predict == PredictCaption;

    // Herd values and the herd's finisher loss are taken first, so the FinisherLoss row below can
    // either override them or show them.
    p.TakeHerdValues(herd);
    p.finisherLoss = herd.Finisher.PercDeath;
    p.diagnostics = false;
    // The first forecast day is always the day after today, and its slot is overwritten whatever
    // was stored.
    p.firstForecastDay = today + 1;
    slot(options, FirstDay) = ZqDate::ThaiDateText(1, p.firstForecastDay);

    ReadPeriodSlot(slot(options, ForecastLen), p.forecastLength, p.forecastUnit);
    p.forecastPeriods = ReadCountSlot(slot(options, ForecastCount), &ClampForecastPeriods);

    // Parses the row as a number (unreadable text gives 0), stores it in `value` and writes it
    // back with two decimals.
    auto number = [&](int row, double &value) {
        QString &text = slot(options, row);
        value = ZqUtil::StrToFloatDef0(text);
        text = fixed2(value);
    };
    number(SoldAsNursery, p.soldAsNursery);
    // An empty FinisherLoss slot keeps the herd's loss and only shows it; a filled one replaces
    // it.
    if (!slot(options, FinisherLoss).isEmpty())
        number(FinisherLoss, p.finisherLoss);
    else
        slot(options, FinisherLoss) = fixed2(p.finisherLoss);
    number(SoldAsGilt, p.soldAsGilt);
    number(SoldAsBoar, p.soldAsBoar);
    number(NurseryPrice, p.nurseryPrice);
    number(FinisherPrice, p.finisherPrice);
    number(GiltPrice, p.giltPrice);
    number(BoarPrice, p.boarPrice);
    number(CullSowPrice, p.cullSowPrice);
    number(CullBoarPrice, p.cullBoarPrice);

    // Only an empty slot takes the herd's value. A stored 0 is kept as 0.
    auto herdDefault = [&](int row, const QString &fallback, double &value) {
        if (slot(options, row).isEmpty())
            slot(options, row) = fallback;
        number(row, value);
    };
    // The lactation length fallback is written as a plain number, and number() then rewrites it
    // with two decimals.
    herdDefault(LactLen, QString::number(herd.Breeder.PracLactLen), p.lactLen);
    herdDefault(NurseryLen, fixed2(herd.Nursery.DaysInBarn), p.nurseryLen);
    herdDefault(FinisherLen, fixed2(herd.Finisher.DaysInBarn), p.finisherLen);
    herdDefault(NurseryWtOut, fixed2(herd.Nursery.WeightOut), p.nurseryWtOut);
    herdDefault(FinisherWtOut, fixed2(herd.Finisher.WeightOut), p.finisherWtOut);
    // Unlike herdDefault, a slot that reads as 0 (empty, unreadable or zero) also takes the herd's
    // value.
    auto notZero = [&](int row, double fallback, double &value) {
        if (ZqUtil::StrToFloatDef0(slot(options, row)) == 0)
            slot(options, row) = fixed2(fallback);
        number(row, value);
    };
    notZero(FarrowRate, herd.FR, p.farrowRate);
    herdDefault(NurseRate, QStringLiteral("1.5"), p.nurseRate);
    notZero(WeanPerLit, herd.WPerLit, p.weanPerLit);

    QString &base = slot(options, LastBase);
    // By default the second base item is chosen, so lastPeriodBase is false unless the first is
    // stored.
    if (base.isEmpty())
        base = LastBaseItems[1];
    p.lastPeriodBase = base == LastBaseItems[0];
}

QString CashFlowFrameError(const CashFlowParams &params, QString &focus)
{
    if (params.forecast) {
        const CashPeriods fp = ForecastPeriods(params);
        // The span runs from the start of the first forecast period to the end of the last,
        // counting both days. The period arrays are indexed from 1 to `count`.
        if (fp.end[size_t(fp.count)] - fp.start[1] + 1 > MaxForecastDays) {
            focus = QStringLiteral("pPeriodlenEd");
            return ForecastTooLongText;
        }
    }
    // Checked only after the forecast span, so a run with both problems reports the span first.
    if (!FinisherSharesFit(params)) {
        focus = QStringLiteral("FinisherLossEd");
        return QStringLiteral("- เปอร์เซ็นต์ตายในเล้าขุน\r\n- เปอร์เซ็นต์ขายแม่สองสาย\r\n"
                              "- เปอร์เซ็นต์ขายเป็นพ่อพันธุ์\r\n\r\nจะรวมกันเกิน 100 ไม่ได้ !!!");
    }
    focus.clear();
    return QString();
}

} // namespace cashreports
