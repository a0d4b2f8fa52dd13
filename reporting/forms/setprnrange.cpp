/*
 * Reads a page list and a copies count for printing, and hosts the dialog that asks for them.
 * ParsePageList and ParseCopies turn text into page flags and a count, or a numbered error.
 * TfmSetPrnRange runs both on preview or print, writing the flags into the caller's TDynArray.
 * ShowPrintRangeDialog hands the dialog to a replaceable runner, which ScopedPrintRangeRunner
 * swaps for one scope.
 */
#include "reporting/forms/setprnrange.h"

#include "reporting/dynarray.h"
#include "reporting/forms/woutils.h"
#include "ui_setprnrange.h"

#include <QKeyEvent>
#include <QPushButton>

namespace reporting {

namespace {

PrintRangeRunner &runner()
{
    // Empty until a ScopedPrintRangeRunner sets it; an empty runner makes ShowPrintRangeDialog
    // call exec().
    static PrintRangeRunner current;
    return current;
}

PrintRangeError outOfRange(int pageCount)
{
    // For 12 pages the argument reads "1-12".
    return {302, QStringLiteral("1-") + QString::number(pageCount)};
}

// A whole number of digits only; false for anything else (an empty part included).
bool readWholeNumber(const QString &text, long long &value)
{
    if (text.isEmpty() || text.size() > 12)
        return false;
    // isDigit also accepts digits of other scripts, all of which lie above '9', so only ASCII 0 to
    // 9 pass. "007" reads as 7.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    value = text.toLongLong();
    return true;
}

PrintRangeError markPage(long long n, int pageCount, TDynArray &flags)
{
    if (n < 1 || n > pageCount)
        return outOfRange(pageCount);
    // A page already flagged is a duplicate, so overlapping items such as "1-3,2" stop with 304 at
    // page 2.
    if (flags.GetItem(int(n)) != 0)
        return {304, {}};
    flags.SetItem(int(n), 1);
    return {};
}

PrintRangeError markPageRange(const QString &item, int pageCount, TDynArray &flags)
{
    QString first;
    QString last;
    long long a = 0;
    long long b = pageCount;
    // '+' is looked for first. "a+" runs from a to the last page and allows nothing after the
    // sign, so "3+5" is 303. Then "a..b" is tried, then "a-b".
    if (int at = int(item.indexOf(QLatin1Char('+'))); at >= 0) {
        first = item.left(at);
        if (at + 1 < item.size())
            return {303, {}};
    } else if (int dots = int(item.indexOf(QStringLiteral(".."))); dots >= 0) {
        first = item.left(dots);
        last = item.mid(dots + 2);
    } else {
        const int dash = int(item.indexOf(QLatin1Char('-')));
        first = item.left(dash);
        last = item.mid(dash + 1);
    }
    if (!readWholeNumber(first, a))
        return {303, {}};
    // In the '+' form `last` stays null and b keeps pageCount, so with 10 pages "8+" marks 8, 9
    // and 10.
    if (!last.isNull() && !readWholeNumber(last, b))
        return {303, {}};
    // A start below 1 is caught by markPage on the first page, not here. With 10 pages, "5-3" and
    // "3-11" both give 302.
    if (b < a || b > pageCount)
        return outOfRange(pageCount);
    for (long long n = a; n <= b; ++n) {
        const PrintRangeError error = markPage(n, pageCount, flags);
        if (!error.ok())
            return error;
    }
    return {};
}

bool isAllowedKey(const QString &text, bool pageList)
{
    for (QChar c : text) {
        // Backspace and digits always pass. The page list field also takes the four separators,
        // and the copies field takes digits only.
        if (c == QChar(8) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            continue;
        if (pageList && QStringLiteral("+,-.").contains(c))
            continue;
        return false;
    }
    return true;
}

} // namespace

PrintRangeError ParsePageList(const QString &text, int pageCount, TDynArray &flags)
{
    const QString trimmed = text.trimmed();
    // After trimming, the list must open with 1 to 9, so "0,1", "-3" and ",2" are 303.
    if (trimmed.isEmpty() || trimmed[0] < QLatin1Char('1') || trimmed[0] > QLatin1Char('9'))
        return {303, {}};
    // The flags must reach the last page a list may name.
    if (pageCount > flags.Size())
        flags.SetSize(pageCount);
    // Items are split on commas only, so "1,,3" or a trailing comma gives an empty item, 303. With
    // 10 pages, "1-3, 5,8+" marks 1, 2, 3, 5, 8, 9 and 10.
    const QStringList items = trimmed.split(QLatin1Char(','));
    for (QString item : items) {
        // Blanks inside an item are dropped too, so "1 - 3" reads as "1-3".
        item.remove(QLatin1Char(' '));
        item.remove(QLatin1Char('\t'));
        if (item.isEmpty())
            return {303, {}};
        PrintRangeError error;
        if (item.contains(QLatin1Char('-')) || item.contains(QStringLiteral("..")) ||
            item.contains(QLatin1Char('+'))) {
            error = markPageRange(item, pageCount, flags);
        } else {
            long long n = 0;
            error =
                readWholeNumber(item, n) ? markPage(n, pageCount, flags) : PrintRangeError{303, {}};
        }
        if (!error.ok())
            return error;
    }
    return {};
}

PrintRangeError ParseCopies(const QString &text, int &copies)
{
    const QString trimmed = text.trimmed();
    long long n = 0;
    if (!readWholeNumber(trimmed, n) || n < 1 || n > PrintRange::MaxCopies)
        return {311, QStringLiteral("1-") + QString::number(PrintRange::MaxCopies)};
    copies = int(n);
    return {};
}

TfmSetPrnRange::TfmSetPrnRange(TDynArray &pageFlags, int pageCount, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfmSetPrnRange>()), m_pageFlags(pageFlags),
      m_pageCount(pageCount)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(sizeHint());
    for (QPushButton *button : {m_ui->bbOk, m_ui->bbPreview, m_ui->bbCancel}) {
        // The Tag of each button becomes the dialog's action in bbOnClick, which callers compare
        // with the PrintRange action numbers.
        const int tag = button->property("Tag").toInt();
        connect(button, &QPushButton::clicked, this, [this, tag] { bbOnClick(tag); });
    }
    connect(m_ui->SpinButton1Up, &QToolButton::clicked, this, &TfmSetPrnRange::SpinButton1UpClick);
    connect(m_ui->SpinButton1Down, &QToolButton::clicked, this,
            &TfmSetPrnRange::SpinButton1DownClick);
    m_ui->edPrnSet->installEventFilter(this);
    m_ui->edNumCopies->installEventFilter(this);
}

TfmSetPrnRange::~TfmSetPrnRange() = default;

bool TfmSetPrnRange::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == m_ui->edPrnSet || watched == m_ui->edNumCopies)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only typed characters are filtered; cursor and editing keys pass.
        const QString text = key->text();
        // Returning true swallows the key. Text that arrives other ways, such as a paste from the
        // context menu, is not filtered here; the parsers check it on validate.
        if (!text.isEmpty() && text[0].isPrint() && !isAllowedKey(text, watched == m_ui->edPrnSet))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfmSetPrnRange::validate()
{
    // Cleared first so pages marked by an earlier try do not carry over.
    m_pageFlags.Fill(0);
    const PrintRangeError pages = ParsePageList(m_ui->edPrnSet->text(), m_pageCount, m_pageFlags);
    if (!pages.ok()) {
        WoUtils::ShowReportError(pages.code, pages.argument);
        m_ui->edPrnSet->setText(PrintRange::InitialPages);
        m_ui->edPrnSet->setFocus();
        m_ui->edPrnSet->selectAll();
        m_action = PrintRange::ActionCancel;
        return false;
    }
    int copies = 1;
    const PrintRangeError copiesError = ParseCopies(m_ui->edNumCopies->text(), copies);
    if (!copiesError.ok()) {
        WoUtils::ShowReportError(copiesError.code, copiesError.argument);
        m_ui->edNumCopies->setText(PrintRange::InitialCopies);
        m_ui->edNumCopies->setFocus();
        m_ui->edNumCopies->selectAll();
        m_action = PrintRange::ActionCancel;
        return false;
    }
    m_copies = copies;
    return true;
}

