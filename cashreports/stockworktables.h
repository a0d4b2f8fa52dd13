#pragma once

#include <QString>
#include <QStringList>

// The work tables of the stock card and feed-mixing reports: copied into the private work
// folder from their empty templates ("Null" + name) before the report opens them.
namespace cashreports {

QStringList StockCardTableFiles();
QStringList FeedMixTableFiles();

// Copies each missing file of the set from "Null" + name in the template folder. Refuses
// (false, after the low-space box) when the target's storage has 1,000,000 bytes or less
// free; a copy failing twice is left to the later open to report.
bool CopyStockCardTables(const QString &templateFolder, const QString &targetFolder);
bool CopyFeedMixTable(const QString &templateFolder, const QString &targetFolder);

// The free-space measure the copies use (tests replace it); nullptr restores the real one.
using FreeBytesFunction = qint64 (*)(const QString &folder);
void SetFreeBytesFunction(FreeBytesFunction function);

} // namespace cashreports
