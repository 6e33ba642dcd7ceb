#pragma once
// Helpers shared by the updater tests: image files, a working folder that
// holds "data.bin", and the debug output of the code under test.

#include "ImageFormat.h"
#include "IspProtocol.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <optional>
#include <span>
#include <vector>

namespace UpdaterTest {

inline std::vector<uint8_t> program(size_t size, uint8_t seed = 1)
{
    std::vector<uint8_t> p(size);
    uint32_t x = seed;
    for (auto &b : p) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    return p;
}

struct ImageOptions {
    QByteArray title = "QX4";
    uint16_t vid = 0x1209;
    uint16_t pid = 0x0001;
    uint8_t a = 0x5A;
    uint8_t b = 0xC3;
    std::optional<uint16_t> checksum;  // default: the program's own
};

inline QByteArray imageFile(const std::vector<uint8_t> &prog, const ImageOptions &options = {})
{
    Updater::ImageHeader h;
    h.vendorId = options.vid;
    h.productId = options.pid;
    h.size = uint32_t(prog.size());
    h.expectedChecksum = options.checksum.value_or(Isp::programChecksum(prog));
    h.scrambleA = options.a;
    h.scrambleB = options.b;
    const auto bytes = Updater::buildImageFile(
        std::span(reinterpret_cast<const uint8_t *>(options.title.constData()), size_t(options.title.size())), h, prog);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// A temporary folder made the working directory while the object lives.
class WorkFolder {
public:
    WorkFolder() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~WorkFolder() { QDir::setCurrent(previous); }
    bool write(const QByteArray &content, const QString &name = QStringLiteral("data.bin")) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }

private:
    QTemporaryDir dir;
    QString previous;
};

// Collects debug messages while it lives (and still prints them).
class DebugLog {
public:
    DebugLog() { previous = qInstallMessageHandler(&DebugLog::handle); current() = this; }
    ~DebugLog()
    {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    QStringList messages;

private:
    static DebugLog *&current()
    {
        static DebugLog *log = nullptr;
        return log;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (DebugLog *log = current()) {
            if (type == QtDebugMsg)
                log->messages << text;
            if (log->previous)
                log->previous(type, context, text);
        }
    }
    QtMessageHandler previous = nullptr;
};

}  // namespace UpdaterTest
