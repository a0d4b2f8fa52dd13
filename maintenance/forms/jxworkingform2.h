#pragma once

#include <QDialog>

#include <memory>

class QLabel;

namespace Ui {
class TfmWorking2;
}

namespace maintenance {

// The second progress window of data maintenance: a message panel over a one-panel status
// line. Modeless; the work runs on the same thread and repaints it after each change.
class TfmWorking2 : public QDialog {
    Q_OBJECT
public:
    explicit TfmWorking2(QWidget *parent = nullptr);
    ~TfmWorking2() override;

    // Sets the three texts (`onlyGiven`: those not empty) and repaints at once.
    void setTexts(const QString &caption, const QString &message, const QString &status,
                  bool onlyGiven = true);
    QString message() const;
    QString status() const;

protected:
    void reject() override {} // Esc does not close it: the work decides

private:
    std::unique_ptr<Ui::TfmWorking2> m_ui;
    QLabel *m_status = nullptr;
};

} // namespace maintenance
