#include "png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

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
// machine, blue, green, red and a fourth byte. Alpha, where there is any, is
// kept in that byte and overwritten after the read: a single pass over words,
// where libpng would strip it and add a filler in two passes over bytes.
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
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "requestPixelWords lays the bytes out little-endian");

// libpng leaves this function by longjmp on an error, so nothing in it may
// need a destructor: everything it fills is owned by the caller.
bool decodeInto(png_structp png, png_infop info, MemorySource& source, Picture& picture) {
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
    requestPixelWords(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != sizeof(std::uint32_t) * width) return false;

    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (int row = 0; row < picture.height; ++row)
            png_read_row(png, reinterpret_cast<png_bytep>(picture.row(row)), nullptr);
    png_read_end(png, nullptr);
    // Alpha is dropped without blending: every pixel keeps its colour.
    if (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) makeOpaque(picture);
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
    if (!decodeInto(structs.png, structs.info, source, picture)) return std::nullopt;
    return picture;
}
