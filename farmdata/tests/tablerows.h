#pragma once

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// Rows for test fixtures: one row appended to a table file with the given field values.
namespace testfixture {

void appendRow(const QString &folder, const QString &table,
               const std::vector<std::pair<QString, QVariant>> &values);

} // namespace testfixture
