/*
 * Implements the header editor: SetHeader copies an animal's header into m_copy and shows its
 * fields, and each edit, when left, uppercases its text, stores it into the copy and re-evaluates
 * whether Save is enabled. An ear number that another record of the same kind already holds is
 * refused and the old one restored. Save accepts and Cancel rejects; the caller reads Header()
 * afterwards. Insert first stores the focused edit, then clicks Save only if it is enabled.
 */
#include "sowentry/forms/pigheader.h"

#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "core/forms/entrybrowse.h"
#include "core/zqdate.h"
#include "farmdata/sowdata.h"
#include "sowentry/sowentrylogic.h"

#include "ui_pigheader.h"

#include <QKeyEvent>

#include <cstring>

namespace hervold {

TPigHeader::TPigHeader(farmdata::TSowData &data, double today, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TPigHeader>()), m_data(data), m_today(today),
      m_copy(std::make_unique<farmdata::PackedSow>())
{
    m_ui->setupUi(this);
    setWindowTitle(core::CaptionedTitle(QStringLiteral("แก้หัวใบประวัติ")));
    // Zeroed so that, before SetHeader, HeaderSaveAllowed sees no ear number and Save stays off.
    std::memset(static_cast<void *>(m_copy.get()), 0, sizeof(farmdata::PackedSow));
    // Save is enabled only by an edit's exit that finds the copy valid.
    m_ui->Save->setEnabled(false);
    connect(m_ui->Save, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (core::TjxEdit *edit : {m_ui->KeyIdEd, m_ui->birthDateEd, m_ui->BreedEd, m_ui->SireED,
                                m_ui->DamEd, m_ui->OriginEd, m_ui->AltIDEd})
        connect(edit, &core::TjxEdit::OnExit, this, [this, edit] { KeyIdEdExit(edit); });
}

TPigHeader::~TPigHeader() = default;

void TPigHeader::SetHeader(const farmdata::PackedSow &sow)
{
    *m_copy = sow;
    m_ui->KeyIdEd->setText(sow.SowID.text());
    m_ui->birthDateEd->setText(ZqDate::ThaiDateText(1, sow.BirthDate));
    m_ui->BreedEd->setText(sow.Breed.text());
    m_ui->SireED->setText(sow.Sire.text());
    m_ui->DamEd->setText(sow.Dam.text());
    m_ui->OriginEd->setText(sow.Origin.text());
    m_ui->AltIDEd->setText(sow.AltID.text());
    m_ui->birthDateEd->setFocus();
}

bool TPigHeader::HeaderSaveAllowed() const
{
    // An ear number of blanks only, or a record type other than "S" or "B", blocks saving; "   "
    // trims to empty and gives false.
    const QString type = m_copy->Rectype.text();
    return !m_copy->SowID.text().trimmed().isEmpty() &&
           (type == QLatin1String("S") || type == QLatin1String("B"));
}

void TPigHeader::KeyIdEdExit(QLineEdit *edit)
{
    farmdata::PackedSow &sow = *m_copy;
    // Every edit is uppercased, the dates and spare number included.
    QString text = edit->text().toUpper();
    if (StripControlCharacters(text))
        core::WarningBox(EntryText::ControlCharacters);
    if (edit == m_ui->KeyIdEd) {
        // Compared without case, so an unchanged ear number is not looked up, since it would find
        // its own record.
        const bool isOther = text.compare(sow.SowID.text(), Qt::CaseInsensitive) != 0;
        if (isOther &&
            HeaderExists(m_data, sow.Rectype.text() == QLatin1String("B") ? 1 : 0, text)) {
            core::ErrorBox(QStringLiteral("เบอร์หู ") + text +
                           QStringLiteral(" มีอยู่แล้วบนฐานข้อมูลครับ!"));
            // A refused number puts the stored one back in the edit.
            text = sow.SowID.text();
        } else {
            sow.SowID.setText(text);
        }
    } else if (edit == m_ui->birthDateEd) {
        double date = sow.BirthDate;
        const double bound = m_today - 100;
        // The birth date is bounded by 100 days before today, starting from the stored date.
        ZqDate::ValidateDateText(text, date, false, ZqDate::NoDate + 1, bound, bound);
        sow.BirthDate = date;
    } else {
        // Breed, parents, origin and spare number are cut to 12 characters.
        text = text.left(12);
        if (edit == m_ui->BreedEd) {
            sow.Breed.setText(text);
        } else if (edit == m_ui->SireED) {
            sow.Sire.setText(text);
        } else if (edit == m_ui->DamEd) {
            sow.Dam.setText(text);
        } else if (edit == m_ui->OriginEd) {
            sow.Origin.setText(text);
            // The origin is also the text of the record's first event.
            if (sow.eventCount() > 0)
                sow.event(1).setTextAt(0, 12, text);
        } else if (edit == m_ui->AltIDEd) {
            sow.AltID.setText(text);
        }
    }
    edit->setText(text);
    m_ui->Save->setEnabled(HeaderSaveAllowed());
}

void TPigHeader::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc goes through Cancel, so the dialog is rejected.
        m_ui->Cancel->click();
        return;
    }
    if (event->key() == Qt::Key_Insert) {
        // The edit being left is stored first, as leaving it by the mouse would.
        if (auto *edit = qobject_cast<QLineEdit *>(focusWidget()))
            KeyIdEdExit(edit);
        if (m_ui->Save->isEnabled()) {
            // Focus moves to Save before the click.
            m_ui->Save->setFocus();
            m_ui->Save->click();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace hervold
