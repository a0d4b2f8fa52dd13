/*
 * Builds the daily action lists of the sow herd and hands each finished list to a sink. For each
 * wanted list, one walk goes over the sows whose header falls in a bounded range. Each header is
 * tested first, and a sow's events are packed only when her header passes or cannot decide. Fill
 * then writes up to four values per sow. Collector holds the walk and a sow and summary buffer
 * that are reused for every sow. run takes the list types in a fixed order, stops after the first
 * cancel, and copies the walk's read counters into the result at the end.
 */
#include "sowreports/dailylists/actioncollector.h"

#include "core/messages.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowimage.h"
#include "farmdata/sowsearch.h"
#include "farmdata/sowrules.h"
#include "sowreports/dailylists/listprogress.h"
#include "sowreports/dailylists/statusrangewalk.h"

#include <algorithm>
#include <memory>

namespace sowreports {

using farmdata::EventKinds;
using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

// The progress text of each list is this prefix followed by the list's own rule.progress.
const QString ProgressPrefix = QStringLiteral("กำลังรวบรวมข้อมูลพ่อแม่พันธุ์.....");
const QString Blank10 = QStringLiteral("__________");
const QString Rule = QStringLiteral("--");
// row() cuts every title to this many characters.
constexpr int TitleLimit = 30;

// How a sow's header answers a list's test.
enum class Header { Fails, Passes, NeedsEvents };

// One list: which headers it reads, which it takes and what it shows.
struct ListRule {
    QString progress; // the text after ProgressPrefix
    // low and high are handed to the walk's Start as the bounds of that list's walk.
    int low = 0;
    int high = 0;
    // Passes or Fails decides from the header alone. NeedsEvents makes collect pack the events and
    // leaves the decision to fill.
    std::function<Header(const PackedSow &)> test;
    // The values of a sow whose events are packed; false drops her (tests that need the
    // events to decide).
    std::function<bool(const PackedSow &, ActionItem &)> fill;
};

bool statusIn(const PackedSow &sow, std::initializer_list<SowStatus> statuses)
{
    for (SowStatus s : statuses) {
        if (sow.Status == s)
            return true;
    }
    return false;
}

ActionColumn dateColumn(int width = 12)
{
    return {width, QLatin1Char('<'), true, false};
}
ActionColumn numberColumn(int width, char align, bool showZero = false)
{
    return {width, QLatin1Char(align), false, showZero};
}

// Fills the row from the left. Texts beyond the row's size are dropped, and cells that are not
// given stay default-constructed.
ActionTitleRow row(std::initializer_list<QString> texts)
{
    ActionTitleRow r;
    size_t i = 0;
    for (const QString &t : texts) {
        if (i < r.size())
            r[i++] = t.left(TitleLimit);
    }
    return r;
}

// A list's frame: its title, the column titles and formats, the rule under each column,
// and the data-collection titles with their rules and blank cells.
ActionList makeList(const QString &title, const ActionTitleRow &top, const ActionTitleRow &titles,
                    std::initializer_list<ActionColumn> columns, const ActionTitleRow &form,
                    int groupColumn, const QString &blank = Blank10)
{
    ActionList list;
    list.Title = title;
    list.Rows[ActionRow::Top] = top;
    list.Rows[ActionRow::Titles] = titles;
    list.ColumnCount = int(columns.size());
    // Every column gets a rule cell. Form rule and blank cells are set only under non-empty form
    // titles, so a shorter form leaves the cells to its right empty.
    size_t k = 0;
    for (const ActionColumn &c : columns) {
        list.Columns[k] = c;
        list.Rows[ActionRow::Rules][k] = Rule;
        ++k;
    }
    list.Rows[ActionRow::FormTitles] = form;
    for (size_t i = 0; i < form.size(); ++i) {
        if (!form[i].isEmpty()) {
            list.Rows[ActionRow::FormRules][i] = Rule;
            list.Rows[ActionRow::FormBlanks][i] = blank;
        }
    }
    list.GroupColumn = groupColumn;
    return list;
}

// Built once on first use and shared by every list that uses this form, so the Thai strings are
// not rebuilt for each list.
const ActionTitleRow &serviceForm()
{
    static const ActionTitleRow form =
        row({QStringLiteral("วันผสม"), QStringLiteral("เบอร์พ่อ"), QStringLiteral("วันตรวจท้อง"),
             QStringLiteral("ผลการตรวจ")});
    return form;
}

const ActionTitleRow &matingForm()
{
    static const ActionTitleRow form = row({QStringLiteral("วันที่ผสม"), QStringLiteral("เบอร์พ่อ"),
                                            QStringLiteral("วันที่ผสม"), QStringLiteral("เบอร์พ่อ")});
    return form;
}

// The date of the latest event of `kinds`, searching back from the last one; 0 when none.
int latestOf(const PackedSow &sow, EventKinds kinds, PackedEvent &event)
{
    return farmdata::FindEventOfKinds(sow, -1, sow.eventCount(), kinds, event);
}

// Owns one PackedSow and one SowImage, and both are refilled for every sow of every list. m_p and
// m_sink are held by reference, so they must outlive the run.
class Collector {
public:
    Collector(farmdata::TSowData &data, const ActionParams &params, core::ProgressWindow *progress,
              const ActionListSink &sink)
        : m_walk(data), m_p(params), m_progress(progress), m_sink(sink),
          m_sow(std::make_unique<PackedSow>()), m_image(std::make_unique<farmdata::SowImage>())
    {
    }

