/*
 * Turns generated program bytes into a complete image file and gives the test a private folder to
 * put it in. program() supplies the bytes, imageFile() adds title and header, and
 * WorkFolder::write() stores the result where code that opens a relative path finds it.
 */
#pragma once
// Helpers shared by the updater tests: image files and a working folder that
// holds "data.bin".

#include "support/CurrentFolder.h"
#include "updater/ImageFormat.h"
#include "IspProtocol.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <span>
#include <vector>

namespace UpdaterTest {

// Yields the same bytes for the same size and seed, so a test can rebuild what it expects. A
// longer program starts with the bytes of a shorter one.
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
    std::optional<uint16_t> checksum{};  // default: the program's own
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
    bool write(const QByteArray &content, const QString &name = QStringLiteral("data.bin")) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }

private:
    // Declared before current, which takes its path; destruction runs the other way, ending
    // current before the folder is deleted.
    QTemporaryDir dir;
    support::CurrentFolder current{dir.path()};
};

}  // namespace UpdaterTest
