/*
 * Gathers the options for the sow card: its layout, the output device, and a method of picking
 * sows, either by one ear number or by a status and a date. A stacked widget shows either the ear
 * list or the status combo, and the date row is visible only for the status method. While the form
 * is open, the ear, the status and the date text are each kept in their own member. ReadOptions
 * writes the chosen method's values into options 3 and 4 and into SowCardParams.
 */
#include "sowreports/dailylists/forms/sowcardform.h"

#include "core/forms/dblistcb.h"
#include "core/forms/jxedit.h"
#include "core/zqdate.h"
#include "reporting/forms/repformcontrols.h"
#include "sowreports/dailylists/sowcardwriter.h"
#include "sowreports/sowreports.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

namespace sowreports {

namespace {

namespace Helpers = reporting::RepFormHelpers;
using Helpers::OptionKind::ComboItem;

// The chosen index is stored as the method and compared with SowCardParams::ByStatus and
// ByEarNumber, so this order is part of that mapping.
const QStringList MethodItems{QStringLiteral("สถานภาพ"), QStringLiteral("เบอร์หู")};
// The chosen index is stored as statusItem.
const QStringList StatusItems{QStringLiteral("อยู่ในฝูง"), QStringLiteral("หย่านม"),
                              QStringLiteral("ผสม"),    QStringLiteral("คัดทิ้ง"),
                              QStringLiteral("เลี้ยงลูก"), QStringLiteral("ทั้งหมด")};

} // namespace

TSowCard::TSowCard(core::GlobalContext &ctx)
    : TUnitReportForm({SowCardReportId, SowCardTitle, reporting::ReportView::Text}, ctx)
{
    setObjectName(QStringLiteral("SowCard"));
    rgRptType = Kit().Radio(
        QStringLiteral("rgRptType"), QStringLiteral("รูปแบบรายงาน"),
        {QStringLiteral("5 ท้องหลัง"), QStringLiteral("ทุกท้อง"), QStringLiteral("แบบฟอร์ม")}, 1);
    edDeviceName = Kit().Edit(QStringLiteral("edDeviceName"), QStringLiteral("ส่งรายงานไปที่"), 2,
                              QStringLiteral("ส่งรายงานไปที่เครื่องพิมพ์หรือจอภาพ"));
    cbMethod = Kit().Combo(QStringLiteral("cbMethod"), QStringLiteral("คัดประวัติโดยอาศัย"), 3);
    valuePlace = Kit().Place(QStringLiteral("lbValue"), &lbValue);
    cbStatus = new QComboBox(this);
    Kit().AddToPlace(valuePlace, cbStatus, QStringLiteral("cbStatus"), 5);
    dbViewSowID = new core::TDBListCombo(this);
    Kit().AddToPlace(valuePlace, dbViewSowID, QStringLiteral("dbViewSowID"), 4);
    lbValue->setBuddy(valuePlace);
    edDate = Kit().Edit(QStringLiteral("edDate"), QStringLiteral("วันที่เปลี่ยนสถานภาพ"), 6);
    // The date's label is kept so ShowValueControl can hide the label together with its edit.
    lbDate = Kit().LastLabel();
    connect(cbMethod, &QComboBox::activated, this, &TSowCard::cbMethodClick);
    // The lambda reads the method each time it is called, so the loaders see the method restored
    // just before them.
    const auto byStatus = [this] { return m_params.method == SowCardParams::ByStatus; };
    // The ear number, the status and its date are kept per method while the form is open;
    // the run puts the chosen method's into the options.
    ListOptions({
        opt::Radio(1, rgRptType, 0, 0),
        opt::Device(2, edDeviceName, 1),
        opt::Custom(
            3, cbMethod, 2,
            [this](QString &option) {
                // The method entry comes before the value entries, so m_params.method is set
                // before their loaders test it. The default is the ear-number method.
                Helpers::FillComboFromList(cbMethod, MethodItems, 1, option,
                                           SowCardParams::ByEarNumber);
                m_params.method = cbMethod->currentIndex();
                ShowValueControl();
            },
            [this](QString &option) {
                return Helpers::ReadReportOptionCombo(cbMethod, ComboItem, option, Choices());
            }),
        opt::Custom(
            4, dbViewSowID, 3,
            [this, byStatus](QString &option) {
                // The ear and status options share option index 3, so each loader acts only for
                // its own method.
                if (byStatus())
                    return;
                Helpers::SelectComboOrDefault(dbViewSowID, 0, option);
                m_ear = dbViewSowID->currentText();
            },
            [this](QString &) {
                m_ear = dbViewSowID->currentText().trimmed();
                return true;
            }),
        opt::Custom(
            5, cbStatus, 3,
            [this, byStatus](QString &option) {
                if (!byStatus())
                    return;
                // A missing stored status falls back to the Weaned item.
                Helpers::SelectComboOrDefault(cbStatus, SowCardParams::Weaned, option);
                m_status = option;
            },
            [this](QString &) {
                return Helpers::ReadReportOptionCombo(cbStatus, ComboItem, m_status, Choices());
            }),
        opt::Custom(
            6, edDate, 4,
            [this, byStatus](QString &option) {
                if (!byStatus())
                    return;
                Choices().lastDate =
                    Helpers::SetDateEditFromParam(edDate, option, Choices().lastDate);
                m_dateText = option;
            },
            [this, byStatus](QString &) {
                // The date belongs to the status method only.
                if (!byStatus())
                    return true;
                return Helpers::ReadReportOptionCombo(edDate, Helpers::OptionKind::LastDate,
                                                      m_dateText, Choices());
            }),
    });
}

void TSowCard::LoadOptions()
{
    // The status items and the ear list are filled before the base load, so the loaders can select
    // from them.
    cbStatus->addItems(StatusItems);
    cbStatus->setCurrentIndex(0);
    OpenEarNumberList(m_tbSow, dbViewSowID, false);
    // The default date is today. The date loader replaces it when the stored method is by status.
    m_dateText = ZqDate::ThaiDateText(1, ctx().today);
    m_status.clear();
    m_ear.clear();
    TUnitReportForm::LoadOptions();
}

void TSowCard::ShowValueControl()
{
    const bool byStatus = m_params.method == SowCardParams::ByStatus;
    // The cast gives both branches of the conditional the common type QWidget*.
    valuePlace->setCurrentWidget(byStatus ? static_cast<QWidget *>(cbStatus) : dbViewSowID);
    lbValue->setText(byStatus ? QStringLiteral("สถานภาพแม่ที่ต้องการ")
                              : QStringLiteral("เบอร์หูที่ต้องการ"));
    // The ear-number method hides the date row.
    lbDate->setVisible(byStatus);
    edDate->setVisible(byStatus);
}

void TSowCard::cbMethodClick()
{
    m_params.method = cbMethod->currentIndex();
    ShowValueControl();
    // Switching to the status method shows the date kept for it.
    if (m_params.method == SowCardParams::ByStatus)
        edDate->setText(m_dateText);
}

bool TSowCard::ReadOptions()
{
    m_params.form = rgRptType->checkedId();
    m_params.method = cbMethod->currentIndex();
    // Option 3 holds the ear or the status. Option 4 is written only for the status method and is
    // left as it was for the ear method.
    if (m_params.method == SowCardParams::ByEarNumber) {
        m_params.earNumber = m_ear;
        Option(3) = Helpers::OptionText(m_ear);
    } else {
        Option(3) = m_status;
        Option(4) = m_dateText;
        // currentIndex is -1 with nothing chosen, which becomes item 0.
        m_params.statusItem = std::max(cbStatus->currentIndex(), 0);
        m_params.fromDate = ZqDate::ThaiTextToDate(m_dateText);
    }
    return true;
}

TReportForm::Written TSowCard::WriteReport(const QString &textFile)
{
    return Outcome(WriteSowCardReport(m_params, SowData(), ctx(), &Working(), textFile));
}

void TSowCard::SetIniFile()
{
    SetTextReportLayout(RepIniFile(), SowCardTitle, SowCardLineChars, ctx());
}

void RunSowCardReport()
{
    // The form is built with the global context.
    RunReportForm(3, [] { return std::make_unique<TSowCard>(); });
}

} // namespace sowreports
