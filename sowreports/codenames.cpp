/*
 * Loads the code-book rows in use into memory once and answers name and code lookups from hashes.
 * Names are stored under a key that packs group and code together. Each group also keeps a list of
 * names and a list of codes that grow together, which serve reverse lookup and the book's order.
 * Add keeps the first name seen for a key, so a duplicate row changes nothing.
 */
#include "sowreports/codenames.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "farmdata/codebook.h"

namespace sowreports {

CodeNames::CodeNames(const QString &programFolder)
{
    namespace Field = farmdata::CodeBookFields;
    db::Table table;
    table.setDatabaseName(core::Global::WithSeparator(programFolder));
    table.setTableName(QStringLiteral("CodeBook.DB"));
    table.setReadOnly(true);
    ZqUtil::OpenTableSafe(table);
    // When the table cannot be opened, the constructor returns with every map empty, so each
    // lookup falls back to its default text.
    if (!table.isOpen())
        return;
    core::ForEachCodeInUse(
        table, [this](int group, int code, const QString &name) { Add(group, code, name); });
}

void CodeNames::Add(int group, int code, const QString &name)
{
    // The group goes in the high 32 bits and the code in the low 32 bits. For example, group 29
    // with code 3 gives (29 << 32) | 3. A negative code is cast to quint32, so it never spills
    // into the group bits.
    const quint64 k = key(group, code);
    // Skipping duplicates keeps m_groups and m_codes the same length, which CodeOf depends on.
    if (m_names.contains(k))
        return;
    m_names.insert(k, name);
    m_groups[group].append(name);
    m_codes[group].append(code);
}

QString CodeNames::Name(int group, int code) const
{
    return m_names.value(key(group, code), QStringLiteral("ไม่ระบุ"));
}

QString CodeNames::StatusName(int code) const
{
    return m_names.value(key(farmdata::CodeGroup::HerdStatus, code), QStringLiteral("ไม่ทราบสถานะ"));
}

int CodeNames::CodeOf(int group, const QString &name) const
{
    const QStringList names = m_groups.value(group);
    const qsizetype at = names.indexOf(name);
    // Position at in the names list matches position at in the codes list, because Add appends to
    // both together. If a name repeats, the first one wins.
    return at < 0 ? -1 : m_codes.value(group).at(at);
}

QStringList CodeNames::Names(int group) const
{
    return m_groups.value(group);
}

} // namespace sowreports
