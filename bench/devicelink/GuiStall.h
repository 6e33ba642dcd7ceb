#pragma once
// The GUI thread's longest stall while the real main window and scene, on the
// in-process virtual mouse, go through journeys that write a whole profile.
// Prints its table; false when the window could not be brought up.

bool printGuiStalls(int rounds);
