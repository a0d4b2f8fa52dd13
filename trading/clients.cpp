/*
 * Keeps a trading partner's text fields within their lengths and saves or deletes partners through
 * the trading data module's lock helpers. The entry page reaches the eleven text fields by index
 * through a table of member pointers, so it can treat all its edits alike. Saving first puts the
 * partner kind into range, then, inside the lock, scans the partner table with a separate
 * read-only cursor for a duplicate organisation name.
 */
#include "trading/clients.h"

#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/pigentry.h"

#include <array>

namespace trading {

namespace fld = farmtables::fld;
using farmtables::TClientRec;

namespace {

// The position here is the field's tag: ZipCode sits at 7, which is why ZipCodeField is 7. at()
// throws std::out_of_range for an index outside 0 to 10.
constexpr std::array<QString TClientRec::*, ClientTextFields> TextMembers = {
    &TClientRec::AgencyName, &TClientRec::ContactName, &TClientRec::ContactLastName,
    &TClientRec::Street,     &TClientRec::County,      &TClientRec::District,
    &TClientRec::Province,   &TClientRec::ZipCode,     &TClientRec::Country,
    &TClientRec::Telephone,  &TClientRec::TeleFax};

// The zip code is the one field kept to 7 characters; every other text field keeps 20.
constexpr int ZipCodeField = 7;

// Whether another partner bears the name, letter case ignored, read by a cursor of its own
// (the screen's cursor may be searching on another index).
bool agencyExists(const QString &folder, const QString &name)
{
    // A fresh cursor reads the whole table row by row, so the screen's cursor and index are left
    // alone. The trimmed comparison ignores case, so " Farm Co" matches "farm co". On an empty
    // table the loop ends at once and the answer is false.
    db::Table table;
    table.setDatabaseName(folder);
    table.setTableName(farmtables::File::Clients);
    table.setReadOnly(true);
    table.open();
    for (table.first(); !table.isEmpty() && !table.eof(); table.next())
        if (table.fieldByName(fld::AgencyName)
                .asString()
                .trimmed()
                .compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString &ClientText(TClientRec &record, int field)
{
    return record.*TextMembers.at(field);
}

int ClientTextLength(int field)
{
    return field == ZipCodeField ? 7 : 20;
}

void SetClientText(TClientRec &record, int field, const QString &text)
{
    // left() cuts from the end: a 25-character street keeps its first 20, and a 9-character zip
    // code keeps its first 7.
    ClientText(record, field) = text.left(ClientTextLength(field));
}

bool ClientCanSave(const TClientRec &record)
{
    // A name made only of spaces counts as missing.
    return !record.AgencyName.trimmed().isEmpty();
}

QString DuplicateAgencyMessage()
{
    return QStringLiteral("ชื่อองค์กรจะซ้ำกันไม่ได้ครับ !!!");
}

int SaveClient(trading::TTradeData &data, TClientRec &record)
{
    if (!ClientCanSave(record))
        return -1;
    // A kind outside 1 to 3, such as 0 or 4, is saved as 1.
    if (record.ClientType < 1 || record.ClientType > 3)
        record.ClientType = 1;
    db::Table &clients = data.ClientsTB();
    // The first lambda runs under the lock and returns the refusal message, with empty meaning go
    // ahead. The second appends the record.
    const int key = AppendUnderLock(
        data, clients,
        [&] {
            return agencyExists(clients.databaseName(), record.AgencyName)
                       ? DuplicateAgencyMessage()
                       : QString();
        },
        [&] { return data.AddClientRecord(record); });
    // The record keeps its old RefNo unless the append returned a positive key.
    if (key > 0)
        record.RefNo = key;
    return key;
}

bool DeleteClient(trading::TTradeData &data, int refNo, TClientRec &record)
{
    // The read lambda copies the row into record before the delete lambda removes it, so the
    // caller gets back the deleted partner.
    return DeleteUnderLock(
        data, data.ClientsTB(), fld::RefNo, refNo,
        [&] { return data.GetClientRecord(record, refNo); }, [&] { data.DelClientRecord(refNo); });
}

} // namespace trading
