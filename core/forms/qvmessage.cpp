/*
 * A fixed-size modeless information box that implements WaitBox. ShowMessage sets the caption and
 * text, centres the box on the primary screen, shows it and paints at once. CloseMessage hides it
 * and then processes pending events.
 */
#include "core/forms/qvmessage.h"

#include "ui_qvmessage.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

namespace core {

TQvBox::TQvBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint),
      m_ui(std::make_unique<Ui::TQvBox>())
{
    m_ui->setupUi(this);
    setFixedSize(427, 102);
    setModal(false);
    m_ui->QvImage->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(QSize(48, 48)));
    m_ui->QvLabel->setAttribute(Qt::WA_TranslucentBackground);
}

TQvBox::~TQvBox() = default;

void TQvBox::ShowMessage(const QString &caption, const QString &text)
{
    setWindowTitle(caption);
    m_ui->QvLabel->setText(text);
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    repaint(); // the caller keeps the thread busy: paint now or never
}

void TQvBox::CloseMessage()
{
    hide();
    // Processing events lets the hide reach the screen before the caller goes back to its busy
    // work.
    QApplication::processEvents();
}

QString TQvBox::text() const
{
    return m_ui->QvLabel->text();
}

} // namespace core
