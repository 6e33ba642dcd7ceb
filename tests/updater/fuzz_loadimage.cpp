// Fuzz target for the image file parser: any byte string must parse without
// reading outside it, and an accepted parse must describe the file exactly.
#include "updater/ImageFormat.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace Updater;
    const std::span<const uint8_t> file(data, size);
    const ParsedImage parsed = parseImageFile(file);

    check(parsed.title.size() <= titleSize);
    check(parsed.hasTitle || parsed.title.empty());
    if (size <= titleSize)
        check(parsed.error == ImageError::NoImage);
    if (parsed.error != ImageError::None) {
        check(parsed.program.empty());
        return 0;
    }
    // Accepted: the image part fits the buffer, the program is exactly the
    // announced size, and scrambling it again gives the stored bytes.
    check(size - titleSize <= imageBufferSize);
    check(parsed.program.size() == parsed.header.size);
    check(titleSize + imageHeaderSize + parsed.program.size() <= size);
    std::vector<uint8_t> again = parsed.program;
    descrambleImage(again, parsed.header.scrambleA, parsed.header.scrambleB);
    check(std::equal(again.begin(), again.end(), data + titleSize + imageHeaderSize));
    return 0;
}
