/*
 * A borderless progress window, plus one instance of it held by this module. ShowRepairProgress
 * creates the window on its first call and shows it. UpdateRepairProgress writes the text and
 * percent into the window only while it exists. CloseRepairProgress destroys the window, so the
 * next Show builds a fresh one. Each change is painted at once rather than left to the event loop.
 */
#include "core/forms/progress.h"

#include "ui_progress.h"

#include <QApplication>
#include <QScreen>

namespace core {

TfmProgress::TfmProgress(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_ui(std::make_unique<Ui::TfmProgress>())
{
    m_ui->setupUi(this);
    // Centres the window on the primary screen's available area; with no primary screen it keeps
    // the position Qt gives it.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfmProgress::~TfmProgress() = default;

void TfmProgress::showProgress(const QString &text, const QString &tableName, int percent)
{
    m_ui->pnFile->setText(!text.isEmpty() ? text
                                          : QStringLiteral("กำลังตรวจสอบแฟ้ม") + QLatin1Char(' ') +
                                                tableName + QStringLiteral("..."));
    m_ui->ProgressBar->setValue(percent);
    m_ui->pnPercent->setText(QString::number(percent) + QStringLiteral(" %"));
    repaint();
}

QString TfmProgress::fileText() const
{
    return m_ui->pnFile->text();
}

QString TfmProgress::percentText() const
{
    return m_ui->pnPercent->text();
}

int TfmProgress::meter() const
{
    return m_ui->ProgressBar->value();
}

namespace progress {

namespace {
std::unique_ptr<TfmProgress> g_form;

bool hasWidgets()
{
    // True only when the application object is a QApplication; a bare QCoreApplication, or no
    // application at all, gives false.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void ShowRepairProgress()
{
    if (!hasWidgets())
        return;
    if (!g_form)
        g_form = std::make_unique<TfmProgress>();
    g_form->show();
    g_form->repaint();
}

void UpdateRepairProgress(const QString &text, const QString &tableName, quint8 percent)
{
    // Calls made before Show or after Close are dropped silently.
    if (g_form)
        g_form->showProgress(text, tableName, percent);
}

void CloseRepairProgress()
{
    // Destroying the window here also hides it; a second call, or a call without Show, does
    // nothing.
    g_form.reset();
}

TfmProgress *current()
{
    return g_form.get();
}

} // namespace progress

} // namespace core
