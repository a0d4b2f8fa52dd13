/*
 * Owns the workstation's report tables and the lookup tables the report menus use, and reads and
 * writes each report's stored options and its ring of output names. OpenReportSystem first
 * restores missing tables from templates, then configures and opens all seven. The option and name
 * methods work only on open tables and otherwise return quietly, each group guarded by its own
 * Busy flag. The rest defines the three table layouts and writes fresh templates from a reference
 * list built into the resources.
 */
#include "reporting/repdata.h"

#include "core/zqdate.h"
#include "core/zqutil.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "farmtables/farmtables.h"
#include "db/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace reporting {

namespace {

// Holds the first instance constructed; later ones never replace it, and it is cleared only when
// that same instance is destroyed.
TRepData *g_instance = nullptr;

// Options are read through this field position but written through the Param field by name.
constexpr int ParamPosition = 3; // the fourth field, read by position

QString cut(const QString &text)
{
    return text.left(ReportOptions::Width);
}

} // namespace

// Marks an operation of a group as running. The flag can only be found set by a call
// re-entered on the one thread that set it, so waiting for it to clear would wait for
// ever: the re-entered call goes on at once.
class TRepData::Busy {
public:
    // m_outer is true only when the flag was clear on entry. So only the outermost Busy clears it,
    // and a nested one leaves it set until the outer scope ends.
    explicit Busy(bool &flag) : m_flag(flag), m_outer(!flag) { m_flag = true; }
    ~Busy()
    {
        if (m_outer)
            m_flag = false;
    }

private:
    bool &m_flag;
    bool m_outer;
};

TRepData::TRepData(core::GlobalContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    if (!g_instance)
        g_instance = this;
    RepDataCreate();
}

TRepData::TRepData(QObject *parent) : TRepData(core::globalContext(), parent) {}

TRepData::~TRepData()
{
    CloseReportSystem();
    if (g_instance == this)
        g_instance = nullptr;
}

TRepData *RepData()
{
    return g_instance;
}

void TRepData::RepDataCreate()
{
    m_paramBusy = false;
    m_nameBusy = false;
}

void TRepData::OpenReportSystem()
{
    const QString privateDir = m_ctx.zqPrivateDir;
    const QString program = m_ctx.programpath;
    const QString site = m_ctx.zqMainFilePath;
    RestoreReportTables(m_ctx);

    // Each table is closed before its folder, name, index and access are changed, so calling
    // OpenReportSystem again reconfigures tables that are already open.
    auto setUp = [](db::Table &table, const QString &folder, const QString &name,
                    const QString &indexName, bool readOnly) {
        table.close();
        table.setDatabaseName(folder);
        table.setTableName(name);
        table.setIndexName(indexName);
        table.setReadOnly(readOnly);
    };
    setUp(m_site, program, farmdata::SiteTableName, QStringLiteral("SiteNameInd"), true);
    setUp(m_farm, site, farmdata::FarmNameFile, QString(), true);
    m_farm.setIndexFieldNames(farmdata::FarmNameFields::FarmName);
    setUp(m_unit, site, farmtables::File::UnitName, QStringLiteral("UnitNameInd"), true);
    // Filtering calls UnitTBFilterRecord on each record, so UnitTypeFrom and UnitTypeTo must be
    // set before this call.
    m_unit.setOnFilterRecord([this](db::Table &t) { return UnitTBFilterRecord(t); });
    m_unit.setFiltered(true);
    setUp(m_unitEquip, site, farmtables::File::UnitEquip, QStringLiteral("UnitNo"), true);
    m_unitEquip.setMasterSource(&m_unit);
    m_unitEquip.setMasterFields(farmdata::UnitNameFields::UnitNumber);
    setUp(m_head, privateDir, ReportFile::Head, QStringLiteral("ReportNameInd"), true);
    // Only the options and names tables are opened writable. The param table is tied to m_head by
    // ReportID, which GetReportParam relies on when it walks rows after locateHead.
    setUp(m_param, privateDir, ReportFile::Param, QStringLiteral("ReportIDItemNoInd"),
          false);
    m_param.setMasterSource(&m_head);
    m_param.setMasterFields(ReportHeadFields::ReportID);
    setUp(m_name, privateDir, ReportFile::Name, QStringLiteral("DateTimeInd"), false);

    for (db::Table *table : {&m_site, &m_farm, &m_unit, &m_unitEquip, &m_head, &m_param, &m_name})
        ZqUtil::OpenTableSafe(*table);
}

