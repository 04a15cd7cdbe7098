// Arbitrary bytes into the PNG decoder: it either gives a picture of
// the size it reports or fails cleanly.
#include <cstdint>
#include <cstdlib>

#include "png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture = decodePngBytes(data, size);
    if (picture && picture->pixels.size() != static_cast<std::size_t>(picture->width) * picture->height) std::abort();
    return 0;
}
