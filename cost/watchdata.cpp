/*
 * Defines the two watch set tables and keeps them open in TWatchData, together with the read-only
 * product, scale and withdrawal tables of the farm folder named in the context. A set is one head
 * row holding its name, plus body rows tied to it through the master link on the head's RefNo that
 * OpenWatchFiles sets up. GetWatchSet, PutWatchSet and SetNames therefore need OpenWatchFiles
 * first. Reads work on a refreshed snapshot of both tables, and a save replaces the whole body of
 * a set under write locks on both tables, committing once.
 */
#include "cost/watchdata.h"

#include "core/global.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"

#include <QFileInfo>

namespace cost {

namespace {

using T = db::FieldType;

// Hands both definition functions to the db schema registrar.
const db::SchemaRegistrar registrar{{.define = watchHeadTableDef}, {.define = watchBodyTableDef}};

// Pigs and semen (classes 616 to 625) are never watched.
constexpr int FirstPigClass = 616;
constexpr int LastPigClass = 625;

// Closes first so that a table already open is reopened with the new folder, file and read-only
// flag. Open failures are handled inside OpenTableSafe, and the table can then stay closed.
void openSafe(db::Table &table, const QString &folder, const QString &file, bool readOnly)
{
    table.close();
    table.setDatabaseName(folder);
    table.setTableName(file);
    table.setReadOnly(readOnly);
    ZqUtil::OpenTableSafe(table);
}

} // namespace

db::TableDef watchHeadTableDef()
{
    db::TableDef def;
    def.fileName = WatchFile::Head;
    def.fields = {
        db::makeField(WatchFields::RefNo, T::AutoInc),
        db::makeField(WatchFields::SetName, T::Alpha, SetNameLength, QStringLiteral("ชื่อชุด"))};
    // RefNo, the first field, is the only key; its auto-increment value is what the body rows hold
    // in HeadNo.
    def.keyFieldCount = 1;
    def.indexes = {db::makeIndex(WatchFields::SetNameInd, {WatchFields::SetName},
                                 db::IndexOption::CaseInsensitive)};
    return def;
}

db::TableDef watchBodyTableDef()
{
    db::TableDef def;
    def.fileName = WatchFile::Body;
    def.fields = {db::makeField(WatchFields::HeadNo, T::Long),
                  db::makeField(WatchFields::ProdName, T::Alpha, WatchProdNameLength,
                                QStringLiteral("ชื่อปัจจัยการผลิต")),
                  db::makeField(WatchFields::ProdCode, T::Long)};
    // No key: rows are reached through ProdNameInd, which groups them by HeadNo so each set's rows
    // form one range.
    def.keyFieldCount = 0;
    def.indexes = {
        db::makeIndex(WatchFields::ProdNameInd, {WatchFields::HeadNo, WatchFields::ProdName})};
    return def;
}

TWatchData::TWatchData(core::GlobalContext &ctx, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_head(this), m_body(this), m_product(this), m_scale(this),
      m_transac(this)
{
}

TWatchData::~TWatchData()
{
    CloseTransacFiles();
    CloseWatchFiles();
}

void TWatchData::OpenWatchFiles()
{
    CloseWatchFiles();
    const QString farm = m_ctx.zqFarmFilePath;
    // When either set file is missing, the templates are copied before any table is opened.
    if (!QFileInfo::exists(core::Global::ResolveFile(farm, WatchFile::Head)) ||
        !QFileInfo::exists(core::Global::ResolveFile(farm, WatchFile::Body)))
        ZqUtil::CopyWatchTemplates(m_ctx.programpath, farm);

    // Builds one exclusion per class, e.g. "(class <> 616) AND (class <> 617)" and so on through
    // 625, ten terms in all.
    QString filter;
    for (int cls = FirstPigClass; cls <= LastPigClass; ++cls)
        filter += (filter.isEmpty() ? QStringLiteral("(") : QStringLiteral(" AND (")) +
                  farmtables::fld::ProdClass + QStringLiteral(" <> ") + QString::number(cls) +
                  QLatin1Char(')');
    m_product.setIndexName(farmtables::ind::ProdNameInd);
    m_product.setFilter(filter);
    m_product.setFiltered(true);
    openSafe(m_product, farm, farmtables::File::Product, true);
    // An empty index name opens the scales without a named index; they are looked up by code.
    m_scale.setIndexName(QString());
    openSafe(m_scale, farm, farmtables::File::Scale, true);

    m_head.setIndexName(WatchFields::SetNameInd);
    openSafe(m_head, farm, WatchFile::Head, false);
    m_body.setIndexName(WatchFields::ProdNameInd);
    // With the master link on RefNo, the body shows only the rows of the head's current set.
    m_body.setMasterSource(&m_head);
    m_body.setMasterFields(WatchFields::RefNo);
    openSafe(m_body, farm, WatchFile::Body, false);
}

void TWatchData::CloseWatchFiles()
{
    m_product.close();
    m_scale.close();
    m_body.close();
    m_head.close();
}

bool TWatchData::WatchFilesOpen() const
{
    // The product and scale tables are not checked, so sets can be read and saved without them.
    return m_head.isOpen() && m_body.isOpen();
}

void TWatchData::OpenTransacFiles()
{
    // Each unit's withdrawals of a date range are one range of this index.
    m_transac.setIndexName(farmtables::ind::TargetUnitDateInd);
    openSafe(m_transac, m_ctx.zqFarmFilePath, farmtables::File::TranSac, true);
}

void TWatchData::CloseTransacFiles()
{
    m_transac.close();
}

bool TWatchData::locateSet(const QString &setName)
{
    // Blank or all-space names never match. The lookup ignores letter case, so "ABC" finds a set
    // stored as "abc".
    return !setName.trimmed().isEmpty() && m_head.locate(WatchFields::SetName, {setName.trimmed()},
                                                         db::LocateOption::CaseInsensitive);
}

bool TWatchData::GetWatchSet(const QString &setName, IngredList &list)
{
    if (!WatchFilesOpen())
        return false;
    // One state of both tables: never half of a save made meanwhile elsewhere.
    db::ReadSnapshot snapshot({&m_head, &m_body});
    m_head.refresh();
    // An unknown name returns before the list is cleared, so the caller's list stays as it was.
    if (!locateSet(setName))
        return false;
    // Refreshing the body after the head has moved makes it show the located set's rows.
    m_body.refresh();
    list.clear();
    // The isEmpty test stops at once on a set without rows; the list's append drops any row past
    // 12.
    for (m_body.first(); !m_body.isEmpty() && !m_body.eof(); m_body.next())
        list.append({m_body.fieldByName(WatchFields::ProdName).asString(),
                     m_body.fieldByName(WatchFields::ProdCode).asInteger(), QString()});
    return true;
}

bool TWatchData::PutWatchSet(const QString &setName, const IngredList &list)
{
    // The name is trimmed and cut to 20 characters before the empty test, so a longer name saves
    // under its first 20.
    const QString name = setName.trimmed().left(SetNameLength);
    if (name.isEmpty() || !WatchFilesOpen())
        return false;
    try {
        ZqUtil::TableWriteLock lock({&m_head, &m_body}, m_ctx);
        // Returns false without writing when the locks cannot be had.
        if (!lock.locked())
            return false;
        // Under the locks: the set as it stands now, whatever another workstation saved.
        m_head.refresh();
        // A name found in another letter case reuses that row, keeping its first spelling.
        if (!locateSet(name)) {
            m_head.append();
            m_head.fieldByName(WatchFields::SetName).setAsString(name);
            m_head.post();
        }
        m_body.refresh();
        // Deletes the current set's rows one at a time from the first until the linked view is
        // empty; other sets' rows lie outside the view.
        while (!m_body.isEmpty()) {
            m_body.first();
            m_body.deleteRecord();
        }
        // At most 12 rows are written even when count is larger, and names are cut to 30
        // characters.
        for (int i = 0; i < std::min(list.count, MaxWatchItems); ++i) {
            m_body.append(); // HeadNo from the head's current row
            m_body.fieldByName(WatchFields::ProdName)
                .setAsString(list.items[i].ProdName.left(WatchProdNameLength));
            m_body.fieldByName(WatchFields::ProdCode).setAsInteger(list.items[i].ProdCode);
            m_body.post();
        }
        // The commit comes after every row is posted, so head and body change as one.
        lock.commit();
        return true;
    } catch (const db::DbError &error) {
        ZqUtil::ShowTableError(error);
        return false;
    }
}

QStringList TWatchData::SetNames()
{
    QStringList names;
    // A closed head yields an empty list rather than an error.
    if (!m_head.isOpen())
        return names;
    m_head.refresh();
    // Rows come in SetNameInd order, the index OpenWatchFiles sets.
    for (m_head.first(); !m_head.isEmpty() && !m_head.eof(); m_head.next())
        names << m_head.fieldByName(WatchFields::SetName).asString();
    return names;
}

} // namespace cost
