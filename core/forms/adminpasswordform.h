#pragma once

#include "core/global.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLineEdit;

namespace Ui {
class TAdminPassword;
}

namespace core {

// The first-start dialog: the installer types the administrator password twice. OK
// checks the two entries and closes only when they are acceptable.
class TAdminPassword : public QDialog {
    Q_OBJECT
public:
    explicit TAdminPassword(QWidget *parent = nullptr);
    ~TAdminPassword() override;

    QLineEdit *PassWordEd() const;
    QLineEdit *RepeatEd() const;
    QString password() const;

    // OK: a refused entry shows its reason, empties both edits and keeps the dialog open.
    void OkButtonClick();

private:
    std::unique_ptr<Ui::TAdminPassword> m_ui;
};

namespace AdminPassword {

// Text of the dialog's note and caption.
inline const QString DialogCaption = QStringLiteral("ตั้งคำผ่านผู้ดูแลระบบ");

// Start-up, before the login: loads the setting; when none exists, asks the installer
// for the password (TAdminPassword) and stores it. False when the installer cancelled or
// the setting could not be written (the user has been told): the program should end.
bool EnsureAdminPassword(QWidget *parent = nullptr, GlobalContext &ctx = globalContext());

} // namespace AdminPassword

// How the first-start dialog is run: exec() in the program, a script in tests (which
// fills the form, presses OK and returns result()). Replaced for the object's lifetime.
using AdminPasswordRunner = std::function<int(TAdminPassword &)>;
class ScopedAdminPasswordRunner {
public:
    explicit ScopedAdminPasswordRunner(AdminPasswordRunner runner);
    ~ScopedAdminPasswordRunner();
    ScopedAdminPasswordRunner(const ScopedAdminPasswordRunner &) = delete;
    ScopedAdminPasswordRunner &operator=(const ScopedAdminPasswordRunner &) = delete;

private:
    AdminPasswordRunner m_previous;
};

} // namespace core
