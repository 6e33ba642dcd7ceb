/*
 * Builds the firmware text by hashing the whole image, measuring the run of printable bytes at its
 * start and hex-dumping its head.
 */
#include "FirmwareSummary.h"

#include "MouseStateDump.h"

#include <QCryptographicHash>

#include <algorithm>

std::string describeFirmware(const std::vector<uint8_t> &image)
{
    const QByteArray bytes(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(8).toHex();
    std::string text = "firmware: " + std::to_string(image.size()) + " bytes, sha256 " + hash.toStdString();

    // When every byte is printable the search returns end(), so the run is the whole image. 100
    // printable bytes are cut to 64; 3 give no text at all.
    const auto printable = std::find_if(image.begin(), image.end(), [](uint8_t b) { return b < 0x20 || b > 0x7E; });
    const size_t leading = std::min(size_t(printable - image.begin()), maxTextLength);
    if (leading >= minTextLength)
        text += ", text \"" + std::string(image.begin(), image.begin() + std::ptrdiff_t(leading)) + "\"";
    text += "\n";
    if (!image.empty())
        text += "  00: " + hexBytes(image.data(), std::min<size_t>(16, image.size())) + "\n";
    return text;
}
