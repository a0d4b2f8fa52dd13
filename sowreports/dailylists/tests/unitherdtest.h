#pragma once

#include "core/scriptedmessages.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "sowreports/tests/herdfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The frame of the tests of one unit's lists: the unit U1 of FARM1 with a suite's animals
// (and U2 with none), built once per suite; each test works on a copy of its own with U1
// chosen and the working date set.
namespace sowtest {

class UnitHerdTest : public ::testing::Test {
protected:
    static void BuildHerd(const std::vector<farmdata::PackedSow> &animals)
    {
        core::ScriptedMessageScope quiet;
        s_herd = std::make_unique<HerdFixture>();
        s_herd->addFarm(QStringLiteral("FARM1"));
        for (const QString &unit : {QStringLiteral("U1"), QStringLiteral("U2")}) {
            s_herd->addUnit(QStringLiteral("FARM1"), unit);
            s_herd->addAnimals(QStringLiteral("FARM1"), unit,
                               unit == QLatin1String("U1") ? animals
                                                           : std::vector<farmdata::PackedSow>());
        }
    }
    static void TearDownTestSuite() { s_herd.reset(); }

    void SetUpHerd(double workingDate)
    {
        h = std::make_unique<HerdFixture>(*s_herd);
        h->chooseFarm(QStringLiteral("FARM1"));
        h->chooseUnit(QStringLiteral("U1"));
        h->ctx().today = workingDate;
    }

    // The sow data module of the chosen unit, as a report form makes it.
    struct UnitData {
        explicit UnitData(core::GlobalContext &ctx) : data(ctx, sowContext, params) {}
        farmdata::SowContext sowContext;
        farmdata::HerdParams params{};
        farmdata::TSowData data;
    };

    inline static std::unique_ptr<HerdFixture> s_herd;
    std::unique_ptr<HerdFixture> h;
};

} // namespace sowtest
