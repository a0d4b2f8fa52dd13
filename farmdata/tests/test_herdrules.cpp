// The herd rules every report reads (farmdata/herdrules.h), at their edges.
#include "farmdata/herdrules.h"

#include <gtest/gtest.h>

namespace {

using namespace farmdata::herdrules;

constexpr double Service = 45000; // any day

struct Edge {
    double days; // from the service to the farrowing
    bool breeding;  // FarrowedFromService: strictly less than 10 days from 114
    bool selection; // BegotLitter: 10 days off included
};

TEST(HerdRules, AFarrowingBelongsToAServiceAround114Days)
{
    // The breeding reports (farrowing rate, breeding and boar performance, the gestation
    // lengths, the sow card) say "less than 10 days"; the gilt and sow selection aids say a
    // litter more than 10 days off has no sires, so exactly 10 days off still names them.
    const Edge edges[] = {
        {103, false, false}, {104, false, true}, {105, true, true},  {114, true, true},
        {123, true, true},   {124, false, true}, {125, false, false},
    };
    for (const Edge &e : edges) {
        SCOPED_TRACE(e.days);
        EXPECT_EQ(FarrowedFromService(Service + e.days, Service), e.breeding);
        EXPECT_EQ(BegotLitter(Service, Service + e.days), e.selection);
    }
}

TEST(HerdRules, AServiceMoreThanTenDaysAfterTheHeatStartsANewOne)
{
    EXPECT_FALSE(StartsNewHeat(Service, Service));
    EXPECT_FALSE(StartsNewHeat(Service, Service + 10));
    EXPECT_TRUE(StartsNewHeat(Service, Service + 10.5));
    EXPECT_TRUE(StartsNewHeat(Service, Service + 11));
}

} // namespace
