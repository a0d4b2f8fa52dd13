/*
 * Fill and complete name combo boxes: FillNames lists the names with none chosen, and CompleteName
 * turns typed text into a listed name when the box is left.
 */
#include "stock/forms/nameboxes.h"

#include <QComboBox>

namespace stock {

void FillNames(QComboBox *box, const QStringList &names)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(-1);
    box->setCompleter(nullptr); // completed when left, not while typing
    if (box->isEditable())
        box->setEditText(QString());
}

QString CompleteName(const QComboBox *box)
{
    const QString typed = box->currentText().trimmed();
    if (typed.isEmpty())
        return typed;
    // For example, with the list "Corn" and "Cornmeal", typing "corn" gives "Corn", typing "Cor"
    // gives "Corn", and typing "Wheat" stays "Wheat".
    const int exact = box->findText(typed, Qt::MatchFixedString);
    if (exact >= 0)
        return box->itemText(exact);
    const int start = box->findText(typed, Qt::MatchStartsWith);
    return start >= 0 ? box->itemText(start) : typed;
}

} // namespace stock
