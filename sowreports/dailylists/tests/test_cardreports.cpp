// The cards and lists of a unit's animals (reports 11 to 14) on the fixed herd of
// sowreports/tests/cardherd.h: their files byte for byte against the references in golden/
// (see cardherd.h for the command that regenerates them), ear numbers in any letter case,
// the sort keys of the status list, the parity bounds of the summary card, and Esc.

#include "sowreports/tests/cardherd.h"

#include "core/scriptedmessages.h"
#include "farmdata/sowdata.h"
#include "testsupport/sowbuilder.h"
#include "reporting/reportfile.h"
#include "reporting/textpages.h"
#include "reporting/dynarray.h"
#include "sowreports/codenames.h"
#include "sowreports/dailylists/historywriter.h"
#include "sowreports/dailylists/listsowswriter.h"
#include "sowreports/dailylists/sowcardwriter.h"
#include "sowreports/dailylists/sowstatwriter.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace sowreports;
using namespace sowtest;

namespace {

// Adds one helper to the card-herd fixture, so that each test can pair a text report with its
// layout file for the golden comparison.
class CardReports : public CardHerdTest {
protected:
    // Hands WriteLayout a callback that fills the layout from the report title and the line width
    // in characters. The result goes to ExpectGolden as the layout to compare beside the text
    // file.
    QString layout(const QString &textFile, const QString &title, int chars)
    {
        return WriteLayout(textFile, [&](reporting::TRepIniFile &ini) {
            SetTextReportLayout(ini, title, chars, ctx());
        });
    }
};

} // namespace

// Runs the history cards twice: first every sow by status, with text and layout compared, then the
// boars into a second file, with only the text compared.
TEST_F(CardReports, HistoryCardsOfEverySowAndEveryBoar)
{
    HistoryParams params;
    params.method = HistoryParams::ByStatus;
    params.statusItem = HistoryParams::All;
    const QString sows = output(QStringLiteral("history_sows.txt"));
    ASSERT_EQ(WriteHistoryReport(params, data(), ctx(), nullptr, sows), ReportRun::Written);
    ExpectGolden(QStringLiteral("11_history_sows"), sows,
                 layout(sows, HistoryTitle, HistoryLineChars));

    // Boar B02 was culled on 400: the service he gave on 500 is not his.
    params.kind = HistoryParams::Boars;
    const QString boars = output(QStringLiteral("history_boars.txt"));
    ASSERT_EQ(WriteHistoryReport(params, data(), ctx(), nullptr, boars), ReportRun::Written);
    ExpectGolden(QStringLiteral("11_history_boars"), boars);
    // Neither run may show a message. A notice raised while writing would fail here even when both
    // files match their references.
    EXPECT_TRUE(messages.shownTexts().isEmpty());
}

