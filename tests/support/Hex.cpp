/*
 * Formats bytes through QByteArray::toHex, so an empty span gives an empty string.
 */
#include "support/Hex.h"

#include <QByteArray>

namespace support {

QString hex(std::span<const uint8_t> bytes)
{
    const QByteArray raw(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    return QString::fromLatin1(raw.toHex(' '));
}

}  // namespace support
