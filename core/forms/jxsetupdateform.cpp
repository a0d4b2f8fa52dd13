/*
 * A date-picking dialog whose dates are doubles counting days from 1899-12-30, plus free functions
 * that run it and format such dates. Prepare stores the old date and the range, then selects the
 * old date. The spinners and the calendar's own page changes go through showMonth, which keeps the
 * day valid; updateLabels refreshes the month and year labels after each selection. done checks
 * the range only on OK. ExecuteSetupDate runs the dialog through a process-wide runner that
 * ScopedSetupDateRunner swaps, and through exec() when no runner is set.
 */
#include "core/forms/jxsetupdateform.h"

#include "core/global.h"
#include "core/jxdateutil.h"
#include "core/messages.h"
#include "core/zqdate.h"

#include "ui_jxsetupdateform.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QLocale>
#include <QScreen>

#include <cmath>

namespace core {

namespace {

const QDate &dayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

QDate toQDate(double date)
{
    // The fraction (time of day) is dropped toward minus infinity: 2.75 gives 1900-01-01, and -0.5
    // gives 1899-12-29.
    return dayZero().addDays(qint64(std::floor(date)));
}

double fromQDate(const QDate &date)
{
    // The result is always a whole number of days.
    return double(dayZero().daysTo(date));
}

SetupDateRunner &runner()
{
    // Empty until a ScopedSetupDateRunner installs one.
    static SetupDateRunner current;
    return current;
}

} // namespace

TSetupDate::TSetupDate(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TSetupDate>())
{
    m_ui->setupUi(this);
    setFixedSize(321, 273);
    m_ui->Calendar->setLocale(QLocale(QLocale::Thai, QLocale::Thailand));
    QPalette calendarPalette = m_ui->Calendar->palette();
    calendarPalette.setColor(QPalette::Base, calendarPalette.color(QPalette::ToolTipBase));
    m_ui->Calendar->setPalette(calendarPalette);

    connect(m_ui->spbMonthUp, &QToolButton::clicked, this, [this] { SpinUpClick(1); });
    connect(m_ui->spbMonthDown, &QToolButton::clicked, this, [this] { SpinDownClick(1); });
    connect(m_ui->spbYearUp, &QToolButton::clicked, this, [this] { SpinUpClick(2); });
    connect(m_ui->spbYearDown, &QToolButton::clicked, this, [this] { SpinDownClick(2); });
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, &TSetupDate::SpeedButton1Click);
    connect(m_ui->bbDef, &QPushButton::clicked, this, &TSetupDate::bbDefClick);
    connect(m_ui->bbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The user may also pick another month with the calendar's own keys.
    connect(m_ui->Calendar, &QCalendarWidget::selectionChanged, this, &TSetupDate::updateLabels);
    // setCurrentPage in showMonth and SetCalendarDate also fires this signal. The selection is
    // already in that month at that point, so the check stops any recursion.
    connect(m_ui->Calendar, &QCalendarWidget::currentPageChanged, this,
            [this](int year, int month) {
                const QDate selected = m_ui->Calendar->selectedDate();
                if (selected.year() != year || selected.month() != month)
                    showMonth(year, month);
            });

    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TSetupDate::~TSetupDate() = default;

void TSetupDate::Prepare(const QString &caption, double oldDate, double minDate, double maxDate)
{
    m_oldDate = oldDate;
    m_minDate = minDate;
    m_maxDate = maxDate;
    setWindowTitle(caption);
    SetCalendarDate(oldDate);
    QString text;
    jxSetupDateForm::FormatSetupDate(oldDate, text);
    m_ui->lbOldDate->setText(QStringLiteral("วันที่เดิม: ") + text);
}

double TSetupDate::CalendarDate() const
{
    return fromQDate(m_ui->Calendar->selectedDate());
}

void TSetupDate::SetCalendarDate(double date)
{
    const QDate target = toQDate(date);
    // A date QDate cannot hold leaves the previous selection in place; the labels are refreshed
    // either way.
    if (target.isValid()) {
        m_ui->Calendar->setSelectedDate(target);
        m_ui->Calendar->setCurrentPage(target.year(), target.month());
    }
    updateLabels();
}

double TSetupDate::ResultDate(int dialogResult) const
{
    return dialogResult == QDialog::Accepted ? CalendarDate() : m_oldDate;
}

void TSetupDate::moveCalendar(int months, int years)
{
    const QDate current = m_ui->Calendar->selectedDate();
    int year = current.year() + years;
    int month = current.month();
    if (months != 0) {
        // Within the year: December up is January, January down is December.
        month = ((month - 1 + months) % 12 + 12) % 12 + 1;
    }
    showMonth(year, month);
}

void TSetupDate::showMonth(int year, int month)
{
    int day = m_ui->Calendar->selectedDate().day();
    // Example: 31 January moved to February 2023 tries 31, 30 and 29, then settles on 28.
    while (day > 1 && !QDate::isValid(year, month, day))
        --day;
    const QDate target(year, month, day);
    // Reached only when even day 1 of that month is not a valid QDate.
    if (!target.isValid())
        return;
    m_ui->Calendar->setSelectedDate(target);
    m_ui->Calendar->setCurrentPage(target.year(), target.month());
    updateLabels();
}

void TSetupDate::SpinUpClick(int tag)
{
    if (tag == 1)
        moveCalendar(1, 0);
    else if (tag == 2)
        moveCalendar(0, 1);
}

void TSetupDate::SpinDownClick(int tag)
{
    if (tag == 1)
        moveCalendar(-1, 0);
    else if (tag == 2)
        moveCalendar(0, -1);
}

void TSetupDate::SpeedButton1Click()
{
    // Only the whole day is used, so the calendar never carries a time of day.
    SetCalendarDate(std::floor(Global::CurrentDateNumber()));
}

void TSetupDate::bbDefClick()
{
    SetCalendarDate(m_oldDate);
}

void TSetupDate::updateLabels()
{
    const QDate selected = m_ui->Calendar->selectedDate();
    // January reads entry 12 of the list and December reads entry 23.
    m_ui->lbMonth->setText(jxDateUtil::MonthNameList()[selected.month() + 11]);
    // Buddhist-era year: 2024 is shown as 2567.
    m_ui->lbYear->setText(QString::number(selected.year() + 543));
}

void TSetupDate::done(int result)
{
    // Only OK is checked: any other way out returns the old date, whatever is selected.
    if (result == QDialog::Accepted) {
        const double date = CalendarDate();
        // A limit of 0 disables that side; both ends of the range are allowed.
        if ((m_minDate != 0 && date < m_minDate) || (m_maxDate != 0 && date > m_maxDate)) {
            ErrorBox(QStringLiteral("วันที่ไม่อยู่ในช่วงที่จะตั้งได้"));
            // Returning without calling QDialog::done keeps the dialog open on the refused date.
            return;
        }
    }
    QDialog::done(result);
}

ScopedSetupDateRunner::ScopedSetupDateRunner(SetupDateRunner runner)
    : m_previous(std::exchange(core::runner(), std::move(runner)))
{
}

ScopedSetupDateRunner::~ScopedSetupDateRunner()
{
    core::runner() = std::move(m_previous);
}

} // namespace core

namespace jxSetupDateForm {

double ExecuteSetupDate(const QString &caption, double oldDate, double minDate, double maxDate)
{
    // The dialog lives on the stack, so it is destroyed once the result has been read.
    core::TSetupDate dialog(QApplication::activeWindow());
    dialog.Prepare(caption, oldDate, minDate, maxDate);
    // A test runner receives the prepared dialog and returns the result code in place of exec().
    const int result = core::runner() ? core::runner()(dialog) : dialog.exec();
    return dialog.ResultDate(result);
}

void FormatSetupDate(double date, QString &text)
{
    int year = 0, month = 0, day = 0;
    // When the value cannot be decoded, the text is emptied rather than left with its previous
    // contents.
    if (!ZqDate::DecodeDate(date, year, month, day)) {
        text.clear();
        return;
    }
    text = QString::number(day) + QLatin1Char(' ') + jxDateUtil::MonthNameList()[month + 11] +
           QLatin1Char(' ') + QString::number(year + 543);
}

} // namespace jxSetupDateForm
