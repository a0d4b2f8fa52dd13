/*
 * Keeps at most one borderless progress window, reached through a guarded pointer held in a
 * function-local static. ShowRepStatus creates the window if there is none, sets its range, puts
 * the bar at the range's low end, centres it on the primary screen and paints it at once.
 * UpdateRepStatus moves the bar only while a window exists. CloseRepStatus deletes the window, and
 * the guarded pointer then reads null, so later updates do nothing.
 */
#include "reporting/forms/repstatus.h"

#include "ui_repstatus.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace reporting {

namespace {

// Created on first call. A QPointer turns null when its window is deleted anywhere, so a window
// freed by other code also reads as absent.
QPointer<TfmRepStatus> &instance()
{
    static QPointer<TfmRepStatus> window;
    return window;
}

} // namespace

TfmRepStatus::TfmRepStatus(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      m_ui(std::make_unique<Ui::TfmRepStatus>())
{
    m_ui->setupUi(this);
    m_ui->lbStatus->setText(QStringLiteral("กำลังอ่านแฟ้มข้อมูลเพื่อออกรายงาน..."));
}

TfmRepStatus::~TfmRepStatus() = default;

void TfmRepStatus::SetRange(int lowest, int highest)
{
    m_ui->pgStatus->setRange(lowest, highest);
}

void TfmRepStatus::SetPosition(int position)
{
    m_ui->pgStatus->setValue(position);
}

int TfmRepStatus::Position() const
{
    return m_ui->pgStatus->value();
}

QString TfmRepStatus::StatusText() const
{
    return m_ui->lbStatus->text();
}

void ShowRepStatus(int lowest, int highest)
{
    if (!instance())
        instance() = new TfmRepStatus;
    TfmRepStatus *window = instance();
    window->SetRange(lowest, highest);
    window->SetPosition(lowest);
    window->adjustSize();
    // primaryScreen can be null when there is no screen; the window then keeps its default place.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    // repaint paints now rather than at a later event-loop pass, so the window shows even while
    // the caller keeps working.
    window->repaint();
}

void UpdateRepStatus(int position)
{
    if (TfmRepStatus *window = instance()) {
        window->SetPosition(position);
        window->repaint();
    }
}

void CloseRepStatus()
{
    // Deleting a null pointer does nothing, so calling this with no window is harmless.
    delete instance().data();
    instance() = nullptr;
}

TfmRepStatus *RepStatusWindow()
{
    return instance();
}

} // namespace reporting
