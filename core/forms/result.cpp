/*
 * A modal report dialog with two parallel lists, files and results, and a details box. setResults
 * copies the results and fills both lists. selectLine keeps both lists on the same row and shows
 * that row's details, joined by newlines. ShowRepairResult builds the dialog on the stack, fills
 * it and runs it until it is closed.
 */
#include "core/forms/result.h"

#include "core/product.h"

#include "ui_result.h"

#include <QApplication>
#include <QScreen>

namespace core {

TfmResult::TfmResult(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfmResult>())
{
    m_ui->setupUi(this);
    setWindowTitle(CaptionedTitle(QStringLiteral("รายงานการตรวจสอบและแก้ไขแฟ้มข้อมูล")));
    // Long names and results scroll sideways rather than being cut off.
    for (QListWidget *list : {m_ui->lbFile, m_ui->lbResult})
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_ui->bbClose, &QPushButton::clicked, this, &QDialog::accept);
    // Picking a row in either list calls selectLine, which moves the other list to the same row.
    connect(m_ui->lbFile, &QListWidget::currentRowChanged, this, &TfmResult::selectLine);
    connect(m_ui->lbResult, &QListWidget::currentRowChanged, this, &TfmResult::selectLine);
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfmResult::~TfmResult() = default;

void TfmResult::setResults(const std::array<QString, 3> &captions, const QStringList &files,
                           const std::vector<RepairResult> &results)
{
    m_ui->pnFile->setText(captions[0]);
    m_ui->pnResult->setText(captions[1]);
    m_ui->pnDetail->setText(captions[2]);
    m_results = results;
    m_ui->lbFile->clear();
    m_ui->lbResult->clear();
    m_ui->lbFile->addItems(files);
    for (const RepairResult &result : results)
        m_ui->lbResult->addItem(result.text);
    // With empty lists, row 0 is out of range for everything, so this only clears the details box.
    selectLine(0);
}

void TfmResult::selectLine(int row)
{
    // setCurrentRow below emits currentRowChanged, which would call selectLine again; this flag
    // stops that re-entry.
    if (m_selecting)
        return;
    m_selecting = true;
    if (row >= 0 && row < m_ui->lbFile->count())
        m_ui->lbFile->setCurrentRow(row);
    if (row >= 0 && row < m_ui->lbResult->count())
        m_ui->lbResult->setCurrentRow(row);
    // A row with no matching result clears the details, for example when there are more files than
    // results, or at row -1.
    m_ui->reDetail->setPlainText(row >= 0 && row < int(m_results.size())
                                     ? m_results[row].details.join(QLatin1Char('\n'))
                                     : QString());
    m_selecting = false;
}

namespace Result {

void ShowRepairResult(const std::array<QString, 3> &captions, const QStringList &files,
                      const std::vector<RepairResult> &results)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    TfmResult form;
    form.setResults(captions, files, results);
    form.exec();
}

} // namespace Result

} // namespace core
