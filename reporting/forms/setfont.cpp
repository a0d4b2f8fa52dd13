/*
 * Edits the shared report font settings in place. TfmSetFont holds a reference to the settings and
 * a copy taken at construction. showValues copies the settings into the controls, and takeValues
 * copies them back on OK. The default button writes defaults straight into the settings, and
 * Cancel puts the copy back. m_accepted tells ShowReportFontDialog whether to save after the modal
 * run.
 */
#include "reporting/forms/setfont.h"

#include "core/forms/maincommands.h"
#include "ui_setfont.h"

#include <QToolButton>

#include <QLabel>

namespace reporting {

TfmSetFont::TfmSetFont(ReportFontSettings &fonts, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfmSetFont>()), m_fonts(fonts), m_saved(fonts)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fmSetFont"));
    setWindowTitle(QStringLiteral("กำหนดแบบอักษรในรายงาน"));
    // Each arrow says what it raises or lowers, after its field's label.
    const struct {
        QToolButton *up;
        QToolButton *down;
        QLabel *label;
    } arrows[] = {{m_ui->spbSize1Up, m_ui->spbSize1Down, m_ui->lbiedSize1},
                  {m_ui->spbSize2Up, m_ui->spbSize2Down, m_ui->lbiedSize2},
                  {m_ui->spbSize3Up, m_ui->spbSize3Down, m_ui->lbiedSize3},
                  {m_ui->spbHeightFactorUp, m_ui->spbHeightFactorDown, m_ui->lbfedHeightFactor}};
    for (const auto &a : arrows) {
        // A label such as "&Size 1:" yields "Size 1" for both tooltips; the accessible name
        // repeats the tooltip.
        const QString field = a.label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':'));
        a.up->setToolTip(QStringLiteral("เพิ่ม") + field.trimmed());
        a.down->setToolTip(QStringLiteral("ลด") + field.trimmed());
        a.up->setAccessibleName(a.up->toolTip());
        a.down->setAccessibleName(a.down->toolTip());
    }
    for (core::TIntEdit *edit : {m_ui->iedSize1, m_ui->iedSize2, m_ui->iedSize3}) {
        edit->setMinValue(1);
        edit->setMaxValue(2147483647);
    }
    m_ui->fedHeightFactor->setDecimal(2);
    m_ui->fedHeightFactor->setMinValue(0.1);
    m_ui->fedHeightFactor->setMaxValue(10000000);
    for (QToolButton *up :
         {m_ui->spbSize1Up, m_ui->spbSize2Up, m_ui->spbSize3Up, m_ui->spbHeightFactorUp}) {
        const int tag = up->property("Tag").toInt();
        connect(up, &QToolButton::clicked, this, [this, tag] { spbUpClick(tag); });
    }
    for (QToolButton *down :
         {m_ui->spbSize1Down, m_ui->spbSize2Down, m_ui->spbSize3Down, m_ui->spbHeightFactorDown}) {
        const int tag = down->property("Tag").toInt();
        connect(down, &QToolButton::clicked, this, [this, tag] { spbDownClick(tag); });
    }
    connect(m_ui->bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
    connect(m_ui->bbDefault, &QPushButton::clicked, this, [this] { bbDefaultClick(); });
    connect(m_ui->bbCancel, &QPushButton::clicked, this, [this] { bbCancelClick(); });
    showValues();
    setFixedSize(sizeHint());
}

TfmSetFont::~TfmSetFont() = default;

void TfmSetFont::showValues()
{
    // A family not in the list gives index -1 and leaves the combo unselected; takeValues then
    // keeps the stored name.
    m_ui->fCombo->setCurrentIndex(m_ui->fCombo->findText(m_fonts.ReportFontName));
    m_ui->iedSize1->setValue(m_fonts.ReportFontSize1);
    m_ui->iedSize2->setValue(m_fonts.ReportFontSize2);
    m_ui->iedSize3->setValue(m_fonts.ReportFontSize3);
    m_ui->fedHeightFactor->setValue(m_fonts.ReportHeightFactor);
}

