#pragma once

#include "core/global.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLineEdit;

namespace Ui {
class TLogo;
}

namespace core {

// The login form: user name, password and the working date. Creating it sets the
// working date (ctx.today) to today; leaving the date field validates it (never later
// than today); closing it, with OK or Cancel, clears EarliestEntryDate.
class TLogo : public QDialog {
    Q_OBJECT
public:
    static constexpr int UserNameMaxLength = 20;
    static constexpr int PasswordMaxLength = 8;

    explicit TLogo(QWidget *parent = nullptr, GlobalContext &ctx = globalContext());
    ~TLogo() override;

    QLineEdit *UserNameEd() const;
    QLineEdit *PassWordEd() const;
    QLineEdit *TodayEd() const;

    // The date field was left: takes a valid date up to today, else brings back today
    // with the validation's message; rewrites the field in style 1.
    void TodayEdExit();
    // The date dialog (jxSetupDateForm) on the working date, limited to today; tests
    // script it with ScopedSetupDateRunner.
    void SpeedButton1Click();

    void done(int result) override; // the close query: always allowed

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TLogo> m_ui;
    GlobalContext &m_ctx;
};

// What the login form gave.
struct LoginEntry {
    bool accepted = false; // closed with OK
    QString userName;      // cut to 20 characters
    QString password;      // cut to 8 characters
    double workingDate = 0;
};

// Start-up's login: creates the form, puts a non-empty preset name and password (from the
// command line) into its edits, runs it and frees it. ctx.today holds the working date
// afterwards.
LoginEntry ExecuteLogo(const QString &presetUserName = {}, const QString &presetPassword = {},
                       QWidget *parent = nullptr, GlobalContext &ctx = globalContext());

// How the login form is run: exec() in the program; a script in tests (which may fill
// the edits and returns QDialog::Accepted or Rejected). Replaced for the object's lifetime.
using LogoRunner = std::function<int(TLogo &)>;
class ScopedLogoRunner {
public:
    explicit ScopedLogoRunner(LogoRunner runner);
    ~ScopedLogoRunner();
    ScopedLogoRunner(const ScopedLogoRunner &) = delete;
    ScopedLogoRunner &operator=(const ScopedLogoRunner &) = delete;

private:
    LogoRunner m_previous;
};

} // namespace core
