/*
 * The option form of report 7. It builds the list choice, the day edits and the yes/no groups, and
 * registers each control with ListOptions as a slot with load and read handlers. Leaving an edit
 * or clicking a radio sends the control's tag through rgRepTypeExit to OnExitControl. PrepareRun
 * reads every option and fills m_params; the before-farrowing days are set there by their
 * handlers, not in PrepareRun. WriteReport streams each collected list into ActionReportWriter,
 * and SetIniFile uses the width the writer measured.
 */
#include "sowreports/dailylists/forms/actionform.h"

#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "farmdata/herdparams.h"
#include "reporting/forms/repformcontrols.h"
#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"
#include "sowreports/dailylists/actioncollector.h"
#include "sowreports/dailylists/actionwriter.h"
#include "reporting/forms/optioncontrols.h"
#include "sowreports/dailylists/forms/unitparamsrun.h"
#include "sowreports/sowreports.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace sowreports {

namespace Helpers = reporting::RepFormHelpers;

namespace {

// The option numbers of the form (slot k + 1) and the tags of their controls (k + 1).
namespace Opt {
// Slots are 0-based, and tags and ListOptions' first arguments are slot + 1, so the gestation edit
// has slot 7 and tag 8.
constexpr int RepType = 0;
constexpr int PeriodLen = 1;
constexpr int PregChk = 2;
constexpr int BeforeFR = 3;
constexpr int PrintLoc = 4;
constexpr int PrintForm = 5;
constexpr int Device = 6;
constexpr int GestLen = 7;
} // namespace Opt

constexpr int PregCheckLowest = 21;
constexpr int PregCheckHighest = 114;
constexpr int GestationLowest = 110;
constexpr int GestationHighest = 120;
const QString DefaultPregCheck = QStringLiteral("35");
const QString DefaultPeriod = QStringLiteral("7 วัน");

// The order follows ActionType: index 0 is all lists and 8 the vaccinations, and the checked radio
// id becomes ReportType.
const QStringList ListItems = {
    QStringLiteral("เอาทั้งหมด"), QStringLiteral("หมูสาวยังไม่ได้ผสม"), QStringLiteral("ผสม"),
    QStringLiteral("ไม่ท้อง"),    QStringLiteral("กำหนดเข้าคลอด"),   QStringLiteral("ต้องทำก่อนเข้าคลอด"),
    QStringLiteral("คลอด"),     QStringLiteral("หย่านม"),          QStringLiteral("แม่ต้องทำวัคซีน")};
const QStringList YesNo = {QStringLiteral("ต้องการ"), QStringLiteral("ไม่ต้องการ")};

// The whole number of a text, or `fallback` when it is none or outside the bounds.
int boundedValue(const QString &text, int lowest, int highest, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // With bounds 21..114, " 40 " gives 40, while "200" or "abc" gives the fallback.
    return ok && value >= lowest && value <= highest ? value : fallback;
}

} // namespace

