/*
 * Builds the test herds for the breeding reports: sows and boars whose events fall on chosen day
 * numbers so each record exercises one case. makeUnit loads a list of animals into a HerdFixture
 * with one farm and one unit, chooses them, and sets today. HerdCopy builds the fixed herd once
 * and gives each instance its own copy, so a test can change its copy without affecting others.
 * UnitOf builds a fresh unit from any animals.
 */
#include "breedherd.h"

namespace breedtest {

using testfixture::SowBuilder;

namespace {

SowBuilder sow(const char *id)
{
    // The id is read as Latin-1, and the record keeps the builder's default type, unlike
    // boarRecord.
    return SowBuilder(QString::fromLatin1(id));
}

farmdata::PackedSow boar(double born, SowBuilder builder)
{
    // The birth date is set after Finished, directly on the finished record.
    farmdata::PackedSow animal = Finished(std::move(builder));
    animal.BirthDate = born;
    return animal;
}

SowBuilder boarRecord(const char *id)
{
    return SowBuilder(QString::fromLatin1(id), QStringLiteral("B"));
}

// The events from event k on moved to `parity`: a record whose parity went on without a
// farrowing record (the status rule numbers parities by the farrowings).
farmdata::PackedSow parityFrom(farmdata::PackedSow animal, int k, int parity)
{
    // Indexes are 1-based and inclusive through the last event. LastParity is set as well so the
    // header agrees with the events. For IMP, k = 3 is the restart, and it moves to parity 1.
    for (int i = k; i <= animal.eventCount(); ++i)
        animal.event(i).Parity = std::int16_t(parity);
    animal.LastParity = std::int16_t(parity);
    return animal;
}

} // namespace

farmdata::PackedSow Finished(SowBuilder builder)
{
    // Every record in these herds goes through sowtest::finished.
    return sowtest::finished(std::move(builder));
}

std::vector<farmdata::PackedSow> FixedHerd()
{
    const QString b01 = QStringLiteral("B01");
    const QString b02 = QStringLiteral("B02");
    // Worked cases: F103 serves on day 101 and farrows on day 204, 103 days later. R17 serves on
    // days 145 and 162, a 17-day return. W4 weans on day 100 and serves on day 104, 4 days apart.
    // W115 and W116 sit at 115 and 116 days, on and just past the last weaning class bound of 115.
    // ABO aborts 60 days after service.
    std::vector<farmdata::PackedSow> herd = {
        // Farrowings 103 to 125 days after service.
        Finished(sow("F103").entry(50).service(101, b01).farrow(204, 10)),
        Finished(sow("F104").entry(50).service(105, b02).farrow(209, 9, 1)),
        Finished(
            sow("F105")
                .entry(50)
                .location(100, QStringLiteral("A1"), QStringLiteral("L1"), QStringLiteral("H1"))
                .service(110, b01)
                .service(111, b01)
                .check(135, 0)
                .farrow(215, 12, 1, 1, 14.4)
                .location(216, QStringLiteral("A1"), QStringLiteral("L2"), QStringLiteral("H1"))
                .foster(217, 1)
                .deaths(220, 1, 2)
                .deaths(222, 1, 0)
                .wean(236, 11, 66.0)),
        Finished(
            sow("F123")
                .entry(50)
                .service(120, b01)
                .service(121, b02)
                .farrow(243, 8, 0, 0, 11.0)
                .location(244, QStringLiteral("A1"), QStringLiteral("L2"), QStringLiteral("H1"))
                .deaths(250, 2, 1)
                .partWean(258, 2, 14.0)
                .wean(264, 4, 30.0)),
        Finished(sow("F124").entry(50).service(130, b01).farrow(254, 11).nurse(270, 0)),
        Finished(sow("F125").entry(50).service(140, b02).farrow(265, 7).location(
            266, QStringLiteral("B1"), QStringLiteral("L1"), QStringLiteral("H2"))),
        // Returns 17 to 25 days after service.
        Finished(sow("R17").entry(60).service(145, QString()).service(162, b01).farrow(276, 10)),
        Finished(sow("R18")
                     .entry(60)
                     .service(150, QStringLiteral("X99"))
                     .service(168, b01)
                     .check(190, 0)),
        Finished(sow("R21").entry(60).service(165, b01).service(186, b01)),
        Finished(sow("R24").entry(60).service(155, b01).service(179, b01)),
        Finished(sow("R25").entry(60).service(160, b01).service(185, b02)),
        // Weaned 4 to 116 days before the first service of a parity.
        Finished(sow("W4")
                     .restart(60, 2)
                     .wean(100, 10, 60.0)
                     .service(104, b01)
                     .farrow(218, 11, 0, 0, 15.0)
                     .wean(239, 10, 65.0)),
        Finished(
            sow("W5")
                .restart(60, 3)
                .wean(102, 9, 50.0)
                .service(107, b01)
                .service(108, b01)
                .farrow(221, 13, 2)
                .deaths(223, 3, 4)
                .location(224, QStringLiteral("B1"), QStringLiteral("L1"), QStringLiteral("H2"))
                .wean(245, 9, 54.0)),
        Finished(sow("W7").restart(60, 1).wean(105, 8).service(112, b02).farrow(226, 9)),
        Finished(sow("W8").restart(60, 4).wean(110, 10).service(118, b01).check(140, 0)),
        Finished(sow("W115").restart(30, 1).wean(40, 8).service(155, b01)),
        Finished(sow("W116").restart(30, 1).wean(41, 8).service(157, b01)),
        Finished(sow("N6").restart(50, 2).nurse(100, 5).service(106, b01)),
        Finished(sow("WR").restart(60, 2).wean(120, 9).service(125, b01).service(146, b01)),
        // The other outcomes of a heat.
        Finished(sow("NEG").entry(60).service(170, b01).check(195, 1)),
        Finished(sow("ABO").entry(60).service(175, b01).abortion(235)),
        Finished(sow("AB2").entry(0).service(20, b01).abortion(70).service(110, b01).abortion(200)),
        Finished(sow("AB20").entry(60).service(150, b01).abortion(190).abortion(210)),
        Finished(sow("CUL5").entry(60).service(180, b01).cull(240, 0, 5)),
        Finished(sow("ABCUL").entry(60).service(182, b02).abortion(230).cull(231, 0, 5)),
        Finished(sow("PSE").entry(60).service(185, b01).service(280, b01)),
        Finished(sow("P18").entry(60).service(188, b01).plain(250, 18)),
        Finished(sow("CUL").entry(60).service(125, b01).cull(150, 1, 9)),
        Finished(sow("MOV").entry(60).service(135, b01).cull(160, 3, 1)),
        Finished(sow("LOST").entry(60).service(147, b01).earLost(170)),
        Finished(sow("U30").entry(200).service(270, b01)),
        Finished(sow("U31").entry(200).service(269, b02)),
        parityFrom(Finished(sow("IMP").entry(60).service(115, b01).restart(240, 1)), 3, 1),
        Finished(sow("M3")
                     .entry(60)
                     .service(140, b01)
                     .service(142, b01)
                     .service(150, b01)
                     .check(170, 0)
                     .farrow(255, 6, 1)),
        // Removals of every kind; a record ended before any report window.
        Finished(sow("K0C0").entry(60).cull(200, 0, 0)),
        Finished(sow("K7").entry(60).cull(210, 7, 3)),
        Finished(sow("K2").restart(60, 4).cull(220, 2, 4)),
        Finished(sow("OLD").entry(0).cull(30, 0, 2)),
        Finished(sow("GC").entry(195).cull(230, 0, 3)),
        // Litters ending within the periods of the death report, or just before them.
        Finished(sow("LATE61").restart(100, 1).farrow(130, 9).wean(195, 8)),
        Finished(sow("LATE60").restart(100, 1).farrow(131, 9).wean(200, 7)),
        Finished(sow("NEGAGE").restart(150, 1).farrow(255, 10).deaths(253, 1, 3).wean(275, 9)),
        // Boars: present, removed within the windows, entered after them, idle, removed
        // before them.
        boar(day(-400), boarRecord("B01").boarEntry(0)),
        boar(day(-300), boarRecord("B02").boarEntry(10).cull(150, 0, 1)),
        boar(day(-100), boarRecord("B03").boarEntry(400)),
        boar(0, boarRecord("B04").boarEntry(20)),
        boar(day(-500), boarRecord("B05").boarEntry(5).cull(90, 0, 1)),
    };
    // The herd is returned by value; each caller gets its own vector.
    return herd;
}

namespace {

std::unique_ptr<sowtest::HerdFixture> makeUnit(const std::vector<farmdata::PackedSow> &animals)
{
    auto h = std::make_unique<sowtest::HerdFixture>();
    // Templates, farm, unit and animals are added before the farm and unit are chosen, and today
    // is set last.
    h->addReportTemplates();
    h->addFarm(QStringLiteral("FARM1"));
    h->addUnit(QStringLiteral("FARM1"), QStringLiteral("U1"));
    h->addAnimals(QStringLiteral("FARM1"), QStringLiteral("U1"), animals);
    h->chooseFarm(QStringLiteral("FARM1"));
    h->chooseUnit(QStringLiteral("U1"));
    h->ctx().today = Today;
    return h;
}

} // namespace

HerdCopy::HerdCopy()
{
    // The fixed herd is built once, on the first HerdCopy. Each later copy starts from that same
    // unchanged original.
    static const std::unique_ptr<sowtest::HerdFixture> original = makeUnit(FixedHerd());
    m_copy = std::make_unique<sowtest::HerdFixture>(*original);
}

std::unique_ptr<sowtest::HerdFixture> UnitOf(const std::vector<farmdata::PackedSow> &animals)
{
    // Unlike HerdCopy, nothing is cached: each call builds a new fixture.
    return makeUnit(animals);
}

} // namespace breedtest