TEST_F(CardReports, AnEarNumberIsFoundInAnyLetterCaseAndOnlyAmongItsKind)
{
    // Each case gives the ear number as typed, the kind of animal searched and the outcome the run
    // must report.
    struct Case {
        const char *typed;
        int kind;
        ReportRun run;
    };
    const Case cases[] = {{"s05", HistoryParams::Sows, ReportRun::Written},
                          {"S05", HistoryParams::Sows, ReportRun::Written},
                          {"b01", HistoryParams::Boars, ReportRun::Written},
                          {"S05", HistoryParams::Boars, ReportRun::NotFound},
                          {"S99", HistoryParams::Sows, ReportRun::NotFound}};
    for (const Case &c : cases) {
        HistoryParams params;
        params.kind = c.kind;
        params.earNumber = QString::fromLatin1(c.typed);
        const QString file = output(QStringLiteral("one.txt"));
        // Removing the file first makes the existence check below reflect this case alone. Without
        // it, a file left by an earlier Written case would hide a NotFound that still wrote
        // something.
        QFile::remove(file);
        EXPECT_EQ(WriteHistoryReport(params, data(), ctx(), nullptr, file), c.run) << c.typed;
        // Nothing is written for a number that is not there.
        EXPECT_EQ(QFileInfo::exists(file), c.run == ReportRun::Written) << c.typed;
        if (c.run == ReportRun::Written) {
            // The typed number is upper-cased before the search, so "s05" must come out as "S05"
            // in the written card. This shows that lower-case input finds the stored number.
            EXPECT_TRUE(testsupport::readBytes(file).contains(QByteArray(c.typed).toUpper()));
        }
    }
    // The sow card takes its number in lower case too, and is written with its entry form.
    SowCardParams card;
    card.earNumber = QStringLiteral("s01");
    card.form = SowCardParams::WithEntryForm;
    const QString file = output(QStringLiteral("sowcard_form.txt"));
    ASSERT_EQ(WriteSowCardReport(card, data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("13_sowcard_form"), file);
    // B01 is a boar, so the sow card search reports NotFound for it even though the number exists
    // in the herd.
    card.earNumber = QStringLiteral("B01");
    EXPECT_EQ(WriteSowCardReport(card, data(), ctx(), nullptr, file), ReportRun::NotFound);
}

// Writes the status list of sows and boars together. The layout width comes from SowStatLineChars,
// so it follows whatever kinds the params select.
TEST_F(CardReports, HerdStatusListOfSowsAndBoars)
{
    SowStatParams params;
    params.kind = SowStatParams::Both;
    const QString file = output(QStringLiteral("sowstat.txt"));
    ASSERT_EQ(WriteSowStatReport(params, data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("12_sowstat"), file,
                 layout(file, SowStatTitle, SowStatLineChars(params)));

    // With boars alone the line is 62 characters. The same output file is overwritten, and only
    // its text is compared.
    params.kind = SowStatParams::Boars;
    EXPECT_EQ(SowStatLineChars(params), 62);
    ASSERT_EQ(WriteSowStatReport(params, data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("12_sowstat_boars"), file);
}

TEST_F(CardReports, EachSortKeyOrdersTheSowsWithTheEarNumberBreakingTies)
{
    // In the herd: S01 parity 3 served (pen A1 hidden by the later events), S04 parity 0
    // served on 580 in C3, S05 parity 1 pregnant.
    const std::pair<int, QStringList> cases[] = {
        {SowStatParams::ByEarNumber, {"S01", "S04", "S05"}},
        {SowStatParams::ByPen, {"S04", "S01", "S05"}},
        {SowStatParams::ByParity, {"S04", "S05", "S01"}},
        {SowStatParams::ByStatus, {"S01", "S04", "S05"}},
        {SowStatParams::ByLastEvent, {"S04", "S01", "S05"}},
    };
    // Sorting is checked on the collected lines, without writing a file. For example, under
    // ByStatus, S01 and S04 are both served and tie, so the ear number puts S01 first, and the
    // pregnant S05 comes last.
    for (const auto &[key, expected] : cases) {
        SowStatParams params;
        params.sortKey = key;
        const SowStatResult result = CollectSowStatus(params, data(), ctx(), nullptr);
        QStringList ids;
        for (const SowStatusLine &line : result.sows)
            ids << line.SowID.text();
        EXPECT_EQ(ids, expected) << key;
    }
}

// Summary cards of every status, with every parity shown, compared as text and layout.
TEST_F(CardReports, SummaryCardsOfAllParitiesAndTheCardsOfOneStatus)
{
    SowCardParams params;
    params.method = SowCardParams::ByStatus;
    params.statusItem = SowCardParams::All;
    params.form = SowCardParams::AllParities;
    const QString file = output(QStringLiteral("sowcard.txt"));
    ASSERT_EQ(WriteSowCardReport(params, data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("13_sowcard"), file, layout(file, SowCardTitle, SowCardLineChars));

    // Weaned sows whose last event is on or after the date: none in the herd gives a file
    // holding only the final page break.
    params.statusItem = SowCardParams::Weaned;
    ASSERT_EQ(WriteSowCardReport(params, data(), ctx(), nullptr, file), ReportRun::Written);
    // An empty selection still reports Written rather than NotFound, and it replaces the previous
    // file's content.
    EXPECT_EQ(testsupport::readBytes(file), QByteArray("\f"));
}

// Entry at parity 29 followed by three farrowings gives events up to parity 32. The card must stop
// at 30 rather than index past its last parity slot.
TEST_F(CardReports, TheSummaryCardKeepsToParitiesZeroToThirty)
{
    // A sow entered at parity 29 who farrowed three times has events of parities 30 to 32.
    farmdata::PackedSow sow = finished(testfixture::SowBuilder(QStringLiteral("OLD"))
                                           .entry(0, QStringLiteral("GP1"), 29)
                                           .service(10)
                                           .farrow(124, 10)
                                           .service(150)
                                           .farrow(264, 11)
                                           .service(290)
                                           .farrow(404, 12)
                                           .wean(425, 11, 70));
    ASSERT_EQ(sow.LastParity, 32);
    auto card = std::make_unique<SowCard>();
    BuildSowCard(sow, *card);
    // The card's last parity is capped at 30. Parity 30 holds the first farrowing: 10 born alive,
    // and a gestation of 124 - 10 = 114 days.
    EXPECT_EQ(card->lastParity, 30);
    EXPECT_EQ(card->parities[30].BornAlive, 10);
    EXPECT_EQ(card->parities[30].Gestation, 114);
    reporting::ReportTextFile file(output(QStringLiteral("old.txt")));
    TextReport writer(file, SowCardLineChars);
    const CodeNames names;
    SowCardWriter(writer, names, SowCardParams::AllParities).WriteCard(*card);
    writer.Finish();
    file.Close();
    const QByteArray text = testsupport::readBytes(output(QStringLiteral("old.txt")));
    // In the written card, row 30 is followed directly by the average row, and no row 31 appears.
    EXPECT_TRUE(text.contains("12>30|12>ค่าเฉลี่ย|"));
    EXPECT_FALSE(text.contains("12>31|"));
}

// Lists ear numbers with their header data, for every status and both kinds, compared with text
// and layout.
TEST_F(CardReports, EarNumberListsWithAndWithoutHeaderData)
{
    ListSowsParams params;
    params.kind = ListSowsParams::Both;
    params.statusItem = ListSowsParams::All;
    params.statusText = QStringLiteral("ทั้งหมด");
    params.withHeader = true;
    const QString file = output(QStringLiteral("listsows.txt"));
    ASSERT_EQ(WriteListSowsReport(params, data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("14_listsows"), file,
                 layout(file, ListSowsTitle, ListSowsLineChars));

    // The second run is numbers only, restricted to animals in the herd. The status text passed in
    // must match that selection.
    params.withHeader = false;
    params.statusItem = ListSowsParams::InHerd;
    params.statusText = QStringLiteral("หมูในฝูง");
    ASSERT_EQ(WriteListSowsReport(params, data(), ctx(), nullptr, file), ReportRun::Written);
    ExpectGolden(QStringLiteral("14_listsows_numbers"), file);
}

// The output file is filled beforehand, so the final check can prove that neither cancelled run
// touched it.
TEST_F(CardReports, EscStopsASelectionAndLeavesThePreviousFile)
{
    const QString file = output(QStringLiteral("esc.txt"));
    testsupport::writeBytes(file, "before");
    // Esc is pressed at the second progress update, so the history run has already started its
    // selection when it stops.
    messages.pressEscAtUpdate(2);
    auto progress = core::messages().createProgressWindow();
    HistoryParams history;
    history.method = HistoryParams::ByStatus;
    EXPECT_EQ(WriteHistoryReport(history, data(), ctx(), progress.get(), file),
              ReportRun::Cancelled);
    messages.pressEscAtUpdate(1);
    // Each run needs a fresh progress window, because the scripted Esc is bound to the updates of
    // the window that is created next.
    progress = core::messages().createProgressWindow();
    // Default status-list params are used here, and Esc comes at the very first update.
    EXPECT_EQ(WriteSowStatReport({}, data(), ctx(), progress.get(), file), ReportRun::Cancelled);
    EXPECT_EQ(testsupport::readBytes(file), QByteArray("before"));
}

TEST(CardReportsOnAUnitWithoutBoars, NumbersWrapAtEightAndServedSowsAreExpectedPregnantAfter30Days)
{
    // Twenty sows and no boar: T01 served 30 days before the working date, T02 31 days.
    std::vector<farmdata::PackedSow> sows;
    // T01 to T20 are numbered with two zero-padded digits, so the ear-number order matches the
    // numeric order.
    for (int i = 1; i <= 20; ++i) {
        testfixture::SowBuilder sow(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')));
        sow.entry(100, QStringLiteral("GP1"));
        if (i <= 2)
            sow.service(i == 1 ? 570 : 569, QStringLiteral("B01"));
        sows.push_back(finished(sow));
    }
    HerdFixture h;
    h.addFarm(QStringLiteral("FARM1"));
    h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U2"));
    h.addAnimals(QStringLiteral("FARM1"), QStringLiteral("U2"), sows);
    h.chooseFarm(QStringLiteral("FARM1"));
    h.chooseUnit(QStringLiteral("U2"));
    // Uses the card herd's today, so the 30-day boundary is measured from the same working date as
    // in the other card tests.
    h.ctx().today = CardHerdToday();
    core::ScriptedMessageScope messages;
    farmdata::SowContext sow;
    farmdata::HerdParams herdParams{};
    farmdata::TSowData data(h.ctx(), sow, herdParams);
    const QString file = h.privateFolder() + QStringLiteral("list.txt");
    auto lines = [&] { return reporting::ReadReportTextFile(file).lines; };

    SowStatParams status;
    status.kind = SowStatParams::Both;
    ASSERT_EQ(WriteSowStatReport(status, data, h.ctx(), nullptr, file), ReportRun::Written);
    QStringList text = lines();
    EXPECT_TRUE(text.value(2).startsWith(QStringLiteral("12<T01|8^0|20<ผสมแล้ว|")))
        << qPrintable(text.value(2));
    EXPECT_TRUE(text.value(3).startsWith(QStringLiteral("12<T02|8^0|20<คาดว่าท้อง|")))
        << qPrintable(text.value(3));
    // No boar: the boar header, an empty line and the summary of none.
    EXPECT_EQ(text.mid(text.size() - 6),
              QStringList({"\f", "12<เบอร์พ่อ|20<สถานภาพ|30<วันสุดท้ายของเหตุการณ์|", "12<--|20<--|30<--|",
                           "", "100<พ่อหมู 0 ตัวถูกคัดเลือกออกรายงาน|", "\f"}));

    // The numbers, eight to a line; after the sows' summary the page break of the sow list
    // and the file's final one, nothing for the boars.
    ListSowsParams numbers;
    numbers.kind = ListSowsParams::Both;
    ASSERT_EQ(WriteListSowsReport(numbers, data, h.ctx(), nullptr, file), ReportRun::Written);
    text = lines();
    QList<int> perLine;
    // Counts the number cells on each line. Twenty sows at eight to a line give 8, 8 and 4.
    for (const QString &line : text) {
        if (line.startsWith(QLatin1String("15<T")))
            perLine << int(line.count(QLatin1String("15<T")));
    }
    EXPECT_EQ(perLine, QList<int>({8, 8, 4}));
    // After the sow summary there are two page breaks, one closing the sow list and one ending the
    // file, and no boar part follows.
    EXPECT_EQ(text.mid(text.size() - 4),
              QStringList({"", "120<คัดเบอร์ แม่หมูออกรายงานจำนวน 20 ตัวจากจำนวนทั้งหมด 20 บนฐานข้อมูล|",
                           "\f", "\f"}));
}

TEST_F(CardReports, ASowCardOfTwoPagesShowsItsSecondPageAndNoEmptyOne)
{
    // Eight parities: six on the first page, the rest and the average on the second.
    testfixture::SowBuilder builder(QStringLiteral("LONG"));
    builder.entry(0, QStringLiteral("GP1"), 0);
    // Each parity is 150 days on from the last. For example, at p = 7 the service is on 1060, the
    // farrowing on 1174 and the weaning on 1195.
    for (int p = 0; p < 8; ++p)
        builder.service(10 + 150 * p).farrow(124 + 150 * p, 10).wean(145 + 150 * p, 10, 60);
    farmdata::PackedSow sow = finished(builder);
    auto card = std::make_unique<SowCard>();
    BuildSowCard(sow, *card);
    const QString path = output(QStringLiteral("long.txt"));
    reporting::ReportTextFile file(path);
    TextReport writer(file, SowCardLineChars);
    const CodeNames names;
    SowCardWriter(writer, names, SowCardParams::AllParities).WriteCard(*card);
    writer.Finish();
    file.Close();
    const QStringList lines = reporting::ReadReportTextFile(path).lines;
    reporting::TextPrintSetup setup;
    setup.charCount = SowCardLineChars;
    setup.pageCount = reporting::TextPageCount(lines);
    ASSERT_EQ(setup.pageCount, 2);
    // Both page flags are set to 1, so the two pages are printed.
    reporting::TDynArray flags;
    flags.SetSize(2);
    flags.Fill(1);
    reporting::PrintMetrics m;
    m.paperWidth = 2100;
    m.paperHeight = 2970;
    m.dotsPerMM = 10;
    m.lineHeight = 40;
    // The width callback measures text in characters, to match the character-based line width set
    // in the setup.
    const auto pages = reporting::ComposeTextPages(lines, setup, flags, m,
                                                   [](const QString &t) { return int(t.size()); });
    // Both pages printed, each with the card's lines.
    ASSERT_EQ(pages.size(), 2u);
    for (const reporting::PrintedPage &page : pages)
        EXPECT_GT(page.lines.size(), 20u) << "page " << page.reportPage;
    // On screen the second page's lines follow the first page end, and no page is left empty.
    const reporting::DisplayLines shown = reporting::BuildDisplayLines(lines);
    EXPECT_EQ(shown.pageCount, 2);
    // A form feed followed by '1' is the marker BuildDisplayLines leaves where the first page
    // ends. The average row must appear after it, which shows that the second page is shown.
    const qsizetype end = shown.lines.indexOf(QString(reporting::ReportFile::FormFeed) + u'1');
    ASSERT_GE(end, 0);
    EXPECT_TRUE(shown.lines.mid(end).join(u'\n').contains(QStringLiteral("12>ค่าเฉลี่ย|")));
}
