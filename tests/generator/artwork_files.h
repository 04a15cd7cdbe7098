#pragma once

#include <string>
#include <vector>

#include "png_reader.h"

// The PNG files of art/png, with the form each must have.
struct ArtworkFile {
    std::string name;
    int width;
    int height;
    int colourType;  // PNG_COLOR_TYPE_*
};

const std::vector<ArtworkFile>& artworkFiles();
// The icon_<size>.png files: the window's 16 to 48, the rest for desktop menus and software centres.
constexpr int kIconSizes[] = {16, 20, 24, 32, 48, 64, 128, 256};
// The one file of art/png that is not a PNG: the Windows icon.
inline const std::string kWindowsIconName = "icon.ico";
std::string paletteStripName(int palette);  // "palette_strip_01.png" ..

// A committed file read as RGBA, read once; an empty image when it cannot be read.
const RgbaImage& committedImage(const std::string& name);
std::string committedPath(const std::string& name);

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
