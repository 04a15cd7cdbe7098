/*
 * Packs square pictures into one Windows icon file in memory. Each picture is first encoded as a
 * complete PNG, because the directory at the front must state every image's byte size and offset
 * before the image data begins. The bytes are then appended strictly in file order: header, one
 * directory entry per picture, and the PNGs in the same sequence as their entries.
 */
#include "ico_file.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "png_file.h"

namespace {

constexpr std::uint32_t kHeaderSize = 6;
constexpr std::uint32_t kEntrySize = 16;

// Icon fields are little-endian, so the low byte goes first whatever the machine's own byte order.
void put16(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

std::vector<unsigned char> encodeIco(const std::vector<Raster>& pictures) {
    std::vector<std::vector<unsigned char>> pngs;
    for (const Raster& picture : pictures) {
        if (picture.width() != picture.height() || picture.width() < 1 || picture.width() > 256)
            throw std::invalid_argument("no icon entry for a " + std::to_string(picture.width()) + " x " +
                                        std::to_string(picture.height()) + " picture");
        // RGBA because Windows reads PNG entries as 32 bits per pixel.
        pngs.push_back(encodePng(picture, PngChannels::rgba));
    }

    std::vector<unsigned char> ico;
    put16(ico, 0);  // reserved
    put16(ico, 1);  // an icon, not a cursor
    put16(ico, static_cast<std::uint32_t>(pngs.size()));
    // Offsets count from the start of the file, so the first PNG lies past the whole directory:
    // with four pictures, at 6 + 16 * 4 = 70.
    std::uint32_t offset = kHeaderSize + kEntrySize * static_cast<std::uint32_t>(pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        const int size = pictures[i].width();
        ico.push_back(static_cast<unsigned char>(size == 256 ? 0 : size));  // 0 stands for 256
        ico.push_back(static_cast<unsigned char>(size == 256 ? 0 : size));
        ico.push_back(0);  // no colour table
        ico.push_back(0);  // reserved
        put16(ico, 1);     // colour planes
        put16(ico, 32);    // bits per pixel
        put32(ico, static_cast<std::uint32_t>(pngs[i].size()));
        put32(ico, offset);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const std::vector<unsigned char>& png : pngs) ico.insert(ico.end(), png.begin(), png.end());
    return ico;
}
