// Decoding the built-in artwork against its floor: zlib inflating the same
// PNGs' image data, which every decoder must do. And what start-up pays of
// it: decoding what is shown at once, checking the rest.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "artwork.h"
#include "picture_store.h"
#include "rounds.h"
#include "sheet_geometry.h"

namespace {

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// A PNG's IDAT payloads joined, and the size they inflate to.
struct ImageData {
    std::vector<std::uint8_t> compressed;
    std::size_t inflatedSize = 0;
};

ImageData imageDataOf(PngBytes png) {
    ImageData data;
    for (std::size_t at = 8; at + 8 <= png.size;) {
        const std::uint32_t length = bigEndian32(png.data + at);
        const std::uint8_t* type = png.data + at + 4;
        const std::uint8_t* payload = type + 4;
        if (std::equal(type, type + 4, "IHDR")) {
            const std::size_t width = bigEndian32(payload);
            const std::size_t height = bigEndian32(payload + 4);
            const int bitDepth = payload[8];
            const int colourType = payload[9];
            const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
            data.inflatedSize = height * (1 + (width * channels * bitDepth + 7) / 8);
        } else if (std::equal(type, type + 4, "IDAT")) {
            data.compressed.insert(data.compressed.end(), payload, payload + length);
        }
        at += 12 + length;
    }
    return data;
}

// In loadArtwork's order: the base sheet, the strips, the credit tag.
std::vector<PngBytes> loadedPngs() {
    std::vector<PngBytes> pngs{baseSheetPng()};
    for (int palette = kFirstPalette; palette <= kLastPalette; ++palette) pngs.push_back(paletteStripPng(palette));
    pngs.push_back(creditTagPng());
    return pngs;
}

void loadArtworkAtStartup(benchmark::State& state) {
    PictureStore pictures;
    for (auto _ : state) {
        loadArtwork(pictures);
        benchmark::ClobberMemory();
    }
}

// Loading and then using every picture, which decodes the ones put off.
void loadAllArtwork(benchmark::State& state) {
    PictureStore pictures;
    for (auto _ : state) {
        loadArtwork(pictures);
        for (int slot = kSheetCanvasSlot; slot <= kCreditTagSlot; ++slot)
            benchmark::DoNotOptimize(pictures.picture(slot));
        benchmark::ClobberMemory();
    }
}

void inflateSameImageData(benchmark::State& state) {
    std::vector<ImageData> images;
    for (PngBytes png : loadedPngs()) images.push_back(imageDataOf(png));
    std::vector<std::uint8_t> inflated;
    for (auto _ : state)
        for (const ImageData& image : images) {
            inflated.resize(image.inflatedSize);
            uLongf size = inflated.size();
            if (uncompress(inflated.data(), &size, image.compressed.data(), image.compressed.size()) != Z_OK ||
                size != image.inflatedSize)
                state.SkipWithError("uncompress failed");
            benchmark::DoNotOptimize(inflated.data());
        }
}

}  // namespace

BENCHMARK(loadArtworkAtStartup)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadAllArtwork)->Unit(benchmark::kMicrosecond);
BENCHMARK(inflateSameImageData)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runInRounds(argc, argv,
                       {{"loadArtworkAtStartup", "inflateSameImageData"}, {"loadAllArtwork", "inflateSameImageData"}});
}
