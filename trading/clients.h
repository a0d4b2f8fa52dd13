#pragma once

#include "farmtables/farmrecords.h"

#include <QString>

namespace trading {
class TTradeData;
}

// The register of trading partners without its widgets. The trading data module must have
// the partner set open.
namespace trading {

// The record's text fields in the entry page's order (tags 0 to 10) and their lengths.
constexpr int ClientTextFields = 11;
QString &ClientText(farmtables::TClientRec &record, int field);
int ClientTextLength(int field);
// Keeps the text within its field's length.
void SetClientText(farmtables::TClientRec &record, int field, const QString &text);

// A partner is saved once it has an organisation name.
bool ClientCanSave(const farmtables::TClientRec &record);

QString DuplicateAgencyMessage();

// Appends the partner under the table's write lock, after looking again, letter case
// ignored, for another partner of the same organisation name (refused, told). The new
// `RefNo` (also set in the record), or -1.
int SaveClient(trading::TTradeData &data, farmtables::TClientRec &record);
// Deletes the partner, copying it into `record` first. False, told, when another
// workstation deleted it meanwhile or the lock could not be had.
bool DeleteClient(trading::TTradeData &data, int refNo, farmtables::TClientRec &record);

} // namespace trading
