#pragma once

#include <cstdint>
#include <vector>

// 8-bit red, green and blue, top row first. Rows are padded to a multiple of
// four bytes so that toolkits and writers can take them as they are.
struct Picture {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> bytes;

    static int strideFor(int width) { return (3 * width + 3) / 4 * 4; }
};
