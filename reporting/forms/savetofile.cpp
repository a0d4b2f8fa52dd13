/*
 * Runs a modal export dialog for a shown report. ExportTextReport and ExportColReport build
 * TfmSaveToFile through runExport with the report and layout paths and an export mode.
 * bbRecordClick gathers the paths, mode, header choice, delimiter and output file into an
 * ExportRequest for ExportReportFile. The dialog stays open after each record, so several files
 * can be written before Done accepts it.
 */
#include "reporting/forms/savetofile.h"

#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "reporting/exportreport.h"
#include "ui_savetofile.h"

#include <QFileDialog>

namespace reporting {

namespace {

// Longest path kept: the report, layout and output file names are cut to this many characters
// before use.
constexpr int PathLimit = 255;

// The error box of the export: a default beep, then the error.
void ExportErrorBox(const QString &text)
{
    core::messages().beep(core::Beep::Default);
    core::messages().message({core::MessageKind::Error, QString(), text, core::Buttons::Ok});
}

void runExport(const QString &reportFile, const QString &layoutFile, int mode)
{
    TfmSaveToFile dialog(reportFile.left(PathLimit), layoutFile.left(PathLimit), mode);
    core::MainCommands::ExecModal(dialog);
}

} // namespace

TfmSaveToFile::TfmSaveToFile(const QString &reportFile, const QString &layoutFile, int mode,
                             QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfmSaveToFile>()), m_reportFile(reportFile),
      m_layoutFile(layoutFile), m_mode(mode)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fmSaveToFile"));
    setFixedSize(sizeHint());
    m_delimiter = QLatin1Char('\t');
    for (QRadioButton *button :
         {m_ui->rbTab, m_ui->rbPipe, m_ui->rbComma, m_ui->rbSemicolon, m_ui->rbOther}) {
        // Each button's Tag from the form picks its entry in rbOtherClick: 1 to 4 a fixed
        // delimiter, 5 the typed one.
        const int tag = button->property("Tag").toInt();
        connect(button, &QRadioButton::clicked, this, [this, tag] { rbOtherClick(tag); });
    }
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(m_ui->bbRecord, &QPushButton::clicked, this, [this] { bbRecordClick(); });
    connect(m_ui->bbDone, &QPushButton::clicked, this, [this] { bbDoneClick(); });
}

TfmSaveToFile::~TfmSaveToFile() = default;

void TfmSaveToFile::rbOtherClick(int tag)
{
    // The delimiter field is usable only for tag 5, and any other click disables it again; a tag
    // outside 1..4 leaves m_delimiter as it was.
    m_ui->edDelimiter->setEnabled(tag == 5);
    static const QChar delimiters[] = {QLatin1Char('\t'), QLatin1Char('|'), QLatin1Char(','),
                                       QLatin1Char(';')};
    if (tag >= 1 && tag <= 4)
        m_delimiter = delimiters[tag - 1];
}

void TfmSaveToFile::SpeedButton1Click()
{
    const QString name =
        QFileDialog::getSaveFileName(this, windowTitle(), m_ui->edFile->text(),
                                     QStringLiteral("แฟ้มข้อความ (*.txt);;ทุกแฟ้ม (*.*)"), nullptr);
    // A cancelled dialog returns an empty name and leaves the field as it was. A name with any dot
    // keeps its extension, as "out.csv" does; one without gets ".txt", so "out" becomes "out.txt".
    if (!name.isEmpty())
        m_ui->edFile->setText(name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ||
                                      name.contains(QLatin1Char('.'))
                                  ? name
                                  : name + QStringLiteral(".txt"));
}

void TfmSaveToFile::bbRecordClick()
{
    ExportRequest request;
    request.reportFile = m_reportFile;
    request.layoutFile = m_layoutFile;
    request.mode = m_mode;
    request.header = m_ui->rbWant->isChecked();
    // Only the first character typed is the delimiter, untrimmed: "::" gives ':', and " ;" gives a
    // space. A field of blanks only is refused. The typed character also becomes m_delimiter, so
    // ExportDelimiter reports it afterwards.
    if (m_ui->rbOther->isChecked()) {
        const QString typed = m_ui->edDelimiter->text();
        if (typed.trimmed().isEmpty()) {
            ExportErrorBox(QStringLiteral("กรุณาระบุตัวแบ่งวรรค"));
            m_ui->edDelimiter->setFocus();
            return;
        }
        m_delimiter = typed.at(0);
    }
    request.delimiter = m_delimiter;
    // Checked after the delimiter, so a missing delimiter is reported first; the cut to PathLimit
    // comes before the emptiness test.
    request.outputFile = m_ui->edFile->text().left(PathLimit);
    if (request.outputFile.isEmpty()) {
        ExportErrorBox(QStringLiteral("กรุณาระบุชื่อไฟล์ที่ต้องการบันทึก"));
        m_ui->edFile->setFocus();
        return;
    }
    QString error;
    // ExportReportFile fills `error` on failure; either way the dialog stays open for another try.
    if (!ExportReportFile(request, error)) {
        ExportErrorBox(error);
        return;
    }
    core::InfoBox(QStringLiteral("บันทึกลงแฟ้มข้อมูลเรียบร้อยแล้ว"));
}

void TfmSaveToFile::bbDoneClick()
{
    accept();
}

void ExportTextReport(const QString &reportFile, const QString &layoutFile)
{
    runExport(reportFile, layoutFile, ExportMode::Text);
}

void ExportColReport(const QString &reportFile, const QString &layoutFile)
{
    runExport(reportFile, layoutFile, ExportMode::Columns);
}

} // namespace reporting
