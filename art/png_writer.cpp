#include "png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "platform_files.h"

namespace {

// What libpng's callbacks reach: the output, and the text of the error that
// ended the write, kept in a plain array so that storing it cannot throw.
struct PngOutput {
    std::string bytes;
    char error[256] = "";
};

// Releases libpng's structures on every way out of writePngFile.
struct PngStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngStructs() {
        if (png) png_destroy_write_struct(&png, &info);
    }
};

struct Rows {
    const std::uint8_t* pixels;
    int width;
    int height;
    int stride;
};

[[noreturn]] void stopOnError(png_structp png, png_const_charp message) {
    auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
    std::snprintf(output->error, sizeof output->error, "%s", message);
    png_longjmp(png, 1);
}

// Warnings leave a valid file behind and the editor has nowhere to show them.
void ignoreWarning(png_structp, png_const_charp) {}

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    bool outOfMemory = false;
    try {
        output->bytes.append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        outOfMemory = true;  // no exception may cross libpng's frames
    }
    if (outOfMemory) png_error(png, "There is not enough memory to write the picture.");
}

// The picture is gathered in memory; saveFile writes and syncs it.
void flushNothing(png_structp) {}

void writeRows(png_structp png, const Rows& rows) {
    for (int y = 0; y < rows.height; ++y) png_write_row(png, rows.pixels + static_cast<std::size_t>(y) * rows.stride);
}

// The only frame that setjmp returns to: it makes nothing with a destructor and
// changes no local after setjmp, so a longjmp out of libpng skips nothing.
bool encode(PngStructs& structs, PngOutput& output, const Rows& rows) {
    if (setjmp(png_jmpbuf(structs.png))) return false;
    png_set_write_fn(structs.png, &output, writeBytes, flushNothing);
    png_set_filter(structs.png, 0, PNG_FILTER_NONE);
    png_set_compression_level(structs.png, 9);
    png_set_IHDR(structs.png, structs.info, static_cast<png_uint_32>(rows.width), static_cast<png_uint_32>(rows.height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(structs.png, structs.info);
    writeRows(structs.png, rows);
    png_write_end(structs.png, structs.info);
    return true;
}

}  // namespace

Outcome writePngFile(const SaveTarget& target, const std::uint8_t* pixels, int width, int height, int rowStride) {
    PngOutput output;
    PngStructs structs;
    structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, stopOnError, ignoreWarning);
    if (structs.png) structs.info = png_create_info_struct(structs.png);
    if (!structs.info) return Outcome::failure("There is not enough memory to write the picture.");
    if (!encode(structs, output, Rows{pixels, width, height, rowStride})) return Outcome::failure(output.error);
    return saveFile(target, output.bytes);
}

Outcome writePngFile(const std::string& path, const std::uint8_t* pixels, int width, int height, int rowStride) {
    SaveTarget target;
    if (Outcome found = checkSaveTarget(path, target); !found.ok()) return found;
    return writePngFile(target, pixels, width, height, rowStride);
}
