/*
 * Creates, runs and deletes the server on a private thread, to which each step is handed through a
 * context object living there.
 */
#include "VirtualMouseServerThread.h"

VirtualMouseServerThread::VirtualMouseServerThread(VirtualHidBus &bus) : bus(bus), context(new QObject)
{
    context->moveToThread(&thread);
    thread.start();
}

VirtualMouseServerThread::~VirtualMouseServerThread()
{
    stop();
    thread.quit();
    thread.wait();
    // Deleted only after wait(), when no event can reach it any more.
    delete context;
}

template <typename F>
void VirtualMouseServerThread::onThread(F &&f)
{
    // Blocks until f has run, so f may capture locals by reference. Calling this from the thread
    // itself would deadlock.
    QMetaObject::invokeMethod(context, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

bool VirtualMouseServerThread::start(const QString &path, QString *error)
{
    stop();
    bool ok = false;
    onThread([&] {
        server = new VirtualMouseServer(bus);
        server->setControlHandler(control);
        ok = server->start(path, error);
        if (!ok) {
            delete server;
            server = nullptr;
        }
    });
    return ok;
}

void VirtualMouseServerThread::stop()
{
    if (!server)
        return;
    onThread([&] {
        delete server;
        server = nullptr;
    });
}

void VirtualMouseServerThread::setControlHandler(VirtualMouseServer::ControlHandler handler)
{
    control = std::move(handler);
}
