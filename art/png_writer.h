#pragma once

#include <cstdint>
#include <string>

#include "outcome.h"
#include "platform_files.h"

// Writes an 8-bit truecolour PNG of rows given top row first, red-green-blue,
// rowStride bytes apart. The file at path is replaced only by a complete PNG;
// on failure it stays as it was.
Outcome writePngFile(const std::string& path, const std::uint8_t* pixels, int width, int height, int rowStride);
// The same, to a target found before.
Outcome writePngFile(const SaveTarget& target, const std::uint8_t* pixels, int width, int height, int rowStride);
