#pragma once

#include "core/scriptedmessages.h"
#include "farmdata/sowdata.h"
#include "herdfixture.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <memory>

namespace reporting {
class TRepIniFile;
}

// The small fixed herd every card and list report of the unit is checked on: sows over
// several parities with fostering, a nursed litter, returns, an abortion and culls (one
// moved out), boars in service and one culled, a recent gilt; and the golden-file check of
// their report files.
//
// The reference files are in the golden/ folder beside each test (dailylists/tests/golden/,
// eventlists/tests/golden/). After a deliberate change of a writer, regenerate them with
//   TELLORN_UPDATE_GOLDEN=1 build/tests/sowreports_test_cardreports
//   TELLORN_UPDATE_GOLDEN=1 build/tests/sowreports_test_eventlists
// and read the differences before committing them.
namespace sowtest {

// Day 600 of testfixture::Day0, the working date of the herd's runs.
double CardHerdToday();

// Farm "FARM1" with unit "U1" holding the herd, the unit chosen (report level 3).
class CardHerd {
public:
    CardHerd();
    HerdFixture &h() { return m_h; }
    core::GlobalContext &ctx() { return m_h.ctx(); }
    // A path in the private work folder for a run's files.
    QString output(const QString &name) const;

private:
    HerdFixture m_h;
};

// A test suite over one herd shared by its tests, which only read it.
class CardHerdTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    core::GlobalContext &ctx();
    QString output(const QString &name);
    // A sow data module over the herd's unit.
    farmdata::TSowData &data();

    core::ScriptedMessageScope messages;

private:
    farmdata::SowContext m_sow;
    farmdata::HerdParams m_params{};
    std::unique_ptr<farmdata::TSowData> m_data;
    static CardHerd *s_herd;
};

// Compares a run's text file, and its layout file when one is given, byte for byte with
// <folder><name>.txt and .ini (testsupport::expectGoldenFile).
void ExpectGoldenIn(const QString &folder, const QString &name, const QString &textFile,
                    const QString &layoutFile);
#ifdef TELLORN_TEST_SOURCE_DIR
// The same with the golden/ folder beside the test.
inline void ExpectGolden(const QString &name, const QString &textFile,
                         const QString &layoutFile = {})
{
    ExpectGoldenIn(QStringLiteral(TELLORN_TEST_SOURCE_DIR "/golden/"), name, textFile, layoutFile);
}
#endif
// Writes the layout file that `fill` describes beside the text file (its ".ini").
QString WriteLayout(const QString &textFile,
                    const std::function<void(reporting::TRepIniFile &)> &fill);

} // namespace sowtest
