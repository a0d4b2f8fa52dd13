#pragma once

#include "core/messages.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TQvBox;
}

namespace core {

// The modeless "please wait" window: a picture and one line of text, shown while the
// caller works on the same thread.
class TQvBox : public QDialog, public WaitBox {
    Q_OBJECT
public:
    explicit TQvBox(QWidget *parent = nullptr);
    ~TQvBox() override;

    void ShowMessage(const QString &caption, const QString &text) override;
    void CloseMessage() override;

    QString text() const;

private:
    std::unique_ptr<Ui::TQvBox> m_ui;
};

} // namespace core
