#pragma once

#include <QString>

// The three exports of the Hervold library. Each takes the full path of the caller's
// connection INI as a length-prefixed short string (one length byte, then the
// characters; the library keeps at most the first 60), shows its screen modally and
// returns when it closes.
extern "C" {
void SowDataEntry(const unsigned char *connectionIniPath);
void ConvertSowData(const unsigned char *connectionIniPath);
void ConvertPCData(const unsigned char *connectionIniPath);
}

namespace hervold {

// The path carried by a short string, cut at 60 characters as the library keeps it.
// Null gives an empty path.
QString connectionIniPath(const unsigned char *shortString);

} // namespace hervold
