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

namespace {

// Thai vowels written before their consonant (เ แ โ ใ ไ) sort after it, so a typed start
// that ends in one is not where the names it begins lie in the index order.
bool endsInLeadingVowel(const QString &text)
{
    return !text.isEmpty() && text.back() >= QChar(0x0E40) && text.back() <= QChar(0x0E44);
}

} // namespace

void MatchLookupCombo(QComboBox *combo, db::Table &table, const QString &fieldName)
{
    if (table.isEmpty())
        return;
    const QString typed = combo->currentText();
    QString seek = typed;
    while (endsInLeadingVowel(seek))
        seek.chop(1);
    table.findNearest({seek});
    QString found = table.fieldByName(fieldName).asString();
    bool shared = false;
    if (seek != typed) {
        // The names that begin with the typed text lie among those that begin with the text
        // before its leading vowels, not side by side: look through them all.
        int matches = 0;
        db::Bookmark first = -1;
        for (; !table.eof(); table.next()) {
            const QString name = table.fieldByName(fieldName).asString();
            if (!name.startsWith(seek))
                break;
            if (name.startsWith(typed) && ++matches == 1) {
                first = table.bookmark();
                found = name;
            }
        }
        shared = matches > 1;
        if (first >= 0)
            table.gotoBookmark(first);
        else
            table.findNearest({seek});
        found = table.fieldByName(fieldName).asString();
    }
    combo->setCurrentText(found);
    if (combo->isEditable())
        combo->setEditText(found);
    table.next();
    const QString after = table.eof() ? QString() : table.fieldByName(fieldName).asString();
    const bool completes = found.startsWith(typed);
    shared = completes && (shared || after.startsWith(typed));
    if (typed != found && (!completes || shared)) {
        combo->setFocus();
        combo->showPopup();
    }
}

} // namespace ZqUtil