void TfmSetFont::takeValues()
{
    // A font name the list does not hold keeps the current one.
    if (m_ui->fCombo->currentIndex() >= 0)
        m_fonts.ReportFontName =
            m_ui->fCombo->currentText().left(ReportFontSettings::NameMaxLength);
    // Each edit goes through RangeValid before its value is read, as sizeEdit does for the spin
    // buttons; the result is not used here.
    m_ui->iedSize1->RangeValid();
    m_ui->iedSize2->RangeValid();
    m_ui->iedSize3->RangeValid();
    m_ui->fedHeightFactor->RangeValid();
    m_fonts.ReportFontSize1 = m_ui->iedSize1->Value();
    m_fonts.ReportFontSize2 = m_ui->iedSize2->Value();
    m_fonts.ReportFontSize3 = m_ui->iedSize3->Value();
    m_fonts.ReportHeightFactor = float(m_ui->fedHeightFactor->Value());
}

void TfmSetFont::bbOKClick()
{
    takeValues();
    m_accepted = true;
    accept();
}

void TfmSetFont::bbDefaultClick()
{
    // Defaults go into the shared settings at once and the dialog stays open. The flag has them
    // saved even without OK, unless Cancel follows.
    m_accepted = true;
    ReportFonts::LoadDefaultReportFonts(m_fonts);
    showValues();
}

void TfmSetFont::bbCancelClick()
{
    m_accepted = false;
    // Undoes everything since construction, defaults loaded by the default button included.
    // Closing the window any other way skips this, keeping m_accepted and the settings as they
    // are.
    m_fonts = m_saved;
    reject();
}

core::TIntEdit *TfmSetFont::sizeEdit(int tag) const
{
    // The spin buttons take no focus: what was typed counts before they step.
    core::TIntEdit *edit = tag == 1 ? m_ui->iedSize1 : tag == 2 ? m_ui->iedSize2 : m_ui->iedSize3;
    edit->RangeValid();
    return edit;
}

void TfmSetFont::spbDownClick(int tag)
{
    if (tag >= 1 && tag <= 3) {
        core::TIntEdit *edit = sizeEdit(tag);
        // Stops at 1, the edits' minimum.
        if (edit->Value() > 1)
            edit->setValue(edit->Value() - 1);
    } else if (tag == 4 && m_ui->fedHeightFactor->RangeValid() &&
               m_ui->fedHeightFactor->Value() >= 0.11) {
        // Steps down only while RangeValid succeeds and the factor is at least 0.11, so 0.11 goes
        // to 0.10 and 0.10 stays, the edit's minimum.
        m_ui->fedHeightFactor->setValue(m_ui->fedHeightFactor->Value() - 0.01);
    }
}

void TfmSetFont::spbUpClick(int tag)
{
    if (tag >= 1 && tag <= 3) {
        core::TIntEdit *edit = sizeEdit(tag);
        edit->setValue(edit->Value() + 1);
    } else if (tag == 4 && m_ui->fedHeightFactor->RangeValid()) {
        m_ui->fedHeightFactor->setValue(m_ui->fedHeightFactor->Value() + 0.01);
    }
}

void ShowReportFontDialog(const QString &iniPath, QWidget *parent)
{
    ReportFontSettings &fonts = reportFonts();
    // The dialog's values come from the file the command names.
    if (ReportFonts::RememberedPath() != iniPath)
        ReportFonts::LoadReportFonts(iniPath, fonts);
    TfmSetFont dialog(fonts, parent);
    core::MainCommands::ExecModal(dialog);
    // Cancel has already restored the settings, so only an accepted run writes them.
    if (dialog.Accepted())
        ReportFonts::SaveReportFonts(fonts);
}

} // namespace reporting
