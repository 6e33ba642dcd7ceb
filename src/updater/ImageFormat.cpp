/*
 * Splits a firmware file into title, header and program and builds such a file again.
 * parseImageFile runs each check before the bytes it guards are read, and returns at the first
 * failure with what was decoded so far. buildImageFile is its inverse but runs no checks. Both
 * pass the program through descrambleImage.
 */
#include "ImageFormat.h"

#include <algorithm>

namespace Updater {

ImageHeader decodeImageHeader(const ImageHeaderBytes &b)
{
    ImageHeader h;
    h.vendorId = uint16_t((b[0] << 8) | b[1]);
    h.productId = uint16_t((b[2] << 8) | b[3]);
    // Three bytes, high one first: 01 02 03 gives 0x010203 = 66051.
    h.size = (uint32_t(b[4]) << 16) | (uint32_t(b[5]) << 8) | b[6];
    h.expectedChecksum = uint16_t((b[7] << 8) | b[8]);
    h.scrambleA = b[9];
    h.scrambleB = b[10];
    return h;
}

ImageHeaderBytes encodeImageHeader(const ImageHeader &h)
{
    return {uint8_t(h.vendorId >> 8), uint8_t(h.vendorId), uint8_t(h.productId >> 8), uint8_t(h.productId),
            uint8_t(h.size >> 16),    uint8_t(h.size >> 8), uint8_t(h.size),
            uint8_t(h.expectedChecksum >> 8), uint8_t(h.expectedChecksum), h.scrambleA, h.scrambleB};
}

void descrambleImage(std::span<uint8_t> data, uint8_t a, uint8_t b, uint8_t mask)
{
    // The key restarts at data[0], so the span must begin at the program, not at the header. With
    // a = 0xF0, b = 0x0F and mask 0x3C the key is F0 0F 33 CC.
    const auto key = scrambleKey(a, b, mask);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] ^= key[i % 4];
}

ParsedImage parseImageFile(std::span<const uint8_t> file)
{
    ParsedImage parsed;

    std::array<uint8_t, titleSize> headerBuffer{};
    std::copy(titleSentinel.begin(), titleSentinel.end(), headerBuffer.begin());
    const size_t headerRead = std::min(file.size(), titleSize);
    std::copy_n(file.begin(), headerRead, headerBuffer.begin());
    // An empty file leaves the sentinel in place, so it has no title.
    parsed.hasTitle = !std::equal(titleSentinel.begin(), titleSentinel.begin() + sentinelMatch, headerBuffer.begin());
    if (parsed.hasTitle) {
        // Only bytes that came from the file make the title.
        const auto read = std::span(headerBuffer.data(), headerRead);
        // Without a NUL the title takes all bytes read, at most 120.
        const auto nul = std::find(read.begin(), read.end(), uint8_t(0));
        parsed.title.assign(read.begin(), nul);
    }

    const auto image = file.subspan(headerRead);
    if (image.empty())
        return parsed;  // NoImage
    // Tested before the length check, so 5 to 10 bytes of 0xFF count as NoImage, not
    // HeaderTruncated.
    if (image.size() >= sentinelMatch
        && std::equal(imageSentinel.begin(), imageSentinel.begin() + sentinelMatch, image.begin()))
        return parsed;  // NoImage
    if (image.size() < imageHeaderSize) {
        parsed.error = ImageError::HeaderTruncated;
        return parsed;
    }
    ImageHeaderBytes headerBytes;
    std::copy_n(image.begin(), imageHeaderSize, headerBytes.begin());
    parsed.header = decodeImageHeader(headerBytes);
    // The limit includes the header: at most 147456 - 11 = 147445 bytes can follow it.
    if (image.size() > imageBufferSize) {
        parsed.error = ImageError::TooLarge;
        return parsed;
    }
    const auto data = image.subspan(imageHeaderSize);
    if (parsed.header.size > data.size()) {
        parsed.error = ImageError::SizeBeyondData;
        return parsed;
    }
    // Bytes after the announced size are ignored.
    parsed.program.assign(data.begin(), data.begin() + parsed.header.size);
    descrambleImage(parsed.program, parsed.header.scrambleA, parsed.header.scrambleB);
    parsed.error = ImageError::None;
    return parsed;
}

std::vector<uint8_t> buildImageFile(std::span<const uint8_t> title, const ImageHeader &header,
                                    std::span<const uint8_t> program)
{
    std::vector<uint8_t> file(titleSize + imageHeaderSize + program.size(), 0);
    std::copy_n(title.begin(), std::min(title.size(), titleSize), file.begin());
    // header.size is written as given; parseImageFile reports SizeBeyondData if it exceeds
    // program.size().
    const ImageHeaderBytes h = encodeImageHeader(header);
    std::copy(h.begin(), h.end(), file.begin() + titleSize);
    const auto data = std::span(file).subspan(titleSize + imageHeaderSize);
    std::copy(program.begin(), program.end(), data.begin());
    descrambleImage(data, header.scrambleA, header.scrambleB);
    return file;
}

}  // namespace Updater