void TRepData::CloseReportSystem()
{
    // Also run from the destructor.
    for (db::Table *table : {&m_unitEquip, &m_farm, &m_unit, &m_site, &m_head, &m_param, &m_name})
        table->close();
}

bool TRepData::UnitTBFilterRecord(db::Table &DataSet)
{
    const int type = DataSet.fieldByName(farmdata::UnitNameFields::UnitType).asInteger();
    // Both type bounds are inclusive. With both at 0, only units of type 0 in the current herd
    // pass.
    return DataSet.fieldByName(farmdata::UnitNameFields::HerdNumber).asInteger() == m_ctx.HerdRef &&
           type >= UnitTypeFrom && type <= UnitTypeTo;
}

bool TRepData::locateHead(int id)
{
    // Fails when either table is closed or the id has no head row, and the callers then return
    // without touching the options.
    return m_head.isOpen() && m_param.isOpen() && m_head.locate(ReportHeadFields::ReportID, {id});
}

void TRepData::GetReportParam(int id, ReportOptions &options)
{
    Busy busy(m_paramBusy);
    if (!locateHead(id))
        return;
    int slot = 1;
    // Rows fill slots 1, 2, ... in table order and stop at 60. With 5 rows, slots 6 to 60 keep
    // what they held.
    for (m_param.first(); !m_param.eof() && slot <= ReportOptions::Count; m_param.next())
        options[OptionSlot::Row(slot++)] = cut(m_param.field(ParamPosition).asString());
}

void TRepData::SaveReportParam(int id, const ReportOptions &options)
{
    Busy busy(m_paramBusy);
    const ReportOptions copy = options;
    if (!locateHead(id))
        return;
    // The report's rows change together or not at all.
    ZqUtil::TableWriteLock lock(m_param, m_ctx);
    // If the lock cannot be taken, nothing is written.
    if (!lock.locked())
        return;
    int slot = 1;
    for (m_param.first(); !m_param.eof() && slot <= ReportOptions::Count; m_param.next()) {
        const QString value = cut(copy[OptionSlot::Row(slot++)]);
        db::Field param = m_param.fieldByName(ReportParamFields::Param);
        // Values are cut to 20 characters before the comparison, so a longer text that matches its
        // stored prefix is not rewritten.
        if (param.asString() == value)
            continue; // already stored: no write
        m_param.edit();
        param.setAsString(value);
        m_param.post();
    }
    lock.commit();
}

int TRepData::nameId()
{
    return m_name.fieldByName(ReportNameFields::ReportID).asInteger();
}

bool TRepData::locateName(int id, const QString &name)
{
    return m_name.isOpen() &&
           m_name.locate(db::fieldList({ReportNameFields::ReportID, ReportNameFields::OutName}),
                         {id, name}, db::LocateOption::CaseInsensitive);
}

void TRepData::GetOutputName(int id, QString &name)
{
    Busy busy(m_nameBusy);
    // The first row of the id in (ReportID, Date, Time) order: the least recently stamped.
    if (!m_name.isOpen())
        return;
    // Positions at the first row with this id or the nearest row after it, so the id check below
    // rejects a row of another report.
    m_name.findNearest({id});
    if (!m_name.isEmpty() && nameId() == id)
        name = m_name.fieldByName(ReportNameFields::OutName).asString();
}

