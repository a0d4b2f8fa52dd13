#pragma once

#include "farmdata/sowrecords.h"

#include <memory>

namespace db {
class Table;
}

namespace farmdata {

// Reads the events of one animal after another from a unit's event table for the herd
// walk: one prepared statement over the table's "StandardInd" order, bound anew for each
// animal, so an animal costs one index seek and its rows, never the whole table.
class SowEventReader {
public:
    // A reader over the file of the open event table, in that table's "StandardInd" order;
    // nullptr when the table has no such index beginning with RefNo.
    static std::unique_ptr<SowEventReader> create(db::Table &events);
    virtual ~SowEventReader() = default;

    // Packs the events of the animal `sowRef` (at most 377) into `sow`; EventCount says
    // how many. Events beyond those are cleared up to the previous count.
    virtual void read(int sowRef, PackedSow &sow) = 0;
};

} // namespace farmdata
