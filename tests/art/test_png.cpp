/*
 * Turns a TestPng description into the bytes of a PNG held in memory. encodeTestPng packs the
 * samples of each row with packRow, hands libpng the header, optional chunks and row pointers, and
 * then writes everything in one call. libpng passes its output piece by piece to appendToVector,
 * which collects it in the returned vector.
 */
#include "test_png.h"

#include <png.h>

namespace {

// Packs samples the way PNG stores them: big-endian, narrow ones from the high bit down.
std::vector<std::uint8_t> packRow(const std::uint16_t* samples, int count, int bitDepth) {
    std::vector<std::uint8_t> row;
    // Starting at 8 counts as a full byte, so the first narrow sample opens a new one.
    int bitsUsed = 8;
    for (int i = 0; i < count; ++i) {
        if (bitDepth == 16) {
            row.push_back(static_cast<std::uint8_t>(samples[i] >> 8));
            row.push_back(static_cast<std::uint8_t>(samples[i]));
        } else if (bitDepth == 8) {
            row.push_back(static_cast<std::uint8_t>(samples[i]));
        } else {
            if (bitsUsed == 8) {
                row.push_back(0);
                bitsUsed = 0;
            }
            bitsUsed += bitDepth;
            // At depth 2 the samples 1, 2, 3 shift by 6, 4 and 2 and give 0x6C. A sample wider
            // than bitDepth would spill into its neighbours' bits.
            row.back() |= static_cast<std::uint8_t>(samples[i] << (8 - bitsUsed));
        }
    }
    return row;
}

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    // The pointer is the one given to png_set_write_fn, here the address of out.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

int channelsOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            // Grey and palette images both store one sample per pixel.
            return 1;
    }
}

std::vector<std::uint8_t> encodeTestPng(const TestPng& image) {
    const int samplesPerRow = image.width * channelsOf(image.colourType);
    std::vector<std::vector<std::uint8_t>> rows;
    for (int y = 0; y < image.height; ++y)
        rows.push_back(
            packRow(image.samples.data() + static_cast<std::size_t>(y) * samplesPerRow, samplesPerRow, image.bitDepth));
    std::vector<png_bytep> rowPointers;
    // These point into rows, and libpng keeps only the pointers, so rows must stay unchanged until
    // png_write_png returns.
    for (auto& row : rows) rowPointers.push_back(row.data());

    std::vector<png_color> palette;
    for (std::uint32_t rgb : image.palette)
        palette.push_back(
            png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)});

    std::vector<std::uint8_t> out;
    // Only valid images are described here, so libpng's own handler, which
    // reports and aborts, is enough for errors.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToVector, nullptr);
    // The header comes before the other chunks because libpng checks a palette against the colour
    // type set here.
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()), nullptr);
    if (image.firstPixelTransparent) {
        const bool grey = !(image.colourType & PNG_COLOR_MASK_COLOR);
        png_color_16 colour{};
        // The key uses the raw sample at the image's own bit depth, so samples must hold at least
        // one whole pixel.
        colour.gray = image.samples[0];
        if (!grey) {
            colour.red = image.samples[0];
            colour.green = image.samples[1];
            colour.blue = image.samples[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (image.gamma != 0) png_set_gAMA(png, info, image.gamma);
    png_set_rows(png, info, rowPointers.data());
    // The identity transform writes the rows as packed, which is why packRow must already produce
    // PNG byte order. For interlaced images libpng picks each pass out of the full rows.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
