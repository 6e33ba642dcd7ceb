#pragma once
// Joins the daemon's mouse to its bootloader. The mouse takes the
// bootloader-entry block on whichever connection thread carried it; the swap
// itself (the mouse leaves, the bootloader arrives, and back once the new
// program runs) happens on the thread of context, whose event loop times it,
// so that plug notices go out from one thread and in plug order.
//
// The mouse leaves reenumerationMs after it accepted the request, time enough
// for the host to read back that it did; a mouse unplugged meanwhile stays
// away. The bootloader hands back to the mouse at once after switching to the
// user program.

#include <memory>

class QObject;
class VirtualBootloader;
class VirtualHidBus;
class VirtualMouse;

void joinMouseAndBootloader(VirtualHidBus &bus, const std::shared_ptr<VirtualMouse> &mouse,
                            const std::shared_ptr<VirtualBootloader> &loader, QObject *context, int reenumerationMs);
