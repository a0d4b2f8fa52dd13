#pragma once

#include "farmdata/sowrecords.h"

// The per-sow summary that the sow reports compute from.
namespace farmdata {

// Builds the summary of one animal: entry, first service, exit and culling, and per
// parity 0 to 30 the farrowing, fostering, deaths, weanings, nursing periods and
// services. The walk stops at the first event of a parity above 30 or below 0. Works on
// the packed record alone, allocates nothing and never reads past its events.
void SumSowImage(const PackedSow &sow, SowImage &image);

} // namespace farmdata
