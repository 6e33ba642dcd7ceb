#pragma once
// A program a test starts: it never outlives the test. The kernel sends it
// SIGTERM when the test dies (even by a kill from the test runner);
// destruction ends it politely first, then by force.

#include <QProcess>

namespace support {

class ChildProcess : public QProcess {
public:
    ChildProcess();
    ~ChildProcess() override;

    // SIGTERM, a short wait, then SIGKILL; returns once it has ended.
    void stop();

    // A descriptor of this process the program inherits (it is closed on
    // exec otherwise); -1, the default, for none. Takes effect at the next start.
    void passDescriptor(int fd) { passed = fd; }

    // Waits until the file the program writes to contains needle; false when
    // timeoutMs pass or the program ends first. seen: the file's content.
    bool waitForText(const QString &file, const QByteArray &needle, int timeoutMs, QByteArray *seen = nullptr);

private:
    int passed = -1;
};

}  // namespace support
