/*
 * Defines the five event-list option forms on top of TEventListForm, plus the functions that open
 * them. Each constructor fills ListInfo with the report id, title, hints, device slot and tag, and
 * whether no condition saves "0". It then adds its value controls with tags from 5 upward and sets
 * its kinds, with the no-condition kind last. AddDeviceEdit comes last because it needs the
 * controls and kinds already in place. The culled-stock form maps chosen names to code-book codes,
 * and the served-sows form adds a summary variable with class groups. Each WriteReport passes the
 * form's params to that list's report writer.
 */
#include "sowreports/eventlists/forms/eventlistforms.h"

#include "core/forms/jxedit.h"
#include "farmdata/codebook.h"
#include "reporting/forms/repformcontrols.h"
#include "sowreports/codenames.h"
#include "sowreports/eventlists/entlistwriter.h"
#include "sowreports/eventlists/farlistwriter.h"
#include "sowreports/eventlists/remvlistwriter.h"
#include "sowreports/eventlists/servlistwriter.h"
#include "sowreports/sowreports.h"
#include "sowreports/eventlists/weanlistwriter.h"

#include <QComboBox>
#include <QLabel>

namespace sowreports {

namespace {

namespace Helpers = reporting::RepFormHelpers;
using Kind = TEventListForm::Kind;
using Value = TEventListForm::ValueKind;

// Shorthand for a Number kind. Its bounds and decimals drive the value edit's check and decide
// whether ReadOptions parses the value as an integer or a float.
Kind number(const QString &item, const QString &defaultText, float low, float high, int decimals,
            QWidget *control)
{
    return {item, Value::Number, defaultText, low, high, decimals, control};
}

Kind noCondition(QWidget *control)
{
    // This closing kind points at a value control, so switching to it puts the no-condition value
    // into that edit.
    return {NoConditionItem, Value::None, QString(), 0, 0, 0, control};
}

// The one value edit of the weaned, farrowed and entries lists.
core::TjxEdit *valueEdit(TEventListForm *form)
{
    // The edit is parented to the form, which owns it; at most 20 characters can be typed.
    auto *edit = new core::TjxEdit(form);
    edit->setMaxLength(20);
    return edit;
}

const QString ValueHint = QStringLiteral("คือค่าตัวเลขที่แสดงถึง จำนวนลูกเป็น ตาย มัมมี่ หรือ อื่นๆ");

} // namespace

// --- Culled breeding stock ---------------------------------------------------------------

TRemvList::TRemvList(core::GlobalContext &ctx)
    : TEventListForm({RemvListReportId, RemvListTitle,
                      QStringLiteral("ท่านต้องการข้อมูลสุกรที่ถูกคัดทิ้งระหว่างวันที่ อะไร"),
                      QStringLiteral("ข้อมูลอาจคัดเลือกโดยกำหนดจาก สาเหตุการคัดทิ้ง เป็นต้น"), 5, 9, false},
                     ctx)
{
    setObjectName(QStringLiteral("RemvList"));
    const QString hint = QStringLiteral("กำหนด ลักษณะ หรือ สาเหตุการคัดทิ้ง หรือ อื่นๆ");
    // One edit serves both the parity kind and the no-condition kind. Value tags 5–8 put these
    // rows ahead of the device tag, 9.
    edParity = valueEdit(this);
    AddValueControl(edParity, QStringLiteral("edParity"), 5, hint);
    cbRemvPoint = new QComboBox(this);
    AddValueControl(cbRemvPoint, QStringLiteral("cbRemvPoint"), 6, hint);
    cbRemvType = new QComboBox(this);
    AddValueControl(cbRemvType, QStringLiteral("cbRemvType"), 7, hint);
    cbRemvReason = new QComboBox(this);
    AddValueControl(cbRemvReason, QStringLiteral("cbRemvReason"), 8, hint);
    // The kind order must match what conditionValue in the collector reads: point, type, reason,
    // then parity for any other index. The no-condition kind is last.
    SetKinds({{QStringLiteral("จุดที่ถูกคัดทิ้ง"), Value::List, QString(), 0, 0, 0, cbRemvPoint},
              {QStringLiteral("ลักษณะการคัดทิ้ง"), Value::List, QString(), 0, 0, 0, cbRemvType},
              {QStringLiteral("สาเหตุที่คัดทิ้ง"), Value::List, QString(), 0, 0, 0, cbRemvReason},
              number(QStringLiteral("ลำดับท้อง"), QStringLiteral("0"), 0, 30, 0, edParity),
              noCondition(edParity)});
    AddDeviceEdit();
}

TRemvList::~TRemvList() = default;

void TRemvList::LoadOptions()
{
    // The combos are filled before the base load so a saved name can be selected in them. m_names,
    // which ListValue needs for codes, is created here from the program path.
    cbRemvPoint->addItems(RemvPointNames());
    m_names = std::make_unique<CodeNames>(ctx().programpath);
    cbRemvType->addItems(m_names->Names(farmdata::CodeGroup::CullingKinds));
    cbRemvReason->addItems(m_names->Names(farmdata::CodeGroup::CullingCauses));
    TEventListForm::LoadOptions();
}

float TRemvList::ListValue(int kind, const QComboBox *list) const
{
    // A name the code book no longer has compares as -1, so "equal" lists nothing.
    switch (kind) {
    // Type and reason compare by code-book code. Point compares by position plus one: for example,
    // the second name gives 2, the Point that makeRecord sets for a weaning stage.
    case RemvListKind::Type:
        return float(
            m_names->CodeOf(farmdata::CodeGroup::CullingKinds, list->currentText().trimmed()));
    case RemvListKind::Reason:
        return float(
            m_names->CodeOf(farmdata::CodeGroup::CullingCauses, list->currentText().trimmed()));
    default:
        return float(list->currentIndex() + 1);
    }
}

TReportForm::Written TRemvList::WriteReport(const QString &textFile)
{
    // &Working() is passed as the writer's progress window, and Outcome turns the writer's run
    // into the form's Written result.
    return Outcome(WriteRemvListReport(ListParams(), SowData(), ctx(), &Working(), textFile));
}

int TRemvList::LineChars() const
{
    return RemvListLineChars;
}

// --- Served sows ---------------------------------------------------------------------------

TServList::TServList(core::GlobalContext &ctx)
    : TEventListForm(
          {ServListReportId, ServListTitle, QStringLiteral("ท่านต้องการข้อมูลการผสมที่เกิดขึ้นตั้งแต่วันที่ อะไร"),
           QStringLiteral("ข้อมูลอาจคัดเลือกโดยกำหนดจาก เบอร์พ่อ จำนวนครั้งที่ผสม หรือ ลำดับท้อง"), 7, 9, false},
          ctx)
{
    setObjectName(QStringLiteral("ServList"));
    const QString hint = QStringLiteral("กำหนด เบอร์พ่อ จำนวนครั้งที่ผสม หรือ ลำดับท้อง");
    // edCondValue serves the number kinds, the free-text kind and no condition; cbResultList holds
    // the outcome names.
    edCondValue = valueEdit(this);
    AddValueControl(edCondValue, QStringLiteral("edCondValue"), 5, hint);
    cbResultList = new QComboBox(this);
    AddValueControl(cbResultList, QStringLiteral("cbResultList"), 6, hint);
    // Defaults and bounds differ per kind. For example, the first kind starts at "1" within 1..30,
    // and the fifth starts at "5" within 0..100.
    SetKinds({number(QStringLiteral("ครั้งที่ผสม"), QStringLiteral("1"), 1, 30, 0, edCondValue),
              {QStringLiteral("ผลการผสม"), Value::List, QString(), 0, 0, 0, cbResultList},
              {QStringLiteral("พ่อพันธุ์"), Value::Text, QString(), 0, 0, 0, edCondValue},
              number(QStringLiteral("ลำดับท้อง"), QStringLiteral("1"), 0, 30, 0, edCondValue),
              number(QStringLiteral("หย่านม-ผสม"), QStringLiteral("5"), 0, 100, 0, edCondValue),
              noCondition(edCondValue)});
    // The summary controls take tags 7 and 8 and are passed as `more`. Their rows therefore come
    // after the device row, on option slots 5 and 6.
    cbSummaryBy = Kit().Combo(QStringLiteral("cbSummaryBy"), QStringLiteral("จำแนกผลสรุปโดย"), 7,
                              QStringLiteral("ต้องการรายงานสรุปให้จำแนกด้วยตัวแปรอะไร"));
    lbSummaryBy = Kit().LastLabel();
    lbSummaryBy->setObjectName(QStringLiteral("lbSummaryBy"));
    edSummaryValue =
        Kit().Edit(QStringLiteral("edSummaryValue"), QStringLiteral("แจกแจงการจำแนกผลสรุป"), 8,
                   QStringLiteral("กำหนดกลุ่มการจำแนกผลเช่น 0..2,3-6,7+"));
    lbSummaryValue = Kit().LastLabel();
    lbSummaryValue->setObjectName(QStringLiteral("lbSummaryValue"));
    AddDeviceEdit(summaryRows());
    connect(cbSummaryBy, &QComboBox::activated, this, &TServList::cbSummaryByClick);
}

std::vector<reporting::OptionRow> TServList::summaryRows()
{
    return {
        opt::Custom(
            7, cbSummaryBy, 5,
            [this](QString &option) {
                // Loading the variable also resets every variable's class text to the same
                // default. Class groups typed for a variable do not outlast the form.
                const QStringList variables = ServSummaryNames();
                Helpers::FillComboFromList(cbSummaryBy, variables, int(variables.size()) - 1,
                                           option, ServSummaryBy::None);
                // One class text per summary variable, indexed by the summary combo's position.
                m_classTexts = QStringList(variables.size(), QStringLiteral("0..2,3-6,7+"));
            },
            [this](QString &option) {
                return Helpers::ReadReportOptionCombo(cbSummaryBy, Helpers::OptionKind::ComboItem,
                                                      option, Choices());
            }),
        opt::Custom(
            8, edSummaryValue, 6,
            [this](QString &option) {
                // The saved classes are parsed into m_params' class count and bounds. The option
                // text is then kept for the chosen variable, or cleared when no summary is wanted.
                // This relies on cbSummaryBy already showing the saved variable.
                Helpers::SetGroupListEditFromParam(edSummaryValue, option, m_params.classCount,
                                                   m_params.lower, m_params.upper);
                const int variable = cbSummaryBy->currentIndex();
                if (variable == ServSummaryBy::None)
                    option.clear();
                else
                    m_classTexts[variable] = option;
            },
            [this](QString &) {
                // Each summary variable keeps its own classes while the form is open.
                const int variable = cbSummaryBy->currentIndex();
                // With no summary chosen, there is nothing to read, and the edit is accepted
                // whatever it shows.
                if (variable == ServSummaryBy::None)
                    return true;
                const QString previous = m_classTexts[variable];
                // A good read stores the edit's classes for the current variable and updates
                // m_params' class count and bounds.
                return Helpers::ReadGroupListEdit(edSummaryValue, m_classTexts[variable],
                                                  m_params.classCount, m_params.lower,
                                                  m_params.upper, previous);
            }),
    };
}

void TServList::LoadOptions()
{
    // Outcome names fill cbResultList before the base load. showClasses runs afterwards because
    // loading does not raise activated.
    cbResultList->addItems(ServOutcomeNames());
    TEventListForm::LoadOptions();
    showClasses();
}

void TServList::showClasses()
{
    // Shows the chosen variable's class text, or empty text with the controls greyed when no
    // summary is chosen. QStringList::value returns empty text for an index outside the list.
    const int variable = cbSummaryBy->currentIndex();
    const bool wanted = variable != ServSummaryBy::None;
    edSummaryValue->setText(wanted ? m_classTexts.value(variable) : QString());
    lbSummaryValue->setEnabled(wanted);
    edSummaryValue->setEnabled(wanted);
}

void TServList::cbSummaryByClick()
{
    showClasses();
}

bool TServList::ReadOptions()
{
    // The period check comes first; a refused period returns before m_params is touched.
    if (!TEventListForm::ReadOptions())
        return false;
    m_params.list = ListParams();
    m_params.workingDate = ctx().today;
    // No selection (−1) reads as variable 0.
    m_params.summaryBy = std::max(cbSummaryBy->currentIndex(), 0);
    // Slot 6 keeps the class text only when SummaryWanted; otherwise it is emptied.
    Option(6) = m_params.SummaryWanted() ? m_classTexts[m_params.summaryBy] : QString();
    return true;
}

TReportForm::Written TServList::WriteReport(const QString &textFile)
{
    return Outcome(WriteServListReport(m_params, SowData(), ctx(), &Working(), textFile));
}

int TServList::LineChars() const
{
    // The width comes from m_params rather than a constant, so it follows what ReadOptions stored
    // there.
    return m_params.LineChars();
}

// --- Weaned sows, farrowed sows, herd entries ------------------------------------------------

TWeanList::TWeanList(core::GlobalContext &ctx)
    : TEventListForm({WeanListReportId, WeanListTitle,
                      QStringLiteral("ท่านต้องการข้อมูลการคลอดที่เกิดขึ้นตั้งแต่วันที่ อะไร"),
                      QStringLiteral("ข้อมูลอาจคัดเลือกโดยกำหนดจาก จำนวนหย่านม นน.หย่านม ลำดับท้อง"), 5, 6,
                      true},
                     ctx)
{
    setObjectName(QStringLiteral("WeanList"));
    // In this list, every number kind and no condition share one edit, and no condition saves "0".
    edConditionValue = valueEdit(this);
    AddValueControl(edConditionValue, QStringLiteral("edConditionValue"), 5,
                    QStringLiteral("คือค่าตัวเลขที่แสดงถึง จำนวนหย่านม ลำดับท้อง หรือ อื่นๆ"));
    // The second kind takes one decimal within 0..25, so ReadOptions parses it as a float; the
    // other kinds parse as integers.
    SetKinds({number(QStringLiteral("จำนวนหย่านม"), QStringLiteral("0"), 0, 30, 0, edConditionValue),
              number(QStringLiteral("นน.หย่านม"), QStringLiteral("0.0"), 0, 25, 1, edConditionValue),
              number(QStringLiteral("ระยะเลี้ยงลูก"), QStringLiteral("0"), 0, 50, 0, edConditionValue),
              number(QStringLiteral("ลำดับท้อง"), QStringLiteral("0"), 0, 30, 0, edConditionValue),
              noCondition(edConditionValue)});
    AddDeviceEdit();
}

TReportForm::Written TWeanList::WriteReport(const QString &textFile)
{
    return Outcome(WriteWeanListReport(ListParams(), SowData(), ctx(), &Working(), textFile));
}

int TWeanList::LineChars() const
{
    return WeanListLineChars;
}

TFarList::TFarList(core::GlobalContext &ctx)
    : TEventListForm(
          {FarListReportId, FarListTitle, QStringLiteral("ท่านต้องการข้อมูลการคลอดที่เกิดขึ้นตั้งแต่วันที่ อะไร"),
           QStringLiteral("ข้อมูลอาจคัดเลือกโดยกำหนดจาก จำนวนลูกเป็น ตาย มัมมี่ หรือ อื่นๆ"), 5, 6, true},
          ctx)
{
    setObjectName(QStringLiteral("FarList"));
    // Same layout as the weaned list, with six number kinds on one edit, and no condition also
    // saves "0".
    edConditionValue = valueEdit(this);
    AddValueControl(edConditionValue, QStringLiteral("edConditionValue"), 5, ValueHint);
    // The fourth and fifth kinds take one decimal, with bounds 0..25 and 0..3; the others are
    // whole numbers within 0..30.
    SetKinds(
        {number(QStringLiteral("ลูกเป็น"), QStringLiteral("0"), 0, 30, 0, edConditionValue),
         number(QStringLiteral("ลูกตาย"), QStringLiteral("0"), 0, 30, 0, edConditionValue),
         number(QStringLiteral("ลูกกรอก"), QStringLiteral("0"), 0, 30, 0, edConditionValue),
         number(QStringLiteral("นน.ครอก"), QStringLiteral("0.0"), 0, 25, 1, edConditionValue),
         number(QStringLiteral("เฉลี่ย นน.แรกเกิด"), QStringLiteral("0.0"), 0, 3, 1, edConditionValue),
         number(QStringLiteral("ลำดับท้อง"), QStringLiteral("0"), 0, 30, 0, edConditionValue),
         noCondition(edConditionValue)});
    AddDeviceEdit();
}

TReportForm::Written TFarList::WriteReport(const QString &textFile)
{
    return Outcome(WriteFarListReport(ListParams(), SowData(), ctx(), &Working(), textFile));
}

int TFarList::LineChars() const
{
    return FarListLineChars;
}

TEntList::TEntList(core::GlobalContext &ctx)
    : TEventListForm({EntListReportId, EntListTitle,
                      QStringLiteral("ท่านต้องการข้อมูลสุกรที่เข้าฝูงระหว่างวันที่ อะไร"),
                      QStringLiteral("ข้อมูลอาจคัดเลือกโดยกำหนดจาก สายพันธุ์ และ แหล่งที่มา"), 5, 6, false},
                     ctx)
{
    setObjectName(QStringLiteral("EntList"));
    // Two free-text kinds and no condition share one edit; here no condition saves an empty value.
    edConditionValue = valueEdit(this);
    AddValueControl(edConditionValue, QStringLiteral("edConditionValue"), 5,
                    QStringLiteral("กำหนด สายพันธุ์ หรือ แหล่งที่มาที่ต้องการ"));
    SetKinds({{QStringLiteral("สายพันธุ์"), Value::Text, QString(), 0, 0, 0, edConditionValue},
              {QStringLiteral("แหล่งที่มา"), Value::Text, QString(), 0, 0, 0, edConditionValue},
              noCondition(edConditionValue)});
    AddDeviceEdit();
}

TReportForm::Written TEntList::WriteReport(const QString &textFile)
{
    return Outcome(WriteEntListReport(ListParams(), SowData(), ctx(), &Working(), textFile));
}

int TEntList::LineChars() const
{
    return EntListLineChars;
}

void RunRemvListReport()
{
    // Each runner hands RunReportForm a factory, not a ready form, and the factory builds the form
    // with the default global context.
    RunReportForm(3, [] { return std::make_unique<TRemvList>(); });
}

void RunServListReport()
{
    RunReportForm(3, [] { return std::make_unique<TServList>(); });
}

void RunWeanListReport()
{
    RunReportForm(3, [] { return std::make_unique<TWeanList>(); });
}

void RunFarListReport()
{
    RunReportForm(3, [] { return std::make_unique<TFarList>(); });
}

void RunEntListReport()
{
    RunReportForm(3, [] { return std::make_unique<TEntList>(); });
}

} // namespace sowreports
