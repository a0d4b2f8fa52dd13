#pragma once

#include "stock/forms/stockwidgets.h"

#include <QString>
#include <QStringList>

class QComboBox;

// The typed name boxes of the catalogue and mixing screens: a list to complete against, the
// typed start of a name completed when the box is left.
namespace stock {

// Fills the list, nothing chosen.
void FillNames(QComboBox *box, const QStringList &names);
// The typed text completed against the list: the name it matches (letter case ignored), else
// the first name it begins, else the text as typed.
QString CompleteName(const QComboBox *box);

} // namespace stock
