#include "picture_store.h"

#include <algorithm>
#include <cstring>

#include "png_decoder.h"

namespace {
constexpr Rgb kWhite = 0xFFFFFF;

bool validSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

std::uint8_t* pixelAt(Picture& picture, int x, int y) {
    return picture.bytes.data() + static_cast<std::size_t>(y) * picture.stride + 3 * x;
}

void storeRgb(std::uint8_t* pixel, Rgb rgb) {
    pixel[0] = static_cast<std::uint8_t>(rgb);
    pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
    pixel[2] = static_cast<std::uint8_t>(rgb >> 16);
}

// Rows of one colour are written eight bytes at a time: cells are only 7
// pixels wide, and byte stores or a memcpy call per row cost several times
// the bytes written. Eight pixels are 24 bytes, three words.
struct ColourWords {
    std::uint64_t first, second, third;
};

ColourWords colourWords(Rgb rgb) {
    const std::uint64_t pixel = rgb & 0xFFFFFF;
    return {pixel | pixel << 24 | pixel << 48, pixel >> 16 | pixel << 8 | pixel << 32 | pixel << 56,
            pixel >> 8 | pixel << 16 | pixel << 40};
}

void storeWord(std::uint8_t* out, std::uint64_t word) { std::memcpy(out, &word, sizeof word); }

// Fills rowBytes >= 8 bytes in groups of eight pixels counted back from the
// row's end, then the first word; both ends are pixel boundaries, so the
// overlapping stores agree.
void fillRow(std::uint8_t* out, std::size_t rowBytes, ColourWords words) {
    std::size_t end = rowBytes;
    for (; end >= 24; end -= 24) {
        storeWord(out + end - 8, words.third);
        storeWord(out + end - 16, words.second);
        storeWord(out + end - 24, words.first);
    }
    if (end >= 8) storeWord(out + end - 8, words.third);
    if (end >= 16) storeWord(out + end - 16, words.second);
    storeWord(out, words.first);
}
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "colourWords lays pixels out little-endian");
}  // namespace

// Inline: every cell drawn looks its picture up twice.
inline Picture* PictureStore::find(int slot) {
    if (!validSlot(slot) || !slots_[slot]) return nullptr;
    return &*slots_[slot];
}

const Picture* PictureStore::picture(int slot) const {
    if (!validSlot(slot) || !slots_[slot]) return nullptr;
    return &*slots_[slot];
}

void PictureStore::createPicture(int slot, int width, int height) {
    if (!validSlot(slot) || width <= 0 || height <= 0) return;
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.stride = Picture::strideFor(width);
    picture.bytes.assign(static_cast<std::size_t>(picture.stride) * height, 0);
    slots_[slot] = std::move(picture);
}

bool PictureStore::decodePng(int slot, const std::uint8_t* bytes, std::size_t size) {
    if (!validSlot(slot)) return false;
    std::optional<Picture> decoded = decodePngBytes(bytes, size);
    if (!decoded) return false;
    slots_[slot] = std::move(decoded);
    return true;
}

void PictureStore::drawPicture(int target, int source, int x, int y) {
    Picture* to = find(target);
    const Picture* from = picture(source);
    if (!to || !from || to == from) return;
    const int left = std::max(0, x);
    const int right = std::min(to->width, x + from->width);
    if (left >= right) return;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(right - left);
    for (int row = std::max(0, y); row < std::min(to->height, y + from->height); ++row) {
        const std::uint8_t* src =
            from->bytes.data() + static_cast<std::size_t>(row - y) * from->stride + 3 * (left - x);
        std::memcpy(pixelAt(*to, left, row), src, rowBytes);
    }
}

void PictureStore::fillBox(int target, int x, int y, int width, int height, Rgb rgb) {
    Picture* picture = find(target);
    if (!picture) return;
    const int left = std::max(0, x);
    const int right = std::min(picture->width, x + width);
    const int top = std::max(0, y);
    const int bottom = std::min(picture->height, y + height);
    if (left >= right || top >= bottom) return;
    // Locals, not fields: every store below may alias a field as far as the
    // compiler knows, which would reload it row after row.
    const std::ptrdiff_t stride = picture->stride;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(right - left);
    std::uint8_t* row = pixelAt(*picture, left, top);
    if (rowBytes < 8) {
        for (int line = top; line < bottom; ++line, row += stride)
            for (std::size_t at = 0; at < rowBytes; at += 3) storeRgb(row + at, rgb);
        return;
    }
    const ColourWords words = colourWords(rgb);
    for (int line = top; line < bottom; ++line, row += stride) fillRow(row, rowBytes, words);
}

void PictureStore::plotPixel(int target, int x, int y, Rgb rgb) {
    Picture* picture = find(target);
    if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height) return;
    storeRgb(pixelAt(*picture, x, y), rgb);
}

Rgb PictureStore::readPixel(int target, int x, int y) const {
    const Picture* picture = this->picture(target);
    if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height) return kWhite;
    const std::uint8_t* pixel = picture->bytes.data() + static_cast<std::size_t>(y) * picture->stride + 3 * x;
    return Rgb(pixel[0]) | Rgb(pixel[1]) << 8 | Rgb(pixel[2]) << 16;
}

void PictureStore::registerWriter(std::uint32_t formatCode, PictureWriter writer) {
    const bool known = std::any_of(writers_.begin(), writers_.end(),
                                   [formatCode](const auto& entry) { return entry.first == formatCode; });
    if (!known && writer) writers_.emplace_back(formatCode, writer);
}

Outcome PictureStore::savePicture(int slot, const std::string& path, std::uint32_t formatCode) const {
    const Picture* picture = this->picture(slot);
    if (!picture) return Outcome::failure("There is no picture to save.");
    if (path.empty()) return Outcome::failure("No file name was given.");
    for (const auto& [code, writer] : writers_)
        if (code == formatCode)
            return writer(path, picture->bytes.data(), picture->width, picture->height, picture->stride);
    return Outcome::failure("This picture format cannot be written.");
}
