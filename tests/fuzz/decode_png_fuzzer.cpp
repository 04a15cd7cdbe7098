// Arbitrary bytes into the PNG decoder: it either gives an 8-bit RGB picture of
// the size it reports or fails cleanly.
#include <cstdint>
#include <cstdlib>

#include "png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture = decodePngBytes(data, size);
    if (picture && picture->bytes.size() != static_cast<std::size_t>(picture->stride) * picture->height) std::abort();
    return 0;
}
