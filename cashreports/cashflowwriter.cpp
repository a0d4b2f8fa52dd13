// The cash flow's report text (history table, forecast table, diagnostic pages) and its
// layout file.
#include "cashreports/cashflowwriter.h"
#include "cashreports/cashflowrows.h"
#include "cashreports/cashreportkit.h"

#include "core/numformat.h"
#include "core/zqdate.h"
#include "reporting/reportlayout.h"
#include "reporting/textreport.h"

#include <algorithm>

namespace cashreports {

namespace {

// One block of a printed table: its heading line, its rows in order, and whether a new page
// follows it.
struct Section {
    QString name;
    QList<int> rows;
    bool pageBreak = false;
};

QList<int> rowRange(int first, int last)
{
    QList<int> rows;
    for (int r = first; r <= last; ++r)
        rows << r;
    return rows;
}

// Inflow rows come first with their total row 88. Outflow is split over two pages under the same
// heading and ends with total row 89, and the balance row 90 comes last. Rows 0 to 4, 22 to 37 and
// 43 are never printed; sold inputs appear only through row 38.
QList<Section> sections()
{
    const QString outflow = QStringLiteral("กระแสออก (Cash outflow)");
    return {
        {QStringLiteral("กระแสเข้า (Cash inflow)"),
         rowRange(5, 21) + rowRange(38, 42) + QList<int>{88}, false},
        {outflow, rowRange(44, 54), true},
        {outflow, rowRange(55, 87) + QList<int>{89}, false},
        {QStringLiteral("ดุลย์กระแสเงินสด (Cash balance)"), {90}, true},
    };
}

QString amountCell(double value)
{
    // Zero prints as a dot. Other values print with one decimal, and negatives go in parentheses.
    if (value == 0)
        return QStringLiteral(".|");
    return ColumnCell(core::FormatFloat(QStringLiteral("#,##0.0;(#,##0.0)"), value));
}

// Two header lines, period starts after the mark and then period ends, across count + 1 columns so
// the total column gets dates too.
void heading(reporting::TextReport &out, const QString &mark, const CashPeriods &periods)
{
    QString starts = ColumnCell(mark), ends = ColumnCell(QString());
    for (int c = 1; c <= periods.count + 1; ++c) {
        starts += ColumnCell(ZqDate::ThaiDateText(2, periods.start[size_t(c)]));
        ends += ColumnCell(ZqDate::ThaiDateText(2, periods.end[size_t(c)]));
    }
    out.WriteLine(starts);
    out.WriteLine(ends);
}

void writeTable(reporting::TextReport &out, const CashFlowTable &table, const QString &mark,
                const CashPeriods &periods)
{
    const QStringList &labels = CashFlowLabels();
    const QList<Section> list = sections();
    heading(out, mark, periods);
    for (int s = 0; s < list.size(); ++s) {
        const Section &section = list[s];
        out.WriteLine(ColumnCell(section.name));
        for (int r : section.rows) {
            QString line = ColumnCell(QStringLiteral("     ") + labels[r]);
            for (int c = 1; c <= periods.count + 1; ++c)
                line += amountCell(table[size_t(c)][size_t(r)]);
            out.WriteLine(line);
        }
        // After a page break the heading is printed again for the next section, but not after the
        // last one.
        if (section.pageBreak) {
            out.NewPage();
            if (s + 1 < list.size())
                heading(out, mark, periods);
        }
    }
}

// Writes one diagnostic page per forecast stage: the forecast period dates, the data source of
// each period, the stage windows, and then the breeding group's counts. It keeps references to the
// report, the parameters and the forecast periods, so it must not outlive them.
class Diagnostics {
public:
    Diagnostics(reporting::TextReport &out, const CashFlowParams &p, const CashFlowResult &r)
        : out(out), p(p), m(r.forecastPeriods.count), periods(r.forecastPeriods)
    {
    }

    void Write(const ForecastStage &stage, const MatingGroup &group)
    {
        const bool finisher = stage.kind == 0;
        dateRow(finisher ? QStringLiteral("Predict Preiod for Finisher")
                         : QStringLiteral("Predict Preiod for Nursery"),
                periods.start);
        dateRow(QString(), periods.end);
        QString sources = ColumnCell(QStringLiteral("ใช้ข้อมูลจาก"));
        for (int j = 1; j <= m; ++j)
            sources += ColumnCell(sourceWord(stage.kind, stage.source[size_t(j)]));
        out.WriteLine(sources);
        if (finisher) {
            out.WriteLine(QString());
            out.WriteLine(ColumnCell(QStringLiteral("ระยะเวลาขุน: ") +
                                     core::FormatFloat(QStringLiteral("0.00"), p.finisherLen) +
                                     QStringLiteral(" วัน")));
            dateRow(QStringLiteral("วันเริ่มลงขุนเมื่อ"), stage.finStart);
            dateRow(QStringLiteral("วันสุดท้ายลงขุนเมื่อ"), stage.finEnd);
        }
        stageLength(QStringLiteral("ระยะอนุบาล: "), p.nurseryLen);
        dateRow(QStringLiteral("วันเริ่มลงอนุบาลเมื่อ"), stage.nurStart);
        dateRow(QStringLiteral("วันสุดท้ายลงอนุบาลเมื่อ"), stage.nurEnd);
        stageLength(QStringLiteral("ระยะเลี้ยงลูก: "), p.lactLen);
        dateRow(QStringLiteral("วันเริ่มคลอด"), stage.farStart);
        dateRow(QStringLiteral("วันสุดท้ายของการคลอด"), stage.farEnd);
        stageLength(QStringLiteral("ระยะตั้งท้อง: "), p.gestLen);
        dateRow(QStringLiteral("วันเริ่มผสม"), stage.mateStart);
        dateRow(QStringLiteral("วันสุดท้ายของการผสม"), stage.mateEnd);
        writeGroup(stage, group);
        out.NewPage();
    }

private:
    static double nearest(double x) { return double(core::Round(x)); }

