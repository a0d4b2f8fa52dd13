/*
 * Gathers the options for the sow or boar history report: the kind of animal, the selection method
 * (ear number, date of last event, or status), the value for that method, and the output device. A
 * stacked widget shows one value control at a time, chosen by ShowValueControl from m_params.kind
 * and m_params.method. The radio and combo handlers keep those two fields current. While the form
 * is open, each method's value is kept in its own member (sow ear, boar ear, date text, status).
 * ReadOptions copies only the chosen method's value into option 2 and into HistoryParams for
 * WriteReport.
 */
#include "sowreports/dailylists/forms/historyform.h"

#include "core/forms/dblistcb.h"
#include "core/forms/jxedit.h"
#include "core/zqdate.h"
#include "reporting/forms/repformcontrols.h"
#include "sowreports/dailylists/historywriter.h"
#include "sowreports/sowreports.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

namespace sowreports {

namespace {

namespace Helpers = reporting::RepFormHelpers;
using Helpers::OptionKind::ComboItem;

// The chosen item's index is stored as the method and compared with HistoryParams' method values,
// so this order is part of that mapping.
const QStringList MethodItems{QStringLiteral("เบอร์หู"), QStringLiteral("วันที่ลงข้อมูล"),
                              QStringLiteral("สถานภาพ")};
// The chosen index is stored as statusItem.
const QStringList StatusItems{QStringLiteral("หมูในฝูง"), QStringLiteral("หมูคัดทิ้ง"),
                              QStringLiteral("ทั้งหมด")};

} // namespace

TfmHistory::TfmHistory(core::GlobalContext &ctx)
    : TUnitReportForm({HistoryReportId, HistoryTitle, reporting::ReportView::Text}, ctx)
{
    setObjectName(QStringLiteral("fmHistory"));
    rgRptType = Kit().Radio(QStringLiteral("rgRptType"), QStringLiteral("ชนิดของประวัติ"),
                            {QStringLiteral("แม่พันธุ์"), QStringLiteral("พ่อพันธุ์")}, 1);
    cbMethod = Kit().Combo(QStringLiteral("cbMethod"), QStringLiteral("วิธีคัดเลือกประวัติ"), 2);
    // Place builds the stacked widget and hands back its label through lbValue.
    valuePlace = Kit().Place(QStringLiteral("lbValue"), &lbValue);
    dbViewSowID = new core::TDBListCombo(this);
    // Tags 5, 6, 3 and 4 match the tags of the ListOptions entries for these controls.
    Kit().AddToPlace(valuePlace, dbViewSowID, QStringLiteral("dbViewSowID"), 5);
    dbViewBoarID = new core::TDBListCombo(this);
    Kit().AddToPlace(valuePlace, dbViewBoarID, QStringLiteral("dbViewBoarID"), 6);
    edDate = new core::TjxEdit(this);
    edDate->setMaxLength(20);
    Kit().AddToPlace(valuePlace, edDate, QStringLiteral("edDate"), 3);
    cbStatus = new QComboBox(this);
    Kit().AddToPlace(valuePlace, cbStatus, QStringLiteral("cbStatus"), 4);
    // The label's buddy is the whole stack, since the visible control changes.
    lbValue->setBuddy(valuePlace);
    edDeviceName = Kit().Edit(QStringLiteral("edDeviceName"), QStringLiteral("ส่งรายงานไปที่"), 7,
                              QStringLiteral("ส่งรายงานไปที่เครื่องพิมพ์หรือจอภาพ"));
    connect(rgRptType, &QButtonGroup::idClicked, this, &TfmHistory::rgRptTypeClick);
    connect(cbMethod, &QComboBox::activated, this, &TfmHistory::cbMethodClick);
    // Each method keeps its own value while the form is open; the run puts the chosen
    // method's into its option.
    const auto method = [this] { return m_params.method; };
    const auto boars = [this] { return m_params.kind == HistoryParams::Boars; };
    // Both ear lists share option index 2. The loader acts only when the method is by ear and the
    // kind matches, so a stored ear number goes to the sow list or the boar list but never to
    // both. The reader always keeps the trimmed text in that kind's own member.
    const auto earRow = [this, method, boars](int tag, core::TDBListCombo *list, bool ofBoars,
                                              QString *ear) {
        return opt::Custom(
            tag, list, 2,
            [=](QString &option) {
                // The ear, date and status options all use option index 2, so each loader returns
                // early unless its method is the one restored.
                if (method() != HistoryParams::ByEarNumber || boars() != ofBoars)
                    return;
                Helpers::SelectComboOrDefault(list, 0, option);
                *ear = list->currentText();
            },
            [=](QString &) {
                *ear = list->currentText().trimmed();
                return true;
            });
    };
    // The order matters: the radio entry comes before the method entry, whose loader reads the
    // kind. The method entry in turn comes before the value entries, whose loaders test the
    // method.
    ListOptions({
        opt::Radio(1, rgRptType, 0, 0),
        opt::Custom(
            2, cbMethod, 1,
            [this](QString &option) {
                Helpers::FillComboFromList(cbMethod, MethodItems, 2, option, 0);
                // The kind is read here, after the radio option has been restored.
                m_params.kind = rgRptType->checkedId();
                m_params.method = cbMethod->currentIndex();
                ShowValueControl();
            },
            [this](QString &option) {
                return Helpers::ReadReportOptionCombo(cbMethod, ComboItem, option, Choices());
            }),
        opt::Custom(
            3, edDate, 2,
            [this, method](QString &option) {
                if (method() != HistoryParams::ByLastEventDate)
                    return;
                // Only the date method restores the date; the parsed date also becomes the
                // choices' last date.
                Choices().lastDate =
                    Helpers::SetDateEditFromParam(edDate, option, Choices().lastDate);
                m_dateText = option;
            },
            [this](QString &) {
                return Helpers::ReadReportOptionCombo(edDate, Helpers::OptionKind::LastDate,
                                                      m_dateText, Choices());
            }),
        opt::Custom(
            4, cbStatus, 2,
            [this, method](QString &option) {
                // The status applies to any method other than ear number and last-event date.
                if (method() == HistoryParams::ByEarNumber ||
                    method() == HistoryParams::ByLastEventDate)
                    return;
                Helpers::SelectComboOrFirst(cbStatus, option);
                m_status = option;
            },
            [this](QString &) {
                return Helpers::ReadReportOptionCombo(cbStatus, ComboItem, m_status, Choices());
            }),
        earRow(5, dbViewSowID, false, &m_sowEar),
        earRow(6, dbViewBoarID, true, &m_boarEar),
        opt::Device(7, edDeviceName, 3),
    });
}

void TfmHistory::LoadOptions()
{
    // The ear lists and the status items are set up before the base load, so the option loaders
    // find them filled.
    OpenEarNumberList(m_tbSow, dbViewSowID, false);
    OpenEarNumberList(m_tbBoar, dbViewBoarID, true);
    cbStatus->addItems(StatusItems);
    cbStatus->setCurrentIndex(0);
    // The default date is today. The date loader replaces it when the stored method was by date.
    m_dateText = ZqDate::ThaiDateText(1, ctx().today);
    m_status.clear();
    m_sowEar.clear();
    m_boarEar.clear();
    TUnitReportForm::LoadOptions();
}

void TfmHistory::ShowValueControl()
{
    const bool boars = m_params.kind == HistoryParams::Boars;
    // The default branch covers the status method and any other index.
    switch (m_params.method) {
    case HistoryParams::ByEarNumber:
        valuePlace->setCurrentWidget(boars ? dbViewBoarID : dbViewSowID);
        lbValue->setText(boars ? QStringLiteral("เบอร์พ่อ") : QStringLiteral("เบอร์แม่"));
        break;
    case HistoryParams::ByLastEventDate:
        valuePlace->setCurrentWidget(edDate);
        lbValue->setText(QStringLiteral("วันที่ลงข้อมูล"));
        break;
    default:
        valuePlace->setCurrentWidget(cbStatus);
        lbValue->setText(QStringLiteral("สถานภาพ"));
        break;
    }
}

void TfmHistory::rgRptTypeClick()
{
    m_params.kind = rgRptType->checkedId();
    ShowValueControl();
}

void TfmHistory::cbMethodClick()
{
    m_params.method = cbMethod->currentIndex();
    ShowValueControl();
    // Switching to the date method shows the date kept for that method.
    if (m_params.method == HistoryParams::ByLastEventDate)
        edDate->setText(m_dateText);
}

bool TfmHistory::ReadOptions()
{
    m_params.kind = rgRptType->checkedId();
    m_params.method = cbMethod->currentIndex();
    const bool boars = m_params.kind == HistoryParams::Boars;
    switch (m_params.method) {
    case HistoryParams::ByEarNumber:
        // The ear number is taken from the sow or the boar member according to the kind.
        m_params.earNumber = boars ? m_boarEar : m_sowEar;
        Option(2) = Helpers::OptionText(m_params.earNumber);
        break;
    case HistoryParams::ByLastEventDate:
        Option(2) = m_dateText;
        m_params.fromDate = ZqDate::ThaiTextToDate(m_dateText);
        break;
    default:
        Option(2) = m_status;
        // currentIndex is -1 with nothing chosen, which becomes item 0.
        m_params.statusItem = std::max(cbStatus->currentIndex(), 0);
        break;
    }
    return true;
}

TReportForm::Written TfmHistory::WriteReport(const QString &textFile)
{
    return Outcome(WriteHistoryReport(m_params, SowData(), ctx(), &Working(), textFile));
}

void TfmHistory::SetIniFile()
{
    SetTextReportLayout(RepIniFile(), HistoryTitle, HistoryLineChars, ctx());
}

void RunHistoryReport()
{
    // The form is built with the global context.
    RunReportForm(3, [] { return std::make_unique<TfmHistory>(); });
}

} // namespace sowreports
