#pragma once

#include <QString>

class QComboBox;

namespace db {
class Table;
}

// The combo-box routines of ZqUtil (core/zqutilnumbers.h has the others).
namespace ZqUtil {

// Completes `text` from a sorted list: an item equal to it (any letter case) is taken as
// the list writes it; a prefix shared by one item only selects that item; a prefix shared
// by several items, or none, drops the list down for the user.
void ComboIncrementalSelect(QComboBox *combo, QString &text);
// Completes the combo's typed text from the table's nearest row on its current index; the
// table is left on the row after it. When the text is not completed uniquely the list
// drops down. Nothing happens when the table has no rows.
void MatchLookupCombo(QComboBox *combo, db::Table &table, const QString &fieldName);

} // namespace ZqUtil
