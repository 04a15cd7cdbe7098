/*
 * Lists the PNG pictures with their expected forms and hands out committed ones by file name. A
 * picture is decoded at its first request and then kept for the life of the process, so tests can
 * ask for it again at each pixel.
 */
#include "artwork_files.h"

#include <png.h>

#include <cstdio>
#include <map>

std::string paletteStripName(int palette) {
    char name[32];
    std::snprintf(name, sizeof name, "palette_strip_%02d.png", palette);
    return name;
}

const std::vector<ArtworkFile>& artworkFiles() {
    static const std::vector<ArtworkFile> files = [] {
        std::vector<ArtworkFile> list{{"base_sheet.png", 327, 257, PNG_COLOR_TYPE_RGB}};
        for (int palette = 1; palette <= 16; ++palette)
            list.push_back({paletteStripName(palette), 36, 200, PNG_COLOR_TYPE_RGB_ALPHA});
        list.push_back({"credit_tag.png", 327, 40, PNG_COLOR_TYPE_RGB});
        for (int size : kIconSizes)
            list.push_back({"icon_" + std::to_string(size) + ".png", size, size, PNG_COLOR_TYPE_RGB});
        return list;
    }();
    return files;
}

std::string committedPath(const std::string& name) { return std::string(COMMITTED_ARTWORK_DIR) + "/" + name; }

const RgbaImage& committedImage(const std::string& name) {
    static std::map<std::string, RgbaImage> images;
    auto found = images.find(name);
    // An unreadable file is stored as an empty image and not tried again. References handed out
    // earlier stay valid, because std::map does not move its elements on insertion.
    if (found == images.end())
        found = images.emplace(name, readPngRgba(committedPath(name)).value_or(RgbaImage{})).first;
    return found->second;
}
