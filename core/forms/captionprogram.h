#pragma once

#include <QString>

namespace core {

// The start-up of the small programs that show only a window under the product caption:
// one copy per session (a later copy brings the running one to the front and ends),
// then the event loop. Returns the exit code.
int CaptionProgramMain(int argc, char **argv, const QString &instanceName);

} // namespace core
