#pragma once

// The calculator library's two exports, called by the main program.
extern "C" {
void ShowCalculator();
void FreeCalculator();
}