    ActionCollectResult run();

private:
    // Report type All takes every list; otherwise only the list whose type matches is taken.
    bool wanted(int type) const
    {
        return m_p.ReportType == ActionType::All || m_p.ReportType == type;
    }
    // Collects one list and hands it on; false when the run was cancelled.
    bool collect(ActionList list, const ListRule &rule);
    void collectVaccine(const farmdata::VaccineEntry &entry);
    // The farrowing date of the sow's current parity, from her summary.
    double currentFarrowing(const PackedSow &sow);

    // The working date as a float, so it can be subtracted from event dates in item values.
    float W() const { return float(m_p.WorkingDate); }

    StatusRangeWalk m_walk;
    const ActionParams &m_p;
    core::ProgressWindow *m_progress;
    const ActionListSink &m_sink;
    std::unique_ptr<PackedSow> m_sow;
    std::unique_ptr<farmdata::SowImage> m_image;
    ActionCollectResult m_result;
};

// Summarises the sow into the shared m_image. A parity below 0 or above MaxParity returns 0
// instead of indexing outside Parities.
double Collector::currentFarrowing(const PackedSow &sow)
{
    farmdata::SumSowImage(sow, *m_image);
    const int parity = m_image->CurrentParity;
    if (parity < 0 || parity > farmdata::SowImage::MaxParity)
        return 0;
    return m_image->Parities[size_t(parity)].FarrowDate;
}

bool Collector::collect(ActionList list, const ListRule &rule)
{
    // Progress is started only when the walk has sows, but Close is still called for an empty
    // walk.
    const int count = m_walk.Start(rule.low, rule.high);
    ListProgress progress(m_progress, m_p.SiteName, m_p.FarmName, m_p.UnitName);
    if (count > 0)
        progress.Start(ProgressPrefix + rule.progress, count);
    // Reserves no more than ItemLimit items, however many headers the walk reports.
    list.Items.reserve(size_t(std::min(count, m_p.ItemLimit)));
    bool cancelled = false;
    int position = 0;
    PackedSow &sow = *m_sow;
    for (; !m_walk.AtEnd(); m_walk.Next()) {
        m_walk.PackHeader(sow);
        // The cancel check runs before the list test, so every header read counts toward progress.
        if (progress.Step(++position, sow.SowID.text())) {
            cancelled = true;
            break;
        }
        const Header answer = rule.test(sow);
        if (answer == Header::Fails)
            continue;
        // A sow that passes on her header is one item too many when the list is full, so the walk
        // stops before her events are packed. A NeedsEvents sow can still be dropped by fill, so
        // overflow is marked only after fill keeps her. For example, with ItemLimit 50 the 51st
        // kept sow sets Overflow and ends the walk.
        const bool full = int(list.Items.size()) >= m_p.ItemLimit;
        if (answer == Header::Passes && full) {
            list.Overflow = true;
            break;
        }
        m_walk.PackEvents(sow);
        ActionItem item;
        if (!rule.fill(sow, item))
            continue;
        if (full) {
            list.Overflow = true;
            break;
        }
        // collect fills in the ID and location, so fill lambdas only set Values.
        item.SowID = sow.SowID.text();
        if (m_p.PrintLocation)
            farmdata::sowrules::FindCurrentLocation(sow, item.Pen, item.Stall, item.House);
        list.Items.push_back(std::move(item));
    }
    progress.Close();
    // A cancelled list is never handed to the sink. The false return makes run skip every later
    // list.
    if (cancelled) {
        m_result.cancelled = true;
        return false;
    }
    // When all lists are run, empty ones are left out. A single chosen list is always sent, even
    // when it is empty.
    if (!list.Items.empty() || m_p.ReportType != ActionType::All) {
        m_sink(list);
        ++m_result.lists;
    }
    return true;
}

void Collector::collectVaccine(const farmdata::VaccineEntry &entry)
{
    const bool before = entry.B4Farrow != 0;
    const int weeks = entry.VacWeek;
    // The offset in days. For example, 2 weeks gives d = 14.
    const float d = float(7 * weeks);
    const float g = float(m_p.GestationLength);
    const QString weeksText = QString::number(weeks) + (before ? QStringLiteral(" สัปดาห์ ก่อนคลอด")
                                                               : QStringLiteral(" สัปดาห์ หลังคลอด"));
    // The part holding the vaccine name is cut to 46 characters before the weeks text is added, so
    // the weeks text is never lost.
    const QString title =
        (QStringLiteral("แม่พันธุ์ที่ต้องทำวัคซีน ") + entry.VacName.text() + QLatin1Char(' ')).left(46) +
        weeksText;
    const ActionTitleRow form =
        row({QStringLiteral("วันที่ทำจริง"), QStringLiteral("บันทึกปัญหาหรือข้อสังเกตุใดๆ")});
    ActionList list =
        before ? makeList(title, {},
                          row({QStringLiteral("วันผสม"), QStringLiteral("ควรทำวัคซีน"),
                               QStringLiteral("กำหนดคลอด")}),
                          {dateColumn(), dateColumn(), dateColumn()}, form, 1)
               : makeList(title, {}, row({QStringLiteral("วันคลอด"), QStringLiteral("ควรทำวัคซีน")}),
                          {dateColumn(), dateColumn()}, form, 1);
    list.VaccineMode = true;
    // Replaces the blanks set by makeList with a 10-character blank and a 28-character blank.
    list.Rows[ActionRow::FormBlanks] = row({Blank10, QString(28, QLatin1Char('_'))});

    ListRule rule;
    rule.progress = QStringLiteral("  แม่ทำวัคซีน ") + weeksText;
    rule.low = 2;
    rule.high = 7;
    // The vaccination date; 0 when the sow has none.
    auto date = [this, before, d, g](const PackedSow &sow) -> float {
        const float l = float(sow.Lastevent);
        if (before)
            return statusIn(sow,
                            {SowStatus::Served, SowStatus::Pregnant, SowStatus::ServedInLactation})
                       ? l + g - d
                       : 0;
        if (sow.Status == SowStatus::Farrowed)
            return l + d;
        if (sow.Status == SowStatus::ServedInLactation)
            return d + float(currentFarrowing(sow));
        return 0;
    };
    // A date of 0 means no vaccination, and it is rejected before the window test.
    auto inWindow = [this](float v) { return v > 0 && m_p.InWindow(v); };
    // The lambdas capture date and inWindow by reference. This works because collect finishes
    // before this function returns.
    rule.test = [&](const PackedSow &sow) {
        // Only a sow served again before weaning needs her events to know her farrowing.
        if (!before && sow.Status == SowStatus::ServedInLactation)
            return Header::NeedsEvents;
        return inWindow(date(sow)) ? Header::Passes : Header::Fails;
    };
    rule.fill = [&](const PackedSow &sow, ActionItem &item) {
        const float v = date(sow);
        if (!inWindow(v))
            return false;
        // Before farrowing: service date, vaccination date and due date. After farrowing: the
        // farrowing date (v - d) and the vaccination date.
        if (before)
            item.Values = {float(sow.Lastevent), v, float(sow.Lastevent) + g, 0};
        else
            item.Values = {v - d, v, 0, 0};
        return true;
    };
    // The cancel result is ignored here, but collect records it in m_result, and run checks that
    // before the next vaccine.
    collect(std::move(list), rule);
}

ActionCollectResult Collector::run()
{
    const float g = float(m_p.GestationLength);
    auto L = [](const PackedSow &sow) { return float(sow.Lastevent); };
    auto all = [](const PackedSow &) { return Header::Passes; };
    auto notAfterToday = [this](const PackedSow &sow) {
        return sow.Lastevent <= m_p.WorkingDate ? Header::Passes : Header::Fails;
    };
    // Date and days since: the lists of one status.
    auto sinceLast = [this, L](const PackedSow &sow, ActionItem &item) {
        item.Values = {L(sow), W() - L(sow), 0, 0};
        return true;
    };
    // Requiring a non-zero Lastevent keeps due dates from being computed from day 0.
    auto pregnantStatus = [](const PackedSow &sow) {
        return statusIn(sow,
                        {SowStatus::Served, SowStatus::Pregnant, SowStatus::ServedInLactation}) &&
               sow.Lastevent != 0;
    };
    // Keeps a date only when it lies inside the window; otherwise the value is 0.
    auto inWindowOr0 = [this](float date) { return m_p.InWindow(date) ? date : 0.0f; };

    // Each list runs only while the one before it finished without a cancel.
    bool ok = true;
    if (ok && wanted(ActionType::UnmatedGilts)) {
        ok = collect(makeList(QStringLiteral("หมูสาวยังไม่ได้ผสม"), {},
                              row({QStringLiteral("วันเข้าฝูง"), QStringLiteral("วันท้องว่าง")}),
                              {dateColumn(), numberColumn(12, '>')}, matingForm(), 1),
                     {QStringLiteral("  รางานหมูสาวยังไม่ได้ผสม"), 1, 1, all, sinceLast});
    }
    if (ok && wanted(ActionType::Served)) {
        // A sow passes when either her day-21 date or her check date falls in the window. For
        // example, L = 100 and check = 28 give 121 and 128; with a window of 120 to 125 she passes
        // with values {100, services, 121, 0}.
        const int check = m_p.PregCheckDays;
        ok = collect(
            makeList(
                QStringLiteral("หมูนางผสมแล้ว รอตรวจสัด/ตรวจท้อง"),
                row({QString(), QStringLiteral("จำนวนครั้ง")}),
                row({QStringLiteral("วันผสม"), QStringLiteral("ที่ผสม"), QStringLiteral("ครบ 21 วัน"),
                     QStringLiteral("ครบ ") + m_p.PregCheckText + QStringLiteral(" วัน")}),
                {dateColumn(), numberColumn(12, '^'), dateColumn(), dateColumn()}, serviceForm(),
                1),
            {QStringLiteral("  ผสม"), 2, 7,
             [this, L, check](const PackedSow &sow) {
                 const bool served =
                     statusIn(sow, {SowStatus::Served, SowStatus::ServedInLactation});
                 return served && (m_p.InWindow(L(sow) + 21) || m_p.InWindow(L(sow) + check))
                            ? Header::Passes
                            : Header::Fails;
             },
             [L, check, inWindowOr0](const PackedSow &sow, ActionItem &item) {
                 item.Values = {L(sow), float(farmdata::sowrules::CountParityServices(sow)),
                                inWindowOr0(L(sow) + 21), inWindowOr0(L(sow) + check)};
                 return true;
             }});
    }
    // Runs four lists in turn under the one type, each with its own single-value bounds: 4, 5, 14
    // and 13.
    if (ok && wanted(ActionType::NotPregnant)) {
        ok = collect(
            makeList(QStringLiteral("แม่พบว่าไม่ท้องในวันตรวจท้อง"),
                     row({QString(), QStringLiteral("วันที่พบว่า")}),
                     row({QStringLiteral("วันผสม"), QStringLiteral("ไม่ท้อง")}),
                     {dateColumn(), dateColumn()}, serviceForm(), 1),
            {QStringLiteral("  ไม่ท้อง"), 4, 4, all, [L](const PackedSow &sow, ActionItem &item) {
                 PackedEvent check{};
                 // The date of the latest pregnancy check, or 0 when she has none.
                 const bool found = latestOf(sow, {SowEventCode::PregnancyCheck}, check) > 0;
                 item.Values = {L(sow), found ? float(check.EventDate) : 0.0f, 0, 0};
                 return true;
             }});
        if (ok)
            ok = collect(makeList(QStringLiteral("แม่มีรายงานพบว่าแท้ง"),
                                  row({QStringLiteral("วันที่พบว่า"), QString(),
                                       QStringLiteral("แท้งเมื่อ"), QStringLiteral("ลำดับท้อง")}),
                                  row({QStringLiteral("แท้ง"), QStringLiteral("แท้งมา(วัน)"),
                                       QStringLiteral("ตั้งท้องได้"), QStringLiteral("Parity")}),
                                  {dateColumn(), numberColumn(12, '<'), numberColumn(10, '^'),
                                   numberColumn(10, '^', true)},
                                  serviceForm(), 1),
                         {QStringLiteral("  แม่แท้ง"), 5, 5, notAfterToday,
                          [this, L, g](const PackedSow &sow, ActionItem &item) {
                              // Days in pig at the abortion: from the service that began it.
                              PackedEvent start{};
                              // Days in pig count only when the latest start-type event is a
                              // service less than g days before the last event. For example, a
                              // service on day 100 and L = 150 with g = 114 gives 50. An entry or
                              // a farrowing as the latest start gives 0.
                              float pregnant = 0;
                              if (latestOf(sow,
                                           {SowEventCode::Entry, SowEventCode::Service,
                                            SowEventCode::Farrowing, SowEventCode::ParityStart},
                                           start) > 0 &&
                                  start.EventNum == SowEventCode::Service &&
                                  L(sow) - float(start.EventDate) < g)
                                  pregnant = L(sow) - float(start.EventDate);
                              // The parity is read from event(n), and it is 0 when she has no
                              // events.
                              const int n = sow.eventCount();
                              item.Values = {L(sow), W() - L(sow), pregnant,
                                             n > 0 ? float(sow.event(n).Parity) : 0.0f};
                              return true;
                          }});
        if (ok)
            ok = collect(makeList(QStringLiteral("แม่ที่เชื่อว่าท้องแต่ต่อมาพบว่าไม่ท้อง (ท้องลม)"),
                                  row({QStringLiteral("วันที่พบว่า"), QStringLiteral("พบมาแล้ว")}),
                                  row({QStringLiteral("ท้องลม"), QStringLiteral("(วัน)")}),
                                  {dateColumn(), numberColumn(10, '^', true)}, serviceForm(), 1),
                         {QStringLiteral("  แม่ท้องลม"), 14, 14, notAfterToday, sinceLast});
        if (ok)
            ok = collect(makeList(QStringLiteral("แม่ที่พบเป็นสัดแล้ว แต่ตัดสินใจไม่ผสม"),
                                  row({QString(), QStringLiteral("วันหลัง")}),
                                  row({QStringLiteral("วันเป็นสัด"), QStringLiteral("พบเป็นสัด")}),
                                  {dateColumn(), numberColumn(10, '^', true)}, serviceForm(), 1),
                         {QStringLiteral("  แม่ปล่อยข้ามสัด"), 13, 13, notAfterToday, sinceLast});
    }
    // Passes every sow whose due date L + g is on or before WindowEnd, even one already past it.
    // The third value, W minus the due date, is then positive. For example, L = 100, g = 114 and W
    // = 220 give a due date of 214 and a value of 6.
    if (ok && wanted(ActionType::DueToFarrow)) {
        ok = collect(
            makeList(
                QStringLiteral("กำหนดเข้าคลอด"), row({QString(), QString(), QStringLiteral("เกิน")}),
                row({QStringLiteral("วันผสม"), QStringLiteral("กำหนดคลอด"),
                     QStringLiteral("กำหนดคลอด")}),
                {dateColumn(), dateColumn(), numberColumn(12, '>')},
                row({QStringLiteral("วันคลอด"), QStringLiteral("ลูกมีชีวิต"), QStringLiteral("ตายคลอด"),
                     QStringLiteral("มัมมี่"), QStringLiteral("นน.ครอก ")}),
                2),
            {QStringLiteral("  กำหนดเข้าคลอด"), 2, 7,
             [this, L, g, pregnantStatus](const PackedSow &sow) {
                 // Sows already past their date stay on the list.
                 return pregnantStatus(sow) && L(sow) + g <= float(m_p.WindowEnd) ? Header::Passes
                                                                                  : Header::Fails;
             },
             [this, L, g](const PackedSow &sow, ActionItem &item) {
                 item.Values = {L(sow), L(sow) + g, W() - (L(sow) + g), 0};
                 return true;
             }});
    }
    if (ok && wanted(ActionType::BeforeFarrowing)) {
        // The due date minus each of these day counts must fall in the window for the sow to be
        // listed. A column outside the window shows 0 through inWindowOr0.
        const float first = float(m_p.FirstDaysBefore);
        const float second = float(m_p.SecondDaysBefore);
        const bool two = m_p.TwoDayColumns;
        const QString days = QStringLiteral(" วัน");
        ActionList list =
            two ? makeList(
                      QStringLiteral("ต้องทำก่อนครบกำหนดคลอด"), {},
                      row({QStringLiteral("วันผสม"), QString::number(m_p.FirstDaysBefore) + days,
                           QString::number(m_p.SecondDaysBefore) + days,
                           QStringLiteral("กำหนดคลอด")}),
                      {dateColumn(), dateColumn(), dateColumn(), dateColumn()}, {}, 2)
                : makeList(
                      QStringLiteral("ต้องทำก่อนครบกำหนดคลอด"), {},
                      row({QStringLiteral("วันผสม"), QString::number(m_p.FirstDaysBefore) + days,
                           QStringLiteral("กำหนดคลอด")}),
                      {dateColumn(), dateColumn(), dateColumn()}, {}, 2);
        ok = collect(
            std::move(list),
            {QStringLiteral("ทำก่อนเข้าคลอด"), 2, 7,
             [this, L, g, first, second, pregnantStatus](const PackedSow &sow) {
                 const float f = L(sow) + g;
                 return pregnantStatus(sow) && (m_p.InWindow(f - first) || m_p.InWindow(f - second))
                            ? Header::Passes
                            : Header::Fails;
             },
             [L, g, first, second, two, inWindowOr0](const PackedSow &sow, ActionItem &item) {
                 const float f = L(sow) + g;
                 if (two)
                     item.Values = {L(sow), inWindowOr0(f - first), inWindowOr0(f - second), f};
                 else
                     item.Values = {L(sow), inWindowOr0(f - first), f, 0};
                 return true;
             }});
    }
    if (ok && wanted(ActionType::Farrowed)) {
        ok = collect(makeList(QStringLiteral("หมูนางคลอดแล้วแต่ยังไม่หย่านม"),
                              row({QString(), QStringLiteral("ให้นม")}),
                              row({QStringLiteral("วันคลอด"), QStringLiteral("มาแล้ว (วัน)")}),
                              {dateColumn(), numberColumn(12, '>')},
                              row({QStringLiteral("วันหย่านม"), QStringLiteral("จำนวนหย่า"),
                                   QStringLiteral("นน.ครอก")}),
                              1),
                     {QStringLiteral("  คลอด"), 6, 7, all,
                      [this, L](const PackedSow &sow, ActionItem &item) {
                          // A Farrowed sow's last event is her farrowing. Any other status in the
                          // walk's range reads the farrowing date from her summary.
                          const float farrowed = sow.Status == SowStatus::Farrowed
                                                     ? L(sow)
                                                     : float(currentFarrowing(sow));
                          item.Values = {farrowed, W() - farrowed, 0, 0};
                          return true;
                      }});
    }
    if (ok && wanted(ActionType::Weaned)) {
        ok = collect(makeList(QStringLiteral("หมูนางหย่านมแล้วแต่ยังไม่ได้ผสม"), {},
                              row({QStringLiteral("วันหย่านม"), QStringLiteral("วันหลังหย่า")}),
                              {dateColumn(), numberColumn(12, '>')},
                              row({QStringLiteral("วันผสม"), QStringLiteral("เบอร์พ่อ"),
                                   QStringLiteral("วันผสม"), QStringLiteral("เบอร์พ่อ")}),
                              1),
                     {QStringLiteral("  หย่านม"), 8, 8, all, sinceLast});
    }
    if (ok && wanted(ActionType::Vaccinations)) {
        // Entries with an empty name or no weeks are skipped. The loop also stops after a cancel,
        // because collectVaccine does not return one.
        for (const farmdata::VaccineEntry &entry : m_p.Vaccines) {
            if (m_result.cancelled)
                break;
            if (!entry.VacName.text().isEmpty() && entry.VacWeek > 0)
                collectVaccine(entry);
        }
    }
    // These counters add up over every list walked in this run.
    m_result.headersRead = m_walk.HeadersRead();
    m_result.eventSows = m_walk.EventSows();
    m_result.eventRows = m_walk.EventRows();
    return m_result;
}

} // namespace

ActionCollectResult CollectActionLists(farmdata::TSowData &data, const ActionParams &params,
                                       core::ProgressWindow *progress, const ActionListSink &sink)
{
    // unit stays alive until run has returned.
    SowReportScope unit(data);
    Collector collector(data, params, progress, sink);
    return collector.run();
}

} // namespace sowreports
