#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outcome.h"
#include "pattern.h"
#include "picture.h"

// Image slots: which picture lives where.
enum ImageSlot : int {
    kSheetCanvasSlot = 0,
    kFirstPaletteStripSlot = 1,  // strip p lives in slot p
    kLeftSwatchSlot = 17,
    kRightSwatchSlot = 18,
    kCreditTagSlot = 19,
    kExportImageSlot = 20,
    kSlotCount = 21,
};

// Picture writers are chosen by a format code: "PNG\0" read little-endian.
constexpr std::uint32_t kPngFormatCode = 0x474E50;

// What picture writers are handed: the rows top row first, red-green-blue,
// each padded to a multiple of four bytes.
struct RgbRows {
    int stride;
    std::vector<std::uint8_t> bytes;
};
RgbRows rgbRows(const Picture& picture);

// Gets the picture's rows top row first, red-green-blue, rowStride bytes apart.
using PictureWriter = Outcome (*)(const std::string& path, const std::uint8_t* pixels, int width, int height,
                                  int rowStride);

// The pictures of the editor in their numbered slots, and the operations on them.
// Reads outside a picture give white; drawing outside one is clipped.
class PictureStore {
public:
    void createPicture(int slot, int width, int height);
    // On failure the slot keeps what it held.
    bool decodePng(int slot, const std::uint8_t* bytes, std::size_t size);
    // The slot's picture becomes these PNG bytes, decoded when the slot is
    // first used; the bytes must outlive the store. Until then the slot costs
    // nothing, and if they do not decode it stays empty.
    void attachPng(int slot, const std::uint8_t* bytes, std::size_t size);
    // Decodes the slot's attached PNG now, if it still has one.
    void decodeAttached(int slot);
    void drawPicture(int target, int source, int x, int y);
    void fillBox(int target, int x, int y, int width, int height, Rgb rgb);
    void plotPixel(int target, int x, int y, Rgb rgb);
    Rgb readPixel(int target, int x, int y) const;

    // Null when the slot holds no picture.
    const Picture* picture(int slot) const;
    // The same picture to draw on directly, for drawing that would otherwise
    // take thousands of box and pixel calls.
    Picture* pictureToDrawOn(int slot);

    // A second writer for a code already registered is ignored.
    void registerWriter(std::uint32_t formatCode, PictureWriter writer);
    Outcome savePicture(int slot, const std::string& path, std::uint32_t formatCode) const;

private:
    struct EncodedPng {
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
    };

    // Decodes an attached PNG on the way, so even reads may fill a slot.
    Picture* find(int slot) const;

    mutable std::array<std::optional<Picture>, kSlotCount> slots_;
    mutable std::array<EncodedPng, kSlotCount> attached_;
    std::vector<std::pair<std::uint32_t, PictureWriter>> writers_;
};
