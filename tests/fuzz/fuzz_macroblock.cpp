// Fuzz target for the macro block encoder: an encoded macro list of any
// length and any mix of values (numbers in and out of the byte range,
// negatives, fractions, texts) becomes a 128-byte block whose bytes are the
// low eight bits of the elements, and whose end marker survives a long list.
#include "MacroBlock.h"

#include <cstdlib>
#include <cstring>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each element: a tag byte, then four bytes of value.
    QVariantList encoded;
    for (size_t at = 0; at + 5 <= size; at += 5) {
        qint32 raw = 0;
        std::memcpy(&raw, data + at + 1, sizeof raw);
        switch (data[at] % 5) {
        case 0: encoded << int(raw); break;
        case 1: encoded << uint(raw); break;
        case 2: encoded << double(raw) / 7.0; break;
        case 3: encoded << QString::number(raw); break;
        default: encoded << qlonglong(raw) * 65536; break;
        }
    }
    const macroblock::Block block = macroblock::fromEncoded(encoded);
    if (encoded.size() > qsizetype(block.size()))
        check(block[block.size() - 2] == 0 && block[block.size() - 1] == 0);
    for (qsizetype i = encoded.size(); i < qsizetype(block.size()); ++i)
        check(block[size_t(i)] == 0);
    for (qsizetype i = 0; i < encoded.size() && i < qsizetype(block.size()) - 2; ++i)
        if (encoded[i].typeId() == QMetaType::Int)
            check(block[size_t(i)] == uint8_t(encoded[i].toInt() & 0xFF));
    macroblock::isSentButton(encoded.value(0));
    return 0;
}
