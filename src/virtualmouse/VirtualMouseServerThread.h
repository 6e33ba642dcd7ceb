#pragma once
// A VirtualMouseServer with an event loop of its own, for a process whose
// main thread blocks in calls to the very server it hosts (tests, or a demo
// that keeps the virtual mouse in the configurator's process).

#include "VirtualMouseServer.h"

#include <QString>
#include <QThread>

class VirtualMouseServerThread {
public:
    explicit VirtualMouseServerThread(VirtualHidBus &bus);
    // Stops the server and ends the thread.
    ~VirtualMouseServerThread();
    VirtualMouseServerThread(const VirtualMouseServerThread &) = delete;
    VirtualMouseServerThread &operator=(const VirtualMouseServerThread &) = delete;

    // A new server listening at path (as VirtualMouseServer::start), with the
    // control handler given so far.
    bool start(const QString &path, QString *error = nullptr);
    // The server goes away as a dying daemon would: every connection ends.
    void stop();
    bool running() const { return server != nullptr; }

    void setControlHandler(VirtualMouseServer::ControlHandler handler);

private:
    template <typename F>
    void onThread(F &&f);

    VirtualHidBus &bus;
    QThread thread;
    QObject *context = nullptr;  // lives on the thread
    VirtualMouseServer *server = nullptr;
    VirtualMouseServer::ControlHandler control;
};
