#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfmSaveToFile;
}

// The delimited-text export dialog of a shown report: file name, delimiter and whether the
// header rows are wanted; the writing itself is ExportReportFile (reporting/exportreport.h).
namespace reporting {

class TfmSaveToFile : public QDialog {
    Q_OBJECT

public:
    // `mode`: 1 text report, 2 column report (ExportMode).
    TfmSaveToFile(const QString &reportFile, const QString &layoutFile, int mode,
                  QWidget *parent = nullptr);
    ~TfmSaveToFile() override;

    QChar ExportDelimiter() const { return m_delimiter; }

    // Handlers, named after their controls.
    void rbOtherClick(int tag); // shared by the five delimiter buttons
    void SpeedButton1Click();
    void bbRecordClick();
    void bbDoneClick();

private:
    std::unique_ptr<Ui::TfmSaveToFile> m_ui;
    QString m_reportFile;
    QString m_layoutFile;
    int m_mode;
    QChar m_delimiter = QLatin1Char('\t');
};

// Export a report shown in the report window: text report (mode 1), column report (2).
void ExportTextReport(const QString &reportFile, const QString &layoutFile);
void ExportColReport(const QString &reportFile, const QString &layoutFile);

} // namespace reporting
