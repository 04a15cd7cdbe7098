#include "picture_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "png_decoder.h"

namespace {
constexpr Rgb kWhite = 0xFFFFFF;

bool validSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

// Rows are written four pixels at a time, the last four overlapping those
// before them where the width is no multiple of four: cells are 7 pixels
// wide, and a store per pixel or a library call per row cost several times as much.
struct FourPixels {
    std::uint32_t pixels[4];
};

void fillRow(std::uint32_t* out, int count, const FourPixels& four) {
    if (count < 4) {
        std::fill(out, out + count, four.pixels[0]);
        return;
    }
    // The strict < leaves the final one to four pixels to the store below. Count 7 writes 0 to 3
    // here, then 3 to 6; count 8 writes 0 to 3, then 4 to 7.
    for (int at = 0; at + 4 < count; at += 4) std::memcpy(out + at, four.pixels, sizeof four.pixels);
    std::memcpy(out + count - 4, four.pixels, sizeof four.pixels);
}
}  // namespace

RgbRows rgbRows(const Picture& picture) {
    // Rounds 3 * width up to a multiple of four: width 5 needs 15 bytes and gets 16, width 8 needs
    // 24 and keeps 24. The assign below zeroes the padding.
    RgbRows rows{(3 * picture.width + 3) / 4 * 4, {}};
    rows.bytes.assign(static_cast<std::size_t>(rows.stride) * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* out = rows.bytes.data() + static_cast<std::size_t>(y) * rows.stride;
        const std::uint32_t* in = picture.row(y);
        for (int x = 0; x < picture.width; ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(in[x] >> 16);
            out[1] = static_cast<std::uint8_t>(in[x] >> 8);
            out[2] = static_cast<std::uint8_t>(in[x]);
        }
    }
    return rows;
}

// Inline: every cell drawn looks its picture up twice.
// Attached bytes count only while the slot is empty: whatever fills it
// afterwards makes them moot.
inline Picture* PictureStore::find(int slot) const {
    if (!validSlot(slot)) return nullptr;
    if (!slots_[slot] && attached_[slot].bytes) {
        // The attachment is cleared before the decode, so bytes that fail are tried once and not
        // at each lookup.
        const EncodedPng png = std::exchange(attached_[slot], EncodedPng{});
        slots_[slot] = decodePngBytes(png.bytes, png.size);
    }
    return slots_[slot] ? &*slots_[slot] : nullptr;
}

const Picture* PictureStore::picture(int slot) const { return find(slot); }
Picture* PictureStore::pictureToDrawOn(int slot) { return find(slot); }

void PictureStore::createPicture(int slot, int width, int height) {
    if (!validSlot(slot) || width <= 0 || height <= 0) return;
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, pixelOf(0));
    slots_[slot] = std::move(picture);
}

bool PictureStore::decodePng(int slot, const std::uint8_t* bytes, std::size_t size) {
    if (!validSlot(slot)) return false;
    // Decoded into a local first, so a failure leaves the slot's picture or attachment untouched.
    std::optional<Picture> decoded = decodePngBytes(bytes, size);
    if (!decoded) return false;
    slots_[slot] = std::move(decoded);
    return true;
}

void PictureStore::attachPng(int slot, const std::uint8_t* bytes, std::size_t size) {
    if (!validSlot(slot)) return;
    // find decodes only into an empty slot, so the old picture has to go or the new bytes would
    // not be used.
    slots_[slot].reset();
    attached_[slot] = {bytes, size};
}

void PictureStore::decodeAttached(int slot) { find(slot); }

void PictureStore::drawPicture(int target, int source, int x, int y) {
    Picture* to = find(target);
    // This lookup may fill the source slot; to stays valid, since slots_ is a fixed array whose
    // elements do not move.
    const Picture* from = picture(source);
    // A picture drawn onto itself is skipped: its rows could overlap, which memcpy does not allow.
    if (!to || !from || to == from) return;
    // left and right are target columns; at x = -3 left is 0 and each row is read from source
    // column 3.
    const int left = std::max(0, x);
    const int right = std::min(to->width, x + from->width);
    if (left >= right) return;
    const std::size_t rowBytes = sizeof(std::uint32_t) * static_cast<std::size_t>(right - left);
    for (int row = std::max(0, y); row < std::min(to->height, y + from->height); ++row)
        std::memcpy(to->row(row) + left, from->row(row - y) + (left - x), rowBytes);
}

void PictureStore::fillBox(int target, int x, int y, int width, int height, Rgb rgb) {
    Picture* picture = find(target);
    if (!picture) return;
    const int left = std::max(0, x);
    const int right = std::min(picture->width, x + width);
    const int top = std::max(0, y);
    const int bottom = std::min(picture->height, y + height);
    // Leaves fillRow a count of at least 1; a negative one would give std::fill a reversed range.
    if (left >= right || top >= bottom) return;
    const std::uint32_t pixel = pixelOf(rgb);
    const FourPixels four{{pixel, pixel, pixel, pixel}};
    for (int line = top; line < bottom; ++line) fillRow(picture->row(line) + left, right - left, four);
}

void PictureStore::plotPixel(int target, int x, int y, Rgb rgb) {
    Picture* picture = find(target);
    if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height) return;
    picture->row(y)[x] = pixelOf(rgb);
}

Rgb PictureStore::readPixel(int target, int x, int y) const {
    const Picture* picture = this->picture(target);
    if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height) return kWhite;
    return rgbOf(picture->row(y)[x]);
}

void PictureStore::registerWriter(std::uint32_t formatCode, PictureWriter writer) {
    const bool known = std::any_of(writers_.begin(), writers_.end(),
                                   [formatCode](const auto& entry) { return entry.first == formatCode; });
    // A null writer is dropped here, so savePicture can call whichever entry it finds.
    if (!known && writer) writers_.emplace_back(formatCode, writer);
}

Outcome PictureStore::savePicture(int slot, const std::string& path, std::uint32_t formatCode) const {
    const Picture* picture = this->picture(slot);
    if (!picture) return Outcome::failure("There is no picture to save.");
    if (path.empty()) return Outcome::failure("No file name was given.");
    for (const auto& [code, writer] : writers_)
        if (code == formatCode) {
            // rows lives only for this call, so a writer must be done with the pixels before it
            // returns.
            const RgbRows rows = rgbRows(*picture);
            return writer(path, rows.bytes.data(), picture->width, picture->height, rows.stride);
        }
    return Outcome::failure("This picture format cannot be written.");
}
