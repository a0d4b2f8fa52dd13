#pragma once

#include "stock/forms/stockwidgets.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace core {
struct GlobalContext;
}
namespace db {
class Table;
}

// Small pieces the pig stock screens share: name boxes over a set's list, the checks of
// typed dates and counts, and fields that a unit type switches on and off.
namespace trading {

using stock::CompleteName;
using stock::Number2;
using stock::SetUpNameBox;
using stock::ShowName;
using stock::WithUnit;

// Fills the box with an empty line and the `field` of every row of the table, sorted.
void FillNames(QComboBox *box, db::Table &table, const QString &field);

// A date not after the working date; empty or bad text gives the working date.
void CheckDate(QLineEdit *edit, double &date, const core::GlobalContext &ctx);
QString DateText(double date); // style 1, empty for no date

// Counts: an empty text leaves the value alone.
void CheckCount(QLineEdit *edit, int &value, int max);
void CheckSmallCount(QLineEdit *edit, qint16 &value, qint16 max);
// A weight or amount with two decimals; "<x>*" multiplies by `factor`.
void CheckAmount(QLineEdit *edit, double &value, double min, double max, double defaultValue,
                 double factor = 0, bool permitEmpty = false);

// Enables or disables a field with its label; a disabled field is emptied, an enabled one
// shows `text`.
void ShowField(QLineEdit *edit, QLabel *label, bool enabled, const QString &text = {});

} // namespace trading
