/*
 * Implements the new-animal dialog: each edit, when left, stores its text into an in-memory header
 * record and first event, and Save validates the ear number, writes both through AddNewRecord,
 * reports the added line and clears for the next animal while keeping the shared fields. The radio
 * buttons choose the entry event, status and record type; only the retag choice enables the parity
 * edit, and setParity keeps the header's first and last parity and the event's parity equal. Enter
 * moves from edit to edit, Insert reaches Save through the key trap, and Esc clears the dialog or
 * closes it.
 */
#include "sowentry/forms/newrec.h"

#include "core/forms/jxedit.h"
#include "core/forms/keytrap.h"
#include "core/messages.h"
#include "core/forms/entrybrowse.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "farmdata/sowdata.h"
#include "sowentry/sowentrylogic.h"

#include "ui_newrec.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include <cstring>

namespace hervold {

namespace {

using farmdata::SowEventCode;
using farmdata::SowStatus;

// Only trailing whitespace is removed; leading blanks stay.
QString withoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

TNewRec::TNewRec(farmdata::TSowData &data, quint8 recordKind, double today, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TNewRec>()), m_data(data), m_kind(recordKind),
      m_today(today), m_header(std::make_unique<farmdata::PackedSow>())
{
    m_ui->setupUi(this);
    setWindowTitle(core::CaptionedTitle(QStringLiteral("เปิดบันทึกใหม่")));
    // Record kind 1 enables only the boar choice; any other kind enables sow entry and retag.
    const bool boar = recordKind == 1;
    m_ui->rbBoarEnter->setEnabled(boar);
    m_ui->rbSowEnter->setEnabled(!boar);
    m_ui->rbSowRetag->setEnabled(!boar);
    (boar ? m_ui->rbBoarEnter : m_ui->rbSowEnter)->setChecked(true);
    m_ui->ParityEd->setEnabled(false);
    m_ui->lbParity->setEnabled(false);
    m_ui->ParityEd->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    clearRecords(false);

    for (QRadioButton *button : {m_ui->rbSowEnter, m_ui->rbSowRetag, m_ui->rbBoarEnter})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                EventKindClick();
        });
    for (core::TjxEdit *edit :
         {m_ui->KeyIDEd, m_ui->ParityEd, m_ui->DateEd, m_ui->BirthDateEd, m_ui->BreedEd,
          m_ui->SireEd, m_ui->DamEd, m_ui->OriginEd, m_ui->AltIdEd}) {
        connect(edit, &core::TjxEdit::OnExit, this, [this, edit] { EditExit(edit); });
        // The filter gives each edit Enter and Esc handling and the parity edit its focus-in step.
        edit->installEventFilter(this);
    }
    connect(m_ui->Save, &QPushButton::clicked, this, &TNewRec::SaveClick);
    connect(m_ui->Cancel, &QPushButton::clicked, this, &TNewRec::CancelClick);
    connect(m_ui->Done, &QPushButton::clicked, this, &QDialog::accept);
    m_keyTrap = new core::TKeyTrap(this);
    m_keyTrap->setObjectName(QStringLiteral("KeyTrap1"));
    // Insert, trapped by the key trap, clicks Save.
    m_keyTrap->setKeyToTrap(Qt::Key_Insert);
    m_keyTrap->setBtnToClick(m_ui->Save);
    m_ui->KeyIDEd->setFocus();
}

TNewRec::~TNewRec() = default;

bool TNewRec::restart() const
{
    return m_ui->rbSowRetag->isChecked();
}

void TNewRec::setParity(qint16 parity)
{
    // All three parities always move together.
    m_header->FirstParity = parity;
    m_header->LastParity = parity;
    m_event.Parity = parity;
}

void TNewRec::clearRecords(bool keepShared)
{
    // Copies are taken before the records are wiped.
    const farmdata::PackedSow kept = *m_header;
    const double date = m_event.EventDate;
    const qint16 parity = m_event.Parity;
    // The header is zeroed byte by byte, text fields included; the event is value-initialised.
    std::memset(static_cast<void *>(m_header.get()), 0, sizeof(farmdata::PackedSow));
    m_event = farmdata::PackedEvent{};
    if (!keepShared)
        return;
    // Kept for the next animal: last event date, birth date, breed, parents, origin and the event
    // date. Ear number, spare number, status, type and parity are not; parity is restored only for
    // a retag.
    m_header->Lastevent = kept.Lastevent;
    m_header->BirthDate = kept.BirthDate;
    m_header->Breed = kept.Breed;
    m_header->Sire = kept.Sire;
    m_header->Dam = kept.Dam;
    m_header->Origin = kept.Origin;
    m_event.EventDate = date;
    if (restart())
        setParity(parity);
}

