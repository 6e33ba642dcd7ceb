#pragma once
// Reading the firmware image file and checking it against the ISP library.

#include "ImageFormat.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Updater {

inline constexpr char imageFileName[] = "./data.bin";

struct LoadedImage {
    bool accepted = false;
    bool hasHeader = false;  // header holds the mouse's IDs (an image part was found)
    QString title;           // the window title: "Update" or the header's text
    QString checksumText;    // lower-case hexadecimal; empty when no checksum was read
    uint32_t checksum = 0;
    int pageCount = 0;
    uint16_t step = 0;
    ImageHeader header;
    std::vector<uint8_t> program;  // unscrambled, handed to the library again for every attempt
};

// Reads, unscrambles and checks fileName. Loads the program into the ISP
// library on the way, as every programming attempt does again.
LoadedImage loadImage(const QString &fileName = QString::fromLatin1(imageFileName));

// LoadProgdata with the program; its result, and the second result place.
int loadProgram(const std::vector<uint8_t> &program, uint16_t *origin = nullptr);

}  // namespace Updater
