/*
 * Decodes PNG data through libpng's simplified API: an entry point begins the read from a file or
 * from memory, then finishRgba sizes the buffer and fills it. A failure at either step gives an
 * empty optional. The header reader parses the file's first bytes itself, since the conversion to
 * RGBA hides the stored bit depth and colour type.
 */
#include "png_reader.h"

#include <png.h>

#include <cstring>
#include <fstream>

// Coordinates are not checked. In an image 10 wide, pixel (2, 1) starts at byte (1 * 10 + 2) * 4 =
// 48.
std::uint32_t RgbaImage::rgb(int x, int y) const {
    const std::uint8_t* pixel = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
    return std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
}

int RgbaImage::alpha(int x, int y) const { return bytes[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }

namespace {

// Reads the rest of an image begun by one of png_image_begin_read_*.
std::optional<RgbaImage> finishRgba(png_image& image) {
    // Must precede PNG_IMAGE_SIZE, which derives the byte count from the format.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.bytes.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, as rgb() and alpha() expect.
    if (!png_image_finish_read(&image, nullptr, result.bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return result;
}

}  // namespace

std::optional<RgbaImage> readPngRgba(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    return finishRgba(image);
}

std::optional<RgbaImage> decodePngRgba(const std::vector<std::uint8_t>& png) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    return finishRgba(image);
}

std::optional<PngHeader> readPngHeader(const std::string& path) {
    // Signature (8), IHDR length and type (8), then width, height, bit depth,
    // colour type, compression, filter and interlace method.
    unsigned char start[29];
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(start), sizeof start)) return std::nullopt;
    if (png_sig_cmp(start, 0, 8) != 0 || std::memcmp(start + 12, "IHDR", 4) != 0) return std::nullopt;
    // PNG integers are big-endian: bytes 0, 0, 1, 71 give 256 + 71 = 327.
    const auto be32 = [&](int at) {
        return static_cast<int>(std::uint32_t{start[at]} << 24 | std::uint32_t{start[at + 1]} << 16 |
                                std::uint32_t{start[at + 2]} << 8 | start[at + 3]);
    };
    return PngHeader{be32(16), be32(20), start[24], start[25], start[28] != 0};
}
