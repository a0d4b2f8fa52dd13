// Fuzz target of a herd file reader (libFuzzer, under AddressSanitizer and UBSan): any bytes
// as a file of the format, every record read as the import reads it, every animal's texts
// and event values made. A crash, a hang or a sanitizer report fails the CTest run.
//
// Built as one translation unit by clang (cmake/TellornFuzz.cmake) with FUZZ_PIGCHAMP 0 for
// the DOS program's files and 1 for PigCHAMP's. The first folder on the command line (the
// corpus) is given seed files first: the shapes the tests build, valid and damaged.

#include "core/codec.cpp"
#include "sowentry/oldherdfile.cpp"
#include "sowentry/tests/oldherdfixture.cpp"

#include <QBuffer>
#include <QDir>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

const hervold::HerdFileFormat &format()
{
    return FUZZ_PIGCHAMP ? hervold::PigChampFormat : hervold::OldDosFormat;
}


} // namespace

QList<QByteArray> FuzzSeeds()
{
    using oldfixture::Animal;
    using oldfixture::Event;
    Animal sow("A001");
    sow.breed = "\xC7\xD7\xA1\xC1";
    for (int day = 1; day <= 40; ++day)
        sow.events.push_back(Event::at(100 + day, day % 28).words({day, -day, 155}));
    sow.eventsPerRecord = 9;
    Animal boar("B01", 'B');
    boar.events = {Event::at(50, 11).text("FARM"), Event::at(60, 8).bytes({1, 2})};
    Animal twin("A001");
    twin.events = {Event::at(10, 0)};
    const oldfixture::Image herd = oldfixture::build(format(), {sow, boar, twin});
    oldfixture::Image loop = herd;
    loop.setNext(loop.chains[0].back(), loop.chains[0].front());
    oldfixture::Image counts = herd;
    counts.setEventCount(counts.chains[0][1], 300);
    return {herd.bytes(), loop.bytes(), counts.bytes(),
            oldfixture::build(format(), {}).bytes()};
}

int FuzzOne(const std::uint8_t *data, std::size_t size)
{
    static const auto animal = std::make_unique<hervold::OldAnimal>();
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    hervold::OldHerdFile file(format());
    QString error;
    if (!file.open(&buffer, QStringLiteral("FUZZ"), &error))
        return 0;
    for (qint64 record = hervold::FirstAnimalRecord; record < file.recordCount(); ++record) {
        const auto read = file.readAnimal(record, *animal, &error);
        if (read == hervold::OldHerdFile::Read::Failed)
            break;
        if (read != hervold::OldHerdFile::Read::Animal)
            continue;
        QString texts = hervold::oldText(animal->earNumber, false) +
                        hervold::oldText(animal->breed, true) +
                        hervold::oldText(animal->altId, true);
        for (int k = 0; k < animal->eventCount; ++k) {
            const hervold::OldEventValues values =
                hervold::oldEventValues(animal->events[size_t(k)], format());
            for (int i = 0; i < values.count; ++i)
                texts += values.fields[size_t(i)];
        }
        if (texts.size() > (1 << 20))
            return 1; // never: keeps the work from being optimised away
    }
    return 0;
}

#include "testsupport/fuzzmain.h"
