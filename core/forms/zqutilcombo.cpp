#include "core/forms/zqutilcombo.h"

#include "db/table.h"

#include <QComboBox>

namespace ZqUtil {

void ComboIncrementalSelect(QComboBox *combo, QString &text)
{
    const int exact = combo->findText(text, Qt::MatchFixedString);
    if (exact >= 0) {
        text = combo->itemText(exact);
        return;
    }
    const int j = combo->findText(text, Qt::MatchStartsWith);
    QString next;
    if (j >= 0) {
        next = j + 1 < combo->count() ? combo->itemText(j + 1) : QStringLiteral(" ");
    } else {
        combo->setCurrentIndex(0);
        next = text;
    }
    // The list is sorted, so when the item after the match does not share the typed
    // prefix the match is the only one.
    if (next.left(text.size()) != text) {
        text = combo->itemText(j);
        combo->setCurrentIndex(j);
    } else {
        combo->setFocus();
        combo->showPopup();
    }
}

void MatchLookupCombo(QComboBox *combo, db::Table &table, const QString &fieldName)
{
    if (table.isEmpty())
        return;
    const QString typed = combo->currentText();
    table.findNearest({typed});
    const QString found = table.fieldByName(fieldName).asString();
    combo->setCurrentText(found);
    if (combo->isEditable())
        combo->setEditText(found);
    table.next();
    const QString after = table.eof() ? QString() : table.fieldByName(fieldName).asString();
    const bool completes = found.startsWith(typed);
    const bool shared = completes && after.startsWith(typed);
    if (typed != found && (!completes || shared)) {
        combo->setFocus();
        combo->showPopup();
    }
}

} // namespace ZqUtil
