/*
 * A modeless progress window with a message panel over a one-label status bar, centred on the
 * primary screen's free area. setTexts changes the texts and repaints at once; message and status
 * read them back.
 */
#include "maintenance/forms/jxworkingform2.h"

#include "ui_jxworkingform2.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

namespace maintenance {

TfmWorking2::TfmWorking2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::TfmWorking2>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    setModal(false);
    m_status = new QLabel(m_ui->StatusBar);
    m_status->setObjectName(QStringLiteral("StatusPanel"));
    // Stretch 1 lets the single label fill the whole status bar.
    m_ui->StatusBar->addWidget(m_status, 1);
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfmWorking2::~TfmWorking2() = default;

void TfmWorking2::setTexts(const QString &caption, const QString &message, const QString &status,
                           bool onlyGiven)
{
    // With onlyGiven an empty text keeps the old one: ("", "", "File: A") changes only the status;
    // without it every text is replaced, empty ones included.
    if (!onlyGiven || !caption.isEmpty())
        setWindowTitle(caption);
    if (!onlyGiven || !message.isEmpty())
        m_ui->pnMessage->setText(message);
    if (!onlyGiven || !status.isEmpty())
        m_status->setText(status);
    // Painted at once, because the caller's work holds the event loop and a queued update would
    // not appear.
    repaint();
}

QString TfmWorking2::message() const
{
    return m_ui->pnMessage->text();
}

QString TfmWorking2::status() const
{
    return m_status->text();
}

} // namespace maintenance
