#pragma once

// The importer screens as the library's exports open them; free of widget headers so that
// the exports need none.
namespace hervold {

struct HerdFileFormat;
struct LibraryContext;

// Shows the importer of `format` ("TConvert" for the DOS program's files, "TConvertPC" for
// PigCHAMP 2.0's) modally over the library's context: the unit list of the context's farm,
// the unit last chosen there kept in the context. Returns when the screen closes.
void RunConverter(const HerdFileFormat &format, LibraryContext &ctx);

} // namespace hervold