void TRepData::stepRing(int id, const QString &current, QString &result, bool backward)
{
    Busy busy(m_nameBusy);
    result = current;
    if (!locateName(id, current))
        return;
    // Ring order is DateTimeInd order, so stepping next moves to a more recently stamped name.
    auto step = [&](bool back) { back ? m_name.prior() : m_name.next(); };
    auto atEnd = [&](bool back) { return back ? m_name.bof() : m_name.eof(); };
    step(backward);
    // Stepping off the id's rows or off the table's end means a wrap. The cursor then runs the
    // other way to the id's last row in that direction.
    if (!atEnd(backward) && nameId() == id) {
        result = m_name.fieldByName(ReportNameFields::OutName).asString();
        return;
    }
    // From the end of the ring to its other end.
    step(!backward);
    while (nameId() == id && !atEnd(!backward))
        step(!backward);
    // The loop stops on the first row of another id, so one step back returns to the id's far end.
    // With names A, B, C, stepping next from C reaches A.
    if (nameId() != id)
        step(backward);
    result = m_name.fieldByName(ReportNameFields::OutName).asString();
}

void TRepData::PrevOutputName(int id, const QString &current, QString &result)
{
    stepRing(id, current, result, true);
}

void TRepData::NextOutputName(int id, const QString &current, QString &result)
{
    stepRing(id, current, result, false);
}

void TRepData::StampOutputName(int id, const QString &name)
{
    Busy busy(m_nameBusy);
    if (!locateName(id, name))
        return;
    // Time is stored as a fraction of a day: 18:00 is 64,800,000 ms over 86,400,000 ms, giving
    // 0.75.
    const QDateTime now = QDateTime::currentDateTime();
    const QTime time = now.time();
    m_name.edit();
    m_name.fieldByName(ReportNameFields::Date)
        .setAsDateTime(ZqDate::EncodeDate(now.date().year(), now.date().month(), now.date().day()));
    m_name.fieldByName(ReportNameFields::Time)
        .setAsDateTime(time.msecsSinceStartOfDay() / 86'400'000.0);
    m_name.post();
}

void RestoreReportTables(const core::GlobalContext &ctx)
{
    const QDir work(ctx.zqPrivateDir);
    // The first missing table triggers one CopyReportTemplates call and ends the check.
    for (const QString *name : {&ReportFile::Head, &ReportFile::Param, &ReportFile::Name}) {
        if (!QFile::exists(work.filePath(*name))) {
            ZqUtil::CopyReportTemplates(ctx.programpath, ctx.zqPrivateDir);
            return;
        }
    }
}

// --- Definitions and templates ----------------------------------------------------------

db::TableDef reportHeadTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = ReportFile::Head;
    def.fields = {db::makeField(ReportHeadFields::ReportID, T::Short),
                  db::makeField(ReportHeadFields::ReportName, T::Alpha, 50),
                  db::makeField(ReportHeadFields::DisplayType, T::Short)};
    def.keyFieldCount = 1;
    def.indexes = {db::makeIndex(QStringLiteral("ReportNameInd"), {ReportHeadFields::ReportName})};
    return def;
}

db::TableDef reportParamTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = ReportFile::Param;
    def.fields = {db::makeField(ReportParamFields::ReportID, T::Short),
                  db::makeField(ReportParamFields::ItemNo, T::Short),
                  db::makeField(ReportParamFields::Remark, T::Alpha, 20),
                  db::makeField(ReportParamFields::Param, T::Alpha, ReportOptions::Width)};
    def.keyFieldCount = 2;
    // ReportID and ItemNo together form the key and must be unique.
    def.indexes = {db::makeIndex(QStringLiteral("ReportIDItemNoInd"),
                                 {ReportParamFields::ReportID, ReportParamFields::ItemNo},
                                 db::IndexOption::Unique)};
    return def;
}

db::TableDef reportNameTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = ReportFile::Name;
    def.fields = {db::makeField(ReportNameFields::ReportID, T::Short),
                  db::makeField(ReportNameFields::OutName, T::Alpha, 8),
                  db::makeField(ReportNameFields::Date, T::Date),
                  db::makeField(ReportNameFields::Time, T::Time)};
    // There are no key fields, so rows of the same report are told apart only by OutName and are
    // ordered by DateTimeInd.
    def.keyFieldCount = 0;
    def.indexes = {db::makeIndex(
        QStringLiteral("DateTimeInd"),
        {ReportNameFields::ReportID, ReportNameFields::Date, ReportNameFields::Time})};
    return def;
}

