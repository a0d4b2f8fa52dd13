/*
 * A fixed-size modal dialog showing a caption, a message and one text line per failed item,
 * centred on the primary screen's free area; OK accepts it. setContents fills it, and message and
 * lines read it back.
 */
#include "maintenance/forms/jxshowlistform.h"

#include "ui_jxshowlistform.h"

#include <QApplication>
#include <QScreen>

namespace maintenance {

TfmShowList::TfmShowList(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::TfmShowList>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    // Links the label to the list, so the label's shortcut moves focus to the list.
    m_ui->lbMsg->setBuddy(m_ui->mmList);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfmShowList::~TfmShowList() = default;

void TfmShowList::setContents(const QString &caption, const QString &message,
                              const QStringList &lines)
{
    setWindowTitle(caption);
    m_ui->lbMsg->setText(message);
    m_ui->mmList->setPlainText(lines.join(QLatin1Char('\n')));
}

QString TfmShowList::message() const
{
    return m_ui->lbMsg->text();
}

QStringList TfmShowList::lines() const
{
    const QString text = m_ui->mmList->toPlainText();
    // Undoes setContents' join. Empty text gives an empty list, not one empty line: "" gives {},
    // "a\nb" gives {"a", "b"}.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace maintenance
