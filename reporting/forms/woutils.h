#pragma once

#include "core/messages.h"
#include "core/scanunit.h"

#include <QString>
#include <qnamespace.h>

class QLineEdit;
class QObject;
class QWidget;

// The numbered error box of the report views, the print range dialog and the charts, with
// the small control utilities and the cell tokenizer of the same family.
namespace reporting::WoUtils {

// The text of a numbered report error: "ข้อผิดพลาด: <code>", a blank line and the code's
// text with its one "%s" replaced by `argument` (the argument itself is never read as a
// format). A code without a text gives the heading and an empty text.
QString ReportErrorText(int code, const QString &argument = QString());

// Shows ReportErrorText in an error box with one OK button and no sound. Informational:
// the caller decides what happens next.
void ShowReportError(int code, const QString &argument = QString());

// How CheckMinMaxEdits reads its edits: as real numbers, the only kind the system uses.
enum class EditKind { Real };

// The modes of CheckMinMaxEdits: which of the two edits is the first.
namespace MinMaxMode {
constexpr int FirstIsMaximum = 0;
constexpr int FirstIsMinimum = 1;
} // namespace MinMaxMode

// Checks a pair of minimum and maximum edits. With FirstIsMinimum the first must not be
// above the second (else error 11), with FirstIsMaximum not below it (else error 12); any
// other mode passes. On failure the first edit gets the focus with its text selected.
bool CheckMinMaxEdits(QLineEdit *first, QLineEdit *second, EditKind kind, int mode);

// Sets the cursor of the whole application (the views show the hourglass while they work);
// Qt::ArrowCursor puts the normal cursor back.
void SetScreenCursor(Qt::CursorShape cursor);

// Sets the enabled state of the control and of every control inside it, so children that
// were disabled on their own follow too.
void SetEnabledDeep(QWidget *control, bool enabled);

// A Yes/No confirmation; Answer::Yes or Answer::No.
core::Answer ConfirmYesNo(const QString &text);

// The nearest window up the chain of owners of `panel` (not the panel itself); nullptr when
// the chain ends without one.
QWidget *OwnerForm(const QObject *panel);

// The cell and print-range tokenizer: the option grammar with 100 characters kept, the
// keywords "NOT", "OR", "AND", "if", "then", "else" compared with letter case, phinthu as a
// letter, and leading blanks skipped only when `skipBlanks`.
void NextCellToken(const QString &text, int &position, QString &token, ScanUnit::TokenKind &kind,
                   bool skipBlanks);

} // namespace reporting::WoUtils
