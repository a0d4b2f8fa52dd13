#pragma once

#include "farmdata/herdrules.h"

#include <QString>

#include <array>

namespace farmdata {
struct HerdParams;
}

// Report 219, the cash flow: money in and out of a farm over up to 12 history periods, by
// kind of receipt and payment, with an optional forecast table for up to 8 periods after
// them. The run parameters its option form fills, the size of its tables and its periods
// (shared with the money reports 215 and 216).
namespace cashreports {

constexpr int CashFlowRows = 91;       // rows 0 to 90
constexpr int CashFlowMaxColumns = 13; // 12 periods and the total column
constexpr int MaxHistoryPeriods = 12;
constexpr int MaxForecastPeriods = 8;
constexpr int MaxForecastDays = 250;

// Pay type of a payment or receipt that carries no cheque data.
constexpr int CashPayType = 1105;

// One table: [column 1..13][row 0..90]; column 0 unused.
using CashFlowTable = std::array<std::array<double, CashFlowRows>, CashFlowMaxColumns + 1>;
// Dates of columns 1..13 (index 0 unused).
using ColumnDates = std::array<double, CashFlowMaxColumns + 1>;

// Consecutive periods and their total column k + 1.
struct CashPeriods {
    int count = 0;
    ColumnDates start{};
    ColumnDates end{};
    // The first period holding the date, 0 when none.
    int PeriodOf(double date) const;
};

// What the option form hands the computation.
struct CashFlowParams {
    QString farmName;
    double today = 0; // working date
    // History.
    double lastDay = 0;
    int periodUnit = 2; // ScanRep::PeriodUnit
    int periodLength = 1;
    int periods = 6;
    // Forecast.
    bool forecast = true;
    double firstForecastDay = 0;
    int forecastUnit = 2;
    int forecastLength = 1;
    int forecastPeriods = 6;
    bool lastPeriodBase = false; // money rows from the last history period, else all of it
    bool diagnostics = false;
    double soldAsNursery = 0, finisherLoss = 0, soldAsGilt = 0, soldAsBoar = 0;
    double nurseryPrice = 0, finisherPrice = 0, giltPrice = 0, boarPrice = 0;
    double cullSowPrice = 0, cullBoarPrice = 0;
    double lactLen = 21, nurseryLen = 35, finisherLen = 114;
    double nurseryWtOut = 20, finisherWtOut = 105;
    double farrowRate = 85, nurseRate = 1.5, weanPerLit = 10;
    // From the herd parameters.
    double nurseryMortality = 3;
    int gestLen = int(farmdata::herdrules::GestationDays);
    int weanToService = 5;

    // The herd's values of the forecast (nursery mortality, gestation, weaning to service).
    void TakeHerdValues(const farmdata::HerdParams &herd);
};

// Period counts as stored options give them, held to what the tables have room for.
int ClampHistoryPeriods(int n);
int ClampForecastPeriods(int m);

// n periods (held to 1..12) of `length` units cut back from the last day (months end on a
// month's last day, the last one in the month of lastDay - 27), and their total column.
CashPeriods CutPeriodsBack(int n, int length, int unit, double lastDay);
// The history periods of the options.
CashPeriods HistoryPeriods(const CashFlowParams &params);
// The forecast's first day: for month periods the first of the month holding day + 7.
double ForecastFirstDay(const CashFlowParams &params);
// Forecast periods cut forward from ForecastFirstDay.
CashPeriods ForecastPeriods(const CashFlowParams &params);
// The finisher mortality and the shares sold as gilts and boars stay within 100 in total.
bool FinisherSharesFit(const CashFlowParams &params);

} // namespace cashreports