    // Code 0 of a nursery stage prints blank, as does any code outside the list.
    static QString sourceWord(int kind, int code)
    {
        static const QStringList finisher = {QStringLiteral("none"), QStringLiteral("SP"),
                                             QStringLiteral("SP-Nur"), QStringLiteral("SumBG")};
        static const QStringList nursery = {QString(), QStringLiteral("SP"),
                                            QStringLiteral("SumBG"), QStringLiteral("OldData")};
        const QStringList &words = kind == 0 ? finisher : nursery;
        return code >= 0 && code < words.size() ? words[code] : QString();
    }

    void stageLength(const QString &label, double days)
    {
        out.WriteLine(QString());
        out.WriteLine(ColumnCell(label + core::FloatToStr(days) + QStringLiteral(" วัน")));
    }

    // Only forecast columns 1..m are written, and a date of 0 or less shows as a dot.
    void dateRow(const QString &label, const ColumnDates &dates)
    {
        QString line = ColumnCell(label);
        for (int j = 1; j <= m; ++j) {
            const double d = dates[size_t(j)];
            line += ColumnCell(d > 0 ? ZqDate::ThaiDateText(1, d) : QStringLiteral("."));
        }
        out.WriteLine(line);
    }

    // Values are cut to whole numbers for display, and zero shows as a dot.
    template <typename Values> void countRow(const QString &label, const Values &values)
    {
        QString line = ColumnCell(label);
        for (int j = 1; j <= m; ++j) {
            const double v = values[size_t(j)];
            line += ColumnCell(v != 0 ? QString::number(qint64(v)) : QStringLiteral("."));
        }
        out.WriteLine(line);
    }

    static QString percentLabel(const QString &label, double value)
    {
        return label + core::FormatFloat(QStringLiteral("0.00"), value) + QStringLiteral("%)");
    }

