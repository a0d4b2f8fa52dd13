/*
 * Turns finished breeding-group figures into a text report and prepares its layout file. IndexInfo
 * holds each of the 47 indexes' caption, shown flag and decimals. Writer prints either one line
 * per group with a fixed subset of indexes (short), or the indexes down the page with the group
 * and total columns across in blocks of BlockColumns (long and full, which differ only in the last
 * index written). MakeBreedingGroupReport runs collect, finish and write in that order.
 * SetBreedingGroupLayout gives the layout file as many columns as the writer puts cells on a line.
 */
#include "sowreports/breeding/breedgroupwriter.h"

#include "core/global.h"
#include "core/zqdate.h"
#include "reporting/reportlayout.h"
#include "sowreports/kitnames.h"
#include "sowreports/kitnames.h"

#include <algorithm>
#include <array>

namespace sowreports {

namespace {

// clang-format off
const std::array<BreedingGroupIndexInfo, BreedingGroupIndexCount> IndexInfo = {{
    {u"# ผสมทั้งสิ้น", true, 0},
    {u"ลำดับท้องเฉลี่ย", true, 1},
    {u"# ผสมเป็นครั้งแรก", true, 0},
    {u"# กลับสัดมาผสม", true, 0},
    {u"% ผสมได้ 1 ครั้ง/สัด", true, 1},
    {u"% ผสมได้ 2 ครั้ง/สัด", true, 1},
    {u"% ผสมได้ 3 ครั้ง/สัด", true, 1},
    {u"ช่วงหย่า-ผสมเฉลี่ย", true, 1},
    {u"# ช่วงหย่านม", false, 0},
    {u"% ผสมใน 7 วันหลังหย่า", true, 1},
    {u"% กลับสัดหลังผสม", true, 1},
    {u"  % กลับสัด 10-17 วัน", true, 1},
    {u"  % กลับสัด 18-24 วัน", true, 1},
    {u"  % กลับสัด 25-35 วัน", true, 1},
    {u"  % กลับสัด 36-48 วัน", true, 1},
    {u"  % กลับสัด > 48 วัน", true, 1},
    {u"% ที่คาดว่าท้อง", true, 1},
    {u"% ตรวจพบว่าท้อง", true, 1},
    {u"% ตรวจพบไม่ท้อง", true, 1},
    {u"% แท้ง", true, 1},
    {u"% ท้องลม", true, 1},
    {u"% คัดทิ้ง", true, 1},
    {u"% ย้ายออก", true, 1},
    {u"% เบอร์หาย", true, 1},
    {u"% ที่ยังไม่ทราบผล", true, 1},
    {u"% แม่ที่น่าจะเข้าคลอด", true, 1},
    {u"% แม่ที่มีบันทึกเข้าคลอด", true, 1},
    {u"# ลูกทั้งสิ้น", true, 0},
    {u"# ลูกมีชีวิต", true, 0},
    {u"ลูกมีชีวิต/ครอกเฉลี่ย", true, 1},
    {u"% ตายคลอด", true, 1},
    {u"% ลูกกรอก", true, 1},
    {u"น้ำหนักแรกเกิดเฉลี่ย", true, 1},
    {u"# ครอกมี นน.เกิด", false, 0},
    {u"% แม่ที่คลอดแต่ยังไม่หย่านม", true, 1},
    {u"% แม่ที่คลอดแล้วเลิกเลี้ยงลูก", true, 1},
    {u"% แม่ที่คลอดและหย่านมลูก", true, 1},
    {u"# ครอกที่หย่านมทั้งสิ้น", true, 0},
    {u"# ลูกหย่านมทั้งสิ้น", true, 0},
    {u"หย่านม/ครอกเฉลี่ย", true, 1},
    {u"# ครอกมี นน.หย่านม", false, 0},
    {u"น้ำหนักเฉลี่ยเมื่อหย่านม", true, 1},
    {u"อายุเฉลี่ยเมื่อหย่านม", true, 1},
    {u"# ครอกที่มีอายุ", false, 0},
    {u"# ลูกหมูเป็นฐานอัตราการตาย", false, 0},
    {u"ฝากเลี้ยงสุทธิ", true, 0},
    {u"% ตายก่อนหย่านม", true, 1},
}};
// clang-format on

constexpr int BlockColumns = 13;
// Cells per short line: the heading has its label, four captions, eleven percent cells and two
// litter cells. Each group line has the number, start, dash and end, then shortValues' fourteen
// values.
constexpr int ShortLayoutColumns = 18;
const QString ShortColumnFormat = QStringLiteral("^8|<9|<2|<9|8|6|6|6|6|6|6|6|6|6|6|6|9|9");
const QString Separator = QStringLiteral("--");

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Zero prints as a dot rather than a number, whatever decimals the index has.
QString valueCell(float value, int decimals)
{
    return ColumnCell(value == 0 ? QStringLiteral(".") : DecimalText(value, decimals));
}

// A date of 0 means the engine met none for that group, and it prints as a dash.
QString dateCell(double date)
{
    return ColumnCell(date > 0 ? ZqDate::ThaiDateText(2, date) : QStringLiteral("-"));
}

class Writer {
public:
    Writer(const QString &path, const BreedGroupParams &params, const BreedGroupFigures &figures)
        : m_out(path), m_params(params), m_figures(figures)
    {
    }

