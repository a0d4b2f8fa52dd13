/*
 * Writes report 13 into its text file. WriteSowCardReport opens the file, builds one SowCardWriter
 * and passes its WriteCard to CollectSowCards as the per-sow callback. Finish is called only when
 * the run is Written. For each card, pageRange splits the parities into pages of at most six
 * columns. Every page repeats the sow header and then prints one line for each entry of the static
 * rows table. The expected dates follow the last page, and the blank entry form, when asked for,
 * follows on a page of its own. m_written is shared between cards, so page breaks fall only
 * between cards.
 */
#include "sowreports/dailylists/sowcardwriter.h"

#include "core/global.h"
#include "core/zqdate.h"
#include "farmdata/codebook.h"
#include "farmdata/sowrecords.h"
#include "reporting/boxcells.h"
#include "sowreports/codenames.h"

#include <functional>

namespace sowreports {

namespace {

using farmdata::SowStatus;
using namespace reporting::jxBoxUtils;

// The widths keep a table line within the 97 characters. Six parity columns take 20 + 6 × 12 = 92,
// and five with the average column also take 92. pageRange never puts six columns and the average
// on one page.
constexpr int CaptionWidth = 20;
constexpr int ValueWidth = 12;
constexpr int PageColumns = 6;

QString rule()
{
    return LeftCell(SowCardLineChars, QStringLiteral("--"));
}

// One measure row: its value in a parity when it has one, and its average when averaged.
struct Row {
    const char16_t *caption;
    std::function<QString(const CardParity &)> value; // empty: the cell stays empty
    std::function<QString(const CardAverages &)> average;
    std::function<int(const CardAverages &)> averageCount;
    bool emptyLineAfter = false;
};

// The conversion to qint64 drops the fraction, so 3.9 prints as 3.
QString whole(double value)
{
    return QString::number(qint64(value));
}

// A date of 0 means not recorded and leaves the cell empty.
QString dateOr(double date)
{
    return date != 0 ? ShortDate(date) : QString();
}

// Divides a plain sum by the number of farrowed parities, so 46 born over 4 farrowings gives 11.5.
// It is paired only with farrowedCount, and writeRows calls it only when that count is above 0.
std::function<QString(const CardAverages &)> over(float CardAverages::*sum, int decimals)
{
    return [sum, decimals](const CardAverages &a) {
        return DecimalText(double(a.*sum) / a.farrowed, decimals);
    };
}

// Shows the average of the parities that added to the measure. CardAverage::Value gives 0 when
// none did.
std::function<QString(const CardAverages &)> mean(CardAverage CardAverages::*measure, int decimals)
{
    return [measure, decimals](const CardAverages &a) {
        return DecimalText((a.*measure).Value(), decimals);
    };
}

std::function<int(const CardAverages &)> countOf(CardAverage CardAverages::*measure)
{
    return [measure](const CardAverages &a) { return (a.*measure).count; };
}

int farrowedCount(const CardAverages &a)
{
    return a.farrowed;
}

// Built once on first use, and its order is the print order. emptyLineAfter on the fostering and
// nursed-weaned rows leaves a blank line after each of them. Most values print only when their
// field is not 0.
const std::vector<Row> &rows()
{
    static const std::vector<Row> table = {
        {u"วันคลอด", [](const CardParity &r) { return dateOr(r.FarrowDate); }, {}, {}},
        {u"คลอดรวม",
         [](const CardParity &r) { return r.FarrowDate != 0 ? whole(r.TotalBorn) : QString(); },
         over(&CardAverages::totalBorn, 1), farrowedCount},
        {u"คลอดเป็น",
         [](const CardParity &r) { return r.FarrowDate != 0 ? whole(r.BornAlive) : QString(); },
         over(&CardAverages::bornAlive, 1), farrowedCount},
        {u"ตายคลอด",
         [](const CardParity &r) { return r.FarrowDate != 0 ? whole(r.Stillborn) : QString(); },
         over(&CardAverages::stillborn, 1), farrowedCount},
        {u"มัมมี่",
         [](const CardParity &r) { return r.FarrowDate != 0 ? whole(r.Mummified) : QString(); },
         over(&CardAverages::mummified, 1), farrowedCount},
        {u"ช่วงอุ้มท้อง",
         [](const CardParity &r) { return r.Gestation != 0 ? whole(r.Gestation) : QString(); },
         mean(&CardAverages::gestation, 0), countOf(&CardAverages::gestation)},
        {u"ช่วงคลอด-คลอด",
         [](const CardParity &r) {
             return r.FarrowInterval != 0 ? whole(r.FarrowInterval) : QString();
         },
         mean(&CardAverages::farrowInterval, 0), countOf(&CardAverages::farrowInterval)},
        {u"นน.เกิดเฉลี่ย",
         [](const CardParity &r) {
             return r.AvgBirthWeight != 0 ? DecimalText(r.AvgBirthWeight, 1) : QString();
         },
         mean(&CardAverages::birthWeight, 1), countOf(&CardAverages::birthWeight)},
        {u"ฝากเลี้ยง",
         [](const CardParity &r) { return r.Fostered != 0 ? whole(r.Fostered) : QString(); },
         {},
         {},
         true},
        {u"วันหย่านม", [](const CardParity &r) { return dateOr(r.WeanDate); }, {}, {}},
        {u"ลูกหย่านม",
         [](const CardParity &r) { return r.WeanDate != 0 ? whole(r.Weaned) : QString(); },
         mean(&CardAverages::weaned, 1), countOf(&CardAverages::weaned)},
        {u"อายุลูกเมื่อหย่า",
         [](const CardParity &r) {
             // The weaning age prints in whole days within a parity, but its average has one
             // decimal.
             return r.WeanDate != 0 && r.FarrowDate != 0 ? DecimalText(r.WeanDate - r.FarrowDate, 0)
                                                         : QString();
         },
         mean(&CardAverages::weaningAge, 1), countOf(&CardAverages::weaningAge)},
        {u"นน.หย่าเฉลี่ย",
         [](const CardParity &r) {
             return r.AvgWeanWeight != 0 ? DecimalText(r.AvgWeanWeight, 1) : QString();
         },
         mean(&CardAverages::weanWeight, 1), countOf(&CardAverages::weanWeight)},
        {u"ดัชนี SPI",
         [](const CardParity &r) { return r.SpiIndex != 0 ? DecimalText(r.SpiIndex, 0) : QString(); },
         mean(&CardAverages::spi, 0), countOf(&CardAverages::spi)},
        {u"ลูกรับเลี้ยง-หย่า",
         [](const CardParity &r) {
             return r.NursedWeaned != 0 ? whole(r.NursedWeaned) : QString();
         },
         {},
         {},
         true},
        {u"ผสมทั้งหมด", [](const CardParity &r) { return r.Heats != 0 ? whole(r.Heats) : QString(); },
         mean(&CardAverages::heats, 1), countOf(&CardAverages::heats)},
        {u"วันผสมครั้งแรก", [](const CardParity &r) { return dateOr(r.FirstService); }, {}, {}},
        {u"วันผสมล่าสุด",
         [](const CardParity &r) {
             // A single heat sets the first and last service to the same date, so only the
             // first-service row shows it. The later row is filled only after another heat.
             return r.LastService != r.FirstService ? dateOr(r.LastService) : QString();
         },
         {},
         {}},
        {u"เบอร์พ่อ", [](const CardParity &r) { return r.ServiceBoar; }, {}, {}},
    };
    return table;
}

} // namespace

// Keeps references to the text writer and the code names, so both must outlive this writer.
SowCardWriter::SowCardWriter(TextReport &writer, const CodeNames &names, int form)
    : m_w(writer), m_names(names), m_form(form)
{
}

// Forms other than AllParities give one page of the last five parities: last parity 7 gives 3 to
// 7, and last parity 2 gives 0 to 2. AllParities starts one parity before the first event's
// parity, or at 0, and each later page starts after the previous page's last column. With parities
// 0 to 13 the pages are 0–5, 6–11 and 12–13, and the last of these carries the average.
SowCardWriter::Page SowCardWriter::pageRange(const SowCard &card, const Page *previous) const
{
    Page page;
    const int last = card.lastParity;
    if (m_form != SowCardParams::AllParities) {
        page.first = std::max(last - 4, 0);
        page.last = last;
    } else {
        if (!previous)
            page.first = card.firstEventParity > 1 ? card.firstEventParity - 1 : 0;
        else
            page.first = previous->last + 1;
        if (page.first + PageColumns < last + 1) {
            page.last = page.first + PageColumns - 1;
            page.more = true;
        } else {
            page.last = last;
            // Six columns fill this page exactly: the average goes on a page of its own.
            page.more = page.first + PageColumns - 1 == last;
        }
    }
    // The average column appears only on the final page and only when the last parity is at least
    // 2.
    page.average = !page.more && last >= 2;
    return page;
}

// The identity lines show the header's own LastParity, which is not clamped to 30. The column
// heading follows the page's range and adds the average heading only when the page has one. Each
// continuation page repeats all of this.
void SowCardWriter::writeHeader(const SowCard &card, const Page &page)
{
    const farmdata::PackedSow &sow = *card.sow;
    m_w.WriteLine(LeftCell(25, QStringLiteral("เบอร์หู: ") + sow.SowID.text()) +
                  LeftCell(22, QStringLiteral("ท้องที่: ") + QString::number(sow.LastParity)) +
                  LeftCell(22, QStringLiteral("สถานภาพ: ") +
                                   m_names.Name(farmdata::CodeGroup::HerdStatus, int(sow.Status))) +
                  LeftCell(28, QStringLiteral("เบอร์สำรอง: ") + sow.AltID.text()));
    m_w.WriteLine(LeftCell(25, QStringLiteral("วันเกิด: ") + ShortDate(sow.BirthDate)) +
                  LeftCell(22, QStringLiteral("แม่: ") + sow.Dam.text()) +
                  LeftCell(22, QStringLiteral("พ่อ: ") + sow.Sire.text()) +
                  LeftCell(28, QStringLiteral("พันธุ์: ") + sow.Breed.text()));
    m_w.WriteLine(rule());
    QString columns = CenterCell(CaptionWidth, QStringLiteral("ท้องที่"));
    for (int p = page.first; p <= page.last; ++p)
        columns += RightCell(ValueWidth, QString::number(p));
    if (page.average)
        columns += RightCell(ValueWidth, QStringLiteral("ค่าเฉลี่ย"));
    m_w.WriteLine(columns);
    m_w.WriteLine(rule());
}

// Each page prints every row. The average cell is added only when the page has the average column,
// the row is averaged, and at least one parity gave a value. Otherwise the line ends after the
// parity columns.
void SowCardWriter::writeRows(const SowCard &card, const Page &page)
{
    for (const Row &row : rows()) {
        QString cells = LeftCell(CaptionWidth, QString::fromUtf16(row.caption));
        for (int p = page.first; p <= page.last; ++p)
            cells += RightCell(ValueWidth, row.value(card.parities[size_t(p)]));
        if (page.average && row.average && row.averageCount(card.averages) > 0)
            cells += RightCell(ValueWidth, row.average(card.averages));
        m_w.WriteLine(cells);
        if (row.emptyLineAfter)
            m_w.EndLine();
    }
    m_w.WriteLine(rule());
}

void SowCardWriter::writeExpectedDates(const SowCard &card)
{
    const farmdata::PackedSow &sow = *card.sow;
    // Only a served, pregnant or served-in-lactation sow with a last event date gets the three
    // dates. Each date is 21, 35 or 110 days after that last event, in a 25-character cell.
    const bool served = sow.Status == SowStatus::Served || sow.Status == SowStatus::Pregnant ||
                        sow.Status == SowStatus::ServedInLactation;
    if (!served || sow.Lastevent == 0)
        return;
    QString cells;
    for (const int days : {21, 35, 110})
        cells += LeftCell(25, QString::number(days) + QStringLiteral(" วัน : ") +
                                  ZqDate::ThaiDateText(0, sow.Lastevent + days));
    m_w.WriteLine(cells);
}

// Each box is drawn line by line as top, text, rule, entry row and bottom, with widths given per
// column. both places two boxes side by side, separated by a run of empty cells.
void SowCardWriter::writeBlankEntryForm()
{
    auto both = [](const QString &left, int gap, const QString &right) {
        return left + MakeEmptyCell(gap) + right;
    };
    // Pen, stall and house.
    const std::vector<int> place{8, 8, 8};
    const QString indent = MakeEmptyCell(50);
    m_w.WriteLine(indent + MakeBoxTopRow(place));
    m_w.WriteLine(indent + MakeBoxTextRow(place, {QStringLiteral("คอก"), QStringLiteral("ล๊อค"),
                                                  QStringLiteral("เล้า")}));
    m_w.WriteLine(indent + MakeBoxRuleRow(place));
    m_w.WriteLine(indent + MakeBoxColumnFormat(place));
    m_w.WriteLine(indent + MakeBoxBottomRow(place));
    m_w.EndLine();
    // The litter and its name.
    const std::vector<int> litter{10, 10, 10, 10, 10};
    const std::vector<int> name{10};
    m_w.WriteLine(both(MakeBoxTopRow(litter), 10, MakeBoxTopRow(name)));
    m_w.WriteLine(both(MakeBoxTextRow(litter, {QStringLiteral("วันคลอด"), QStringLiteral("คลอดเป็น"),
                                               QStringLiteral("ตายคลอด"), QStringLiteral("มัมมี่"),
                                               QStringLiteral("นน.ครอก")}),
                       10, MakeBoxTextRow(name, {QStringLiteral("ชื่อครอก")})));
    m_w.WriteLine(both(MakeBoxRuleRow(litter), 10, MakeBoxRuleRow(name)));
    m_w.WriteLine(both(MakeBoxColumnFormat(litter), 10, MakeBoxColumnFormat(name)));
    m_w.WriteLine(both(MakeBoxBottomRow(litter), 10, MakeBoxBottomRow(name)));
    m_w.EndLine();
    // Fostering and piglet deaths, five entries each.
    const std::vector<int> fosterTitle{25};
    const std::vector<int> foster{12, 12};
    const std::vector<int> deathTitle{46};
    const std::vector<int> death{12, 10, 22};
    m_w.WriteLine(both(MakeBoxTopRow(fosterTitle), 3, MakeBoxTopRow(deathTitle)));
    m_w.WriteLine(both(MakeBoxTextRow(fosterTitle, {QStringLiteral("ฝากเลี้ยง")}), 3,
                       MakeBoxTextRow(deathTitle, {QStringLiteral("ลูกตาย")})));
    m_w.WriteLine(both(MakeBoxSplitRow(foster), 3, MakeBoxSplitRow(death)));
    m_w.WriteLine(both(MakeBoxTextRow(foster, {QStringLiteral("วันที่"), QStringLiteral("จำนวน")}), 3,
                       MakeBoxTextRow(death, {QStringLiteral("วันที่"), QStringLiteral("จำนวน"),
                                              QStringLiteral("สาเหตุ")})));
    // Five entry rows, each a rule above an empty row, serve fostering and piglet deaths alike.
    for (int i = 0; i < 5; ++i) {
        m_w.WriteLine(both(MakeBoxRuleRow(foster), 3, MakeBoxRuleRow(death)));
        m_w.WriteLine(both(MakeBoxColumnFormat(foster), 3, MakeBoxColumnFormat(death)));
    }
    m_w.WriteLine(both(MakeBoxBottomRow(foster), 3, MakeBoxBottomRow(death)));
    m_w.EndLine();
    // Weaning beside the services; the service box runs on below it.
    const std::vector<int> weaning{10, 10, 10};
    const std::vector<int> service{15, 15};
    m_w.WriteLine(both(MakeBoxTopRow(weaning), 11, MakeBoxTopRow(service)));
    m_w.WriteLine(
        both(MakeBoxTextRow(weaning, {QStringLiteral("วันหย่านม"), QStringLiteral("จำนวน"),
                                      QStringLiteral("นน.หย่า")}),
             11, MakeBoxTextRow(service, {QStringLiteral("วันผสม"), QStringLiteral("เบอร์พ่อ")})));
    m_w.WriteLine(both(MakeBoxRuleRow(weaning), 11, MakeBoxRuleRow(service)));
    m_w.WriteLine(both(MakeBoxColumnFormat(weaning), 11, MakeBoxColumnFormat(service)));
    // The weaning box is closed here. The service box gets a rule instead, so it continues below
    // with two more entry rows and its bottom, after an indent of 45.
    m_w.WriteLine(both(MakeBoxBottomRow(weaning), 11, MakeBoxRuleRow(service)));
    const QString under = MakeEmptyCell(45);
    m_w.WriteLine(under + MakeBoxColumnFormat(service));
    m_w.WriteLine(under + MakeBoxRuleRow(service));
    m_w.WriteLine(under + MakeBoxColumnFormat(service));
    m_w.WriteLine(under + MakeBoxBottomRow(service));
}

void SowCardWriter::WriteCard(const SowCard &card)
{
    // Each card after the first starts a page; the report's end adds the last page break, so
    // a break after every card left an empty page behind the last one.
    if (m_written)
        m_w.NewPage();
    m_written = true;
    // The writer's line counter is set to 1 at the start of each card.
    m_w.Line() = 1;
    Page page = pageRange(card, nullptr);
    // The header and rows are repeated for each page until pageRange reports no more. A break goes
    // between pages but not after the last one.
    for (;;) {
        writeHeader(card, page);
        writeRows(card, page);
        if (!page.more)
            break;
        m_w.NewPage();
        page = pageRange(card, &page);
    }
    writeExpectedDates(card);
    // The entry form always takes a fresh page after the card's table and dates.
    if (m_form == SowCardParams::WithEntryForm) {
        m_w.NewPage();
        writeBlankEntryForm();
    }
}

// The code names are loaded from the program path once per run and shared by every card. A run
// that is NotFound or Cancelled returns without Finish.
ReportRun WriteSowCardReport(const SowCardParams &params, farmdata::TSowData &data,
                             const core::GlobalContext &ctx, core::ProgressWindow *progress,
                             const QString &textFile)
{
    return WriteTextReport(textFile, SowCardLineChars, [&](TextReport &writer) {
        const CodeNames names(ctx.programpath);
        SowCardWriter cards(writer, names, params.form);
        const ReportRun run = CollectSowCards(params, data, ctx, progress,
                                              [&](const SowCard &card) { cards.WriteCard(card); });
        if (run == ReportRun::Written)
            writer.Finish();
        return run;
    });
}

} // namespace sowreports
