#pragma once

#include "cashreports/cashflowparams.h"

#include <QString>
#include <QStringList>

namespace core {
struct GlobalContext;
}
namespace reporting {
class ReportOptions;
}

// The stored options of the money reports read into their parameters, and the checks of a
// run that need no window: what the option forms of reports 215, 216 and 219 share.
namespace cashreports {

// Option rows of report 219 (the control's Tag).
namespace CashFlowSlot {
enum : int {
    Site = 1,
    Farm,
    LastDay,
    PeriodLen,
    Periods,
    Device,
    Predict,
    FirstDay,
    ForecastLen,
    ForecastCount,
    SoldAsNursery,
    FinisherLoss,
    SoldAsGilt,
    SoldAsBoar,
    NurseryPrice,
    FinisherPrice,
    GiltPrice,
    BoarPrice,
    CullSowPrice,
    CullBoarPrice,
    LactLen,
    NurseryLen,
    FinisherLen,
    NurseryWtOut,
    FinisherWtOut,
    FarrowRate,
    NurseRate,
    WeanPerLit,
    LastBase
};
}

inline const QString PredictCaption = QStringLiteral("ต้องการส่วนทำนาย");
inline const QStringList LastBaseItems = {QStringLiteral("ช่วงสุดท้าย"), QStringLiteral("เฉลี่ยทุกช่วง")};
inline const QString NoFarmDataText = QStringLiteral("ไม่สามารถเข้าข้อมูลฟาร์มได้ครับ !!!");
inline const QString ForecastTooLongText =
    QStringLiteral("ช่วงทำนายโดยปรกติแล้วจะยาวเกินกว่า 250 วันไม่ได้ !!!");
inline const QString ForecastPeriodTooLongText =
    QStringLiteral("ช่วงทำนายจะยาวเกิน 250 วันไม่ได้ครับ !!!");

// The run's farm: a farm name, a herd reference above 0 and a folder that exists.
bool FarmReady(const core::GlobalContext &ctx);

// "KTParam" of the chosen farm's folder when it exists; otherwise, with `programFallback`,
// of the program folder. Nothing is read (and no file made anywhere else) when neither
// applies: false, `herd` untouched. A failure of the file raises ParamFileError.
bool ReadReportHerdParams(const core::GlobalContext &ctx, farmdata::HerdParams &herd,
                          bool programFallback);

// One option slot read as the money report forms read it, written back in its normal form:
// a period (empty: "1 เดือน"), a number of periods (empty: "6") held by `clamp`, a date
// (empty: the working date; no date: `noDate`).
void ReadPeriodSlot(QString &slot, int &length, int &unit);
int ReadCountSlot(QString &slot, int (*clamp)(int));
double ReadDateSlot(QString &slot, double today, double noDate);

// The same read for a form: the Thai message of a failure, empty when it went well (also
// when there was nothing to read).
QString HerdParamsFailure(const core::GlobalContext &ctx, farmdata::HerdParams &herd,
                          bool programFallback);

// Report 219's options from slots 3 to 29 (empty slots take their defaults, the herd's
// where the report takes them from the herd); each slot is written back as the form shows
// it. Stored period counts are held to 1..12 and 1..8.
void LoadCashFlowOptions(reporting::ReportOptions &options, const farmdata::HerdParams &herd,
                         double today, CashFlowParams &params);

// The checks of a run after the farm check: the forecast span and the finisher shares.
// Empty when the run may go on; otherwise the Thai message, and `focus` names the control.
QString CashFlowFrameError(const CashFlowParams &params, QString &focus);

} // namespace cashreports
