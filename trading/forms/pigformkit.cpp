/*
 * Implements the shared field helpers: each check copies the edit's text, passes it with the
 * target value to a ZqDate or ZqUtil validator, and writes the possibly rewritten text back, so
 * the field shows what was accepted and the caller's variable holds the value.
 */
#include "trading/forms/pigformkit.h"

#include "core/global.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace trading {

void FillNames(QComboBox *box, db::Table &table, const QString &field)
{
    // Signals stay blocked for the whole fill, so clearing and refilling the box fires no
    // selection handlers part way through.
    const QSignalBlocker block(box);
    box->clear();
    QStringList names;
    if (table.isOpen()) {
        for (table.first(); !table.eof(); table.next())
            names << table.fieldByName(field).asString();
        // The walk leaves the cursor at the end, so it is put back on the first row for other
        // users of the table.
        table.first();
    }
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    // The empty first item lets the box show no choice; the names follow it in locale order.
    box->addItem(QString());
    box->addItems(names);
}

void CheckDate(QLineEdit *edit, double &date, const core::GlobalContext &ctx)
{
    QString typed = edit->text();
    ZqDate::ValidateDateText(typed, date, false, ctx.EarliestEntryDate, ctx.today, ctx.today);
    edit->setText(typed);
}

QString DateText(double date)
{
    // A date at or below ZqDate::NoDate shows as an empty field instead of a date text.
    return date > ZqDate::NoDate ? ZqDate::ThaiDateText(1, date) : QString();
}

void CheckCount(QLineEdit *edit, int &value, int max)
{
    QString typed = edit->text();
    ZqUtil::ValidateIntText(typed, 0, max, value, 0, true);
    edit->setText(typed);
}

void CheckSmallCount(QLineEdit *edit, qint16 &value, qint16 max)
{
    QString typed = edit->text();
    ZqUtil::ValidateSmallIntText(typed, 0, max, value, 0, true);
    edit->setText(typed);
}

void CheckAmount(QLineEdit *edit, double &value, double min, double max, double defaultValue,
                 double factor, bool permitEmpty)
{
    QString typed = edit->text();
    ZqUtil::ValidateFloatTextMul(typed, 2, value, min, max, factor, defaultValue, permitEmpty);
    edit->setText(typed);
}

void ShowField(QLineEdit *edit, QLabel *label, bool enabled, const QString &text)
{
    edit->setEnabled(enabled);
    if (label)
        label->setEnabled(enabled);
    // A disabled field is always blanked, so a switched-off field never keeps a value from before.
    edit->setText(enabled ? text : QString());
}

} // namespace trading
