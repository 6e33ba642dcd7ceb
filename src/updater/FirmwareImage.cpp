#include "FirmwareImage.h"

#include "IspLibrary.h"
#include "LogCategories.h"

#include <QFile>
#include <QStringDecoder>

namespace Updater {

namespace {
// What LoadProgdata reports as the program origin for images this MCU takes.
constexpr uint16_t acceptedOrigin = 0x4000;
static_assert(acceptedOrigin == ISP_USER_ORIGIN);
}  // namespace

int loadProgram(const std::vector<uint8_t> &program, uint16_t *origin)
{
    uint32_t loadedSize = 0;
    uint16_t place2 = 0;
    uint32_t checksum16 = 0;
    uint16_t pageCount = 0;
    uint32_t flashEnd = 0;
    uint16_t pageSize = 0;
    const int result = LoadProgdata(program.data(), uint32_t(program.size()), &loadedSize, &place2, &checksum16,
                                    &pageCount, &flashEnd, &pageSize);
    if (origin)
        *origin = place2;
    return result;
}

LoadedImage loadImage(const QString &fileName)
{
    LoadedImage image;
    image.title = QStringLiteral("Update");

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcUpdate, "Open data File fail");
        return image;
    }
    // One byte more than header and buffer hold tells an oversized image part
    // without reading the rest.
    const QByteArray content = file.read(qint64(titleSize + imageBufferSize + 1));
    const ParsedImage parsed = parseImageFile(
        std::span(reinterpret_cast<const uint8_t *>(content.constData()), size_t(content.size())));

    if (parsed.hasTitle) {
        QStringDecoder decoder("GB18030");
        image.title = decoder(QByteArrayView(parsed.title.data(), qsizetype(parsed.title.size())));
    }
    if (parsed.error == ImageError::NoImage || parsed.error == ImageError::HeaderTruncated)
        return image;
    image.hasHeader = true;
    image.header = parsed.header;
    if (parsed.error != ImageError::None)
        return image;
    image.program = parsed.program;

    uint16_t origin = 0;
    if (loadProgram(image.program, &origin) != 0)
        return image;

    McuInfo info{};
    info.size = sizeof(McuInfo);
    const bool checksumRead = GetMCUInfo(&info) != 0 && (info.pageUnit == 512 || info.pageUnit == 1024);
    if (!checksumRead)
        return image;  // no checksum, nothing to compare with
    image.checksum = GetChksum(1);
    image.checksumText = QString::number(image.checksum, 16);
    image.pageCount = info.pageCount;
    image.step = uint16_t(info.step);
    // Programming passes page x step as a 16-bit start: a program whose pages
    // reach past 64 KiB would be written over its own beginning.
    const bool startsFit = image.pageCount > 0 && uint64_t(image.pageCount) * image.step <= 0x10000;
    image.accepted = image.checksum == image.header.expectedChecksum && origin == acceptedOrigin && startsFit;
    return image;
}

}  // namespace Updater
