/*
 * The closing question of the entry screen. Yes accepts and No ends with ResultNo. Print leaves
 * the dialog open and previews or prints TrackTB, the change list, in the table printer.
 */
#include "sowentry/forms/goodbye.h"

#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "core/forms/previewtb.h"
#include "core/forms/entrybrowse.h"
#include "db/errors.h"
#include "farmdata/sowdata.h"

#include "ui_goodbye.h"

#include <QStyle>

namespace hervold {

TGoodBye::TGoodBye(farmdata::TSowData &data, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TGoodBye>()), m_data(data)
{
    m_ui->setupUi(this);
    setWindowTitle(core::CaptionedTitle(QStringLiteral("สวัสดี")));
    // Laid out as the message boxes are: their question icon at their size, the buttons where
    // the style puts a box's buttons.
    const int icon = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_ui->Picture->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(icon, icon));
    if (style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this))
        m_ui->ButtonLayout->addStretch();
    connect(m_ui->SayYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->SayNo, &QPushButton::clicked, this, [this] { done(ResultNo); });
    connect(m_ui->SayPrint, &QPushButton::clicked, this, &TGoodBye::SayPrintClick);
    // Focus on Yes, so Enter leaves the screen.
    m_ui->SayYes->setFocus();
}

TGoodBye::~TGoodBye() = default;

void TGoodBye::SayPrintClick()
{
    // Widths of the eight fields of the change list, in tenths of an inch.
    static constexpr int Widths[] = {7, 8, 7, 12, 10, 12, 10, 5};
    db::Table &track = m_data.TrackTB();
    core::PrintColumnList columns;
    qint16 count = 0;
    // Adds one column per width, stopping early when the table has fewer fields than the eight
    // widths.
    for (int field = 0; field < int(std::size(Widths)) && field < track.fieldCount(); ++field)
        core::Global::AddPreviewColumn(columns, count, field, Widths[field],
                                       track.field(field).displayLabel());
    // A DbError from setting up or showing the printer is reported in an error box, and the
    // question stays open.
    try {
        core::TPreviewTB printer(this);
        printer.SetPrintTable(track, columns, count);
        printer.SetPrintIndex(QStringLiteral("StandardInd"));
        printer.SetPrintTitle(QStringLiteral("รายการบันทึกที่เปลี่ยนแปลง"));
        core::MainCommands::ExecModal(printer);
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
}

} // namespace hervold
