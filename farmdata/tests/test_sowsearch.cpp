/*
 * Checks two searches over a sow's packed events, each through a table of named cases run as a
 * parameterized gtest suite. FindEventOfKinds steps from a start place by a signed step and
 * returns the place, counted from 1, of the first event whose code is one of the given kinds,
 * copying that event out. When nothing matches it returns 0 and leaves the output event alone.
 * FindConceivingService looks back from a start place for the service nearest 114 days before a
 * farrowing date, within a window, and stops at an earlier farrowing. Starts before, at or past
 * the events are covered, and for FindEventOfKinds also an event count larger than the record.
 */
#include "farmdata/sowsearch.h"

#include "testsupport/sowbuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

using namespace farmdata;
using testfixture::day;
using testfixture::SowBuilder;

// Fields of the packed records are read by value (+field): they cannot bind to references.

namespace {

// entry, service, check, farrowing, weaning, service, check, culling
PackedSow history()
{
    // Eight events at places 1 to 8: services at 2 and 6, checks at 3 and 7. The places expected
    // in the cases are these.
    return SowBuilder()
        .entry(0)
        .service(100)
        .check(121, 0)
        .farrow(214, 11)
        .wean(235, 10)
        .service(240)
        .check(261, 1)
        .cull(270, 1, 2)
        .build();
}

// Both service codes are members, so either kind of service is a hit.
constexpr EventKinds Services{SowEventCode::Service, SowEventCode::OtherService};
constexpr EventKinds Checks{SowEventCode::PregnancyCheck};

struct KindsCase {
    const char *name;
    int step;
    int start;
    EventKinds kinds;
    int found; // 0: none
};

// The start place itself is tested first, so a start on a match returns that place. A start past
// the last event searches backward from the last one, and searching forward from there finds
// nothing; a start before the first does the reverse. The step is added as given: 5 from 4 lands
// on 9, past the end, while 5 from 1 lands on the service at 6. A step of 0 finds nothing.
const KindsCase kindsCases[] = {
    {"ForwardFromTheFirst", 1, 1, Services, 2},
    {"ForwardFromAMatch", 1, 2, Services, 2},
    {"ForwardPastAMatch", 1, 3, Services, 6},
    {"BackwardFromTheLast", -1, 8, Checks, 7},
    {"BackwardToTheFirst", -1, 8, EventKinds{SowEventCode::Entry}, 1},
    {"NoneOfTheKinds", 1, 1, EventKinds{SowEventCode::Abortion}, 0},
    {"StartAtTheEndMarkForward", 1, 9, Services, 0},
    {"StartAtTheEndMarkBackward", -1, 0, Services, 0},
    {"StartBeyondTheEventsForward", 1, 20, Services, 0},
    {"StartBeyondTheEventsBackward", -1, 377, Services, 6},
    {"StartFarBeyondBackward", -1, INT_MAX, Checks, 7},
    {"StartBeforeTheEventsForward", 1, -5, Services, 2},
    {"StartBeforeTheEventsBackward", -1, -5, Services, 0},
    {"LargeStepJumpsOverTheEnd", 5, 4, Services, 0},
    {"LargeStepLandsOnAMatch", 5, 1, Services, 6},
    {"StepZeroFindsNothing", 0, 2, Services, 0},
    {"CodesAbove31AreNeverMembers", 1, 1, EventKinds{static_cast<SowEventCode>(40)}, 0},
};

class FindEventOfKindsCases : public testing::TestWithParam<KindsCase> {};

TEST_P(FindEventOfKindsCases, Finds)
{
    const KindsCase &c = GetParam();
    const PackedSow sow = history();
    PackedEvent event{};
    event.RecNo = -7; // a marker: left alone when nothing is found
    const int index = FindEventOfKinds(sow, c.step, c.start, c.kinds, event);
    EXPECT_EQ(index, c.found);
    // A hit must be a byte-for-byte copy of the event at the found place.
    if (c.found == 0)
        EXPECT_EQ(+event.RecNo, -7);
    else
        EXPECT_EQ(std::memcmp(&event, &sow.event(c.found), sizeof(PackedEvent)), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindEventOfKindsCases, testing::ValuesIn(kindsCases),
                         [](const testing::TestParamInfo<KindsCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(FindEventOfKinds, DamagedCountNeverLeadsOutsideTheRecord)
{
    PackedSow sow = history();
    sow.EventCount = 32000;
    PackedEvent event{};
    // Events 9 to 377 are empty places (code 0); the search stops at the record's end.
    EXPECT_EQ(FindEventOfKinds(sow, 1, 9, EventKinds{SowEventCode::Abortion}, event), 0);
    // Backward from a start far past even the damaged count, the search still reaches check 7
    // across the empty places.
    EXPECT_EQ(FindEventOfKinds(sow, -1, 40000, Checks, event), 7);
}

struct ConceptionCase {
    const char *name;
    // A builder function rather than a built sow, so each case's sow is built fresh inside its own
    // test.
    std::function<SowBuilder()> events;
    int start;
    double farrowDay;
    int found;
};

// With farrowing at 219, the services 119 and 109 days before are both inside the window and
// equally far from 114, so the later one at place 3 wins. A service 120 days before (farrowing
// 220, service 100) is outside. A farrowing met on the way back ends the search, and a start past
// the events begins at the last one.
const ConceptionCase conceptionCases[] = {
    // Services 120, 116 and 112 days before: 112 is met first from the end, 116 is as near
    // but not nearer, and the scan stops there.
    {"NearestFromTheEndWinsATie",
     [] { return SowBuilder().entry(0).service(100).service(104).service(108); }, 4, 220, 4},
    {"NearestTo114", [] { return SowBuilder().entry(0).service(100).service(104).service(108); }, 4,
     218, 3},
    {"OtherServicesCount", [] { return SowBuilder().entry(0).otherService(100).plain(150, 9); }, 3,
     214, 2},
    {"OutsideTheWindowIsNoService", [] { return SowBuilder().entry(0).service(100); }, 2, 220, 0},
    {"WindowEdgesAreIncluded", [] { return SowBuilder().entry(0).service(100).service(110); }, 3,
     219, 3},
    {"StopsAtAFarrowing",
     [] { return SowBuilder().entry(0).service(100).farrow(150, 3).plain(160, 9); }, 4, 214, 0},
    {"StartBeyondTheEvents", [] { return SowBuilder().entry(0).service(100); }, 377, 214, 2},
    {"StartBeforeTheEvents", [] { return SowBuilder().entry(0).service(100); }, 0, 214, 0},
    {"NoEvents", [] { return SowBuilder(); }, 5, 214, 0},
};

class FindConceivingServiceCases : public testing::TestWithParam<ConceptionCase> {};

TEST_P(FindConceivingServiceCases, Finds)
{
    const ConceptionCase &c = GetParam();
    const PackedSow sow = c.events().build();
    EXPECT_EQ(FindConceivingService(sow, c.start, day(c.farrowDay)), c.found);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindConceivingServiceCases, testing::ValuesIn(conceptionCases),
                         [](const testing::TestParamInfo<ConceptionCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
