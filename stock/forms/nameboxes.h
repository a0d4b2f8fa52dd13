#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// The typed name boxes of the catalogue and mixing screens: a list to complete against, the
// typed start of a name completed when the box is left.
namespace stock {

// Shows a name without running the box's handlers.
void ShowName(QComboBox *box, const QString &name);
// Fills the list, nothing chosen.
void FillNames(QComboBox *box, const QStringList &names);
// The typed text completed against the list: the name it matches (letter case ignored), else
// the first name it begins, else the text as typed.
QString CompleteName(const QComboBox *box);

} // namespace stock
