/*
 * Turns a Raster into PNG bytes in memory through libpng, and writes byte vectors to disk.
 * encodePng flattens the picture into one packed buffer with a pointer to each row; encode passes
 * these to libpng, whose output callback appends to a vector. writePng finishes encoding before it
 * opens the file, so a picture that fails to encode leaves an existing file untouched.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// With a null flush callback libpng may fall back on its stdio flush, which would take the vector
// for a FILE.
void flushNothing(png_structp) {}

// Kept apart from encodePng: libpng reports errors by longjmp, which must not
// skip the destructors of the caller's vectors.
bool encode(std::vector<unsigned char>* out, int width, int height, int colourType, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp first returns 0; a later libpng error jumps back here with a nonzero value, so all
    // failures below share this cleanup.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendToVector, flushNothing);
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

std::vector<unsigned char> encodePng(const Raster& raster, PngChannels channels) {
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
    // Row pointers are taken only once the buffer is full, since growth could move it. Row 2 of a
    // 36-pixel-wide RGBA strip starts at byte 2 * 36 * 4 = 288.
    std::vector<png_bytep> rows(raster.height());
    for (int y = 0; y < raster.height(); ++y)
        rows[y] = bytes.data() + static_cast<std::size_t>(y) * raster.width() * bytesPerPixel;

    std::vector<unsigned char> encoded;
    if (!encode(&encoded, raster.width(), raster.height(), alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                rows.data()))
        throw std::runtime_error("cannot encode a " + std::to_string(raster.width()) + " x " +
                                 std::to_string(raster.height()) + " PNG");
    return encoded;
}

void writePng(const std::string& path, const Raster& raster, PngChannels channels) {
    writeFileBytes(path, encodePng(raster, channels));
}

void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes even after a short write, to release the file, and its result counts because
    // buffered bytes may only be written out now.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) throw std::runtime_error("cannot write " + path);
}
