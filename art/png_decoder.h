#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture.h"

// Decodes PNG bytes into a picture of 8-bit red, green and blue: palettes and grey expanded,
// 16-bit samples reduced, alpha dropped without blending, no gamma applied.
// Gives nothing for bytes that are not a valid PNG.
std::optional<Picture> decodePngBytes(const std::uint8_t* bytes, std::size_t size);
