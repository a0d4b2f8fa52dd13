/*
 * Runs the breeding-group reports 23 and 24 as column reports through a shared base.
 * TBreedGroupForm adds the layout radio group and the device edit after each report's own controls
 * and supplies their option rows. It also merges the groups a report builds with the chosen layout
 * and today's date. Each subclass's PrepareParams turns its options into groups, by user periods
 * or by week numbers, and passes them to SetGroups. The base's WriteReport then runs the engine
 * with those params.
 */
#include "sowreports/breeding/forms/breedgroupform.h"

#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "sowreports/breeding/breedgroupwriter.h"
#include "sowreports/sowreports.h"

#include <QButtonGroup>
#include <QFileInfo>

namespace sowreports {


TBreedGroupForm::TBreedGroupForm(int reportId, const QString &title, QWidget *parent,
                                 core::GlobalContext &ctx)
    : TSowOptionForm({reportId, title, reporting::ReportView::Column}, parent, ctx)
{
}

// Must run before LayoutAndDeviceRows and SetGroups, which look the options up by the tags stored
// here.
void TBreedGroupForm::AddLayoutAndDevice(int layoutTag, int deviceTag)
{
    m_layoutTag = layoutTag;
    m_deviceTag = deviceTag;
    rgFormType =
        AddRadioGroup(QStringLiteral("rgFormType"), layoutTag, QStringLiteral("รูปแบบรายงาน"),
                      {QStringLiteral("สั้น"), QStringLiteral("ยาว"), QStringLiteral("เต็มรูปแบบ")},
                      QStringLiteral("ต้องการให้พิมพ์รายงานแบบสั้น ยาว หรือ เต็มรูปแบบ"));
    edDeviceName = AddDeviceEdit(deviceTag);
}

std::vector<reporting::OptionRow> TBreedGroupForm::LayoutAndDeviceRows(int layoutSlot,
                                                                     int deviceSlot)
{
    // The layout defaults to index 1, the same fallback SetGroups passes to RadioIndex.
    return {opt::Radio(m_layoutTag, rgFormType, layoutSlot, 1),
            opt::Device(m_deviceTag, edDeviceName, deviceSlot)};
}

void TBreedGroupForm::SetGroups(const BreedGroupParams &groups)
{
    // The whole struct is replaced, so any layout or working date carried in groups gives way to
    // the radio choice and today's date.
    m_params = groups;
    m_params.FormType = BreedingGroupLayout(RadioIndex(m_layoutTag, 1));
    m_params.WorkingDate = ctx().today;
}

TReportForm::Written TBreedGroupForm::WriteReport(const QString &textFile)
{
    // The engine gets the output path without its last extension: /tmp/rep.23.txt becomes
    // /tmp/rep.23.
    const QFileInfo file(textFile);
    const QString outName = file.path() + QLatin1Char('/') + file.completeBaseName();
    const BreedGroupResult result =
        MakeBreedingGroupReport(m_params, outName, ctx(), WalkOptions(0));
    // No writer callback is passed, because MakeBreedingGroupReport is given the output name
    // itself.
    return WrittenAfter(result.walk, {});
}

void TBreedGroupForm::SetIniFile()
{
    SetBreedingGroupLayout(RepIniFile(), m_params, ctx());
}

// --- Report 23 ----------------------------------------------------------------------------

TBGSetup::TBGSetup(QWidget *parent, core::GlobalContext &ctx)
    : TBreedGroupForm(BGSetupReportId, QStringLiteral("สรุปกลุ่มผสม: ผู้ใช้กำหนดช่วงเวลา"), parent, ctx)
{
    edLastDay = AddEdit(QStringLiteral("edLastDay"), 1, QStringLiteral("วันสุดท้าย"),
                        QStringLiteral("วันสุดท้ายของรายงานคือวันที่เท่าไร"));
    edPeriodLen = AddEdit(QStringLiteral("edPeriodLen"), 2, QStringLiteral("ความยาวช่วงเวลา"),
                          QStringLiteral("ความยาวช่วงเวลา อาจเป็นวัน เดือน ปี หรือ สัปดาห์"));
    edPeriods = AddEdit(QStringLiteral("edPeriods"), 3, QStringLiteral("จำนวนช่วง"),
                        QStringLiteral("จำนวนช่วงเวลาจำกัดโดยความยาวของช่วงเวลา"));
    AddLayoutAndDevice(4, 5);
    // The report's own three rows come first. The layout and device rows at slots 4 and 5 are
    // appended after them, matching the tags given to AddLayoutAndDevice.
    std::vector<reporting::OptionRow> rows{
        opt::LastDay(1, edLastDay, 1, PeriodStart::StoredEnd, edPeriodLen, 2,
                     reporting::ScanRep::PeriodUnit::Months),
        opt::Period(2, edPeriodLen, 2),
        opt::Int(3, edPeriods, 3, 6, 1, 12),
    };
    for (reporting::OptionRow &row : LayoutAndDeviceRows(4, 5))
        rows.push_back(std::move(row));
    ListOptions(std::move(rows));
}

bool TBGSetup::PrepareParams()
{
    // Count and unit start at one month, the unit the last-day row also uses, and are handed to
    // PeriodOption to fill from option 2.
    int count = 1;
    int unit = reporting::ScanRep::PeriodUnit::Months;
    PeriodOption(2, count, unit);
    // The number of periods falls back to 6, the default of option 3.
    SetGroups(UserPeriodGroups(DateOption(1), count, unit, IntOption(3, 6)));
    return true;
}

// --- Report 24 ----------------------------------------------------------------------------

TBGWeekly::TBGWeekly(QWidget *parent, core::GlobalContext &ctx)
    : TBreedGroupForm(BGWeeklyReportId, QStringLiteral("สรุปกลุ่มผสม: ระบบสัปดาห์"), parent, ctx)
{
    edLastDay = AddEdit(QStringLiteral("edLastDay"), 1, QStringLiteral("วันแรกของกลุ่มผสม สด.ที่ 1"),
                        QStringLiteral("วันแรกของสัปดาห์แรกในปีนี้คือวันที่เท่าไร"));
    edDayNoInFirstWk =
        AddEdit(QStringLiteral("edDayNoInFirstWk"), 2, QStringLiteral("สัปดาห์แรกมีกี่วัน"),
                QStringLiteral("จำนวนวันในสัปดาห์ที่ 1 มีกี่วัน"));
    edDayNoInLastWk =
        AddEdit(QStringLiteral("edDayNoInLastWk"), 3, QStringLiteral("สัปดาห์สุดท้ายมีกี่วัน"),
                QStringLiteral("จำนวนวันในสัปดาห์ที่ 52 มีกี่วัน"));
    edStartWk = AddEdit(QStringLiteral("edStartWk"), 4, QStringLiteral("กลุ่มผสมเริ่มจากสัปดาห์ที่"),
                        QStringLiteral("กลุ่มผสมที่ต้องการรายงานสรุปเริ่มจากสัปดาห์ที่"));
    edStopWk = AddEdit(QStringLiteral("edStopWk"), 5, QStringLiteral("ไปจนถึงกลุ่มผสมในสัปดาห์ที่"),
                       QStringLiteral("กลุ่มผสมกลุ่มสุดท้ายคือกลุ่มในสัปดาห์ที่"));
    AddLayoutAndDevice(6, 7);
    // Weeks run from 1 to 52, and the first and last weeks may each hold 1 to 7 days.
    std::vector<reporting::OptionRow> rows{
        opt::Date(1, edLastDay, 1),
        opt::Int(2, edDayNoInFirstWk, 2, 7, 1, 7),
        opt::Int(3, edDayNoInLastWk, 3, 7, 1, 7),
        opt::Int(4, edStartWk, 4, 1, 1, 52),
        opt::Int(5, edStopWk, 5, 52, 1, 52),
    };
    for (reporting::OptionRow &row : LayoutAndDeviceRows(6, 7))
        rows.push_back(std::move(row));
    ListOptions(std::move(rows));
}

bool TBGWeekly::PrepareParams()
{
    const int a = IntOption(4, 1);
    const int b = IntOption(5, 52);
    // Weeks in reverse would make groups of negative size.
    if (a > b) {
        // For example, start 30 with stop 10 is refused and focus moves to the start week;
        // returning false leaves the params untouched, since SetGroups is never reached.
        core::ErrorBox(StartWeekAfterStopText);
        edStartWk->setFocus();
        return false;
    }
    SetGroups(WeekSystemGroups(DateOption(1), IntOption(2, 7), IntOption(3, 7), a, b));
    return true;
}

void RunBGSetupReport()
{
    // The constructor defaults build the form with no parent and the global context.
    RunReportForm(0, [] { return std::make_unique<TBGSetup>(); });
}

void RunBGWeeklyReport()
{
    RunReportForm(0, [] { return std::make_unique<TBGWeekly>(); });
}

} // namespace sowreports