TAction::TAction(QWidget *parent, core::GlobalContext &ctx)
    : TSowReportForm(
          {ActionReportId, ActionReportTitle, reporting::ReportView::Text, RunErrorText, 0}, parent,
          ctx)
{
    setObjectName(QStringLiteral("Action"));
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    OptionsArea()->addLayout(columns);

    auto *typeBox = new QGroupBox(QStringLiteral("ชนิดของรายงาน"), this);
    typeBox->setObjectName(QStringLiteral("rgRepType"));
    m_repType = reporting::controls::RadioGroup(typeBox, ListItems, 2);
    left->addWidget(typeBox);

    auto *edits = new QGridLayout;
    left->addLayout(edits);
    int row = 0;
    auto place = [&](core::TjxEdit *e) {
        // The edits go two to a grid row: edit number row sits in column row % 2, with its label
        // on grid row row / 2 * 2 and the edit under it. The third edit (row 2) therefore lands in
        // column 0 on grid rows 2 and 3.
        edits->addWidget(e->property("label").value<QLabel *>(), row / 2 * 2, row % 2);
        edits->addWidget(e, row / 2 * 2 + 1, row % 2);
        ++row;
    };
    m_periodLen = edit(QStringLiteral("edPeriodLen"), QStringLiteral("ความยาวช่วงเวลา"), 10,
                       Opt::PeriodLen + 1);
    place(m_periodLen);
    m_pregChk =
        edit(QStringLiteral("edPregChk"), QStringLiteral("ตรวจท้องกี่วันหลังผสม"), 12, Opt::PregChk + 1);
    place(m_pregChk);
    m_beforeFR = edit(QStringLiteral("edBeforeFR"), QStringLiteral("รายงานแม่ก่อนเข้าคลอด"), 12,
                      Opt::BeforeFR + 1);
    place(m_beforeFR);
    m_gestLen =
        edit(QStringLiteral("edGestLen"), QStringLiteral("ระยะอุ้มท้อง (วัน)"), 12, Opt::GestLen + 1);
    place(m_gestLen);

    auto *locBox = new QGroupBox(QStringLiteral("พิมพ์สถานที่ที่แม่หมูอยู่"), this);
    locBox->setObjectName(QStringLiteral("rgPrintLoc"));
    m_printLoc = reporting::controls::RadioGroup(locBox, YesNo, 1);
    right->addWidget(locBox);
    auto *formBox = new QGroupBox(QStringLiteral("พิมพ์ฟอร์มเก็บข้อมูล"), this);
    formBox->setObjectName(QStringLiteral("rgPrintForm"));
    m_printForm = reporting::controls::RadioGroup(formBox, YesNo, 1);
    right->addWidget(formBox);
    m_device =
        edit(QStringLiteral("edDeviceName"), QStringLiteral("ส่งรายงานไปที่"), 20, Opt::Device + 1);
    right->addWidget(m_device->property("label").value<QLabel *>());
    right->addWidget(m_device);
    right->addStretch();

    // A radio choice is taken as soon as it is made.
    const std::pair<QButtonGroup *, int> radios[] = {
        {m_repType, Opt::RepType}, {m_printLoc, Opt::PrintLoc}, {m_printForm, Opt::PrintForm}};
    for (const auto &[group, option] : radios) {
        const int tag = option + 1;
        // A click takes the same tag path as leaving an edit.
        connect(group, &QButtonGroup::idClicked, this, [this, tag] { rgRepTypeExit(tag); });
    }
    m_repType->button(0)->setFocus();
    ListOptions({
        opt::Radio(Opt::RepType + 1, m_repType, Opt::RepType, 0),
        opt::Period(Opt::PeriodLen + 1, m_periodLen, Opt::PeriodLen, DefaultPeriod),
        opt::Custom(
            Opt::PregChk + 1, m_pregChk, Opt::PregChk,
            [this](QString &check) {
                // A stored check day outside 21..114, or one that is not a number, is shown as
                // "35".
                if (boundedValue(check, PregCheckLowest, PregCheckHighest, 0) == 0)
                    check = DefaultPregCheck;
                m_pregChk->setText(check);
            },
            [this](QString &option) {
                // The typed day count is accepted only inside 21..114; readDays returns -1 when it
                // refuses the text.
                return readDays(m_pregChk, option, PregCheckLowest, PregCheckHighest) >= 0;
            }),
        opt::Custom(
            Opt::BeforeFR + 1, m_beforeFR, Opt::BeforeFR,
            [this](QString &before) { loadBeforeFarrowing(before); },
            [this](QString &option) { return readBeforeFarrowing(option); }),
        opt::Radio(Opt::PrintLoc + 1, m_printLoc, Opt::PrintLoc, 1),
        opt::Radio(Opt::PrintForm + 1, m_printForm, Opt::PrintForm, 1),
        opt::Device(Opt::Device + 1, m_device, Opt::Device),
        opt::Custom(
            Opt::GestLen + 1, m_gestLen, Opt::GestLen,
            [this](QString &gestation) {
                // An out-of-range stored gestation takes GestLen from the program herd parameters.
                // GestationLength is then read from that text with only a 0..32767 bound, so a
                // herd value outside 110..120 is taken as it is.
                if (boundedValue(gestation, GestationLowest, GestationHighest, 0) == 0)
                    gestation = QString::number(farmdata::programHerdParams().GestLen);
                m_gestLen->setText(gestation);
                m_params.GestationLength = boundedValue(gestation, 0, 32767, 0);
            },
            [this](QString &option) {
                const int days = readDays(m_gestLen, option, GestationLowest, GestationHighest);
                if (days < 0)
                    return false;
                m_params.GestationLength = days;
                return true;
            }),
    });
}

core::TjxEdit *TAction::edit(const QString &name, const QString &label, int maxLength, int tag)
{
    core::TjxEdit *e = reporting::controls::LabelledEdit(this, nullptr, name, label, maxLength);
    // Every edit reports leaving through the tag-based path that the radio groups use.
    connect(e, &core::TjxEdit::OnExit, this, [this, tag] { rgRepTypeExit(tag); });
    return e;
}

void TAction::refuse(core::TjxEdit *edit, const QString &slotText)
{
    // The slot's text replaces what was typed, and the focus returns with the text selected so it
    // can be typed over.
    edit->setText(slotText);
    edit->setFocus();
    edit->selectAll();
}

int TAction::readDays(core::TjxEdit *e, QString &option, int lowest, int highest)
{
    QString text = e->text();
    int value = 0;
    // The fallback given to the validator is the slot's value when it is in bounds, or else the
    // lowest bound.
    if (!Helpers::ValidateIntParamText(text, lowest, highest, value,
                                       boundedValue(option, lowest, highest, lowest), false)) {
        refuse(e, option);
        return -1;
    }
    // On success the edit and the slot both take the text as the validator left it.
    e->setText(text);
    option = text;
    return value;
}

