#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TSetupDate;
}

namespace core {

// The date dialog: a month calendar moved by month and year spinners, a today button and
// a button back to the old date. OK refuses a date outside the allowed range; every other
// way of closing gives the old date back.
class TSetupDate : public QDialog {
    Q_OBJECT
public:
    explicit TSetupDate(QWidget *parent = nullptr);
    ~TSetupDate() override;

    // Caption, the date to start from and the allowed range (0: no limit on that side).
    void Prepare(const QString &caption, double oldDate, double minDate, double maxDate);

    double CalendarDate() const;
    void SetCalendarDate(double date);
    double OldDate() const { return m_oldDate; }
    // The calendar's date after OK, the old date otherwise.
    double ResultDate(int dialogResult) const;

    // The spinners: tag 1 moves the month within its year (December up is January of the
    // same year), tag 2 the year; a day the new month lacks is lowered until it exists.
    void SpinUpClick(int tag);
    void SpinDownClick(int tag);
    void SpeedButton1Click(); // today
    void bbDefClick();        // back to the old date

    // The close check: OK with a date outside the range shows
    // "วันที่ไม่อยู่ในช่วงที่จะตั้งได้" and keeps the dialog open.
    void done(int result) override;

private:
    void moveCalendar(int months, int years);
    void showMonth(int year, int month); // same day, lowered until it exists
    void updateLabels();

    std::unique_ptr<Ui::TSetupDate> m_ui;
    double m_oldDate = 0;
    double m_minDate = 0;
    double m_maxDate = 0;
};

// How ExecuteSetupDate runs the dialog: exec() in the program, a script in tests (which
// returns QDialog::Accepted or Rejected). Replaced for the object's lifetime.
using SetupDateRunner = std::function<int(TSetupDate &)>;
class ScopedSetupDateRunner {
public:
    explicit ScopedSetupDateRunner(SetupDateRunner runner);
    ~ScopedSetupDateRunner();
    ScopedSetupDateRunner(const ScopedSetupDateRunner &) = delete;
    ScopedSetupDateRunner &operator=(const ScopedSetupDateRunner &) = delete;

private:
    SetupDateRunner m_previous;
};

} // namespace core

namespace jxSetupDateForm {

// Shows the date dialog modally on oldDate and returns the chosen date after OK, oldDate
// otherwise. minDate and maxDate of 0 mean no limit.
double ExecuteSetupDate(const QString &caption, double oldDate, double minDate, double maxDate);

// "5 มกราคม 2567": day, full month name, Buddhist-era year. Empty for a value that names
// no date.
void FormatSetupDate(double date, QString &text);

} // namespace jxSetupDateForm
