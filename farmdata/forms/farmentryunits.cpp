// The unit pages of the farm structure editor: add or edit, delete and rename a unit, and
// choose a unit with its installations.
#include "farmdata/forms/farmentry.h"

#include "ui_farmentry.h"

#include "core/forms/jxutilsdate.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "db/errors.h"
#include "farmdata/codebook.h"

#include <cmath>
#include <functional>

namespace farmdata {

double TFarmEntry::numberOf(const QString &text, double fallback) const
{
    // Thousands separators are removed first: "1,250.50" gives 1250.5, while empty or unreadable
    // text gives the fallback.
    bool ok = false;
    const double value = QString(text).remove(QLatin1Char(',')).toDouble(&ok);
    return ok ? value : fallback;
}

double TFarmEntry::dateOf(const QString &text, double fallback) const
{
    // A blank field gives the fallback without trying to parse the date.
    if (text.trimmed().isEmpty())
        return fallback;
    const double date = ZqDate::ThaiTextToDate(text);
    // A parsed date that is not later than NoDate is treated as unreadable.
    return date > ZqDate::NoDate ? date : fallback;
}

void TFarmEntry::fillUnitLists()
{
    // In-use units fill the delete, rename and select lists; the add/edit list also takes deleted
    // units, which ReadUnit can load again.
    const QStringList inUse = m_logic->UnitNames(false);
    const QStringList all = m_logic->UnitNames(true);
    QStringList deletable = inUse;
    // The office unit can be renamed and chosen but never deleted.
    deletable.removeAll(OfficeUnitName);
    const QString current = m_ui->ModUnitNameCB->currentText();
    for (QComboBox *combo :
         {m_ui->DUUnitNameCB, m_ui->OldNameCb, m_ui->ModUnitNameCB, m_ui->AUUnitNameCB}) {
        // Each blocker lasts for one pass of the loop, so only the clearing is silent and the
        // additions below still raise signals.
        const QSignalBlocker block(combo);
        combo->clear();
    }
    m_ui->DUUnitNameCB->addItems(deletable);
    // With no unit chosen for deletion, Delete and Cancel are disabled to match.
    m_ui->DUUnitNameCB->setCurrentIndex(-1);
    m_ui->DUDelete->setEnabled(false);
    m_ui->DuCancel->setEnabled(false);
    m_ui->OldNameCb->addItems(inUse);
    m_ui->OldNameCb->setCurrentIndex(-1);
    m_ui->ModUnitNameCB->addItems(inUse);
    // The select combo gets back the text it had, and its handler then decides whether Select is
    // enabled.
    m_ui->ModUnitNameCB->setCurrentText(current);
    {
        const QSignalBlocker block(m_ui->AUUnitNameCB);
        m_ui->AUUnitNameCB->addItems(all);
        m_ui->AUUnitNameCB->setCurrentIndex(-1);
        // The name of the unit being edited stays in the field across the refill.
        m_ui->AUUnitNameCB->setEditText(m_unit.UnitName);
    }
}

void TFarmEntry::clearUnitPage(bool focusName)
{
    // The buffer starts empty apart from the kind codes of its two standard installations.
    m_unit = TUnitRec{};
    m_unit.Equip[0].InstallKind = 101;
    m_unit.Equip[1].InstallKind = 102;
    for (QLineEdit *e :
         {m_ui->AUExpAllocEd, m_ui->AUInsDateEd, m_ui->AUInsValueEd, m_ui->AUDePeriodEd,
          m_ui->AUInsDateEqEd, m_ui->AUinsValueEqEd, m_ui->AUDePeriodEqEd})
        e->clear();
    {
        const QSignalBlocker block(m_ui->AUUnitNameCB);
        m_ui->AUUnitNameCB->setCurrentIndex(-1);
        m_ui->AUUnitNameCB->setEditText(QString());
    }
    m_ui->AUUnitTypeCB->setCurrentIndex(-1);
    m_ui->AUUnitTypeCB->setEditText(QString());
    m_ui->AUSave->setEnabled(false);
    m_ui->AUUnitNameCB->setEnabled(true);
    m_ui->AUUnitTypeCB->setEnabled(true);
    m_ui->IsGroup->setEnabled(false);
    // A radio button that is auto-exclusive cannot be unchecked on its own, so all-in loses that
    // setting while the pair is cleared; its toggled handler also sets Group to false on the new
    // buffer.
    m_ui->IsGroupAllIn->setAutoExclusive(false);
    m_ui->IsGroupAllIn->setChecked(false);
    m_ui->IsGroupContinuous->setChecked(false);
    m_ui->IsGroupAllIn->setAutoExclusive(true);
    // AUUnitNameExit passes false here so that the keyboard moves on to the unit type instead of
    // back to the name.
    if (focusName)
        m_ui->AUUnitNameCB->setFocus();
}

void TFarmEntry::checkFieldsOnLeave()
{
    using Check = std::function<void(QString & text)>;
    const auto real = [](double min, double max, double fallback, bool permitEmpty = false) {
        return Check([=](QString &text) {
            double value = 0;
            // Two decimals; text outside min..max is replaced by the fallback, and empty text is
            // accepted only when permitEmpty is set.
            ZqUtil::ValidateFloatText(text, 2, value, min, max, fallback, permitEmpty);
        });
    };
    const auto whole = [](int min, int max, int fallback) {
        return Check([=](QString &text) {
            int value = 0;
            // Whole numbers only, with the fallback put back for a value out of range.
            ZqUtil::ValidateIntText(text, min, max, value, fallback, false);
        });
    };
    // Not after the working date, which is also the default.
    const auto date = [this](std::function<double()> earliest = {}, bool permitEmpty = false) {
        return Check([this, earliest, permitEmpty](QString &text) {
            // The context's working date when it is set; otherwise today's date number with its
            // time fraction cut off.
            const double today =
                m_ctx.today > 0 ? m_ctx.today : std::floor(core::Global::CurrentDateNumber());
            double value = today;
            // The earliest date allowed is 1 unless a function is given; it is evaluated at check
            // time, so it reflects the field it reads as it is at that moment.
            ZqDate::ValidateDateText(text, value, permitEmpty, earliest ? earliest() : 1, today,
                                     today);
        });
    };
    const auto onLeave = [](QLineEdit *edit, QWidget *cancel, const Check &check) {
        jxUtils::CheckOnLeave(edit, cancel, [edit, check] {
            // The text is checked on a copy and written back, so a corrected value or a default
            // shows in the field.
            QString text = edit->text();
            check(text);
            edit->setText(text);
        });
    };
    // The add/edit unit page.
    onLeave(m_ui->AUExpAllocEd, m_ui->AUCancel, real(0, 10000, 10));
    onLeave(m_ui->AUInsDateEd, m_ui->AUCancel, date());
    onLeave(m_ui->AUInsDateEqEd, m_ui->AUCancel, date());
    onLeave(m_ui->AUInsValueEd, m_ui->AUCancel, real(0, 100000000, 100000));
    onLeave(m_ui->AUinsValueEqEd, m_ui->AUCancel, real(0, 100000000, 100000));
    // The house depreciates over 5 to 20 years (default 10) and the equipment set over 1 to 15
    // (default 5).
    onLeave(m_ui->AUDePeriodEd, m_ui->AUCancel, whole(5, 20, 10));
    onLeave(m_ui->AUDePeriodEqEd, m_ui->AUCancel, whole(1, 15, 5));
    // The installation panels.
    onLeave(m_ui->ModAddInsDateEd, m_ui->ModAddCancelBut, date());
    // An installation needs a value of at least 1, unlike the unit's own two, which may be 0.
    onLeave(m_ui->ModAddInitialValueEd, m_ui->ModAddCancelBut, real(1, 100000000, 100000));
    onLeave(m_ui->ModAddDepreEd, m_ui->ModAddCancelBut, whole(1, 15, 5));
    onLeave(m_ui->ModEditInsDateEd, m_ui->ModEditCancelBut, date());
    onLeave(m_ui->ModEditInitialValueEd, m_ui->ModEditCancelBut, real(1, 100000000, 100000));
    onLeave(m_ui->ModEditDepreED, m_ui->ModEditCancelBut, whole(1, 15, 5));
    // A sale from the installation date to today, or none.
    onLeave(m_ui->ModEditDateSoldEd, m_ui->ModEditCancelBut,
            date([this] { return dateOf(m_ui->ModEditInsDateEd->text(), 1); }, true));
    // Sold for at most what it cost, or not sold.
    onLeave(m_ui->ModEditValueSoldEd, m_ui->ModEditCancelBut, Check([this](QString &text) {
                double value = 0;
                // An unreadable cost is read as 100000000, so only the overall range then limits
                // the sale.
                const double initial = numberOf(m_ui->ModEditInitialValueEd->text(), 100000000);
                // The upper bound is the cost but never below 1: for a cost of "250,000.00" a sale
                // of up to 250000 is accepted, and an empty field stays empty.
                ZqUtil::ValidateFloatText(text, 2, value, 1, qMax(1.0, initial), 0, true);
            }));
}

void TFarmEntry::AUCancelClick()
{
    clearUnitPage();
}

void TFarmEntry::AUUnitNameExit()
{
    const QString name = m_ui->AUUnitNameCB->currentText();
    // An empty or unchanged name puts the buffer's name back, so emptying the field does not lose
    // the unit being edited.
    if (name.isEmpty() || name == m_unit.UnitName) {
        m_ui->AUUnitNameCB->setEditText(m_unit.UnitName);
        return;
    }
    TUnitRec found;
    bool exists = false;
    try {
        // The lookup also finds deleted units, which can then be edited again.
        exists = m_logic->ReadUnit(name, found);
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
        return;
    }
    if (!exists) {
        // A new unit: the page starts afresh and the keyboard goes on to its type.
        clearUnitPage(false);
        m_unit.UnitName = name;
        const QSignalBlocker block(m_ui->AUUnitNameCB);
        m_ui->AUUnitNameCB->setEditText(name);
        return;
    }
    m_unit = found;
    // The type name is looked up in the code book; for an unknown code the text stays empty.
    const QString typeName = [this] {
        QString text;
        ZqUtil::CodeToName(m_data->CodeTable(), CodeGroup::UnitType, m_unit.UnitType, text);
        return text;
    }();
    // For the office the type box shows its fixed name and the name is locked, so the office can
    // never be renamed here.
    const bool office = m_unit.UnitType == qint16(UnitType::Office);
    m_ui->AUUnitTypeCB->setEditText(office ? OfficeUnitName : typeName);
    // The type of an existing unit cannot be changed; AUUnitTypeExit returns early while the box
    // is disabled.
    m_ui->AUUnitTypeCB->setEnabled(false);
    m_ui->AUUnitNameCB->setEnabled(!office);
    // Only types with a production mode offer the all-in and continuous choice, and the buttons
    // show the saved mode.
    m_ui->IsGroup->setEnabled(hasProductionMode(m_unit.UnitType));
    m_ui->IsGroupAllIn->setChecked(hasProductionMode(m_unit.UnitType) && m_unit.Group);
    m_ui->IsGroupContinuous->setChecked(hasProductionMode(m_unit.UnitType) && !m_unit.Group);
    m_ui->AUExpAllocEd->setText(QString::number(m_unit.OperExpAlloc, 'f', 2));
    const TEquipRec &house = m_unit.Equip[0];
    const TEquipRec &set = m_unit.Equip[1];
    m_ui->AUInsDateEd->setText(ZqDate::ThaiDateText(1, house.InstallDate));
    m_ui->AUInsValueEd->setText(QString::number(house.InitialValue, 'f', 2));
    m_ui->AUDePeriodEd->setText(QString::number(house.DeprePeriod));
    m_ui->AUInsDateEqEd->setText(ZqDate::ThaiDateText(1, set.InstallDate));
    m_ui->AUinsValueEqEd->setText(QString::number(set.InitialValue, 'f', 2));
    m_ui->AUDePeriodEqEd->setText(QString::number(set.DeprePeriod));
    // An existing unit can be saved at once, and the focus goes to its first value.
    m_ui->AUSave->setEnabled(true);
    m_ui->AUExpAllocEd->setFocus();
}

void TFarmEntry::AUUnitTypeExit()
{
    if (!m_ui->AUUnitTypeCB->isEnabled())
        return;
    int code = -1;
    // A failed lookup leaves the code at -1, which disables Save below.
    try {
        code = ZqUtil::NameToCode(m_data->CodeTable(), CodeGroup::UnitType,
                                  m_ui->AUUnitTypeCB->currentText());
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
    // A negative code is stored as 0.
    m_unit.UnitType = qint16(qMax(code, 0));
    // Save also needs a name, which AUUnitNameExit puts into the buffer.
    m_ui->AUSave->setEnabled(code > 0 && !m_unit.UnitName.isEmpty());
    const bool mode = hasProductionMode(code);
    m_ui->IsGroup->setEnabled(mode);
    // A type with a production mode starts as all-in, and one without starts with Group false; the
    // toggled handler writes the same value.
    m_unit.Group = mode;
    m_ui->IsGroupAllIn->setAutoExclusive(false);
    m_ui->IsGroupAllIn->setChecked(mode);
    m_ui->IsGroupContinuous->setChecked(false);
    m_ui->IsGroupAllIn->setAutoExclusive(true);
}

void TFarmEntry::AUSaveClick()
{
    // The fields as left, each within its range; the default for what is empty or out of range.
    auto bounded = [this](QLineEdit *edit, double low, double high, double fallback) {
        const double value = numberOf(edit->text(), fallback);
        return value < low || value > high ? fallback : value;
    };
    m_unit.OperExpAlloc = bounded(m_ui->AUExpAllocEd, 0, 10000, 10.0);
    auto date = [this](QLineEdit *edit) {
        // A blank date becomes the working date, and a date after it is set back to it.
        const double value = dateOf(edit->text(), m_ctx.today);
        return value > m_ctx.today ? m_ctx.today : value;
    };
    m_unit.Equip[0].InstallDate = date(m_ui->AUInsDateEd);
    m_unit.Equip[1].InstallDate = date(m_ui->AUInsDateEqEd);
    m_unit.Equip[0].InitialValue = bounded(m_ui->AUInsValueEd, 0, 100000000, 100000.0);
    m_unit.Equip[1].InitialValue = bounded(m_ui->AUinsValueEqEd, 0, 100000000, 100000.0);
    // The periods are cut to whole years: 7.9 becomes 7.
    m_unit.Equip[0].DeprePeriod = qint16(bounded(m_ui->AUDePeriodEd, 5, 20, 10));
    m_unit.Equip[1].DeprePeriod = qint16(bounded(m_ui->AUDePeriodEqEd, 1, 15, 5));
    try {
        // When the save fails the page stays as it is, so the user can correct it.
        if (!m_logic->SaveUnit(m_unit))
            return;
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
        return;
    }
    // Clearing before the refill leaves the name field empty, and the refill adds a newly created
    // unit to every list.
    clearUnitPage();
    fillUnitLists();
}

void TFarmEntry::DUDeleteClick()
{
    const QString name = m_ui->DUUnitNameCB->currentText();
    try {
        if (!m_logic->DeleteUnit(name))
            return;
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
        return;
    }
    clearUnitPage();
    // Activate refills the unit lists without the deleted unit.
    Activate();
}

void TFarmEntry::ChangeNameClick()
{
    // An error box also counts as a failure here: the focus returns to the old name.
    bool renamed = false;
    try {
        renamed = m_logic->RenameUnit(m_ui->OldNameCb->currentText(), m_ui->NewNameEd->text());
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
    if (!renamed) {
        m_ui->OldNameCb->setFocus();
        return;
    }
    // Activate refills the lists under the new name.
    m_ui->NewNameEd->clear();
    Activate();
}

void TFarmEntry::ModSelectButClick()
{
    const QString name = m_ui->ModUnitNameCB->currentText();
    // The panels are closed and the installation buffer emptied before the unit changes, so no
    // panel keeps acting on the previous unit.
    ClosePanels();
    m_equip = TEquipRec{};
    m_ui->ModEditEquipCB->clear();
    try {
        // If the unit cannot be chosen, the installation list stays empty and the operation
        // buttons keep the state ClosePanels gave them.
        if (!m_logic->ChooseUnit(name))
            return;
        m_ui->ModEditEquipCB->addItems(m_logic->EquipItems());
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
        return;
    }
    // No item is preselected, so the user must pick one, which runs ModEditEquipExit.
    m_ui->ModEditEquipCB->setCurrentIndex(-1);
    // Select stays disabled until the combo's text changes again.
    m_ui->ModSelectBut->setEnabled(false);
    for (QPushButton *b :
         {m_ui->ModAddEquipBut, m_ui->ModEditEquipBut, m_ui->ModSoldEquipBut, m_ui->ModDelEquipBut})
        b->setEnabled(true);
    showNames();
}

void TFarmEntry::ClosePanels()
{
    m_ui->ModAddPanel->setEnabled(false);
    m_ui->ModEditPanel->setEnabled(false);
    // The operation buttons follow whether a unit is chosen, not whether an installation is.
    const bool unit = m_state.SelUnitRef > 0 && !m_state.SelUnitName.isEmpty();
    for (QPushButton *b :
         {m_ui->ModAddEquipBut, m_ui->ModEditEquipBut, m_ui->ModSoldEquipBut, m_ui->ModDelEquipBut})
        b->setEnabled(unit);
}

void TFarmEntry::ModAddEquipButClick()
{
    m_operation = EquipOperation::Add;
    m_ui->ModAddPanel->setEnabled(true);
    // The add button itself stays enabled while the other three wait for the add panel.
    for (QPushButton *b : {m_ui->ModEditEquipBut, m_ui->ModSoldEquipBut, m_ui->ModDelEquipBut})
        b->setEnabled(false);
    m_ui->ModAddEquipCB->setFocus();
}

void TFarmEntry::ModOperationClick(EquipOperation operation)
{
    m_operation = operation;
    m_ui->ModEditPanel->setEnabled(true);
    // Edit opens every field, Sell only the two sale fields, and Delete none of them.
    const bool edit = operation == EquipOperation::Edit;
    const bool sell = operation == EquipOperation::Sell;
    for (QLineEdit *e : {m_ui->ModEditInsDateEd, m_ui->ModEditInitialValueEd, m_ui->ModEditDepreED,
                         m_ui->ModEditAmountNameEd, m_ui->ModEditDetailEd})
        e->setEnabled(edit);
    m_ui->ModEditDateSoldEd->setEnabled(edit || sell);
    m_ui->ModEditValueSoldEd->setEnabled(edit || sell);
    // All four buttons stay disabled until OK or Cancel calls ClosePanels.
    for (QPushButton *b :
         {m_ui->ModAddEquipBut, m_ui->ModEditEquipBut, m_ui->ModSoldEquipBut, m_ui->ModDelEquipBut})
        b->setEnabled(false);
    m_ui->ModEditEquipCB->setFocus();
}

void TFarmEntry::showEquip(const TEquipRec &equip)
{
    m_ui->ModEditInsDateEd->setText(ZqDate::ThaiDateText(1, equip.InstallDate));
    m_ui->ModEditInitialValueEd->setText(QString::number(equip.InitialValue, 'f', 2));
    m_ui->ModEditDepreED->setText(QString::number(equip.DeprePeriod));
    m_ui->ModEditAmountNameEd->setText(equip.AmountName);
    m_ui->ModEditDetailEd->setText(equip.InstallDetail);
    // A date or value of zero means not sold and is shown as a blank field.
    m_ui->ModEditDateSoldEd->setText(equip.DateSold > 0 ? ZqDate::ThaiDateText(1, equip.DateSold)
                                                        : QString());
    m_ui->ModEditValueSoldEd->setText(equip.ValueSold > 0 ? QString::number(equip.ValueSold, 'f', 2)
                                                          : QString());
}

void TFarmEntry::ModEditEquipExit()
{
    const QString text = m_ui->ModEditEquipCB->currentText();
    bool ok = false;
    // Items begin with the number, so "12->..." gives 12; a text without a number is ignored and
    // the buffer keeps the last installation.
    const int number = text.section(QLatin1Char('-'), 0, 0).toInt(&ok);
    if (!ok)
        return;
    try {
        if (m_logic->ReadEquip(number, m_equip))
            showEquip(m_equip);
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
}

void TFarmEntry::ModAddOKButClick()
{
    TEquipRec equip;
    int kind = -1;
    try {
        kind = ZqUtil::NameToCode(m_data->CodeTable(), CodeGroup::InstallKind,
                                  m_ui->ModAddEquipCB->currentText());
    } catch (const db::DbError &) {
        // An error gives no kind, stored as 0 below.
        kind = -1;
    }
    equip.InstallKind = qint16(qMax(kind, 0));
    const double date = dateOf(m_ui->ModAddInsDateEd->text(), m_ctx.today);
    // A blank date becomes the working date, and a later one is set back to it.
    equip.InstallDate = date > m_ctx.today ? m_ctx.today : date;
    const double value = numberOf(m_ui->ModAddInitialValueEd->text(), 100000.0);
    equip.InitialValue = value < 1 || value > 100000000 ? 100000.0 : value;
    const double years = numberOf(m_ui->ModAddDepreEd->text(), 5);
    // Out of range gives 5 years, and a fraction is cut: 7.9 becomes 7.
    equip.DeprePeriod = qint16(years < 1 || years > 15 ? 5 : years);
    // The unit name is cut to 12 characters and the detail to 20.
    equip.AmountName = m_ui->ModAddAmountNameEd->text().left(12);
    equip.InstallDetail = m_ui->ModAddDetailEd->text().left(20);
    // The panel is closed before the logic runs, so it closes even if the add fails.
    ClosePanels();
    try {
        // AddEquip takes the record by reference and returns the new number or -1; only a positive
        // number adds the item to the list.
        if (m_logic->AddEquip(equip) > 0)
            m_ui->ModEditEquipCB->addItem(m_logic->EquipItem(equip));
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
}

void TFarmEntry::ModEditOkButClick()
{
    ClosePanels();
    // Without a chosen installation, OK only closes the panel.
    if (m_equip.EquipNumber <= 0)
        return;
    // The list index of the item shown, or -1 if the text is not an item.
    const int item = m_ui->ModEditEquipCB->findText(m_ui->ModEditEquipCB->currentText());
    try {
        switch (m_operation) {
        case EquipOperation::Edit: {
            TEquipRec edited = m_equip;
            // A blank or unreadable field keeps the installation's present value.
            edited.InstallDate = dateOf(m_ui->ModEditInsDateEd->text(), m_equip.InstallDate);
            edited.InitialValue =
                numberOf(m_ui->ModEditInitialValueEd->text(), m_equip.InitialValue);
            edited.DeprePeriod =
                qint16(numberOf(m_ui->ModEditDepreED->text(), m_equip.DeprePeriod));
            edited.AmountName = m_ui->ModEditAmountNameEd->text().left(12);
            edited.InstallDetail = m_ui->ModEditDetailEd->text().left(20);
            // A blank sale date or value becomes 0, which marks the installation as not sold.
            edited.DateSold = dateOf(m_ui->ModEditDateSoldEd->text(), 0);
            edited.ValueSold = numberOf(m_ui->ModEditValueSoldEd->text(), 0);
            if (m_logic->EditEquip(edited) && item >= 0)
                m_ui->ModEditEquipCB->setItemText(item, m_logic->EquipItem(edited));
            break;
        }
        case EquipOperation::Sell: {
            TEquipRec sold = m_equip;
            sold.DateSold = dateOf(m_ui->ModEditDateSoldEd->text(), 0);
            sold.ValueSold = numberOf(m_ui->ModEditValueSoldEd->text(), 0);
            // The list item is left as it is after a sale.
            m_logic->SellEquip(sold);
            break;
        }
        case EquipOperation::Delete:
            if (m_logic->DeleteEquip(m_equip.EquipNumber)) {
                if (item >= 0)
                    m_ui->ModEditEquipCB->removeItem(item);
                // After a deletion the buffer and the fields are emptied, so a second OK does
                // nothing.
                m_equip = TEquipRec{};
                showEquip(m_equip);
            }
            break;
        // Adding goes through the add panel and never reaches this case.
        case EquipOperation::Add:
            break;
        }
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
    }
}

} // namespace farmdata
