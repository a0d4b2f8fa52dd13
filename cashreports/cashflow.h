#pragma once

#include "farmdata/herdrules.h"

#include <QString>
#include <QStringList>

#include <array>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core

namespace farmdata {
struct HerdParams;
struct PackedSow;
} // namespace farmdata

namespace reporting {
class TRepIniFile;
}

// Report 219: money in and out of a farm over up to 12 history periods, by kind of receipt
// and payment, with an optional forecast table for up to 8 periods after them (the pig
// sales predicted from the herd, the other rows from the history's amounts per day).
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

// Where amounts go in a table: the row of a class or pay class, -1 for nowhere.
struct CashRows {
    int count = -1;
    int value = -1;
    bool otherInputs = false; // also into row 38
};
CashRows SaleRows(int prodClass);
CashRows PurchaseRows(int prodClass);
int PaymentRow(int payClass);
int ReceiptRow(int payClass);

void AddSaleToCashFlow(CashFlowTable &table, int prodClass, int period, double value, double count);
void AddPurchaseToCashFlow(CashFlowTable &table, int prodClass, int period, double value,
                           double count);
void AddPaymentToCashFlow(CashFlowTable &table, int payClass, int period, double amount);
void AddReceiptToCashFlow(CashFlowTable &table, int payClass, int period, double amount);
// Rows 88 to 90 of columns 1..k, then column k + 1 of rows 5 to 90.
void TotalCashFlowTable(CashFlowTable &table, int k);

// The day an unpaid purchase or sale falls due: received (DateGet, or when it holds no
// date the order day + DaysToGet) + CreditTerm.
double DueDay(double date, int daysToGet, double dateGet, int creditTerm);

// The diagnostic counts of one stage's breeding group.
struct MatingGroup {
    int kind = 0; // 0 finisher, 1 nursery
    ColumnDates mateStart{}, mateEnd{};
    ColumnDates firstService{}, lastService{};
    int groupPeriods = 0, firstPeriod = 0, lastPeriod = 0;
    std::array<int, CashFlowMaxColumns + 1> sowsMated{}, sowsFarrowed{}, sowsWeaned{},
        pigletsWeaned{};
};

// The windows of one stage per forecast period.
struct ForecastStage {
    int kind = 0; // 0 finisher, 1 nursery
    std::array<int, CashFlowMaxColumns + 1> source{};
    ColumnDates finStart{}, finEnd{}, nurStart{}, nurEnd{}, farStart{}, farEnd{}, mateStart{},
        mateEnd{};
};

// What the computation produced.
struct CashFlowResult {
    CashPeriods history;
    CashPeriods forecastPeriods;
    CashFlowTable historyTable{};
    CashFlowTable forecastTable{};
    std::array<double, CashFlowRows> perDay{};
    ForecastStage finisherStage, nurseryStage;
    MatingGroup finisherGroup, nurseryGroup;
    bool forecastMade = false;
    bool sowsRead = false; // the sow histories were walked
    bool cancelled = false;
};

// The whole computation: history, and the forecast when wanted. Reads the farm of the
// context; the sow walk loads each unit's herd parameters into the program-wide block
// (the caller keeps a farmdata::HerdParamsKeeper). Raises ReportError or the table layer's
// errors; Esc in `progress` (may be null) sets `cancelled`.
CashFlowResult CollectCashFlow(const CashFlowParams &params, core::GlobalContext &ctx,
                               core::ProgressWindow *progress);

// Parts of the collection, for tests.
void BuildForecastStages(const CashFlowParams &params, CashFlowResult &result);
void ForecastMoneyRows(const CashFlowParams &params, CashFlowResult &result);
// Counts the services of one animal into the group's windows (a heat counts once).
void CountGroupServices(MatingGroup &group, const farmdata::PackedSow &record);
// Nursery periods whose matings lie after the working date take the piglets weaned of the
// period whose mating window holds the day one breeding cycle earlier (0 when none).
void CarryOldData(const CashFlowParams &params, CashFlowResult &result);
// The finisher mortality and the shares sold as gilts and boars stay within 100 in total.
bool FinisherSharesFit(const CashFlowParams &params);
// Farrowed, weaned sows and piglets of sows mated: each step on the unrounded one before.
void BreedingCounts(const CashFlowParams &params, int sowsMated, int &farrowed, int &weaned,
                    int &piglets);

// The report text file: history table, forecast table and diagnostic pages.
void WriteCashFlowReport(const QString &textFile, const CashFlowParams &params,
                         const CashFlowResult &result);
// The layout file values of a run (the file name is the caller's).
void SetCashFlowLayout(reporting::TRepIniFile &ini, const CashFlowParams &params,
                       const CashPeriods &history);

// The layout of a column report of periods (reports 216 and 219): 3 header rows, the name
// column 35 wide and `valueColumns` columns 12 wide; the title, the first and last day of
// the periods, and the farm with the day it was printed.
void SetPeriodColumnLayout(reporting::TRepIniFile &ini, const QString &title,
                           const CashPeriods &periods, const QString &farmName, double today,
                           int valueColumns);

// The row labels, 0 to 90.
const QStringList &CashFlowLabels();

// The program title row (first right header row) of reports 215 to 219: the product
// caption and "Ulvendra: ".
QString CashReportTitleRow();
// The program title row of the stock and trading reports 250 to 257: the product caption,
// " Ulvendra: v " and the report program's version, 3.00.
QString StockReportTitleRow();

} // namespace cashreports
