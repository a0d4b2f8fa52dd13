/*
 * Builds a reader that packs one animal's events for the herd walk with a single prepared SQL
 * statement, instead of moving the event table's cursor. create reads the table's "StandardInd"
 * definition. It needs RefNo as the first key field and at least nine fields. The remaining key
 * fields, then rowid, become the ORDER BY, so rows arrive in the cursor's order. It selects RecNo,
 * Parity, EventDate, EventNum, the sixth to eighth fields and F4. QueryReader binds each animal's
 * reference anew and fills PackedSow up to MaxEvents. A nullptr result, from an unsuitable index
 * or a DbError while preparing, tells the caller to keep reading through its cursor.
 */
#include "farmdata/sowdata_reader.h"

#include "db/query.h"
#include "db/storage.h"
#include "db/table.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace farmdata {

namespace {

class QueryReader final : public SowEventReader {
public:
    // The event file is attached under the alias "e", the name the statement's FROM clause uses.
    // The statement is prepared once, so each animal only rebinds and executes.
    QueryReader(const QString &folder, const QString &fileName, const QString &sql)
        : m_query(folder)
    {
        m_query.setReadOnly(true);
        m_query.attach(QStringLiteral("e"), fileName);
        m_query.prepare(sql);
    }

    void read(int sowRef, PackedSow &sow) override
    {
        // The number of events the PackedSow still holds from the previous animal. It is clamped
        // so a negative or oversized count cannot push the clearing below outside Events.
        const int before = std::clamp<int>(sow.EventCount, 0, PackedSow::MaxEvents);
        m_query.bindValue(0, sowRef);
        m_query.exec();
        int count = 0;
        std::array<QString, 4> fields;
        while (count < PackedSow::MaxEvents && m_query.next()) {
            PackedEvent &event = sow.Events[count++];
            event.RecNo = m_query.value(0).toInt();
            event.Parity = static_cast<std::int16_t>(m_query.value(1).toInt());
            event.EventDate = m_query.value(2).toDouble();
            // The stored number is clamped to 0..255 before the cast, so an out-of-range value
            // becomes 0 or 255 instead of wrapping.
            event.EventNum = static_cast<SowEventCode>(std::clamp(m_query.value(3).toInt(), 0, 255));
            // Only as many value columns as the event's layout uses are read; the rest are passed
            // empty. For example, with a layout count of 2, fields 0 and 1 come from columns 4 and
            // 5, and fields 2 and 3 are empty.
            const int values = eventLayout(event.EventNum).count;
            for (int i = 0; i < 4; ++i)
                fields[size_t(i)] = i < values ? m_query.value(4 + i).toString() : QString();
            setEventDataFromFields(event, fields);
        }
        // The statement is left at rest, so it holds no read on the file between animals.
        while (m_query.next()) {
        }
        // Zeroes only the slots the previous animal used beyond this one. For example, after an
        // animal with 10 events, one with 4 has slots 4 to 9 cleared.
        if (before > count)
            std::memset(static_cast<void *>(&sow.Events[count]), 0,
                        sizeof(PackedEvent) * size_t(before - count));
        sow.EventCount = static_cast<std::int16_t>(count);
    }

private:
    db::Query m_query;
};

} // namespace

std::unique_ptr<SowEventReader> SowEventReader::create(db::Table &events)
{
    const db::TableDef &def = events.definition();
    const db::IndexDef *index = def.index(QStringLiteral("StandardInd"));
    // The WHERE clause binds the animal on the index's first field, so that field must be RefNo.
    // Fields 5 to 7 are taken by position below, so at least nine fields are required.
    if (!index || index->fields.isEmpty() ||
        index->fields.first().compare(QLatin1String("RefNo"), Qt::CaseInsensitive) != 0 ||
        def.fields.size() < 9)
        return nullptr;
    // Case handling and direction are taken from the index options so the SQL compares and orders
    // the way the cursor does. With Descending, every ORDER BY term, rowid included, gets DESC.
    const bool caseInsensitive = index->options.testFlag(db::IndexOption::CaseInsensitive);
    const QString direction =
        index->options.testFlag(db::IndexOption::Descending) ? QStringLiteral(" DESC") : QString();
    auto key = [&](const QString &name) {
        return db::storage::keyExpression(*def.field(name), caseInsensitive);
    };
    // The same order the cursor gives: the index's key expressions, then the rowid.
    QStringList order;
    // The loop starts at 1 because the first key field is compared with the bound reference; only
    // the later fields order rows within one animal. A key field missing from the definition makes
    // create give up.
    for (int i = 1; i < index->fields.size(); ++i) {
        if (!def.field(index->fields[i]))
            return nullptr;
        order << key(index->fields[i]) + direction;
    }
    order << QStringLiteral("rowid") + direction;
    QStringList columns{QStringLiteral("RecNo"), QStringLiteral("Parity"),
                        QStringLiteral("EventDate"), QStringLiteral("EventNum")};
    // F1 to F3 by position, F4 by name.
    for (int i = 5; i <= 7; ++i)
        columns << def.fields[i].name;
    columns << QStringLiteral("F4");
    for (QString &column : columns)
        column = db::storage::quoteIdentifier(column);
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM {e} WHERE ") + key(index->fields.first()) +
                        QStringLiteral(" = ? ORDER BY ") + order.join(QStringLiteral(", "));
    const QFileInfo file(events.filePath());
    try {
        return std::make_unique<QueryReader>(file.absolutePath(), file.fileName(), sql);
    } catch (const db::DbError &) {
        return nullptr; // the detail rows of the cursor remain
    }
}

} // namespace farmdata
