#pragma once
// One programming attempt through the ISP library: connect, erase, blank
// check, program, verify, execute, lock, switch to the user program.

#include "FirmwareImage.h"

namespace Updater {

// Where an attempt reports to (the window).
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void showStatus(int n) = 0;
    virtual void setProgress(int value) = 0;
    virtual void processEvents() = 0;
};

// Status texts the attempt shows (see the window's status table).
inline constexpr int statusErase = 4;
inline constexpr int statusProgram = 5;
inline constexpr int statusVerify = 6;

// Runs one attempt with image (accepted). On a failed step its text goes to
// the debug output; the bootloader connection is closed in every case.
// Progress runs from 1 to 3 x pageCount, one value per page and phase.
bool programDevice(const LoadedImage &image, ProgressSink &sink);

}  // namespace Updater
