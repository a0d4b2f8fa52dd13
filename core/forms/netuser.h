#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;

namespace Ui {
class TNetUser;
}

namespace core {

// The user information box of a signed-on connection: its name, user and workstation.
class TNetUser : public QDialog {
    Q_OBJECT
public:
    explicit TNetUser(QWidget *parent = nullptr);
    ~TNetUser() override;

    void setValues(const QString &userOrder, const QString &userName, const QString &terminal);
    QLineEdit *UserOrderEd() const;
    QLineEdit *UserNameEd() const;
    QLineEdit *TerminalEd() const;

private:
    std::unique_ptr<Ui::TNetUser> m_ui;
};

} // namespace core
