#pragma once
// What the virtual mouse daemon hosts: a HID bus with one virtual mouse on
// it, and the control commands that act on them. Thread-safe: commands come
// from the server's connection threads.
//
// Commands (first word, then its arguments):
//   plug          plug the mouse in
//   unplug        unplug it
//   model 0|1     unplug, replace it with a fresh mouse of that model, plug in
//   dpi STAGE     press the DPI button: STAGE (0 to 255) becomes current and
//                 the mouse reports it on its event interface
//   dump          the mouse's state, readable
//   log           every report that crossed the bus, with times since start

#include "VirtualHidBus.h"
#include "VirtualMouse.h"
#include "VirtualMouseServer.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class VirtualMouseHost {
public:
    VirtualMouseHost(int model, bool plugged);

    VirtualHidBus &bus() { return hidBus; }
    std::shared_ptr<VirtualMouse> mouse() const;

    VirtualMouseServer::ControlResult run(const std::vector<std::string> &words);

    static const char usage[];

private:
    VirtualMouseServer::ControlResult plug();
    VirtualMouseServer::ControlResult unplug();
    VirtualMouseServer::ControlResult switchModel(const std::string &argument);
    VirtualMouseServer::ControlResult pressDpi(const std::string &argument);
    VirtualMouseServer::ControlResult dump() const;
    VirtualMouseServer::ControlResult log() const;

    const std::chrono::steady_clock::time_point started;
    VirtualHidBus hidBus;
    mutable std::mutex mutex;  // guards which mouse is current
    std::shared_ptr<VirtualMouse> current;
};