void TfmSetPrnRange::bbOnClick(int tag)
{
    m_action = tag;
    // Only preview and print are validated; a cancel tag keeps m_mayClose true and closes at once.
    if (tag == PrintRange::ActionPreview || tag == PrintRange::ActionPrint)
        m_mayClose = validate();
    if (!m_mayClose) {
        // A failed check keeps the dialog open once.
        m_mayClose = true;
        return;
    }
    // done() makes exec() return the action, 1 or 2. Cancel uses the base reject, with m_action
    // already 0.
    if (m_action == PrintRange::ActionCancel)
        QDialog::reject();
    else
        done(m_action);
}

void TfmSetPrnRange::reject()
{
    // Escape and the window's close button come here, so an earlier preview or print attempt does
    // not leave its action behind.
    m_action = PrintRange::ActionCancel;
    QDialog::reject();
}

void TfmSetPrnRange::SpinButton1DownClick()
{
    const QString text = m_ui->edNumCopies->text().trimmed();
    if (text.isEmpty())
        return;
    // Text that is not a number reads as 0: the down button leaves it, and the up button turns it
    // into 1. Stepping keeps the count within 1 to MaxCopies.
    const int n = text.toInt();
    if (n > 1)
        m_ui->edNumCopies->setText(QString::number(n - 1));
}

void TfmSetPrnRange::SpinButton1UpClick()
{
    const QString text = m_ui->edNumCopies->text().trimmed();
    if (text.isEmpty())
        return;
    const int n = text.toInt();
    if (n < PrintRange::MaxCopies)
        m_ui->edNumCopies->setText(QString::number(n + 1));
}

int ShowPrintRangeDialog(TDynArray &pageFlags, int &copies, int pageCount)
{
    TfmSetPrnRange dialog(pageFlags, pageCount);
    if (runner())
        runner()(dialog);
    else
        dialog.exec();
    const int action = dialog.Action();
    if (action == PrintRange::ActionPreview || action == PrintRange::ActionPrint) {
        copies = dialog.Copies();
        return action;
    }
    return PrintRange::ActionCancel;
}

ScopedPrintRangeRunner::ScopedPrintRangeRunner(PrintRangeRunner r) : m_previous(runner())
{
    // The previous runner is kept and put back by the destructor, so nested scopes unwind in
    // reverse order.
    runner() = std::move(r);
}

ScopedPrintRangeRunner::~ScopedPrintRangeRunner()
{
    runner() = std::move(m_previous);
}

} // namespace reporting
