#pragma once

#include <vector>

#include "raster.h"

// A Windows icon file holding the pictures as PNG-compressed RGBA entries, in
// the order given. Each must be square, 1..256 pixels wide. Throws
// std::invalid_argument for any other size.
std::vector<unsigned char> encodeIco(const std::vector<Raster>& pictures);
