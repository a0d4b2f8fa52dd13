/*
 * Builds the fixed herd for the card and list report tests: five sows and three boars stored in
 * unit U1 of farm FARM1, with the working date set to day 600. CardHerdTest builds one CardHerd
 * per test suite and shares it through a static pointer. Each test makes its own sow data module
 * lazily. The helpers compare a run's text and layout files with reference files, and write a
 * layout file beside a text file.
 */
#include "cardherd.h"

#include "testsupport/sowbuilder.h"
#include "reporting/reportlayout.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace sowtest {

namespace {

using testfixture::SowBuilder;

// Takes the animal by value, so the caller's copy keeps its breed.
farmdata::PackedSow withBreed(farmdata::PackedSow animal, const QString &breed)
{
    animal.Breed.setText(breed);
    return animal;
}

// Days are fixture days passed to the builder; finished applies the status rule to each animal
// after building it.
std::vector<farmdata::PackedSow> herd()
{
    // Three parities: a litter fostered and part-weaned, a return to heat, a nursed litter,
    // a litter given up, then served again.
    farmdata::PackedSow s01 =
        finished(SowBuilder(QStringLiteral("S01"))
                     .entry(0, QStringLiteral("GP1"))
                     .location(1, QStringLiteral("A1"), QStringLiteral("L1"), QStringLiteral("H1"))
                     .service(30, QStringLiteral("B01"))
                     .service(31, QStringLiteral("B02"))
                     .check(55, 0)
                     .farrow(144, 11, 1, 1, 15.5)
                     .foster(146, -1)
                     .deaths(150, 1, 2)
                     .partWean(160, 2, 12.0)
                     .wean(165, 8, 56.0)
                     .service(170, QStringLiteral("B01"))
                     .service(191, QStringLiteral("B01"))
                     .farrow(305, 12, 0, 0, 16.0)
                     .wean(326, 11, 70.0)
                     .nurse(327, 9)
                     .wean(348, 9, 60.0)
                     .service(352, QStringLiteral("B01"))
                     .check(380, 0)
                     .farrow(466, 10, 2, 0, 14.0)
                     .nurse(490, -9)
                     .service(500, QStringLiteral("B02")));
    // Dam, Sire and AltID are set only on S01, whose birth date is day -200.
    s01.Dam.setText(QStringLiteral("D77"));
    s01.Sire.setText(QStringLiteral("S88"));
    s01.AltID.setText(QStringLiteral("X1"));
    s01.BirthDate = testfixture::day(-200);
    // Culled five days after weaning her first litter.
    const farmdata::PackedSow s02 = finished(
        SowBuilder(QStringLiteral("S02"))
            .entry(100, QStringLiteral("GP2"))
            .location(101, QStringLiteral("B2"), QStringLiteral("L2"), QStringLiteral("H1"))
            .service(130, QStringLiteral("B01"))
            .farrow(244, 9, 0, 2, 12.0)
            .wean(265, 9, 54.0)
            .cull(270, 0, 7));
    // Aborted, served again, found empty and moved out of the herd.
    const farmdata::PackedSow s03 = finished(SowBuilder(QStringLiteral("S03"))
                                                 .entry(200, QStringLiteral("GP1"))
                                                 .service(230, QStringLiteral("B02"))
                                                 .abortion(260)
                                                 .service(270, QStringLiteral("B01"))
                                                 .check(300, 1)
                                                 .cull(320, 3, 0));
    // A gilt served three weeks before the working date, a location before it.
    const farmdata::PackedSow s04 = finished(
        SowBuilder(QStringLiteral("S04"))
            .entry(560, QStringLiteral("GP3"))
            .location(565, QStringLiteral("C3"), QStringLiteral("L4"), QStringLiteral("H2"))
            .service(580, QStringLiteral("B01")));
    // Farrowed, weaned and pregnant again.
    const farmdata::PackedSow s05 = finished(SowBuilder(QStringLiteral("S05"))
                                                 .entry(150, QStringLiteral("GP2"))
                                                 .service(175, QStringLiteral("B01"))
                                                 .farrow(289, 13, 1, 0, 18.2)
                                                 .wean(310, 12, 78.0)
                                                 .service(315, QStringLiteral("B01"))
                                                 .check(340, 0));
    // Boars are built with the second builder argument "B" and a boar entry. B01 stays in the
    // herd, B02 is culled on day 400, and B03 enters on day 590, ten days before the working date.
    const farmdata::PackedSow b01 = finished(
        SowBuilder(QStringLiteral("B01"), QStringLiteral("B")).boarEntry(0, QStringLiteral("AI1")));
    const farmdata::PackedSow b02 = finished(SowBuilder(QStringLiteral("B02"), QStringLiteral("B"))
                                                 .boarEntry(10, QStringLiteral("AI2"))
                                                 .cull(400, 1, 24));
    const farmdata::PackedSow b03 = finished(SowBuilder(QStringLiteral("B03"), QStringLiteral("B"))
                                                 .boarEntry(590, QStringLiteral("AI3")));
    // Breeds are set after finished, on the copies returned here: LW and LR for the sows, DU and
    // PI for the boars.
    return {withBreed(s01, QStringLiteral("LW")), withBreed(s02, QStringLiteral("LW")),
            withBreed(s03, QStringLiteral("LR")), withBreed(s04, QStringLiteral("LW")),
            withBreed(s05, QStringLiteral("LR")), withBreed(b01, QStringLiteral("DU")),
            withBreed(b02, QStringLiteral("DU")), withBreed(b03, QStringLiteral("PI"))};
}

} // namespace

