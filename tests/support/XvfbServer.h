#pragma once
// A private X server for tests and benchmarks: Xvfb on the first free display
// number (Xvfb picks it and tells it through a pipe), ended on destruction and
// never outliving the test.

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QString>

#include <utility>

namespace support {

class XvfbServer {
public:
    // screen: Xvfb's screen geometry, "WIDTHxHEIGHTxDEPTH".
    explicit XvfbServer(QString screen = QStringLiteral("1280x1024x24")) : screen(std::move(screen)) {}
    ~XvfbServer() { stop(); }

    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Starts the server and waits until it takes connections; false with the
    // reason in error when no display could be had.
    bool start(QString *error);
    void stop();

    // ":N" once started.
    QString name() const { return QString::fromLatin1(number); }
    QByteArray displayName() const { return number; }

private:
    QString screen;
    ChildProcess server;
    QByteArray number;
};

}  // namespace support