const db::SchemaRegistrar registrar{{.define = reportHeadTableDef},
                                    {.define = reportParamTableDef},
                                    {.define = reportNameTableDef}};

QString ringName(int id, int position)
{
    // The id is padded to three digits and the position becomes a letter counted from A, so id 7
    // at position 1 gives R007B.
    return QStringLiteral("R%1%2").arg(id, 3, 10, QLatin1Char('0')).arg(QChar(u'A' + position));
}

bool referenceReportRows(QList<ReportTemplateRow> &rows, QString &error)
{
    QFile file(QStringLiteral(":/reportdata/reports.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("อ่านรายการรายงานไม่ได้: ") + file.fileName();
        return false;
    }
    rows.clear();
    // Counts every line, skipped ones too, so the error names the line as it stands in the file.
    int lineNo = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        ++lineNo;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        ReportTemplateRow row;
        bool idOk = false;
        bool typeOk = false;
        row.ReportID = cells.value(0).toInt(&idOk);
        row.DisplayType = cells.value(1).toInt(&typeOk);
        row.ReportName = cells.value(2).trimmed();
        // A line needs exactly three tab-separated cells, an id from 1 to 500, type 1 or 2 and a
        // non-empty title. The first bad line stops the read, and rows then holds the lines before
        // it.
        if (cells.size() != 3 || !idOk || !typeOk || row.ReportID < 1 || row.ReportID > 500 ||
            (row.DisplayType != 1 && row.DisplayType != 2) || row.ReportName.isEmpty()) {
            error = QStringLiteral("รายการรายงานบรรทัด %1 ไม่ถูกต้อง").arg(lineNo);
            return false;
        }
        rows << row;
    }
    return true;
}

bool writeReportTemplates(const QString &programFolder, QString &error)
{
    QList<ReportTemplateRow> rows;
    if (!referenceReportRows(rows, error))
        return false;
    const QDir folder(programFolder);
    try {
        // createTable runs for each of the three files before any row is written. A db::DbError
        // from any step returns its message as the error.
        const db::TableDef defs[] = {reportHeadTableDef(), reportParamTableDef(),
                                     reportNameTableDef()};
        db::Table tables[3];
        for (int i = 0; i < 3; ++i) {
            const QString path = folder.filePath(defs[i].fileName);
            db::Table::createTable(path, defs[i]);
            tables[i].setTableName(path);
            tables[i].open();
        }
        db::Transaction change; // one commit for all the rows
        db::Table &head = tables[0];
        db::Table &param = tables[1];
        db::Table &name = tables[2];
        for (const ReportTemplateRow &row : rows) {
            head.append();
            head.fieldByName(ReportHeadFields::ReportID).setAsInteger(row.ReportID);
            head.fieldByName(ReportHeadFields::ReportName).setAsString(row.ReportName);
            head.fieldByName(ReportHeadFields::DisplayType).setAsInteger(row.DisplayType);
            head.post();
            // Each option row gets only ReportID and ItemNo 1 to 60; its Param stays empty.
            for (int item = 1; item <= ReportOptions::Count; ++item) {
                param.append();
                param.fieldByName(ReportParamFields::ReportID).setAsInteger(row.ReportID);
                param.fieldByName(ReportParamFields::ItemNo).setAsInteger(item);
                param.post();
            }
            // Never stamped: the ring starts in order A, B, C by their equal empty stamps.
            for (int position = 0; position < RingSize; ++position) {
                name.append();
                name.fieldByName(ReportNameFields::ReportID).setAsInteger(row.ReportID);
                name.fieldByName(ReportNameFields::OutName)
                    .setAsString(ringName(row.ReportID, position));
                name.post();
            }
        }
        change.commit();
    } catch (const db::DbError &e) {
        error = e.message();
        return false;
    }
    return true;
}

} // namespace reporting
