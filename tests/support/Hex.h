#pragma once
// Bytes as the tests compare them: lower-case hex pairs separated by spaces
// ("00 8b 01"), so that a failed comparison shows where the bytes differ.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

namespace support {

QString hex(std::span<const uint8_t> bytes);

inline QString hex(const uint8_t *data, size_t size)
{
    return hex(std::span<const uint8_t>(data, size));
}

}  // namespace support