    void writeShort();
    void writeLong(int lastIndex);

private:
    // column is a group number or TotalIndex; the rows of the index table line up with the group
    // table's entries.
    const std::array<float, BreedingGroupIndexCount> &values(int column) const
    {
        return m_figures.indexes[size_t(column)];
    }
    void shortHeading();
    void shortValues(int column);
    void blockHeading(int first, int last);
    void dateLine(const QString &caption, int first, int last, double BreedingGroup::*date);
    void captionLine(const QString &caption)
    {
        m_out.Write(ColumnCell(caption));
        m_out.EndLine();
    }

    TextReport m_out;
    const BreedGroupParams &m_params;
    const BreedGroupFigures &m_figures;
};

// Writes two caption lines and a separator line of eighteen cells each to match the short layout.
// It is repeated after every page break writeShort makes.
void Writer::shortHeading()
{
    m_out.Write(ColumnCell(m_params.WeekFlag ? QStringLiteral("สด.") : QStringLiteral("ช่วง")));
    for (const char16_t *cell : {u"วัน", u"", u"วัน", u"ผสม"})
        m_out.Write(ColumnCell(text(cell)));
    for (int i = 0; i < 11; ++i)
        m_out.Write(ColumnCell(QStringLiteral("%")));
    m_out.Write(ColumnCell(QStringLiteral("ลูกมีชีวิต"))).Write(ColumnCell(QStringLiteral("หย่านม")));
    m_out.EndLine();
    for (const char16_t *cell :
         {u"ที่", u"เริ่มต้น", u"", u"สิ้นสุด", u"รวม", u"กส", u"คา", u"ทอ", u"ไม", u"แท", u"ทล", u"คท",
          u"ยา", u"บห", u"ยง", u"คล", u"ต่อครอก", u"ต่อครอก"})
        m_out.Write(ColumnCell(text(cell)));
    m_out.EndLine();
    for (int i = 0; i < ShortLayoutColumns; ++i)
        m_out.Write(ColumnCell(Separator));
    m_out.EndLine();
    m_out.SetLine(5);
}

void Writer::shortValues(int column)
{
    // Index 0 lands in the fifth cell, under the last of the heading's four captions, and the next
    // ten fill percent cells. Index 25 takes the eleventh percent cell, and 29 and 39 take the two
    // per-litter cells with one decimal.
    for (int i : {0, 10, 16, 17, 18, 19, 20, 21, 22, 23, 24})
        m_out.Write(valueCell(values(column)[size_t(i)], 0));
    for (int i : {25, 29, 39})
        m_out.Write(valueCell(values(column)[size_t(i)], 1));
}

void Writer::writeShort()
{
    for (int g = m_params.FirstGroup; g <= m_params.LastGroup; ++g) {
        if (g == m_params.FirstGroup)
            shortHeading();
        const BreedingGroup &group = m_figures.groups[size_t(g)];
        m_out.Write(ColumnCell(QString::number(g)))
            .Write(ColumnCell(ZqDate::ThaiDateText(1, group.StartDate)))
            .Write(ColumnCell(QStringLiteral("-")))
            .Write(ColumnCell(ZqDate::ThaiDateText(1, group.EndDate)));
        shortValues(g);
        m_out.EndLine();
        // A page breaks once more than 38 lines are used and another group follows, so the last
        // group never leaves a heading alone on a fresh page.
        if (m_out.Line() > 38 && g != m_params.LastGroup) {
            m_out.NewPage();
            shortHeading();
        }
    }
    if (m_params.TotalFlag) {
        m_out.EndLine();
        // Three empty cells and the caption fill the number, start, dash and end columns, so the
        // total's values line up under the groups'.
        for (int i = 0; i < 3; ++i)
            m_out.Write(ColumnCell(QString()));
        m_out.Write(ColumnCell(QStringLiteral("ผลสรุป")));
        shortValues(m_params.TotalIndex);
        m_out.EndLine();
    }
    m_out.Finish();
}

void Writer::blockHeading(int first, int last)
{
    m_out.Write(ColumnCell(m_params.WeekFlag ? QStringLiteral("สัปดาห์ที่") : QStringLiteral("ช่วงที่ ")));
    for (int column = first; column <= last; ++column) {
        // The total column's entry is labelled by a caption rather than by its entry number.
        const bool total = m_params.TotalFlag && column == m_params.TotalIndex;
        m_out.Write(ColumnCell(total ? QStringLiteral("รวม") : QString::number(column)));
    }
    m_out.EndLine();
    m_out.Write(ColumnCell(QString()));
    for (int column = first; column <= last; ++column)
        m_out.Write(ColumnCell(Separator));
    m_out.EndLine();
}

// date points to one of BreedingGroup's six date fields, so one routine prints the service,
// farrowing and weaning lines alike.
void Writer::dateLine(const QString &caption, int first, int last, double BreedingGroup::*date)
{
    m_out.Write(ColumnCell(caption));
    for (int column = first; column <= last; ++column)
        m_out.Write(dateCell(m_figures.groups[size_t(column)].*date));
    m_out.EndLine();
}

void Writer::writeLong(int lastIndex)
{
    // Blocks are ColumnCount over 13, rounded up. Groups 1..20 with a total make 21 columns, so
    // two blocks, 1..13 and 14..21, because the total's entry directly follows LastGroup and caps
    // last.
    const int blocks = (m_params.ColumnCount + BlockColumns - 1) / BlockColumns;
    int next = m_params.FirstGroup;
    for (int block = 0; block < blocks; ++block) {
        const int first = next;
        const int last = std::min(first + BlockColumns - 1, m_params.TotalIndex);
        next = last + 1;
        blockHeading(first, last);
        // lastIndex 25 stops before the farrowing and weaning sections, so only the full layout
        // reaches cases 26 and 37.
        for (int i = 0; i <= lastIndex; ++i) {
            const BreedingGroupIndexInfo &info = IndexInfo[size_t(i)];
            // Indexes 0, 10, 26 and 37 are all shown, so skipping hidden ones never drops a
            // section heading.
            if (!info.shown)
                continue;
            switch (i) {
            case 0:
                captionLine(QStringLiteral("ดัชนีการผสม"));
                captionLine(Separator);
                dateLine(QStringLiteral("วันแรกของการผสม"), first, last,
                         &BreedingGroup::FirstService);
                dateLine(QStringLiteral("วันสุดท้ายการผสม"), first, last, &BreedingGroup::LastService);
                break;
            case 10:
                m_out.EndLine();
                captionLine(QStringLiteral("ผลหลังจากผสม"));
                captionLine(Separator);
                break;
            case 26:
                // The farrowing section always starts on a new page with the block heading
                // repeated.
                m_out.NewPage();
                blockHeading(first, last);
                captionLine(QStringLiteral("ดัชนีการเข้าคลอด"));
                captionLine(Separator);
                dateLine(QStringLiteral("วันแรกที่บันทึกเข้าคลอด"), first, last,
                         &BreedingGroup::FirstFarrowing);
                dateLine(QStringLiteral("วันสุดท้ายที่บันทึกเข้าคลอด"), first, last,
                         &BreedingGroup::LastFarrowing);
                break;
            case 37:
                m_out.EndLine();
                captionLine(QStringLiteral("ดัชนีการหย่านม"));
                captionLine(Separator);
                dateLine(QStringLiteral("วันแรกที่บันทึกหย่านม"), first, last,
                         &BreedingGroup::FirstWeaning);
                dateLine(QStringLiteral("วันสุดท้ายที่บันทึกหย่านม"), first, last,
                         &BreedingGroup::LastWeaning);
                break;
            default:
                break;
            }
            m_out.Write(ColumnCell(text(info.caption)));
            for (int column = first; column <= last; ++column)
                m_out.Write(valueCell(values(column)[size_t(i)], info.decimals));
            m_out.EndLine();
        }
        // Every block ends its page, so each group block starts on a fresh one.
        m_out.NewPage();
    }
    m_out.Finish();
}

} // namespace

const BreedingGroupIndexInfo &BreedingGroupIndex(int i)
{
    // Out-of-range numbers give the first or last entry instead of reading outside the table.
    return IndexInfo[size_t(std::clamp(i, 0, BreedingGroupIndexCount - 1))];
}

void WriteBreedingGroupReport(const QString &path, const BreedGroupParams &params,
                              const BreedGroupFigures &figures)
{
    Writer writer(path, params, figures);
    // Long stops at index 25; full writes all 47 indexes.
    switch (params.FormType) {
    case BreedingGroupLayout::Short:
        writer.writeShort();
        break;
    case BreedingGroupLayout::Long:
        writer.writeLong(25);
        break;
    case BreedingGroupLayout::Full:
        writer.writeLong(BreedingGroupIndexCount - 1);
        break;
    }
}

BreedGroupResult MakeBreedingGroupReport(const BreedGroupParams &params, const QString &outName,
                                         const core::GlobalContext &ctx,
                                         const ScopeWalkOptions &options)
{
    reporting::SetLinesPerPage(4);
    BreedGroupResult result = CollectBreedingGroups(params, ctx, options);
    // A cancelled walk is returned with its raw sums unfinished, and no file is written.
    if (result.walk.cancelled)
        return result;
    FinishBreedingGroups(params, result.figures);
    WriteBreedingGroupReport(outName + reporting::ReportFile::TextExtension, params,
                             result.figures);
    return result;
}

void SetBreedingGroupLayout(reporting::TRepIniFile &ini, const BreedGroupParams &params,
                            const core::GlobalContext &ctx)
{
    if (params.FormType == BreedingGroupLayout::Short) {
        ini.SetColCount(ShortLayoutColumns);
        ini.SetColFormat(ShortColumnFormat);
    } else {
        // As many entries as a block's line has cells: the caption and its value columns.
        const int columns = 1 + std::clamp(params.ColumnCount, 1, BlockColumns);
        ini.SetColCount(columns);
        // One 28-wide caption column, then 8-wide value columns. A ColumnCount of 21 gives 14
        // entries, the width of one full block.
        ini.SetColFormat(QStringLiteral("<28") + QStringLiteral("|8").repeated(columns - 1));
    }
    // The header's date span runs from the first group's start to the last group's end, with the
    // indexes clamped into the table.
    const double first = params.groups[size_t(std::max(params.FirstGroup, 1))].StartDate;
    const double last =
        params.groups[size_t(std::clamp(params.LastGroup, 1, MaxBreedingGroups))].EndDate;
    reporting::SetReportHeader(
        ini,
        {QStringLiteral("ประสิทธิภาพกลุ่มผสม"),
         params.WeekFlag ? QStringLiteral("(ระบบสัปดาห์)") : QStringLiteral("(ผู้ใช้กำหนดเอง)"),
         ReportDateLine(first, last)},
        ctx);
}

} // namespace sowreports
