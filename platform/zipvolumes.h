#pragma once

#include "platform/ziparchive.h"

#include <QString>

#include <cstdint>
#include <functional>

// An archive too big for its medium continues on further media as numbered volumes:
// "<archive>.001", ".002" ..., byte pieces of one ordinary zip file that, joined in order,
// give the archive (as common archivers write split volumes; `cat` joins them). The last
// volume's archive comment lists the size of every volume and the check sum of every other
// one, so that a reader checks each volume it is given: same archive, right number.
// Every medium is the same folder: the user changes the medium behind it when asked.
namespace platform::zip {

// "F1.frm" and 2: "F1.frm.002".
QString volumeName(const QString &archiveName, int number);

// Free bytes of the medium holding `folder`.
using FreeSpace = std::function<std::int64_t(const QString &folder)>;
// Asked before volume `number` (2 and on) is written: true once the next medium is in
// place, false to stop (the volumes written stay).
using NextMedium = std::function<bool(int number)>;

// Puts the finished archive `archive` into `folder` as `archiveName`: one plain file when
// it fits the free space there, otherwise volumes that fill each medium in turn. Before a
// medium gets its part, older copies of the archive on it (the plain file or volumes) are
// removed; a medium still holding a volume of this run was not changed and is asked for
// again. Each file is written under a temporary name, read back and only then renamed.
// `volumes` gets how many files were written (1: the plain file). Cancelled when `next` or
// `progress` says stop; WriteFailed when a medium cannot be written (the detail says why).
Result placeArchive(const QString &archive, const QString &folder, const QString &archiveName,
                    const FreeSpace &freeSpace, const NextMedium &next,
                    const Progress &progress = {}, int *volumes = nullptr);

// Whether `folder` holds any volume of `archiveName`.
bool hasVolumes(const QString &folder, const QString &archiveName);

enum class MediumAsk {
    Volume, // the medium with volume `number`
    Last,   // the medium with the last volume (the reading starts there)
    Wrong,  // the volume `number` given is damaged or of another archive: start again
};
// Asked for a medium; true once it is in place, false to stop.
using AskMedium = std::function<bool(MediumAsk ask, int number)>;

// Joins the volumes of `archiveName` in `folder` into the new file `joined`: the last
// volume first (it lists the others), then volume 1, 2 ..., each checked against that list
// (size and check sum), asking for every medium that is not in place. After a wrong or
// damaged volume (Wrong) the reading starts again from the last volume. On any failure or
// stop `joined` is removed; nothing else is written.
Result joinVolumes(const QString &folder, const QString &archiveName, const QString &joined,
                   const AskMedium &ask);

} // namespace platform::zip
