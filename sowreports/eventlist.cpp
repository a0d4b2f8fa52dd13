/*
 * Shared pieces of the event-list reports: tests of a value or text against the chosen condition,
 * the layout and title text, and a UnitHerd that opens the sow report on a TSowData and closes it
 * when destroyed. WalkHeaders reads the head table that UnitHerd opened, packs each header record
 * and hands it to a visitor while a progress panel may cancel. WriteEventList pages the list lines
 * under their header and ends with a count line or overflow notes. WritePeriodSummary appends
 * captioned values under a dated title.
 */
#include "sowreports/eventlist.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "farmdata/sowdata.h"
#include "sowreports/kitnames.h"

namespace sowreports {

// NoCondition lets every value through. Equal, and any other Compare value, needs exact equality.
// With Value 10 and Greater, 10 fails and 10.5 passes.
bool EventListParams::Passes(double value) const
{
    if (NoCondition)
        return true;
    const double against = Value;
    switch (Compare) {
    case Comparison::Greater:
        return value > against;
    case Comparison::Less:
        return value < against;
    case Comparison::Equal:
        break;
    }
    return value == against;
}

bool EventListParams::PassesText(const QString &text) const
{
    if (NoCondition)
        return true;
    // Case-sensitive, so "B" sorts before "a".
    const int order = QString::compare(text, Text, Qt::CaseSensitive);
    switch (Compare) {
    case Comparison::Greater:
        return order > 0;
    case Comparison::Less:
        return order < 0;
    case Comparison::Equal:
        break;
    }
    return order == 0;
}

void SetEventListLayout(reporting::TRepIniFile &ini, const QString &title, int charsPerLine,
                        const EventListParams &params, const core::GlobalContext &ctx)
{
    SetTextReportLayout(ini, title, charsPerLine, ctx,
                        ReportDateLine(params.FirstDay, params.LastDay));
}

QStringList ComparisonItems()
{
    return {QStringLiteral("มากกว่า"), QStringLiteral("น้อยกว่า"), QStringLiteral("เท่ากับ")};
}

EarNumber MakeEarNumber(const QString &text)
{
    EarNumber ear;
    ear.setText(text);
    return ear;
}

// m_opened records whether the head table came open; the destructor closes the sow report either
// way.
UnitHerd::UnitHerd(farmdata::TSowData &data) : m_data(data)
{
    auto out = std::make_unique<farmdata::SowWalkOutput>();
    m_data.OpenSowReport(*out);
    m_opened = m_data.HeadTB().isOpen();
}

UnitHerd::~UnitHerd()
{
    m_data.CloseSowReport();
}

db::Table &UnitHerd::Head()
{
    return m_data.HeadTB();
}

// Events are numbered from 1. The result is the first value of the first event only when that
// value is 12-character text; otherwise it is empty.
QString FirstEventText(const farmdata::PackedSow &animal)
{
    if (animal.eventCount() == 0)
        return QString();
    const farmdata::PackedEvent &first = animal.event(1);
    const farmdata::EventLayout &layout = farmdata::eventLayout(first.EventNum);
    if (layout.count == 0 || layout.values[0].kind != farmdata::EventValueKind::Text12)
        return QString();
    return first.textAt(layout.values[0].offset, 12);
}

void RangeToRecordType(db::Table &head, bool boars)
{
    const QString letter = boars ? QStringLiteral("B") : QStringLiteral("S");
    // An earlier range is cleared first, so the new range, one letter for both ends, is the only
    // one.
    head.cancelRange();
    head.setRange({letter}, {letter});
}

QString CollectingTitle(const QString &reportName)
{
    return QStringLiteral("กำลังรวบรวมข้อมูลพ่อแม่พันธุ์.....  รายงาน") + reportName;
}

// Returns false only when the progress panel was cancelled. A visitor returning false stops the
// walk early but still yields true. A closed or empty table returns true without opening a panel.
bool WalkHeaders(const HeaderWalk &walk, const std::function<bool(farmdata::PackedSow &)> &visit)
{
    db::Table &head = walk.herd.Head();
    if (!head.isOpen() || head.isEmpty())
        return true;
    const core::GlobalContext &ctx = walk.ctx;
    if (walk.progress)
        walk.progress->StartPanel(ctx.SiteName, ctx.FarmName, ctx.UnitName, QString(), walk.title,
                                  head.recordCount());
    auto sow = std::make_unique<farmdata::PackedSow>();
    bool cancelled = false;
    QString earNumber;
    bool isBoar = false;
    for (head.first(); !head.eof(); head.next()) {
        walk.herd.Data().PackHeader(earNumber, isBoar, *sow);
        // One PackedSow serves every record; zeroing the count keeps the previous record's events
        // from showing.
        sow->EventCount = 0;
        if (walk.progress) {
            walk.progress->UpdatePanel(ctx.SiteName, ctx.FarmName, ctx.UnitName, earNumber,
                                       head.recNo());
            // Checked before the visit, so the record being shown at cancel time is not visited.
            if (walk.progress->Cancelled()) {
                cancelled = true;
                break;
            }
        }
        if (!visit(*sow))
            break;
    }
    if (walk.progress)
        walk.progress->ClosePanel();
    return !cancelled;
}

void WriteEventList(TextReport &writer, const EventListText &text, int count, bool overflow,
                    const std::function<QString(int)> &line)
{
    auto writeHeader = [&] {
        for (const QString &cells : text.header)
            writer.WriteLine(cells);
        writer.Line() = int(text.header.size()) + 2;
    };
    writeHeader();
    for (int i = 0; i < count; ++i) {
        // The last line goes on the page it reaches, full or not.
        if (i < count - 1 && writer.PageLength() < writer.Line()) {
            writer.NewPage();
            writeHeader();
        }
        writer.WriteLine(line(i));
    }
    // A blank line is added only if one still fits. Then come either the overflow notes, kept
    // together on one page with two lines, or the count line. With count 0 only the header and
    // count line are written.
    if (writer.EnsureLinesLeft(1))
        writer.EndLine();
    if (overflow) {
        writer.EnsureLinesLeft(2);
        for (const QString &overflowLine : text.overflowLines)
            writer.FullWidthLine(overflowLine);
    } else {
        writer.EnsureLinesLeft(1);
        writer.FullWidthLine(text.countLine);
    }
}

void WritePeriodSummary(TextReport &writer, const QString &title, double firstDay,
                        double lastDay, const QList<SummaryItem> &items)
{
    if (writer.EnsureLinesLeft(1))
        writer.EndLine();
    writer.FullWidthLine(title + ZqDate::ThaiDateText(0, firstDay) + QStringLiteral(" ถึง วันที่ ") +
                         ZqDate::ThaiDateText(0, lastDay));
    writer.WriteLine(LeftCell(70, QStringLiteral("--")));
    // Each item is a 50-column caption, a 2-column colon and an 18-column value, 70 in all like
    // the rule line above.
    for (const SummaryItem &item : items) {
        writer.EnsureLinesLeft(1);
        writer.WriteLine(LeftCell(50, item.caption) + LeftCell(2, QStringLiteral(":")) +
                         LeftCell(18, item.value));
    }
}

} // namespace sowreports
