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
}  // namespace

Picture* PictureStore::find(int slot) {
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
        const std::uint8_t* src = from->bytes.data() + static_cast<std::size_t>(row - y) * from->stride + 3 * (left - x);
        std::memcpy(pixelAt(*to, left, row), src, rowBytes);
    }
}

void PictureStore::fillBox(int target, int x, int y, int width, int height, Rgb rgb) {
    Picture* picture = find(target);
    if (!picture) return;
    const int left = std::max(0, x);
    const int right = std::min(picture->width, x + width);
    for (int row = std::max(0, y); row < std::min(picture->height, y + height); ++row)
        for (int column = left; column < right; ++column) storeRgb(pixelAt(*picture, column, row), rgb);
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
        if (code == formatCode) return writer(path, picture->bytes.data(), picture->width, picture->height, picture->stride);
    return Outcome::failure("This picture format cannot be written.");
}
