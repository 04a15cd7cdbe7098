#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Kept apart from writePng: libpng reports errors by longjmp, which must not
// skip the destructors of the caller's vectors.
bool encode(std::FILE* file, int width, int height, int colourType, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Unfiltered rows are smaller for these flat pictures and decode fastest at start-up.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void writePng(const std::string& path, const Raster& raster, PngChannels channels) {
    const bool alpha = channels == PngChannels::rgba;
    const int bytesPerPixel = alpha ? 4 : 3;
    std::vector<png_byte> bytes;
    bytes.reserve(static_cast<std::size_t>(raster.width()) * raster.height() * bytesPerPixel);
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            const Colour colour = raster.at(x, y);
            bytes.push_back(static_cast<png_byte>(colour >> 16));
            bytes.push_back(static_cast<png_byte>(colour >> 8));
            bytes.push_back(static_cast<png_byte>(colour));
            if (alpha) bytes.push_back(raster.alphaAt(x, y));
        }
    std::vector<png_bytep> rows(raster.height());
    for (int y = 0; y < raster.height(); ++y)
        rows[y] = bytes.data() + static_cast<std::size_t>(y) * raster.width() * bytesPerPixel;

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path);
    const bool encoded = encode(file, raster.width(), raster.height(),
                                alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, rows.data());
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) throw std::runtime_error("cannot write " + path);
}
