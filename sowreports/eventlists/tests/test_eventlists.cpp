// The event lists of a unit (reports 37 to 40 and 42) on the fixed herd of
// sowreports/tests/cardherd.h: their files byte for byte against the references in golden/
// (see cardherd.h for the command that regenerates them), the conditions, and the skeleton
// they share: the store's limit, the paging of the list and its count lines.

#include "sowreports/tests/cardherd.h"

#include "core/scriptedmessages.h"
#include "farmdata/sowdata.h"
#include "testsupport/sowbuilder.h"
#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"
#include "sowreports/codenames.h"
#include "sowreports/eventlists/entlistwriter.h"
#include "sowreports/eventlists/farlistwriter.h"
#include "sowreports/eventlists/remvlistwriter.h"
#include "sowreports/eventlists/servlistwriter.h"
#include "sowreports/eventlists/weanlistwriter.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

using namespace sowreports;
using namespace sowtest;
using testfixture::day;

namespace {

class EventLists : public CardHerdTest {
protected:
    // The whole history of the herd, no condition.
    static EventListParams period(double first = 0, double last = 600)
    {
        EventListParams params;
        params.FirstDay = day(first);
        params.LastDay = day(last);
        return params;
    }
    static EventListParams condition(int kind, Comparison compare, float value,
                                     const QString &text = QString())
    {
        EventListParams params = period();
        params.NoCondition = false;
        params.Kind = kind;
        params.Compare = compare;
        params.Value = value;
        params.Text = text;
        return params;
    }
    QString layout(const QString &textFile, const QString &title, int chars,
                   const EventListParams &params)
    {
        return WriteLayout(textFile, [&](reporting::TRepIniFile &ini) {
            SetEventListLayout(ini, title, chars, params, ctx());
        });
    }
    static ServListParams servParams(int summaryBy, const QString &classes)
    {
        ServListParams params;
        params.list = period();
        params.workingDate = CardHerdToday();
        params.summaryBy = summaryBy;
        QString option;
        QString error;
        int position = 1;
        reporting::ScanRep::ParseGroupList(false, classes, position, params.lower, params.upper,
                                           params.classCount, option, error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        return params;
    }
};

template <typename Rec> QStringList earsOf(const EventListStore<Rec> &store)
{
    QStringList ears;
    for (const Rec &rec : store.Records())
        ears << rec.SowID.text();
    return ears;
}

} // namespace

TEST_F(EventLists, CulledBreedingStock)
{
    const QString file = output(QStringLiteral("remvlist.txt"));
    ASSERT_EQ(WriteRemvListReport(period(), data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("37_remvlist"), file,
                 layout(file, RemvListTitle, RemvListLineChars, period()));
}

TEST_F(EventLists, ServedSowsWithTheSummaryByParity)
{
    const ServListParams params = servParams(ServSummaryBy::Parity, QStringLiteral("0..2,3-6,7+"));
    EXPECT_EQ(params.LineChars(), 116);
    const QString file = output(QStringLiteral("servlist.txt"));
    ASSERT_EQ(WriteServListReport(params, data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("38_servlist"), file,
                 layout(file, ServListTitle, params.LineChars(), params.list));
}

TEST_F(EventLists, WeanedSows)
{
    const QString file = output(QStringLiteral("weanlist.txt"));
    ASSERT_EQ(WriteWeanListReport(period(), data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("39_weanlist"), file,
                 layout(file, WeanListTitle, WeanListLineChars, period()));
}

TEST_F(EventLists, FarrowedSows)
{
    const QString file = output(QStringLiteral("farlist.txt"));
    ASSERT_EQ(WriteFarListReport(period(), data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("40_farlist"), file,
                 layout(file, FarListTitle, FarListLineChars, period()));
}

TEST_F(EventLists, HerdEntries)
{
    const QString file = output(QStringLiteral("entlist.txt"));
    ASSERT_EQ(WriteEntListReport(period(), data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("42_entlist"), file,
                 layout(file, EntListTitle, EntListLineChars, period()));
}

TEST_F(EventLists, ConditionsNarrowEachList)
{
    using C = Comparison;
    // Culled after the weaning-to-service point: S03 was served last (point 3).
    EXPECT_EQ(earsOf(CollectRemvList(condition(RemvListKind::Point, C::Greater, 2), data(), ctx(),
                                     nullptr)
                         ->store),
              QStringList({"S03"}));
    // Culling kind 1 (death): the boar alone; a boar comes before every sow.
    EXPECT_EQ(
        earsOf(CollectRemvList(condition(RemvListKind::Type, C::Equal, 1), data(), ctx(), nullptr)
                   ->store),
        QStringList({"B02"}));
    // Heats of boar B02 (typed in lower case with blanks), and returns to heat.
    ServListParams served = servParams(ServSummaryBy::None, QStringLiteral("0+"));
    served.list = condition(ServListKind::Boar, C::Equal, 0, QStringLiteral(" b02 "));
    EXPECT_EQ(earsOf(CollectServList(served, data(), ctx(), nullptr)->store),
              QStringList({"S01", "S03", "S01"}));
    served.list = condition(ServListKind::Outcome, C::Equal, ServOutcome::Returned);
    EXPECT_EQ(earsOf(CollectServList(served, data(), ctx(), nullptr)->store), QStringList({"S01"}));
    // Litters of 15.5 kg, compared in single precision.
    EXPECT_EQ(earsOf(CollectFarList(condition(FarListKind::LitterWeight, C::Equal, 15.5f), data(),
                                    ctx(), nullptr)
                         ->store),
              QStringList({"S01"}));
    // Nursing periods with more than 21 days' nursing: none (nurse periods count 0 days).
    EXPECT_EQ(CollectWeanList(condition(WeanListKind::NursingDays, C::Greater, 21), data(), ctx(),
                              nullptr)
                  ->store.Count(),
              0);
    // Breeds compared as stored: "lw" is not "LW".
    EXPECT_EQ(CollectEntList(condition(EntListKind::Breed, C::Equal, 0, QStringLiteral("lw")),
                             data(), ctx(), nullptr)
                  ->store.Count(),
              0);
    EXPECT_EQ(
        earsOf(CollectEntList(condition(EntListKind::Breed, C::Equal, 0, QStringLiteral("LR")),
                              data(), ctx(), nullptr)
                   ->store),
        QStringList({"S05", "S03"}));
}

TEST_F(EventLists, TheFarrowedSummaryLeavesItsWeaningDatesEmptyWhenNoLitterWasWeaned)
{
    // Only S01's third litter, which she gave up, lies in the period.
    const QString file = output(QStringLiteral("farlist_given_up.txt"));
    ASSERT_EQ(WriteFarListReport(period(460, 470), data(), ctx(), nullptr, file),
              ReportRun::Written);
    const QString text = QString::fromUtf8(testsupport::readBytes(file));
    EXPECT_TRUE(text.contains(QStringLiteral("50<   วันแรกที่หย่านม|2<:|18<|")));
    EXPECT_TRUE(text.contains(QStringLiteral("50<   วันสุดท้ายที่หย่านม|2<:|18<|")));
    EXPECT_TRUE(text.contains(QStringLiteral("14<เลิกเลี้ยง (-9)|")));
}

TEST_F(EventLists, AWeanToServiceIntervalBelowZeroIsListedButNeverClassed)
{
    // A service stored after the weaning but dated before it.
    CardHerd herd;
    herd.h().addAnimals(QStringLiteral("FARM1"), QStringLiteral("U1"),
                        {finished(testfixture::SowBuilder(QStringLiteral("Z9"))
                                      .entry(0)
                                      .service(10)
                                      .farrow(124, 10)
                                      .wean(160, 9)
                                      .service(150))});
    farmdata::SowContext sow;
    farmdata::HerdParams params{};
    farmdata::TSowData other(herd.ctx(), sow, params);
    ServListParams served = servParams(ServSummaryBy::WeanToService, QStringLiteral("0..2,3-6,7+"));
    const auto result = CollectServList(served, other, herd.ctx(), nullptr);
    int listed = 0;
    for (const ServListRec &rec : result->store.Records()) {
        if (rec.SowID.text() == QLatin1String("Z9") && rec.WeanDate != 0) {
            ++listed;
            EXPECT_EQ(qint64(rec.ServiceDate) - rec.WeanDate, -10);
        }
    }
    EXPECT_EQ(listed, 1);
    // The heats with an interval of 0 or more are classed: S01 after 5 and 4 days, S05
    // after 5.
    EXPECT_EQ(result->summary.columns[size_t(result->summary.totalColumn)].rows[0], 3.0f);
}

TEST(EventListSkeleton, TheStoreKeepsTenThousandLinesAndFlagsTheNext)
{
    EventListStore<int> store;
    for (int i = EventListCapacity; i >= 1; --i)
        ASSERT_TRUE(store.Add(i));
    EXPECT_FALSE(store.Overflow());
    EXPECT_FALSE(store.Add(0));
    EXPECT_TRUE(store.Overflow());
    EXPECT_EQ(store.Count(), EventListCapacity);
    store.Sort([](int a, int b) { return a < b; });
    EXPECT_EQ(store[0], 1);
    EXPECT_EQ(store[EventListCapacity - 1], EventListCapacity);
}

TEST(EventListSkeleton, PagingOfTheListAndItsCountLines)
{
    testsupport::TempFolder folder;
    struct Case {
        int lines;
        bool overflow;
        QStringList tail; // the file's last lines
        int pages;
    };
    // 35 lines fill page 1 (lines 4 to 38); a 36th starts page 2 unless it is the last.
    const Case cases[] = {
        {0, false, {"", "10<count 0|", "\f"}, 1},
        {32, false, {"5<31|", "", "10<count 32|", "\f"}, 1},
        {33, false, {"5<32|", "", "\f", "10<count 33|", "\f"}, 2},
        // The counter stands past the page: the count goes to a new one.
        {35, false, {"5<34|", "\f", "10<count 35|", "\f"}, 2},
        // The last line goes on the full page.
        {36, false, {"5<35|", "\f", "10<count 36|", "\f"}, 2},
        {37, false, {"5<36|", "", "10<count 37|", "\f"}, 2},
        {36, true, {"5<35|", "\f", "10<more|", "10<missing|", "\f"}, 2},
    };
    for (const Case &c : cases) {
        const QString path = folder.file(QStringLiteral("list.txt"));
        reporting::ReportTextFile file(path);
        TextReport writer(file, 10);
        EventListText text;
        text.header = {QStringLiteral("5<head|"), QStringLiteral("5<--|")};
        text.countLine = QStringLiteral("count ") + QString::number(c.lines);
        text.overflowLines = {QStringLiteral("more"), QStringLiteral("missing")};
        WriteEventList(writer, text, c.lines, c.overflow,
                       [](int i) { return QStringLiteral("5<%1|").arg(i); });
        writer.Finish();
        file.Close();
        const reporting::ReportText read = reporting::ReadReportTextFile(path);
        EXPECT_EQ(read.lines.mid(read.lines.size() - c.tail.size()), c.tail) << c.lines;
        EXPECT_EQ(reporting::CountTextPages(read.lines), c.pages) << c.lines;
    }
}

TEST_F(EventLists, ServedListsOfOneDayOfNoneAndOfASingleClass)
{
    // A period of one day holds that day's services: S04's on 580.
    ServListParams served = servParams(ServSummaryBy::Parity, QStringLiteral("0..2,3-6,7+"));
    served.list = period(580, 580);
    EXPECT_EQ(earsOf(CollectServList(served, data(), ctx(), nullptr)->store), QStringList({"S04"}));

    // A summary wanted but no heat listed: after the count line an empty page.
    served.list = period(2, 2);
    const QString file = output(QStringLiteral("servlist_none.txt"));
    ASSERT_EQ(WriteServListReport(served, data(), ctx(), nullptr, file), ReportRun::Written);
    const QStringList none = reporting::ReadReportTextFile(file).lines;
    EXPECT_EQ(none.mid(none.size() - 3),
              QStringList({"116<แม่สุกรคัดออกรายงานจำนวน 0  ตัว|", "\f", "\f"}));

    // The single class "0+": one class column and no total column.
    served = servParams(ServSummaryBy::Parity, QStringLiteral("0+"));
    ASSERT_EQ(WriteServListReport(served, data(), ctx(), nullptr, file), ReportRun::Written);
    const QStringList single = reporting::ReadReportTextFile(file).lines;
    EXPECT_TRUE(single.contains(QStringLiteral("23<% ตายก่อนหย่านม|9>5.6|")))
        << qPrintable(single.join(QLatin1Char('\n')));
}
