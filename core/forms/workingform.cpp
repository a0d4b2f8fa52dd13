/*
 * A non-modal progress dialog is built from its designer form, with four status-bar labels added,
 * and is driven by a computation on the user-interface thread. StartPanel resets the meter and
 * cancel state and shows the window, UpdatePanel refreshes the panels and meter and pumps events,
 * and ClosePanel hides it. Esc, reject and close requests never close the window; Esc asks
 * ProgressWindow::escPressed and stores the resulting flags for the computation to poll.
 */
#include "core/forms/workingform.h"

#include "core/product.h"

#include "ui_workingform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace core {

TWorking::TWorking(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::TWorking>())
{
    m_ui->setupUi(this);
    setFixedSize(466, 120);
    setModal(false);
    setWindowTitle(CaptionedTitle(QStringLiteral("โปรดรอสักครู่ครับ...")));
    const QStringList designTexts{QStringLiteral("สถานที่:"), QStringLiteral("ฟาร์ม:"),
                                  QStringLiteral("ยูนิต:"), QStringLiteral("เบอร์ ID:")};
    // Widths come from the status bar's width after setupUi: at 400 the quarter is 100, giving 98,
    // 92, 92 and a minimum of 50.
    const int quarter = m_ui->StatusBar->width() / 4;
    const std::array<int, 4> widths{quarter - 2, quarter - 8, quarter - 8, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(designTexts[i], m_ui->StatusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        // The last panel (the animal's ID) takes what the others leave, so an ID shows whole.
        if (i < 3)
            panel->setFixedWidth(widths[i]);
        else
            panel->setMinimumWidth(widths[i]);
        // Stretch 0 for the three fixed panels and 1 for the last, so the last takes any spare
        // width.
        m_ui->StatusBar->addWidget(panel, i < 3 ? 0 : 1);
        m_panels[i] = panel;
    }
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TWorking::~TWorking() = default;

void TWorking::StartPanel(const QString &site, const QString &farm, const QString &unit,
                          const QString &idText, const QString &title, int max, bool askOnCancel)
{
    ChangeTitle(title);
    setPanels(site, farm, unit, idText);
    m_ui->ProgressBar->setRange(0, max);
    m_ui->ProgressBar->setValue(0);
    // Cancel state is cleared on every start, so a cancel from an earlier run does not stop the
    // new one.
    m_started = true;
    m_cancelled = false;
    m_confirmedCancel = false;
    m_ask = askOnCancel;
    show();
    // Paints at once, since the computation may not return to the event loop before its first
    // UpdatePanel.
    repaint();
}

void TWorking::UpdatePanel(const QString &site, const QString &farm, const QString &unit,
                           const QString &idText, int position)
{
    setPanels(site, farm, unit, idText);
    m_ui->ProgressBar->setValue(position);
    // A pressed Esc reaches the window only here: the computation holds the thread.
    QApplication::processEvents();
}

void TWorking::ChangeTitle(const QString &text)
{
    m_ui->TitleLb->setText(text);
}

void TWorking::ResetMeter(int max)
{
    m_ui->ProgressBar->setValue(0);
    m_ui->ProgressBar->setMaximum(max);
}

void TWorking::ClosePanel()
{
    hide();
}

QString TWorking::panelText(int index) const
{
    return index >= 0 && index < 4 ? m_panels[index]->text() : QString();
}

QString TWorking::title() const
{
    return m_ui->TitleLb->text();
}

void TWorking::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        escPressed(); // the computation sees the flag and closes the window itself
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TWorking::closeEvent(QCloseEvent *event)
{
    event->ignore(); // the window stays until the computation closes it
}

void TWorking::reject()
{
    // Routes the dialog's own rejection through the same cancel path, so QDialog never hides the
    // window on its own.
    escPressed();
}

void TWorking::escPressed()
{
    // processEvents in UpdatePanel, or the question itself, can deliver another Esc while one is
    // being handled. Once cancelled, further presses are ignored until StartPanel clears the
    // flags.
    if (m_asking || m_cancelled)
        return;
    m_asking = true;
    const CancelFlags flags = ProgressWindow::escPressed(m_ask);
    m_asking = false;
    m_cancelled = flags.cancelled;
    m_confirmedCancel = flags.confirmed;
}

void TWorking::setPanels(const QString &site, const QString &farm, const QString &unit,
                         const QString &idText)
{
    // panelTexts is expected to return at least four texts, one per panel.
    const QStringList texts = panelTexts(site, farm, unit, idText);
    for (int i = 0; i < 4; ++i)
        m_panels[i]->setText(texts[i]);
}

} // namespace core
