/*
 * Shows a farm record in the property dialog's edits and copies each edit back into the record as
 * it is left, so the record the caller reads after OK already holds every change. The constructor
 * connects each edit's editingFinished to its handler and fills the controls once from the record.
 * Text fields are cut to the edit's maxLength, the three numbers are forced into 1 to their
 * maximum, and the herd type is looked up by name in the code book. The farm name is shown but
 * never written back. OK replays the exit of the focused edit before accepting.
 */
#include "farmdata/forms/farmproperty.h"

#include "ui_farmproperty.h"

#include "core/zqutil.h"
#include "core/forms/zqutilcombo.h"
#include "core/zqutilnumbers.h"
#include "farmdata/codebook.h"

#include <QLineEdit>
#include <QSizeGrip>

namespace farmdata {

namespace {

// Upper bound of both the land area and the land rent rate.
constexpr int MaxLand = 10000;
// Upper bound of the herd size.
constexpr int MaxHerdSize = 500000;

} // namespace

TFarmProperty::TFarmProperty(const TFarmRec &record, const QStringList &herdTypes,
                             db::Table &codeBook, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFarmProperty>()), m_record(record),
      m_codeBook(codeBook)
{
    m_ui->setupUi(this);
    // A framed, sizable window without a caption bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    m_ui->SizeGripLayout->addWidget(new QSizeGrip(this), 0, Qt::AlignRight | Qt::AlignBottom);
    m_ui->FPHerdTypeCB->addItems(herdTypes);

    // Every free-text edit shares one handler, which finds its record field by comparing edit
    // pointers, so the lambda passes the edit along.
    for (QLineEdit *edit :
         {m_ui->FPFullNameEd, m_ui->FPAddLine1Ed, m_ui->FPAddLine2Ed, m_ui->FPDistrictEd,
          m_ui->FPCountyEd, m_ui->FPZipCodeEd, m_ui->FPCountryEd, m_ui->FPOwnerEd,
          m_ui->FPManagerEd, m_ui->FPTelephoneEd, m_ui->FPTeleFaxEd})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { FPTextExit(edit); });
    connect(m_ui->FPLandInRaiEd, &QLineEdit::editingFinished, this,
            &TFarmProperty::FPLandInRaiExit);
    connect(m_ui->FPLandRentEd, &QLineEdit::editingFinished, this, &TFarmProperty::FPLandRentExit);
    connect(m_ui->FPHerdSizeEd, &QLineEdit::editingFinished, this, &TFarmProperty::FPHerdSizeExit);
    // Typing a herd type and picking one from the list both end in the same lookup.
    connect(m_ui->FPHerdTypeCB->lineEdit(), &QLineEdit::editingFinished, this,
            &TFarmProperty::FPHerdTypeExit);
    connect(m_ui->FPHerdTypeCB, &QComboBox::activated, this, &TFarmProperty::FPHerdTypeExit);
    connect(m_ui->FPOk, &QPushButton::clicked, this, &TFarmProperty::FPOkClick);
    connect(m_ui->FPCancel, &QPushButton::clicked, this, &QDialog::reject);
    showRecord();
}

TFarmProperty::~TFarmProperty() = default;

void TFarmProperty::showRecord()
{
    m_ui->FPFarmNameEd->setText(m_record.FarmName);
    m_ui->FPFullNameEd->setText(m_record.FullName);
    m_ui->FPLandInRaiEd->setText(QString::number(m_record.LandinRai));
    m_ui->FPLandRentEd->setText(QString::number(m_record.LandRentRate));
    m_ui->FPAddLine1Ed->setText(m_record.AddressLine1);
    m_ui->FPAddLine2Ed->setText(m_record.AddressLine2);
    m_ui->FPCountyEd->setText(m_record.County);
    m_ui->FPDistrictEd->setText(m_record.District);
    m_ui->FPZipCodeEd->setText(m_record.ZipCode);
    m_ui->FPCountryEd->setText(m_record.Country);
    m_ui->FPOwnerEd->setText(m_record.Owner);
    m_ui->FPManagerEd->setText(m_record.Manager);
    m_ui->FPTelephoneEd->setText(m_record.Telephone);
    m_ui->FPTeleFaxEd->setText(m_record.TeleFax);
    m_ui->FPHerdSizeEd->setText(QString::number(m_record.HerdSize));
    // The record's herd type counts from 1 and the list from 0: type 3 selects row 2, while type 0
    // or a type past the last name leaves no row selected.
    const int type = m_record.HerdType - 1;
    m_ui->FPHerdTypeCB->setCurrentIndex(type >= 0 && type < m_ui->FPHerdTypeCB->count() ? type
                                                                                        : -1);
}

void TFarmProperty::FPTextExit(QWidget *edit)
{
    const QString text = static_cast<QLineEdit *>(edit)->text(); // cut to maxLength as typed
    const std::pair<QLineEdit *, QString *> fields[] = {
        {m_ui->FPFullNameEd, &m_record.FullName},     {m_ui->FPAddLine1Ed, &m_record.AddressLine1},
        {m_ui->FPAddLine2Ed, &m_record.AddressLine2}, {m_ui->FPDistrictEd, &m_record.District},
        {m_ui->FPCountyEd, &m_record.County},         {m_ui->FPZipCodeEd, &m_record.ZipCode},
        {m_ui->FPCountryEd, &m_record.Country},       {m_ui->FPOwnerEd, &m_record.Owner},
        {m_ui->FPManagerEd, &m_record.Manager},       {m_ui->FPTelephoneEd, &m_record.Telephone},
        {m_ui->FPTeleFaxEd, &m_record.TeleFax},
    };
    // An edit that is not in the table, such as the farm name, changes nothing.
    for (const auto &[field, member] : fields)
        if (field == edit)
            *member = text.left(field->maxLength());
}

// A whole number from 1 to max, 1 after the range message.
int TFarmProperty::wholeNumber(QWidget *edit, int max)
{
    auto *line = static_cast<QLineEdit *>(edit);
    QString text = line->text();
    int value = 1;
    // Whatever text the check leaves is written back, so the edit shows what is stored rather than
    // what was typed.
    ZqUtil::ValidateIntText(text, 1, max, value, 1, false);
    line->setText(text);
    return value;
}

void TFarmProperty::FPLandInRaiExit()
{
    m_record.LandinRai = wholeNumber(m_ui->FPLandInRaiEd, MaxLand);
}

void TFarmProperty::FPLandRentExit()
{
    m_record.LandRentRate = wholeNumber(m_ui->FPLandRentEd, MaxLand);
}

void TFarmProperty::FPHerdSizeExit()
{
    m_record.HerdSize = wholeNumber(m_ui->FPHerdSizeEd, MaxHerdSize);
}

void TFarmProperty::FPHerdTypeExit()
{
    QString text = m_ui->FPHerdTypeCB->currentText();
    // The combo is moved to the entry matching the typed text before that text is turned into a
    // code.
    ZqUtil::ComboIncrementalSelect(m_ui->FPHerdTypeCB, text);
    const int code = ZqUtil::NameToCode(m_codeBook, CodeGroup::HerdType, text);
    // A name the code book does not know (code 0 or less) stores type 1, so the record never holds
    // a type below 1.
    m_record.HerdType = qint16(code > 0 ? code : 1);
}

void TFarmProperty::FPOkClick()
{
    // The field being left when OK is pressed is stored first, as leaving it would.
    if (auto *line = qobject_cast<QLineEdit *>(focusWidget()); line && line != m_ui->FPFarmNameEd)
        emit line->editingFinished();
    accept();
}

} // namespace farmdata
