#pragma once

#include <functional>

class QLineEdit;
class QWidget;

// The date check of the report option forms (the date half of the report-form helpers).
namespace jxUtils {

// Checks the date typed into `edit` against [min, max] and shows it in style 1. An empty
// edit shows `date` again. A parse error or a date out of range beeps, shows its message,
// gives the focus back to the edit and leaves the typed text. `work` receives the parser's
// result (ParseFailed on an error). True only when a valid date was typed and accepted,
// which then becomes `date`.
bool ValidateDateEdit(QLineEdit *edit, double &date, double &work, double min, double max);

// The date of a small entry dialog: an empty (or blank) edit keeps `date` and shows it;
// any other text is checked as by ValidateDateEdit, from no lower limit to `max`.
bool CheckEntryDate(QLineEdit *edit, double &date, double max);

// Runs `check` when `edit` loses the focus to anything but `except`, once the focus has
// settled: the check may show a box and give the focus back.
void CheckOnLeave(QLineEdit *edit, QWidget *except, std::function<void()> check);

} // namespace jxUtils