// The same date the fixture stores in ctx().today.
double CardHerdToday()
{
    return testfixture::day(600);
}

// The order is required. The farm must exist before its unit, and the unit before its animals.
// chooseFarm must come before chooseUnit, which looks the unit up in the site folder already in
// the context; the run ends at report level 3.
CardHerd::CardHerd()
{
    m_h.addFarm(QStringLiteral("FARM1"));
    m_h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U1"));
    m_h.addAnimals(QStringLiteral("FARM1"), QStringLiteral("U1"), herd());
    m_h.chooseFarm(QStringLiteral("FARM1"));
    m_h.chooseUnit(QStringLiteral("U1"));
    m_h.ctx().today = CardHerdToday();
}

// The name is appended with no separator.
QString CardHerd::output(const QString &name) const
{
    return m_h.privateFolder() + name;
}

CardHerd *CardHerdTest::s_herd = nullptr;

// One herd for the whole suite; its tests only read it.
void CardHerdTest::SetUpTestSuite()
{
    s_herd = new CardHerd;
}

void CardHerdTest::TearDownTestSuite()
{
    delete s_herd;
    s_herd = nullptr;
}

core::GlobalContext &CardHerdTest::ctx()
{
    return s_herd->ctx();
}

QString CardHerdTest::output(const QString &name)
{
    return s_herd->output(name);
}

// Made on first use from ctx(), m_sow and m_params and reused for the rest of the test; each test
// object gets its own module.
farmdata::TSowData &CardHerdTest::data()
{
    if (!m_data)
        m_data = std::make_unique<farmdata::TSowData>(ctx(), m_sow, m_params);
    return *m_data;
}

// An empty file name skips that comparison, so a run without a layout file checks only its text.
void ExpectGoldenIn(const QString &folder, const QString &name, const QString &textFile,
                    const QString &layoutFile)
{
    const QString reference = folder + name;
    if (!textFile.isEmpty())
        testsupport::expectGoldenFile(reference + QStringLiteral(".txt"), textFile);
    if (!layoutFile.isEmpty())
        testsupport::expectGoldenFile(reference + QStringLiteral(".ini"), layoutFile);
}

// The layout path is the text path with ".txt" replaced by ".ini". QString::replace changes every
// occurrence, so a ".txt" elsewhere in the path changes too. The written path is returned.
QString WriteLayout(const QString &textFile,
                    const std::function<void(reporting::TRepIniFile &)> &fill)
{
    reporting::TRepIniFile ini;
    fill(ini);
    QString path = textFile;
    path.replace(QStringLiteral(".txt"), QStringLiteral(".ini"));
    ini.SetIniFileName(path);
    ini.WriteIni();
    return path;
}

} // namespace sowtest