void TNewRec::EventKindClick()
{
    const bool retag = restart();
    m_ui->ParityEd->setEnabled(retag);
    m_ui->lbParity->setEnabled(retag);
    // Leaving retag drops the parity to 0; choosing it makes sure the parity is at least 1.
    if (!retag) {
        m_ui->ParityEd->clear();
        setParity(0);
        return;
    }
    ParityEdEnter();
}

void TNewRec::ParityEdEnter()
{
    const QString text = m_ui->ParityEd->text();
    // Empty or "0" becomes 1; any other digits are left as typed and stored on exit.
    if (text.isEmpty() || text == QLatin1String("0")) {
        m_ui->ParityEd->setText(QStringLiteral("1"));
        setParity(1);
    }
    m_ui->ParityEd->selectAll();
}

void TNewRec::EditExit(QLineEdit *edit)
{
    QString text = edit->text();
    // Control characters are removed with a warning; the edit's exit goes on.
    if (StripControlCharacters(text))
        core::WarningBox(EntryText::ControlCharacters);
    if (edit == m_ui->ParityEd) {
        int parity = 0;
        // Text that is not a number, or is 0 or below, becomes 1: "" gives 1, "3" gives 3.
        if (!ZqUtil::TryStrToInt(text, parity) || parity <= 0)
            parity = 1;
        text = QString::number(parity);
        setParity(qint16(parity));
    } else if (edit == m_ui->DateEd || edit == m_ui->BirthDateEd) {
        const bool record = edit == m_ui->DateEd;
        // The event date is checked against today, a birth date against 100 days before today,
        // with one above NoDate as the low limit; the stored date goes in as the starting value.
        const double bound = record ? m_today : m_today - 100;
        double date = record ? m_event.EventDate : m_header->BirthDate;
        ZqDate::ValidateDateText(text, date, false, ZqDate::NoDate + 1, bound, bound);
        if (record) {
            m_event.EventDate = date;
            // The entry date is also the header's last event date.
            m_header->Lastevent = date;
        } else {
            m_header->BirthDate = date;
        }
    } else {
        // Every other edit is uppercased and cut to 12 characters. The ear number edit lands here
        // too and is normalised, but the header takes it only in ValidateNewRecord.
        text = text.toUpper().left(12);
        if (edit == m_ui->BreedEd)
            m_header->Breed.setText(text);
        else if (edit == m_ui->SireEd)
            m_header->Sire.setText(text);
        else if (edit == m_ui->DamEd)
            m_header->Dam.setText(text);
        else if (edit == m_ui->OriginEd)
            m_header->Origin.setText(text);
        else if (edit == m_ui->AltIdEd)
            m_header->AltID.setText(text);
    }
    edit->setText(text);
}

