// make_artwork <output-dir>: draws the built-in pictures and writes them as
// the PNG files that art/png holds, with the Windows icon file.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "ico_file.h"
#include "palette_table.h"
#include "pictures.h"
#include "png_file.h"

namespace {

// The number is padded to two digits, so palette 3 gives palette_strip_03.png and the names sort
// in palette order.
std::string stripName(int palette) {
    char name[32];
    std::snprintf(name, sizeof name, "palette_strip_%02d.png", palette);
    return name;
}

void writeAll(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    const auto write = [&](const std::string& name, const Raster& raster, PngChannels channels) {
        writePng((directory / name).string(), raster, channels);
    };
    write("base_sheet.png", drawBaseSheet(), PngChannels::rgb);
    for (int palette = 1; palette <= kPaletteCount; ++palette)
        write(stripName(palette), drawPaletteStrip(palette), PngChannels::rgba);
    write("credit_tag.png", drawCreditTag(), PngChannels::rgb);
    for (int size : {16, 20, 24, 32, 48, 64, 128, 256})
        write("icon_" + std::to_string(size) + ".png", drawIcon(size), PngChannels::rgb);
    writeFileBytes((directory / "icon.ico").string(),
                   encodeIco({drawIcon(16), drawIcon(20), drawIcon(24), drawIcon(32), drawIcon(48), drawIcon(256)}));
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when drawing or writing throws, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork <output-dir>\n");
        return 2;
    }
    try {
        writeAll(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_artwork: %s\n", error.what());
        return 1;
    }
    return 0;
}
