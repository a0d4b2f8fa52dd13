#pragma once

#include "reporting/reportfonts.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfmSetFont;
}
namespace core {
class TIntEdit;
}

// The report font dialog of the main window: the family, the three sizes and the line
// height factor every report is drawn with, kept in "Report.ini" of the program folder.
namespace reporting {

class TfmSetFont : public QDialog {
    Q_OBJECT

public:
    // Works on `fonts` (the program's values by default).
    explicit TfmSetFont(ReportFontSettings &fonts = reportFonts(), QWidget *parent = nullptr);
    ~TfmSetFont() override;

    // OK or the default button was the last choice: the values are to be written.
    bool Accepted() const { return m_accepted; }

    // Handlers, named after their controls.
    void bbOKClick();
    void bbDefaultClick();
    void bbCancelClick();
    void spbDownClick(int tag); // shared by the four spin buttons, 1..3 sizes, 4 height
    void spbUpClick(int tag);

private:
    core::TIntEdit *sizeEdit(int tag) const;
    void showValues();
    void takeValues();

    std::unique_ptr<Ui::TfmSetFont> m_ui;
    ReportFontSettings &m_fonts;
    ReportFontSettings m_saved;
    bool m_accepted = false;
};

// The main window's report-font command: the dialog over `iniPath`; the values go into
// "Font" of that file when the dialog ended through OK or the default button.
void ShowReportFontDialog(const QString &iniPath, QWidget *parent = nullptr);

} // namespace reporting
