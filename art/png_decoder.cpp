#include "png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// The editor only ever decodes its own small pictures; refusing huge sizes keeps
// a corrupt header from asking for gigabytes.
constexpr png_uint_32 kMaxSide = 8192;

struct MemorySource {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (count > source->size - source->offset) png_error(png, "unexpected end of PNG data");
    std::memcpy(out, source->bytes + source->offset, count);
    source->offset += count;
}

// Errors end the decode quietly; the caller reports the failure.
void jumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Releases the libpng structures however the decode ends.
struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Every pixel as one word 0xffRRGGBB: in memory, on this little-endian
// machine, blue, green, red and a fourth byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words are laid out little-endian");

// The editor's own pictures are all 8-bit RGB or RGBA without interlacing:
// their rows are read as they are stored and turned into words here, in one
// pass, where libpng's byte swap and filler would take two passes over bytes.
bool storedAsPlainRgb(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    return png_get_bit_depth(png, info) == 8 && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
           (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGB_ALPHA);
}

// Red, green, blue (and alpha, which is dropped without blending) to words.
// A pixel's three bytes are loaded as a word with the next pixel's first
// byte on top, which the byte swap and shift push out: the row needs one
// byte more than it holds.
void rgbToWords(const std::uint8_t* in, std::uint32_t* out, int width) {
#pragma GCC unroll 4
    for (int x = 0; x < width; ++x) {
        std::uint32_t rgbx = 0;
        std::memcpy(&rgbx, in + 3 * x, sizeof rgbx);
        out[x] = 0xFF000000 | __builtin_bswap32(rgbx) >> 8;
    }
}
// Four pixels at a time, as one vector of words: red and blue trade places.
using FourWords = std::uint32_t __attribute__((vector_size(16)));
void rgbaToWords(std::uint32_t* row, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        FourWords four;
        std::memcpy(&four, row + x, sizeof four);
        four = 0xFF000000 | (four & 0xFF) << 16 | (four & 0xFF00) | (four >> 16 & 0xFF);
        std::memcpy(row + x, &four, sizeof four);
    }
    for (; x < width; ++x) row[x] = 0xFF000000 | (row[x] & 0xFF) << 16 | (row[x] & 0xFF00) | (row[x] >> 16 & 0xFF);
}

// Any other PNG: libpng expands palettes and grey, reduces 16-bit samples
// and hands over words. Alpha, where there is any, is kept in the fourth
// byte and overwritten after the read.
void requestPixelWords(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Added only to rows that have no alpha, whether from the file or from expanding a transparency chunk.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

void makeOpaque(Picture& picture) {
    for (std::uint32_t& pixel : picture.pixels) pixel |= 0xFF000000;
}

// Reads the rows of a plain RGB or RGBA picture; rgbRow and previousRgbRow
// each hold one stored RGB row.
// The picture grows by a few rows as they are read: clearing it whole first
// would write every pixel twice, in one large memset.
void readPlainRgb(png_structp png, png_infop info, Picture& picture, std::uint8_t* rgbRow,
                  std::uint8_t* previousRgbRow) {
    const bool withAlpha = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA;
    const std::size_t width = static_cast<std::size_t>(picture.width);
    const std::size_t height = static_cast<std::size_t>(picture.height);
    constexpr std::size_t kGrowthBytes = 1024;
    const std::size_t rowsPerGrowth = std::max<std::size_t>(1, kGrowthBytes / (sizeof(std::uint32_t) * width));
    picture.pixels.reserve(width * height);
    for (std::size_t row = 0; row < height; ++row) {
        if (row % rowsPerGrowth == 0) picture.pixels.resize(std::min(height, row + rowsPerGrowth) * width);
        std::uint32_t* words = picture.row(row);
        if (withAlpha) {
            png_read_row(png, reinterpret_cast<png_bytep>(words), nullptr);
            rgbaToWords(words, picture.width);
        } else {
            // The base sheet's cell rows repeat the row above them: those
            // take a copy of its words, a fraction of turning bytes into words.
            png_read_row(png, rgbRow, nullptr);
            if (row > 0 && std::memcmp(rgbRow, previousRgbRow, 3 * width) == 0)
                std::memcpy(words, picture.row(row - 1), sizeof(std::uint32_t) * width);
            else
                rgbToWords(rgbRow, words, picture.width);
            std::swap(rgbRow, previousRgbRow);
        }
    }
}

// libpng leaves this function by longjmp on an error, so nothing in it may
// need a destructor: everything it fills is owned by the caller.
bool decodeInto(png_structp png, png_infop info, MemorySource& source, Picture& picture,
                std::vector<std::uint8_t>& rgbRows) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, &source, readFromMemory);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // Text, time, gamma and the other ancillary chunks play no part in the
    // picture; passing over them also spares the buffer libpng would clear
    // for a text chunk of whatever length the file claims.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // The chunk CRCs already vouch for the compressed bytes; zlib's checksum of
    // the inflated rows would check them again, at up to a third of the time.
    // libpng defines the option only where it was built with it (Debian 13's
    // is not); there the checksum is checked.
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const bool plain = storedAsPlainRgb(png, info);
    const int passes = plain ? 1 : png_set_interlace_handling(png);
    if (!plain) requestPixelWords(png, info);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != (plain && png_get_channels(png, info) == 3 ? 3 : 4) * std::size_t(width)) return false;

    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    if (plain) {
        rgbRows.resize(2 * (rowBytes + 1));
        readPlainRgb(png, info, picture, rgbRows.data(), rgbRows.data() + rowBytes + 1);
    } else {
        picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
        for (int pass = 0; pass < passes; ++pass)
            for (int row = 0; row < picture.height; ++row)
                png_read_row(png, reinterpret_cast<png_bytep>(picture.row(row)), nullptr);
        // Alpha is dropped without blending: every pixel keeps its colour.
        if (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) makeOpaque(picture);
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<Picture> decodePngBytes(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return std::nullopt;

    ReadStructs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    if (!structs.png) return std::nullopt;
    structs.info = png_create_info_struct(structs.png);
    if (!structs.info) return std::nullopt;

    MemorySource source{bytes, size, 0};
    Picture picture;
    std::vector<std::uint8_t> rgbRows;
    if (!decodeInto(structs.png, structs.info, source, picture, rgbRows)) return std::nullopt;
    return picture;
}
