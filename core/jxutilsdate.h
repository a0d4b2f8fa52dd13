#pragma once

class QLineEdit;

// The date check of the report option forms (the date half of the report-form helpers).
namespace jxUtils {

// Checks the date typed into `edit` against [min, max] and shows it in style 1. An empty
// edit shows `date` again. A parse error or a date out of range beeps, shows its message,
// gives the focus back to the edit and leaves the typed text. `work` receives the parser's
// result (ParseFailed on an error). True only when a valid date was typed and accepted,
// which then becomes `date`.
bool ValidateDateEdit(QLineEdit *edit, double &date, double &work, double min, double max);

} // namespace jxUtils
