/*
 * Tests SumSowImage, which condenses a packed event history built by SowBuilder into a SowImage.
 * The image holds the copied header, the entry, first-event, first-service and exit dates,
 * culling, and per-parity records of services, the litter, fostering, part weanings and nurse
 * periods. Each ImageCase pairs a builder with checks and runs through one parameterized test.
 * That test first fills the image with 0xAB, so every value checked must have been written by
 * SumSowImage. Two further tests show that the image is cleared wholesale and that a damaged event
 * count cannot lead the walk past the packed events.
 */
#include "farmdata/sowimage.h"

#include "testsupport/sowbuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace farmdata;
using testfixture::day;
using testfixture::SowBuilder;

// Fields of the packed records are read by value (+field): they cannot bind to references.

namespace {

// name becomes the gtest case name, so it must be unique and made of letters, digits or
// underscores. events returns a builder, and the test builds the record.
struct ImageCase {
    const char *name;
    std::function<SowBuilder()> events;
    std::function<void(const SowImage &)> check;
};

// Days are builder offsets, compared through day(). Text fields are space-padded, so an unset
// eight-character origin reads as eight spaces.
const ImageCase imageCases[] = {
    {"NoEvents", [] { return SowBuilder(); },
     [](const SowImage &image) {
         EXPECT_EQ(image.EntryOrigin.text(), "        ");
         EXPECT_EQ(+image.FirstEventDate, 0.0);
         EXPECT_EQ(+image.ExitDate, 0.0);
         EXPECT_EQ(+image.CurrentParity, 0);
     }},
    {"EntryGivesEntryAndFirstEvent", [] { return SowBuilder().entry(0, "GP-7").plain(20, 9); },
     [](const SowImage &image) {
         EXPECT_EQ(+image.EntryDate, day(0));
         EXPECT_EQ(image.EntryOrigin.text(), "GP-7");
         EXPECT_EQ(+image.HerdEntryDate, day(0));
         EXPECT_EQ(+image.FirstEventDate, day(0));
         EXPECT_EQ(+image.FirstEventParity, 0);
         EXPECT_EQ(+image.FirstServiceDate, 0.0);
         // With no culling and no service, the exit is the last event's day plus 200: here day(20)
         // + 200.
         EXPECT_EQ(+image.ExitDate, day(20) + 200) << "no culling: last event + 200";
     }},
    {"RestartHasNoHerdEntry", [] { return SowBuilder().restart(5, 3).service(30); },
     [](const SowImage &image) {
         EXPECT_EQ(+image.HerdEntryDate, 0.0);
         EXPECT_EQ(+image.FirstEventDate, day(5));
         EXPECT_EQ(+image.FirstEventParity, 3);
         EXPECT_EQ(+image.EntryDate, 0.0);
         EXPECT_EQ(image.EntryOrigin.text(), "        ");
         // A restart at parity 3 sets the parity without a herd entry or an entry date.
         EXPECT_EQ(+image.CurrentParity, 3);
         EXPECT_EQ(+image.FirstServiceDate, day(30));
     }},
    {"FirstServiceOfAHistoryStartingAtAFarrowing", [] { return SowBuilder().farrow(200, 10); },
     [](const SowImage &image) { EXPECT_EQ(+image.FirstServiceDate, day(200) - 114); }},
    {"FirstServiceFromAnEarlierCheck",
     [] { return SowBuilder().entry(0).check(40, 1).service(60); },
     [](const SowImage &image) { EXPECT_EQ(+image.FirstServiceDate, day(40)); }},
    {"MatingsMoreThanTenDaysApartAreNewServices",
     [] { return SowBuilder().entry(0).service(100).service(108).service(111); },
     [](const SowImage &image) {
         // 108 falls 8 days after 100, so it is a second mating of the same service. 111 falls
         // only 3 days after 108 but 11 days after 100, and it starts a new service. The gap is
         // therefore measured from the service's first mating.
         const ParityRecord &p = image.Parities[0];
         EXPECT_EQ(+p.ServiceCount, 2);
         EXPECT_EQ(+p.ServiceDate[0], day(100));
         EXPECT_EQ(+p.ServiceDate[1], day(111));
         EXPECT_EQ(+p.MatingCount[0], 2);
         EXPECT_EQ(+p.MatingCount[1], 1);
     }},
    {"FifthServiceReplacesTheFourth",
     [] {
         return SowBuilder()
             .entry(0)
             .service(100)
             .service(120)
             .service(140)
             .service(160)
             .service(180)
             .service(185);
     },
     [](const SowImage &image) {
         // 100, 120, 140 and 160 fill four slots. 180 then overwrites slot 3, and 185, five days
         // later, adds a second mating there.
         const ParityRecord &p = image.Parities[0];
         EXPECT_EQ(+p.ServiceCount, 4);
         EXPECT_EQ(+p.ServiceDate[2], day(140));
         EXPECT_EQ(+p.ServiceDate[3], day(180));
         EXPECT_EQ(+p.MatingCount[3], 2);
     }},
    {"OtherServicesAreNotCounted", [] { return SowBuilder().entry(0).otherService(100); },
     [](const SowImage &image) {
         EXPECT_EQ(+image.Parities[0].ServiceCount, 0);
         EXPECT_EQ(+image.FirstServiceDate, 0.0);
     }},
    {"FarrowingOpensTheParity",
     [] { return SowBuilder().entry(0).service(10).farrow(124, 11, 1, 2, 15.5); },
     [](const SowImage &image) {
         // The farrowing opens parity 1, and the service before it stays in parity 0. TotalBorn is
         // 11 + 1 + 2 = 14. The pen, stall and house stay blank at 2, 2 and 4 spaces.
         const ParityRecord &p = image.Parities[1];
         EXPECT_EQ(+p.FarrowDate, day(124));
         EXPECT_EQ(+p.BornLiving, 11);
         EXPECT_EQ(+p.BornDead, 1);
         EXPECT_EQ(+p.Mummified, 2);
         EXPECT_EQ(+p.TotalBorn, 14);
         EXPECT_EQ(+p.BirthWeight, 15.5);
         EXPECT_EQ(p.Pen.text(), "  ");
         EXPECT_EQ(p.Stall.text(), "  ");
         EXPECT_EQ(p.House.text(), "    ");
         EXPECT_EQ(+image.CurrentParity, 1);
         EXPECT_EQ(+image.Parities[0].ServiceCount, 1);
     }},
    {"LocationOnTheFarrowingDay",
     [] { return SowBuilder().entry(0).farrow(124, 11).location(124, "A1", "B22", "ค3"); },
     [](const SowImage &image) {
         // Only a location event dated on the farrowing day fills the parity's location. The case
         // after this one shows that a day later is ignored.
         const ParityRecord &p = image.Parities[1];
         EXPECT_EQ(p.Pen.text(), "A1");
         EXPECT_EQ(p.Stall.text(), "B22");
         EXPECT_EQ(p.House.text(), "ค3");
     }},
    {"LocationADayLaterKeepsTheBlanks",
     [] { return SowBuilder().entry(0).farrow(124, 11).location(125, "A1", "B22", "H3"); },
     [](const SowImage &image) {
         EXPECT_EQ(image.Parities[1].Pen.text(), "  ");
         EXPECT_EQ(image.Parities[1].House.text(), "    ");
     }},
    {"OwnLitterFosteringDeathsAndWeaning",
     [] {
         return SowBuilder()
             .entry(0)
             .farrow(124, 11)
             .foster(126, -2)
             .foster(127, 1)
             .deaths(130, 1)
             .wean(145, 9, 62.5);
     },
     [](const SowImage &image) {
         const ParityRecord &p = image.Parities[1];
         // Fostering adds up with its signs: −2 + 1 = −1.
         EXPECT_EQ(+p.Fostered, -1);
         EXPECT_EQ(+p.PigletDeaths, 1);
         EXPECT_EQ(+p.WeanDate, day(145));
         EXPECT_EQ(+p.WeanCount, 9);
         EXPECT_EQ(+p.WeanWeight, 62.5);
     }},
    {"PartWeaningsAddPigDays",
     [] {
         return SowBuilder().entry(0).farrow(124, 11).partWean(138, 3, 18.0).partWean(140, 2, 12.5);
     },
     [](const SowImage &image) {
         const ParityRecord &p = image.Parities[1];
         // Each part weaning adds its piglets times the days since farrowing: (138 − 124) × 3 +
         // (140 − 124) × 2 = 42 + 32 = 74. Counts and weights sum to 5 and 30.5.
         EXPECT_EQ(+p.PartWeanPigDays, 14.0 * 3 + 16.0 * 2);
         EXPECT_EQ(+p.PartWeanCount, 5);
         EXPECT_EQ(+p.PartWeanWeight, 30.5);
     }},
    {"PartWeaningBeforeAnyFarrowingHasNoPigDays",
     [] { return SowBuilder().entry(0).partWean(50, 2, 10.0); },
     [](const SowImage &image) {
         // Part weaning counts and weights are kept even with no farrowing, but the pig days need
         // a farrowing date and stay 0.
         const ParityRecord &p = image.Parities[0];
         EXPECT_EQ(+p.PartWeanPigDays, 0.0);
         EXPECT_EQ(+p.PartWeanCount, 2);
         EXPECT_EQ(+p.PartWeanWeight, 10.0);
     }},
    {"NursePeriodCollectsItsEvents",
     [] {
         return SowBuilder()
             .entry(0)
             .farrow(124, 11)
             .wean(145, 11, 60.0)
             .nurse(146, 10)
             .foster(148, -1)
             .partWean(150, 2, 10.0)
             .deaths(152, 1)
             .wean(170, 7);
     },
     [](const SowImage &image) {
         // After the own litter is weaned, nurse(146, 10) opens a period. The fostering, part
         // weaning, deaths and weaning that follow are credited to the period, not to the own
         // litter, and an open period keeps EndDate 0.
         const ParityRecord &p = image.Parities[1];
         EXPECT_EQ(+p.WeanDate, day(145));
         EXPECT_EQ(+p.WeanCount, 11);
         EXPECT_EQ(+p.WeanWeight, 60.0);
         EXPECT_EQ(+p.Fostered, 0);
         EXPECT_EQ(+p.PigletDeaths, 0);
         EXPECT_EQ(+p.PartWeanCount, 0);
         ASSERT_EQ(+p.NursePeriodCount, 1);
         const NursePeriod &n = p.NursePeriods[0];
         EXPECT_EQ(+n.StartDate, day(146));
         EXPECT_EQ(+n.Received, 10);
         EXPECT_EQ(+n.Fostered, -1);
         EXPECT_EQ(+n.PartWeaned, 2);
         EXPECT_EQ(+n.WeanDate, day(170));
         EXPECT_EQ(+n.WeanCount, 7);
         EXPECT_EQ(+n.EndDate, 0.0);
     }},
    {"LitterGivenBackClosesThePeriod",
     [] {
         return SowBuilder()
             .entry(0)
             .farrow(124, 11)
             .nurse(130, 9)
             .nurse(150, -8)
             .deaths(151, 1)
             .foster(152, 2);
     },
     [](const SowImage &image) {
         // A negative nurse count inside a period closes it, with Returned set to 8. Later deaths
         // and fostering go back to the own litter, and NurseEndDate stays unset.
         const ParityRecord &p = image.Parities[1];
         const NursePeriod &n = p.NursePeriods[0];
         EXPECT_EQ(+n.EndDate, day(150));
         EXPECT_EQ(+n.Returned, 8);
         EXPECT_EQ(+p.NurseEndDate, 0.0);
         EXPECT_EQ(+p.PigletDeaths, 1) << "after the period the events are the own litter's";
         EXPECT_EQ(+p.Fostered, 2);
     }},
    {"LitterGivenUpOutsideAPeriod",
     [] { return SowBuilder().entry(0).farrow(124, 11).nurse(130, -11); },
     [](const SowImage &image) {
         // Giving up the litter with no period open sets the parity's end date and count instead
         // of opening a period.
         const ParityRecord &p = image.Parities[1];
         EXPECT_EQ(+p.NurseEndDate, day(130));
         EXPECT_EQ(+p.NurseEndCount, 11);
         EXPECT_EQ(+p.NursePeriodCount, 0);
     }},
    {"FourthNursePeriodReplacesTheThird",
     [] {
         return SowBuilder()
             .entry(0)
             .farrow(124, 11)
             .nurse(130, 9)
             .nurse(140, -9)
             .nurse(141, 8)
             .nurse(150, -8)
             .nurse(151, 7)
             .wean(160, 7)
             .nurse(161, 6);
     },
     [](const SowImage &image) {
         // Periods start at 130, 141 and 151, then a fourth starts at 161. The count stays at 3,
         // and the fourth period overwrites the third slot wholesale, clearing the weaning that
         // belonged to it.
         const ParityRecord &p = image.Parities[1];
         EXPECT_EQ(+p.NursePeriodCount, 3);
         const NursePeriod &third = p.NursePeriods[2];
         EXPECT_EQ(+third.StartDate, day(161));
         EXPECT_EQ(+third.Received, 6);
         EXPECT_EQ(+third.WeanDate, 0.0) << "the replaced period's weaning is gone";
         EXPECT_EQ(+p.NursePeriods[1].EndDate, day(150));
     }},
    {"OpenPeriodDoesNotCoverALaterParity",
     [] {
         return SowBuilder()
             .entry(0)
             .farrow(124, 11)
             .nurse(130, 9)
             .service(150)
             .farrow(264, 10)
             .deaths(270, 1)
             .nurse(280, -3);
     },
     [](const SowImage &image) {
         // A period left open in parity 1 does not capture events after the next farrowing. Parity
         // 2 gets the deaths and the give-up of 3.
         EXPECT_EQ(+image.Parities[2].PigletDeaths, 1);
         EXPECT_EQ(+image.Parities[2].NurseEndDate, day(280));
         EXPECT_EQ(+image.Parities[1].NursePeriods[0].EndDate, 0.0);
     }},
    {"Culling", [] { return SowBuilder().entry(0).cull(300, 3, 2); },
     [](const SowImage &image) {
         // Culling sets both the exit date and the cull date, with the type and reason as given.
         EXPECT_EQ(+image.ExitDate, day(300));
         EXPECT_EQ(+image.CullDate, day(300));
         EXPECT_EQ(+image.CullType, 3);
         EXPECT_EQ(+image.CullReason, 2);
     }},
    {"EarNumberLostIsAnExitWithoutCulling", [] { return SowBuilder().entry(0).earLost(50); },
     [](const SowImage &image) {
         EXPECT_EQ(+image.ExitDate, day(50));
         EXPECT_EQ(+image.CullDate, 0.0);
     }},
    {"BoarWithoutCullingHasNoExit",
     [] { return SowBuilder("B01", "B").boarEntry(0, "AI").plain(30, 9); },
     [](const SowImage &image) {
         // Unlike a sow, a boar with no culling gets no exit date from its last event.
         EXPECT_EQ(+image.ExitDate, 0.0);
         EXPECT_EQ(+image.EntryDate, day(0));
         EXPECT_EQ(image.EntryOrigin.text(), "AI");
     }},
    {"ParityAboveThirtyEndsTheWalk",
     [] {
         return SowBuilder()
             .restart(0, 29)
             .farrow(10, 10)
             .service(30)
             .farrow(144, 12)
             .wean(165, 10)
             .cull(170, 1, 1);
     },
     [](const SowImage &image) {
         // The farrowing at 10 raises the parity from 29 to 30. The one at 144 would make it 31,
         // so the walk stops there. The cull beyond it is never read, yet the exit is still taken
         // from the last packed event: day(170) + 200.
         EXPECT_EQ(+image.Parities[30].FarrowDate, day(10));
         EXPECT_EQ(+image.Parities[30].ServiceCount, 1);
         EXPECT_EQ(+image.CurrentParity, 30);
         EXPECT_EQ(+image.CullDate, 0.0) << "the culling lies beyond the walk";
         EXPECT_EQ(+image.ExitDate, day(170) + 200) << "from the last packed event";
     }},
    {"NegativeParityEndsTheWalk", [] { return SowBuilder().atParity(-1).entry(0).service(10); },
     [](const SowImage &image) {
         // A starting parity below zero still records the first event, but the walk stops before
         // the entry or the service is read.
         EXPECT_EQ(+image.FirstEventParity, -1);
         EXPECT_EQ(+image.FirstEventDate, day(0));
         EXPECT_EQ(+image.EntryDate, 0.0);
         EXPECT_EQ(+image.FirstServiceDate, 0.0);
     }},
};

class SumSowImageCases : public testing::TestWithParam<ImageCase> {};

TEST_P(SumSowImageCases, Summarises)
{
    // The 0xAB fill stands for an image left over from earlier use. Any field SumSowImage failed
    // to write would show it.
    const PackedSow sow = GetParam().events().build();
    auto image = std::make_unique<SowImage>();
    std::memset(static_cast<void *>(image.get()), 0xAB, sizeof(SowImage)); // a used image
    SumSowImage(sow, *image);
    // The first 114 bytes of the image must match the record's.
    EXPECT_EQ(std::memcmp(image.get(), &sow, 114), 0) << "the header is copied";
    EXPECT_EQ(image->Reserved187, 0);
    GetParam().check(*image);
}

// The generator makes each case's name its test name.
INSTANTIATE_TEST_SUITE_P(Cases, SumSowImageCases, testing::ValuesIn(imageCases),
                         [](const testing::TestParamInfo<ImageCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(SumSowImage, BytesNoEventReachesStayZero)
{
    const PackedSow sow =
        SowBuilder().entry(0).service(10).farrow(124, 11).wean(145, 10, 55.0).build();
    auto image = std::make_unique<SowImage>();
    // The record reaches only parities 0 and 1. Every byte from Parities[2] to the end must be 0
    // after the 0xFF fill, so SumSowImage clears the whole image and not only the fields it
    // reaches.
    std::memset(static_cast<void *>(image.get()), 0xFF, sizeof(SowImage));
    SumSowImage(sow, *image);
    const auto *bytes = reinterpret_cast<const unsigned char *>(image.get());
    for (std::size_t i = offsetof(SowImage, Parities) + 2 * sizeof(ParityRecord);
         i < sizeof(SowImage); ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(SumSowImage, DamagedEventCountReadsOnlyThePackedEvents)
{
    // A count beyond the record's room is held to it; the walk never leaves the events.
    PackedSow sow = SowBuilder().entry(0).service(10).build();
    // The builder packed two events, so only the service counts toward parity 0.
    sow.EventCount = 30000;
    auto image = std::make_unique<SowImage>();
    SumSowImage(sow, *image);
    EXPECT_EQ(+image->Parities[0].ServiceCount, 1);
}

} // namespace
