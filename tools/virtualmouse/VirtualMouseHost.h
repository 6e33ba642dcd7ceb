#pragma once
// What the virtual mouse daemon hosts: a HID bus with one virtual mouse on
// it, the mouse's bootloader, and the control commands that act on them.
// Thread-safe: commands come from the server's connection threads.
//
// The mouse can be updated as the real one: a bootloader-entry block sends it
// into its bootloader (the mouse leaves the bus, the bootloader arrives), and
// when the bootloader switches to the user program the mouse comes back
// running what the bootloader's flash holds. The swaps run on the thread
// that constructed the host, through its event loop.
//
// Commands (first word, then its arguments):
//   plug          plug the mouse in (in its normal program)
//   unplug        unplug it, from its bootloader too
//   model 0|1     unplug, replace it with a fresh mouse of that model (and a
//                 fresh bootloader), plug in
//   dpi STAGE     press the DPI button: STAGE (0 to 255) becomes current and
//                 the mouse reports it on its event interface
//   dump          where the mouse is ("plugged in", "in its bootloader" or
//                 "unplugged"), its state, its firmware and its bootloader,
//                 readable
//   log           every report that crossed the bus, with times since start
//   fault KIND [MS]  make the mouse misbehave until "fault none": stall (a
//                 feature read fails after MS, 5000 if not given), no-payload,
//                 short, long, drop, slow (answers MS late, 200 if not
//                 given); see MouseFault

#include "VirtualBootloader.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"
#include "VirtualMouseServer.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class VirtualMouseHost {
public:
    // How long the mouse takes to leave the bus after it accepted the
    // bootloader-entry request.
    static constexpr int reenumerationMs = 300;

    VirtualMouseHost(int model, bool plugged);

    VirtualHidBus &bus() { return hidBus; }
    std::shared_ptr<VirtualMouse> mouse() const;
    std::shared_ptr<VirtualBootloader> bootloader() const;

    VirtualMouseServer::ControlResult run(const std::vector<std::string> &words);

    static const char usage[];

private:
    // A fresh mouse of model and its bootloader, joined; neither plugged in.
    void replaceMouse(int model);
    bool mousePlugged() const { return hidBus.isPlugged(current.get()); }
    bool bootloaderPlugged() const { return hidBus.isPlugged(loader.get()); }

    VirtualMouseServer::ControlResult plug();
    VirtualMouseServer::ControlResult unplug();
    VirtualMouseServer::ControlResult switchModel(const std::string &argument);
    VirtualMouseServer::ControlResult pressDpi(const std::string &argument);
    VirtualMouseServer::ControlResult dump() const;
    VirtualMouseServer::ControlResult log() const;
    VirtualMouseServer::ControlResult injectFault(const std::vector<std::string> &words);

    const std::chrono::steady_clock::time_point started;
    VirtualHidBus hidBus;
    QObject swaps;  // the bootloader swaps run through its thread's event loop
    mutable std::mutex mutex;  // guards which mouse and bootloader are current
    std::shared_ptr<VirtualMouse> current;
    std::shared_ptr<VirtualBootloader> loader;
};