    // The group is a copy because source-1 periods zero its piglets weaned below. That row then
    // prints as a dot for those periods, and the result itself stays unchanged.
    void writeGroup(const ForecastStage &stage, MatingGroup group)
    {
        const bool finisher = group.kind == 0;
        out.WriteLine(ColumnCell(QString()));
        dateRow(finisher ? QStringLiteral("ข้อมูลกลุ่มผสมสำหรับหมูขุน")
                         : QStringLiteral("ข้อมูลกลุ่มผสมสำหรับหมูอนุบาล"),
                group.mateStart);
        dateRow(QString(), group.mateEnd);
        out.WriteLine(ColumnCell(QString()));
        dateRow(QStringLiteral("วันแรกที่ผสม"), group.firstService);
        dateRow(QStringLiteral("วันสุดท้ายที่ผสม"), group.lastService);
        countRow(QStringLiteral("# แม่ที่ผสม"), group.sowsMated);

        std::array<double, CashFlowMaxColumns + 1> died{}, leaving{}, sold{}, placed{}, deaths{},
            gilts{}, boars{}, finishers{};
        for (int j = 1; j <= m; ++j) {
            const size_t k = size_t(j);
            const double piglets = group.pigletsWeaned[k];
            // Nursery flow of one period, e.g. 100 piglets at 3% mortality give died 3 and leaving
            // 97; at 10% sold as nursery, sold is round(9.7) = 10.
            auto nurseryStage = [&] {
                died[k] = nearest(piglets * p.nurseryMortality / 100);
                leaving[k] = nearest(piglets - died[k]);
                sold[k] = nearest(leaving[k] * p.soldAsNursery / 100);
            };
            if (!finisher) {
                nurseryStage();
                continue;
            }
            // The source code of the finisher stage decides the pigs placed. Code 1 places all
            // piglets weaned directly, codes 2 and 3 place those leaving the nursery less those
            // sold, and any other code places none.
            switch (stage.source[k]) {
            case 1:
                placed[k] = piglets;
                group.pigletsWeaned[k] = 0;
                break;
            case 2:
            case 3:
                nurseryStage();
                placed[k] = nearest(leaving[k] - sold[k]);
                break;
            default:
                placed[k] = 0;
                break;
            }
            // Continuing the example, 87 placed at 2% loss, 5% gilts and 1% boars give deaths 2,
            // gilts 4, boars 1 and finishers 80. Each share is rounded on its own from the same
            // placed count.
            deaths[k] = nearest(placed[k] * p.finisherLoss / 100);
            gilts[k] = nearest(placed[k] * p.soldAsGilt / 100);
            boars[k] = nearest(placed[k] * p.soldAsBoar / 100);
            finishers[k] = nearest(placed[k] - deaths[k] - gilts[k] - boars[k]);
        }
        countRow(percentLabel(QStringLiteral("# แม่ที่เข้าคลอด ("), p.farrowRate), group.sowsFarrowed);
        // The weaned share, e.g. 85 farrowed at a rate of 1.5 gives 85 - 1.275 = 83.725 before
        // formatting.
        countRow(percentLabel(QStringLiteral("# แม่ที่หย่านม ("),
                              p.farrowRate - p.farrowRate * p.nurseRate / 100),
                 group.sowsWeaned);
        countRow(QStringLiteral("# ลูกหย่านม (") +
                     core::FormatFloat(QStringLiteral("0.00"), p.weanPerLit) +
                     QStringLiteral(" ตัว/ครอก)"),
                 group.pigletsWeaned);
        countRow(percentLabel(QStringLiteral("# ตายในอนุบาล ("), p.nurseryMortality), died);
        countRow(QStringLiteral("# ออกอนุบาล"), leaving);
        countRow(percentLabel(QStringLiteral("# ขายลูกอนุบาล ("), p.soldAsNursery), sold);
        // A nursery group stops after the nursery rows.
        if (!finisher)
            return;
        countRow(QStringLiteral("# ลงขุน"), placed);
        countRow(percentLabel(QStringLiteral("# ตายในขุน ("), p.finisherLoss), deaths);
        countRow(percentLabel(QStringLiteral("# ขายเป็นแม่พันธุ์ ("), p.soldAsGilt), gilts);
        countRow(percentLabel(QStringLiteral("# ขายเป็นพ่อพันธุ์ ("), p.soldAsBoar), boars);
        countRow(QStringLiteral("# ขายเป็นหมูขุน"), finishers);
    }

    reporting::TextReport &out;
    const CashFlowParams &p;
    int m;
    const CashPeriods &periods;
};

} // namespace

void WriteCashFlowReport(const QString &textFile, const CashFlowParams &params,
                         const CashFlowResult &result)
{
    reporting::TextReport out(textFile, 0);
    // The history table always comes first. The forecast table follows only when a forecast was
    // made, and the finisher and nursery pages also need the diagnostics option.
    writeTable(out, result.historyTable, QString(), result.history);
    if (result.forecastMade) {
        writeTable(out, result.forecastTable, QStringLiteral("ส่วนทำนาย"), result.forecastPeriods);
        if (params.diagnostics) {
            Diagnostics pages(out, params, result);
            pages.Write(result.finisherStage, result.finisherGroup);
            pages.Write(result.nurseryStage, result.nurseryGroup);
        }
    }
    out.Close();
}

void SetCashFlowLayout(reporting::TRepIniFile &ini, const CashFlowParams &params,
                       const CashPeriods &history)
{
    const int n = history.count;
    // Wide enough for the wider of the two tables plus its total column, e.g. 6 history and 8
    // forecast periods give 9 value columns. The forecast count is clamped the same way
    // ForecastPeriods clamps it.
    const int columns =
        params.forecast ? std::max(n, ClampForecastPeriods(params.forecastPeriods)) + 1 : n + 1;
    // The header's date range comes from the history periods even when a forecast is printed.
    SetPeriodColumnLayout(ini, QStringLiteral("ทำนายกระแสเงินสด"), history, params.farmName,
                          params.today, columns);
}

void SetPeriodColumnLayout(reporting::TRepIniFile &ini, const QString &title,
                           const CashPeriods &periods, const QString &farmName, double today,
                           int valueColumns)
{
    ini.SetDefAlignment(QLatin1Char('>'));
    // Three header rows, one for each of the three left header lines set below.
    ini.SetHeaderRows(3);
    // One label column plus the value columns.
    ini.SetColCount(valueColumns + 1);
    // One "<35" entry for the label column, then one "|12" entry per value column, e.g. 3 value
    // columns give "<35|12|12|12".
    ini.SetColFormat(QStringLiteral("<35") + QStringLiteral("|12").repeated(valueColumns));
    ini.SetLeftHeader({title,
                       ZqDate::ThaiDateText(1, periods.start[1]) + QLatin1Char('-') +
                           ZqDate::ThaiDateText(1, periods.end[size_t(periods.count)]),
                       QStringLiteral("ฟาร์ม: ") + farmName + QStringLiteral(" พิมพ์เมื่อ: ") +
                           ZqDate::ThaiDateText(1, today)});
    ini.SetRightHeader({CashReportTitleRow()});
}

} // namespace cashreports
