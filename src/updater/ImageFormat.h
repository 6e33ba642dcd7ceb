#pragma once
// The firmware image file ("data.bin"): a 120-byte title header followed by the
// image part, an 11-byte big-endian ImageHeader and the scrambled program.
// Pure functions shared by the updater, the image tool and the fuzz target.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Updater {

inline constexpr size_t titleSize = 120;
// The updater's buffer for the image part.
inline constexpr size_t imageBufferSize = 0x24000;
inline constexpr size_t imageHeaderSize = 11;
static_assert(imageBufferSize == 147456);

// Pre-filled into the header and image buffers before reading. A title never
// begins with 0xFF (no text encoding uses it as a first byte), and an image
// never with vendor and product ID 0xFFFF.
inline constexpr std::array<uint8_t, 8> titleSentinel{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'T', 'I', 'T'};
inline constexpr std::array<uint8_t, 8> imageSentinel{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'I', 'M', 'G'};
inline constexpr size_t sentinelMatch = 5;  // leading bytes that decide

// Bits taken from scramble byte A for the third key byte; the rest come from B.
inline constexpr uint8_t scrambleMask = 0x3C;

struct ImageHeader {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint32_t size = 0;  // 24 bits
    uint16_t expectedChecksum = 0;
    uint8_t scrambleA = 0;
    uint8_t scrambleB = 0;
};

using ImageHeaderBytes = std::array<uint8_t, imageHeaderSize>;
static_assert(sizeof(ImageHeaderBytes) == 11);

ImageHeader decodeImageHeader(const ImageHeaderBytes &bytes);
// The size is kept to its 24 bits.
ImageHeaderBytes encodeImageHeader(const ImageHeader &header);

// Key bytes for positions i mod 4 = 0..3: A, B, C = (A & M) | (B & ~M), D = ~C.
constexpr std::array<uint8_t, 4> scrambleKey(uint8_t a, uint8_t b, uint8_t mask = scrambleMask)
{
    const uint8_t c = uint8_t((a & mask) | (b & ~mask));
    return {a, b, c, uint8_t(~c)};
}

// XOR with the key; applying it twice restores the data, so the image tool
// scrambles with the same function.
void descrambleImage(std::span<uint8_t> data, uint8_t a, uint8_t b, uint8_t mask = scrambleMask);

enum class ImageError {
    None,
    NoImage,          // nothing after the title header, or the image sentinel
    HeaderTruncated,  // the image part is shorter than its ImageHeader
    TooLarge,         // the image part does not fit the image buffer
    SizeBeyondData,   // the size field announces more program bytes than follow
};

struct ParsedImage {
    ImageError error = ImageError::NoImage;
    bool hasTitle = false;  // false: the header still shows the title sentinel
    std::string title;      // header bytes up to the first NUL, undecoded
    ImageHeader header;     // valid unless NoImage or HeaderTruncated
    std::vector<uint8_t> program;  // unscrambled; empty unless error is None
};

// Splits and checks a whole file. Reads nothing beyond file; a file longer
// than titleSize + imageBufferSize is TooLarge.
ParsedImage parseImageFile(std::span<const uint8_t> file);

// The bytes of an image file: title (at most titleSize bytes, NUL-padded),
// header and the program scrambled with the header's A and B.
std::vector<uint8_t> buildImageFile(std::span<const uint8_t> title, const ImageHeader &header,
                                    std::span<const uint8_t> program);

}  // namespace Updater
