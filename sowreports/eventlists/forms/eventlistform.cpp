/*
 * Builds the option form shared by the event lists and turns its controls into EventListParams.
 * The constructor creates the period edits, the condition and comparison combos, and a stacked
 * place for value controls. A list's constructor then adds its value controls and kinds and calls
 * AddDeviceEdit, which binds each control to an option slot. Every value control shares option
 * slot 4, and m_remembered holds one value text per kind, so kinds that share one edit keep
 * separate values. ReadOptions checks the period, takes the chosen kind's remembered text and
 * converts it by the kind's ValueKind; SetIniFile writes the layout from those params.
 */
#include "sowreports/eventlists/forms/eventlistform.h"

#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "reporting/forms/repformcontrols.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

namespace sowreports {

namespace {
namespace Helpers = reporting::RepFormHelpers;
using Helpers::OptionKind::ComboItem;

const QString ReversedPeriodText = QStringLiteral("วันเริ่มต้น ต้องก่อนหน้าวันสิ้นสุด");
} // namespace

// The view is always Text; the numbers passed to Kit() are the controls' tags, 1 to 4, which the
// rows in AddDeviceEdit use again.
TEventListForm::TEventListForm(const ListInfo &info, core::GlobalContext &ctx)
    : TUnitReportForm({info.reportId, info.title, reporting::ReportView::Text}, ctx),
      m_listInfo(info)
{
    edFirstDay = Kit().Edit(QStringLiteral("edFirstDay"), QStringLiteral("วันเริ่มต้นการค้นข้อมูล"), 1,
                            info.firstDayHint);
    edLastDay = Kit().Edit(QStringLiteral("edLastDay"), QStringLiteral("วันสิ้นสุดท้ายการค้นข้อมูล"), 2,
                           QStringLiteral("จนถึงวันที่ อะไร"));
    cbConditionList = Kit().Combo(QStringLiteral("cbConditionList"),
                                  QStringLiteral("กำหนดเงื่อนไขด้วย"), 3, info.kindsHint);
    cbConditionType =
        Kit().Combo(QStringLiteral("cbConditionType"), QStringLiteral("ลักษณะของเงื่อนไข"), 4,
                    QStringLiteral("ลักษณะของเงื่อนไขอาจเป็น มากกว่า น้อยกว่า หรือ เท่ากับ"));
    // LastLabel is the caption Kit() made for the comparison combo; it is kept so applyNoCondition
    // can grey it out together with the combo.
    lbConditionType = Kit().LastLabel();
    lbConditionType->setObjectName(QStringLiteral("lbConditionType"));
    // The value controls are pages of one stacked widget, and only the current kind's control is
    // shown; the value caption's buddy is the stack itself.
    valuePlace = Kit().Place(QStringLiteral("lbConditionValue"), &lbConditionValue);
    lbConditionValue->setText(QStringLiteral("ค่าของเงื่อนไข"));
    lbConditionValue->setBuddy(valuePlace);
    // Qt raises activated only when the user picks an item, not when code selects one, so
    // LoadOptions calls applyNoCondition itself.
    connect(cbConditionList, &QComboBox::activated, this, &TEventListForm::cbConditionListClick);
}

void TEventListForm::AddValueControl(QWidget *control, const QString &name, int tag,
                                     const QString &hint)
{
    Kit().AddToPlace(valuePlace, control, name, tag, hint);
    // QMap keeps its keys in order, so AddDeviceEdit lists the value rows by ascending tag,
    // whatever order these calls came in.
    m_valueTags.insert(tag, control);
}

void TEventListForm::SetKinds(const QList<Kind> &kinds)
{
    // A kind's position in this list becomes EventListParams::Kind, so whatever reads that number
    // must count kinds in this same order.
    m_kinds = kinds;
}

int TEventListForm::CurrentKind() const
{
    // A combo with no selection reports −1, which clamps to kind 0; an index past the last kind
    // clamps to the last kind.
    return std::clamp(cbConditionList->currentIndex(), 0, int(m_kinds.size()) - 1);
}

float TEventListForm::ListValue(int, const QComboBox *list) const
{
    // By default a list kind compares by the chosen item's zero-based index, so the first item
    // compares as 0.
    return float(list->currentIndex());
}

void TEventListForm::applyNoCondition()
{
    // When the current kind has no value, this disables the comparison and value controls. It also
    // turns the stack to the kind's control; a kind with no control leaves the page as it was.
    const Kind &kind = m_kinds[CurrentKind()];
    const bool none = kind.value == ValueKind::None;
    for (QWidget *control :
         {static_cast<QWidget *>(lbConditionType), static_cast<QWidget *>(cbConditionType),
          static_cast<QWidget *>(lbConditionValue), static_cast<QWidget *>(valuePlace)})
        control->setEnabled(!none);
    if (kind.control)
        valuePlace->setCurrentWidget(kind.control);
}

void TEventListForm::AddDeviceEdit(std::vector<reporting::OptionRow> more)
{
    edDeviceName = Kit().Edit(QStringLiteral("edDeviceName"), QStringLiteral("ส่งรายงานไปที่"),
                              m_listInfo.deviceTag, QStringLiteral("ส่งรายงานไปที่เครื่องพิมพ์หรือจอภาพ"));
    // Each row pairs a tag and control with an option slot. The first day uses slot 0, the last
    // day 1, the kinds 2, the comparison 3, and every value control slot 4.
    std::vector<reporting::OptionRow> rows{
        opt::FirstDay(1, edFirstDay, 0, edLastDay, 1),
        opt::Custom(2, edLastDay, 1, nullptr,
                    [this](QString &option) {
                        // The last day has no loader here; its read takes the edit's date into the
                        // option.
                        return Helpers::ReadReportOptionCombo(
                            edLastDay, Helpers::OptionKind::LastDate, option, Choices());
                    }),
        opt::Custom(
            3, cbConditionList, 2,
            [this](QString &option) {
                QStringList items;
                for (const Kind &kind : m_kinds)
                    items << kind.item;
                // Both index arguments point at the last item, which is the no-condition kind.
                Helpers::FillComboFromList(cbConditionList, items, int(items.size()) - 1, option,
                                           int(items.size()) - 1);
            },
            [this](QString &option) {
                return Helpers::ReadReportOptionCombo(cbConditionList, ComboItem, option,
                                                      Choices());
            }),
        opt::Custom(
            4, cbConditionType, 3,
            [this](QString &option) {
                cbConditionType->addItems(ComparisonItems());
                // Equal is the fallback selection for the comparison.
                Helpers::SelectComboFromParam(cbConditionType, option, int(Comparison::Equal));
            },
            [this](QString &option) {
                return Helpers::ReadReportOptionCombo(cbConditionType, ComboItem, option,
                                                      Choices());
            }),
    };
    // The value: one option for every value control; only the chosen kind's control holds it.
    bool first = true;
    // Every value control gets a row on slot 4. Only the first row has a loader, because loadValue
    // fills every kind at once from that single option.
    for (auto it = m_valueTags.cbegin(); it != m_valueTags.cend(); ++it) {
        QWidget *control = it.value();
        std::function<void(QString &)> load;
        if (first)
            load = [this](QString &option) { loadValue(option); };
        first = false;
        // On read, only the row whose control belongs to the current kind stores the value; the
        // other rows return true and change nothing. When several kinds share one edit, that
        // edit's row reads for whichever of them is current.
        rows.push_back(opt::Custom(it.key(), control, 4, load, [this, control](QString &) {
            const int current = CurrentKind();
            return m_kinds[current].control == control ? readValue(current) : true;
        }));
    }
    // The device row follows the value rows, and the list's own `more` rows follow the device row.
    rows.push_back(opt::Device(m_listInfo.deviceTag, edDeviceName, m_listInfo.deviceSlot));
    for (reporting::OptionRow &row : more)
        rows.push_back(std::move(row));
    ListOptions(std::move(rows));
}

void TEventListForm::loadValue(const QString &option)
{
    // Every kind starts from its default text. Only the current kind takes the saved option,
    // because the options hold a single value.
    m_remembered.clear();
    for (const Kind &kind : m_kinds)
        m_remembered << kind.defaultText;
    // CurrentKind reads the condition combo, which must already show the saved kind for the value
    // to reach the right kind.
    const int current = CurrentKind();
    Kind &kind = m_kinds[current];
    QString &value = m_remembered[current];
    switch (kind.value) {
    case ValueKind::Number:
        // The saved text goes to SetFloatEditFromParam with the kind's default, bounds and
        // decimals. value is passed by reference, so the remembered entry keeps whatever that
        // helper leaves in it.
        value = option;
        Helpers::SetFloatEditFromParam(qobject_cast<QLineEdit *>(kind.control),
                                       ZqUtil::StrToFloatDef0(kind.defaultText), kind.low,
                                       kind.high, value, kind.decimals);
        break;
    case ValueKind::List:
        value = option;
        // A saved name that doesn't match any item falls back to the first item.
        Helpers::SelectComboOrFirst(qobject_cast<QComboBox *>(kind.control), value);
        break;
    case ValueKind::Text:
        value = option;
        qobject_cast<QLineEdit *>(kind.control)->setText(value);
        break;
    case ValueKind::None:
        // With no condition, the remembered value is "0" or empty according to zeroWhenNone, never
        // the saved option; if the control is a line edit, it shows that value.
        value = m_listInfo.zeroWhenNone ? QStringLiteral("0") : QString();
        if (auto *edit = qobject_cast<QLineEdit *>(kind.control))
            edit->setText(value);
        break;
    }
}

void TEventListForm::LoadOptions()
{
    // The base load fills the controls first. applyNoCondition then enables or greys the condition
    // controls for the loaded kind, since loading does not raise activated.
    TUnitReportForm::LoadOptions();
    applyNoCondition();
}

void TEventListForm::cbConditionListClick()
{
    // Kinds that share one line edit each keep their own remembered text, so the edit is rewritten
    // with the new kind's entry. Combos keep their own selection and are left alone. This index
    // assumes loadValue has already given m_remembered one entry per kind.
    applyNoCondition();
    const int current = CurrentKind();
    const Kind &kind = m_kinds[current];
    if (auto *edit = qobject_cast<QLineEdit *>(kind.control))
        edit->setText(m_remembered[current]);
}

bool TEventListForm::readValue(int current)
{
    const Kind &kind = m_kinds[current];
    QString &value = m_remembered[current];
    switch (kind.value) {
    case ValueKind::Number:
        // Number and List kinds read back into the kind's remembered entry and return the helper's
        // verdict on the input.
        return Helpers::ReadFloatEditParam(qobject_cast<QLineEdit *>(kind.control), kind.low,
                                           kind.high, value, kind.decimals);
    case ValueKind::List:
        return Helpers::ReadReportOptionCombo(kind.control, ComboItem, value, Choices());
    case ValueKind::Text:
        // Text is taken as typed, passed through OptionText, and always accepted.
        value = Helpers::OptionText(qobject_cast<QLineEdit *>(kind.control)->text());
        return true;
    case ValueKind::None:
        // Leaving the value while no condition is chosen keeps the no-condition value.
        if (auto *edit = qobject_cast<QLineEdit *>(kind.control))
            edit->setText(value);
        return true;
    }
    return true;
}

bool TEventListForm::ReadOptions()
{
    // Options 0 and 1 hold the period as Thai date text; both are turned into date numbers so they
    // can be compared.
    const double first = ZqDate::ThaiTextToDate(Option(0));
    const double last = ZqDate::ThaiTextToDate(Option(1));
    // A reversed period is refused. For example, first 20 and last 10 moves the first day to last
    // − 7, which is 3. The new date is shown in the edit and selected for retyping.
    if (last < first) {
        core::ErrorBox(ReversedPeriodText);
        Option(0) = ZqDate::ThaiDateText(1, last - 7);
        edFirstDay->setText(Option(0));
        edFirstDay->setFocus();
        edFirstDay->selectAll();
        return false;
    }
    // The params are rebuilt from scratch, so no field from an earlier run carries over.
    m_list = EventListParams();
    m_list.FirstDay = first;
    m_list.LastDay = last;
    const int current = CurrentKind();
    const Kind &kind = m_kinds[current];
    m_list.Kind = current;
    m_list.NoCondition = kind.value == ValueKind::None;
    // The comparison index is clamped to 0–2, so no selection (−1) reads as 0.
    m_list.Compare = Comparison(std::clamp(cbConditionType->currentIndex(), 0, 2));
    // Slot 4 takes the chosen kind's remembered text, or the no-condition value when the kind has
    // none.
    Option(4) = m_list.NoCondition ? (m_listInfo.zeroWhenNone ? QStringLiteral("0") : QString())
                                   : m_remembered[current];
    switch (kind.value) {
    case ValueKind::Number:
        // Number kinds with no decimals parse as integers and the others as floats; both are
        // stored in the float Value.
        m_list.Value = kind.decimals == 0 ? float(ZqUtil::StrToIntDef0(Option(4)))
                                          : float(ZqUtil::StrToFloatDef0(Option(4)));
        break;
    case ValueKind::List:
        // List kinds go through the virtual ListValue, so a list can turn the chosen name into its
        // own code.
        m_list.Value = ListValue(current, qobject_cast<QComboBox *>(kind.control));
        break;
    case ValueKind::Text:
        // Text kinds leave Value as it was reset and carry the text instead.
        m_list.Text = Option(4);
        break;
    case ValueKind::None:
        break;
    }
    return true;
}

void TEventListForm::SetIniFile()
{
    // The layout uses the list's own line width and the params stored by the last ReadOptions.
    SetEventListLayout(RepIniFile(), m_listInfo.title, LineChars(), m_list, ctx());
}

} // namespace sowreports