void TAction::loadBeforeFarrowing(QString &before)
{
    m_params.FirstDaysBefore = 0;
    m_params.SecondDaysBefore = 0;
    if (before.trimmed().isEmpty()) {
        before = NotWantedText;
    } else {
        int position = 1;
        QString error;
        // The stored text is parsed into m_params and normalised in place, so "7 14" becomes "14,
        // 7". A parse error brings back "ไม่ต้องการ" with zero days.
        ParseDayRange(before, position, m_params.FirstDaysBefore, m_params.SecondDaysBefore, error,
                      before);
        if (!error.isEmpty()) {
            before = NotWantedText;
            m_params.FirstDaysBefore = 0;
            m_params.SecondDaysBefore = 0;
        }
    }
    m_beforeFR->setText(before);
}

bool TAction::readBeforeFarrowing(QString &option)
{
    const QString text = m_beforeFR->text();
    if (text.trimmed().isEmpty()) {
        option = NotWantedText;
        m_params.FirstDaysBefore = m_params.SecondDaysBefore = 0;
        m_beforeFR->setText(option);
        return true;
    }
    int position = 1;
    int first = 0;
    int second = 0;
    QString error;
    QString normal = option;
    // The text is parsed into locals, so m_params keeps its days until the text is accepted.
    ParseDayRange(text, position, first, second, error, normal);
    if (!error.isEmpty()) {
        // A refused text shows the parser's reason. The slot and the edit then go back to
        // "ไม่ต้องการ" with both days 0, and the focus returns to the edit.
        core::ErrorBox(error);
        option = NotWantedText;
        m_params.FirstDaysBefore = m_params.SecondDaysBefore = 0;
        refuse(m_beforeFR, option);
        return false;
    }
    option = normal;
    m_params.FirstDaysBefore = first;
    m_params.SecondDaysBefore = second;
    m_beforeFR->setText(option);
    return true;
}

bool TAction::rgRepTypeExit(int tag)
{
    return OnExitControl(tag);
}

bool TAction::PrepareRun()
{
    // What was typed and not yet left counts as left.
    if (!ReadAllOptions())
        return false;
    ActionParams &p = m_params;
    // checkedId is -1 when no button is checked; max turns that into 0, all lists.
    p.ReportType = std::max(0, m_repType->checkedId());
    p.WorkingDate = ctx().today;
    p.WindowStart = ctx().today;
    p.WindowEnd = ctx().today;
    // Both window ends start at today, and PeriodEndDate then sets the window from the chosen
    // period count and unit.
    reporting::ScanRep::PeriodEndDate(Choices().periodCount, Choices().periodUnit, p.WindowEnd,
                                      p.WindowStart);
    p.PregCheckText = Option(Opt::PregChk);
    // The read handlers have already checked the option texts, so only a number parse with a wide
    // bound is done here; a non-number gives 0.
    p.PregCheckDays = boundedValue(p.PregCheckText, 0, 32767, 0);
    p.GestationLength = boundedValue(Option(Opt::GestLen), 0, 32767, 0);
    // There are two day columns only for two different numbers: "14, 7" gives two and "14" gives
    // one.
    p.TwoDayColumns = p.FirstDaysBefore != p.SecondDaysBefore;
    // Button 0 is "ต้องการ" in YesNo, so id 0 means the cells are printed.
    p.PrintLocation = m_printLoc->checkedId() == 0;
    p.PrintForm = m_printForm->checkedId() == 0;
    const farmdata::HerdParams &herd = farmdata::programHerdParams();
    // The vaccination programme is copied from the herd parameters in force at this moment.
    std::copy(std::begin(herd.Vaccines), std::end(herd.Vaccines), p.Vaccines.begin());
    SetScopeNames(p);
    // It is cleared so that a cancelled run leaves 0 and not an earlier run's width.
    m_lineWidth = 0;
    return true;
}

TReportForm::Written TAction::WriteReport(const QString &textFile)
{
    reporting::ReportTextFile file(textFile);
    // The writer keeps references to file and m_params, and both outlive it here.
    ActionReportWriter writer(file, m_params);
    const ActionCollectResult result =
        CollectActionLists(SowData(), m_params, &Working(),
                           [&writer](const ActionList &list) { writer.WriteActionList(list); });
    // On cancel, Finish and Close are skipped and m_lineWidth stays at the 0 that PrepareRun set.
    if (result.cancelled)
        return Written::Cancelled;
    writer.Finish();
    file.Close();
    m_lineWidth = writer.LineWidth();
    return Written::Done;
}

void TAction::SetIniFile()
{
    SetActionLayout(RepIniFile(), m_params, m_lineWidth, ctx());
}

void RunActionReport(core::GlobalContext &ctx)
{
    // The form is built inside RunWithUnitHerdParams, so the herd parameters that its load
    // handlers and PrepareRun read are the unit's.
    RunWithUnitHerdParams([&ctx] { return std::make_unique<TAction>(nullptr, ctx); }, ctx);
}

void RunActionReport()
{
    RunActionReport(core::globalContext());
}

} // namespace sowreports
