// Export of a fully painted sheet against its floor: zlib compressing the same
// image rows at the same level, which is most of what an export does.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "artwork.h"
#include "pattern.h"
#include "picture_store.h"
#include "png_export.h"
#include "png_writer.h"
#include "renderer.h"
#include "rounds.h"

namespace fs = std::filesystem;

namespace {

struct IgnoredViews final : PictureViews {
    void showPicture(int) override {}
};

// Every cell painted, in a palette other than the first, as a busy sheet would be.
PictureStore paintedSheet() {
    PictureStore pictures;
    pictures.registerWriter(kPngFormatCode, writePngFile);
    Document document;
    IgnoredViews views;
    Sheet sheet{document, pictures, views};
    loadArtwork(pictures);
    initSheet(document, pictures);
    while (document.pattern.paletteNumber < 7) stepPaletteUp(document.pattern);
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) setCell(document.pattern, x, y, (x * 7 + y * 3) % kLastColour + 1);
    showPaletteStrip(pictures, document.pattern.paletteNumber);
    redrawAllCells(sheet);
    return pictures;
}

// The image data a PNG of these pictures, stacked, inflates to: per row a
// filter byte 0 and the row's red-green-blue bytes.
std::vector<std::uint8_t> rawRows(const PictureStore& pictures, std::initializer_list<int> slots) {
    std::vector<std::uint8_t> raw;
    for (const int slot : slots) {
        const Picture& picture = *pictures.picture(slot);
        for (int y = 0; y < picture.height; ++y) {
            raw.push_back(0);
            for (int x = 0; x < picture.width; ++x) {
                const Rgb rgb = rgbOf(picture.row(y)[x]);
                raw.insert(raw.end(), {std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16)});
            }
        }
    }
    return raw;
}

void exportToFile(benchmark::State& state) {
    PictureStore pictures = paintedSheet();
    std::string dir = (fs::temp_directory_path() / "export-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot create a temporary directory");
        return;
    }
    const std::string path = dir + "/sheet.png";
    for (auto _ : state)
        if (!exportPng(pictures, path).ok()) state.SkipWithError("the export failed");
    state.counters["file bytes"] = static_cast<double>(fs::file_size(path));
    fs::remove_all(dir);
}

void compressSameRows(benchmark::State& state) {
    const std::vector<std::uint8_t> raw = rawRows(paintedSheet(), {kSheetCanvasSlot, kCreditTagSlot});
    std::vector<std::uint8_t> compressed(compressBound(raw.size()));
    uLongf size = 0;
    for (auto _ : state) {
        size = compressed.size();
        if (compress2(compressed.data(), &size, raw.data(), raw.size(), 9) != Z_OK)
            state.SkipWithError("compress2 failed");
        benchmark::DoNotOptimize(compressed.data());
    }
    state.counters["raw bytes"] = static_cast<double>(raw.size());
    state.counters["zlib bytes"] = static_cast<double>(size);
}

}  // namespace

BENCHMARK(exportToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(compressSameRows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runInRounds(argc, argv, {{"exportToFile", "compressSameRows"}}); }
