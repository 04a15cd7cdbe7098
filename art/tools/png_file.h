#pragma once

#include <string>

#include "raster.h"

enum class PngChannels { rgb, rgba };

// Writes a non-interlaced 8-bit PNG with no ancillary chunks, so that the
// same picture always gives the same bytes. Throws std::runtime_error.
void writePng(const std::string& path, const Raster& raster, PngChannels channels);