bool TNewRec::ValidateNewRecord()
{
    // Default is gilt entry with status Entered and type "S"; retag keeps these with a
    // parity-start event; boar changes all three.
    SowEventCode code = SowEventCode::Entry;
    SowStatus status = SowStatus::Entered;
    QString type = QStringLiteral("S");
    if (m_ui->rbSowRetag->isChecked()) {
        code = SowEventCode::ParityStart;
    } else if (m_ui->rbBoarEnter->isChecked()) {
        code = SowEventCode::BoarEntry;
        status = SowStatus::Boar;
        type = QStringLiteral("B");
    }
    m_event.EventNum = code;
    m_header->Status = status;
    m_header->Rectype.setText(type);

    // Uppercased, control characters removed without a warning, trailing blanks dropped, and the
    // cleaned text shown back.
    QString earNo = m_ui->KeyIDEd->text().toUpper();
    StripControlCharacters(earNo);
    earNo = withoutTrailingBlanks(earNo);
    m_ui->KeyIDEd->setText(earNo);
    // Shows the error, puts the cursor in the edit with its text selected, and refuses.
    const auto refuse = [](QLineEdit *edit, const QString &text) {
        core::ErrorBox(text);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    // Cut, it could name another animal: refused as the entry grid refuses it.
    if (earNo.size() > 12)
        return refuse(m_ui->KeyIDEd, EntryText::EarNumberTooLong);
    if (earNo.isEmpty())
        return refuse(m_ui->KeyIDEd, QStringLiteral("กรุณาป้อนเบอร์หูสุกรที่ต้องการเพิ่ม"));
    // Checked among records of the dialog's own record kind; the error names the ear number.
    if (HeaderExists(m_data, m_kind, earNo))
        return refuse(m_ui->KeyIDEd,
                      QStringLiteral("เบอร์หู ") + earNo + QStringLiteral(" มีอยู่แล้วบนฐานข้อมูลครับ !"));
    // Only emptiness is checked here; the date value itself was stored when the date edit was
    // left.
    if (m_ui->DateEd->text().isEmpty())
        return refuse(m_ui->DateEd, QStringLiteral("กรุณาป้อนวันที่เปิดบันทึก"));
    m_header->SowID.setText(earNo);
    if (restart()) {
        int parity = 0;
        // A parity that does not parse stays 0, which SaveClick then asks about.
        ZqUtil::TryStrToInt(m_ui->ParityEd->text(), parity);
        setParity(qint16(parity));
    } else {
        setParity(0);
        m_ui->ParityEd->setText(QStringLiteral("0"));
    }
    return true;
}

void TNewRec::SaveClick()
{
    if (!ValidateNewRecord())
        return;
    // A restart at parity 0 is saved only after the user answers Yes.
    if (restart() && m_event.Parity == 0) {
        core::messages().beep(core::Beep::Warning);
        const core::Answer answer =
            core::messages().message({core::MessageKind::Warning, QString(),
                                      QStringLiteral("ลำดับท้องของเหตุการณ์บันทึกใหม่ไม่ควรเป็น 0\n\r\n\r"
                                                     "กด Yes เพื่อยืนยันการบันทึก\n\rกด Cancel เพื่อแก้ไข"),
                                      core::Buttons::YesNo});
        if (answer != core::Answer::Yes)
            return;
    }
    const QString earNo = m_header->SowID.text();
    // The origin also becomes the first 12 characters of the event's text.
    m_event.setTextAt(0, 12, m_header->Origin.text());
    m_event.RecNo = 0;
    // A return of 0 counts as success: the event's RecNo as it stands after the call, the ear
    // number and the event line are then reported.
    if (AddNewRecord(m_data, *m_header, m_event) == 0) {
        QString line;
        m_data.MakeEventLine(m_event, line);
        emit NewRecordMessage(m_event.RecNo, earNo, line);
    }
    // Ready for the next animal: only the ear number and the spare number are typed again.
    clearRecords(true);
    m_ui->AltIdEd->clear();
    m_ui->KeyIDEd->clear();
    m_ui->KeyIDEd->setFocus();
}

void TNewRec::CancelClick()
{
    clearRecords(false);
    // Every line edit is cleared, parity included; a retag then gets its parity of 1 back.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->clear();
    const bool retag = restart();
    m_ui->ParityEd->setEnabled(retag);
    m_ui->lbParity->setEnabled(retag);
    if (retag) {
        m_ui->ParityEd->setText(QStringLiteral("1"));
        setParity(1);
    }
    m_ui->KeyIDEd->setFocus();
}

bool TNewRec::empty() const
{
    // The parity edit is left out because a retag fills it with 1 by itself.
    for (const QLineEdit *edit : findChildren<QLineEdit *>())
        if (edit != m_ui->ParityEd && !edit->text().isEmpty())
            return false;
    return true;
}

bool TNewRec::eventFilter(QObject *watched, QEvent *event)
{
    // Queued so that ParityEdEnter's selection follows the edit's own focus handling; the event
    // still goes on below.
    if (watched == m_ui->ParityEd && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &TNewRec::ParityEdEnter, Qt::QueuedConnection);
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // From field to field with Enter, as on the entry grid.
        focusNextChild();
        return true;
    case Qt::Key_Escape:
        // Esc clears what was typed; on an empty dialog it closes it.
        if (empty())
            accept();
        else
            CancelClick();
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

} // namespace hervold
