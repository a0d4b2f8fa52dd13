#pragma once

#include "sowreports/breeding/sowabortcollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The text of report 41: the table of abortions by parity group and, when wanted, the list
// of the aborted sows.
namespace sowreports {

inline const QString SowAbortTitle = QStringLiteral("แม่พันธุ์ที่แท้งลูก");

int SowAbortLineChars(const SowAbortParams &params);
void WriteAbortReport(const QString &path, const SowAbortParams &params,
                      const SowAbortResult &result, const QHash<int, QString> &statusNames);
void SetSowAbortLayout(reporting::TRepIniFile &ini, const SowAbortParams &params,
                       const core::GlobalContext &ctx);

} // namespace sowreports
