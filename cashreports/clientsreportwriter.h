#pragma once

#include "cashreports/clientsreportcollector.h"

namespace reporting {
class TRepIniFile;
}

// Report 216's writer: the purchases part, then the sales part, each partner with its
// trade and unpaid lines; partners without trade are left out when the options say so.
namespace cashreports {

void WriteClientReport(const QString &textFile, const ClientParams &params,
                       const ClientsResult &result);
void SetClientLayout(reporting::TRepIniFile &ini, const ClientParams &params,
                     const CashPeriods &periods);

} // namespace cashreports
