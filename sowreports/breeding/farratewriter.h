#pragma once

#include "sowreports/breeding/farratecollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The text of report 21: the count part (heats still presumed pregnant week by week after
// service, and the farrowing rate) and the cause part (why the others did not farrow).
namespace sowreports {

constexpr int FarRateLineChars = 141;
inline const QString FarRateTitle = QStringLiteral("ติดตามการเข้าคลอด");

void WriteFarrowRates(const QString &path, const FarRateParams &params,
                      const FarRateFigures &figures);
void SetFarRateLayout(reporting::TRepIniFile &ini, const FarRateParams &params,
                      const core::GlobalContext &ctx);

} // namespace sowreports
