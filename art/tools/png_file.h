#pragma once

#include <string>
#include <vector>

#include "raster.h"

enum class PngChannels { rgb, rgba };

// A non-interlaced 8-bit PNG with no ancillary chunks, so that the same
// picture always gives the same bytes. Throws std::runtime_error.
std::vector<unsigned char> encodePng(const Raster& raster, PngChannels channels);
void writePng(const std::string& path, const Raster& raster, PngChannels channels);

// Writes bytes as the whole file at path. Throws std::runtime_error.
void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
