#pragma once

// The calculator library's two exports, called by the main program: ShowCalculator shows
// the one calculator window (made on the first call, brought to the front after);
// FreeCalculator releases it, and does nothing when none was shown.
extern "C" {
void ShowCalculator();
void FreeCalculator();
}
