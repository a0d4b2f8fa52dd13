#pragma once

#include <QString>

namespace ZqDate {

// The year part of a typed date: one or two digits are the short year itself (1-99,
// counted from Buddhist era 2500), four digits the Buddhist year in full (2501-2599, so
// "2566" is 2023). Any other text gives the Thai message that refuses it; empty on success.
// Every date entry reads years by this one rule.
QString ShortYearFromDigits(const QString &digits, int &shortYear);

} // namespace ZqDate
