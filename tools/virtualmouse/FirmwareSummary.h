#pragma once
// The mouse's firmware as the daemon's dump shows it: enough to tell one
// image from another at a glance.
//
//   firmware: 23 bytes, sha256 0123456789abcdef, text "QX4 mouse firmware 1.00"
//     00: 51 58 34 20 6D 6F 75 73 65 20 66 69 72 6D 77 61
//
// The hash is the first 8 bytes of the image's SHA-256 in lower-case
// hexadecimal; the text is the printable ASCII the image begins with, shown
// when there are at least minTextLength characters of it (at most
// maxTextLength); the second line holds the first 16 bytes (none for an empty
// image).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t minTextLength = 4;
inline constexpr size_t maxTextLength = 64;

std::string describeFirmware(const std::vector<uint8_t> &image);
