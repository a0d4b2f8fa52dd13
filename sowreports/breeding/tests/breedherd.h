#pragma once

#include "farmdata/sowrecords.h"
#include "testsupport/sowbuilder.h"
#include "sowreports/tests/herdfixture.h"

#include <memory>
#include <vector>

// The small fixed herd of the breeding, boar and problem reports (21 to 24, 31 to 36, 41):
// heats whose farrowings fall on the edges of the tests (103, 104, 105, 123, 124 and 125
// days after service), returns 17 to 25 days after service, weanings 4 to 116 days before
// a first service, every outcome of a heat, abortions, removals of every kind, litters with
// deaths by cause and location, and boars present, removed and idle. Days count from
// testfixture::Day0; the working date is day 300.
namespace breedtest {

using testfixture::day;

constexpr double Today = testfixture::Day0 + 300;

// The herd's sows and boars, each with the status its events give.
std::vector<farmdata::PackedSow> FixedHerd();

// The program folder with farm "FARM1" and unit "U1" holding the fixed herd, made once per
// test program and copied for each test; the unit is chosen and the working date set.
class HerdCopy {
public:
    HerdCopy();
    sowtest::HerdFixture &h() { return *m_copy; }
    core::GlobalContext &ctx() { return m_copy->ctx(); }

private:
    std::unique_ptr<sowtest::HerdFixture> m_copy;
};

// A unit of the given animals alone (a fresh folder), the unit chosen, the working date set.
std::unique_ptr<sowtest::HerdFixture> UnitOf(const std::vector<farmdata::PackedSow> &animals);

// A sow of the builder with the status its events give.
farmdata::PackedSow Finished(testfixture::SowBuilder builder);

} // namespace breedtest
