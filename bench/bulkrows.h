#pragma once

#include "db/bulkwriter.h"
#include "db/schema.h"

#include <QString>
#include <QVariant>

namespace bench {

// Rows of one table written straight into its file, fields set by name.
class Rows {
public:
    Rows(const QString &path, const db::TableDef &def) : m_def(def), m_writer(path, def) {}
    Rows &set(const QString &field, const QVariant &value)
    {
        m_writer.setValue(m_def.fieldIndex(field), value);
        return *this;
    }
    // Each row numbered in its autoincrement key.
    void next()
    {
        if (!m_def.fields.isEmpty() && m_def.fields.first().type == db::FieldType::AutoInc)
            m_writer.setInt(0, m_rows + 1);
        m_writer.appendRow();
        ++m_rows;
    }
    void finish() { m_writer.finish(m_rows + 1); }

private:
    db::TableDef m_def;
    db::BulkTableWriter m_writer;
    qint64 m_rows = 0;
};

} // namespace bench
