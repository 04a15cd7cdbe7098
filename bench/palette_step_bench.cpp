// A palette step (strip, every cell, both swatches) against its floor: one
// copy of the whole canvas's pixels, which the step writes about once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "artwork.h"
#include "pattern.h"
#include "picture_store.h"
#include "renderer.h"
#include "rounds.h"
#include "sheet_geometry.h"

namespace {

struct IgnoredViews final : PictureViews {
    void showPicture(int) override {}
};

// The start-up sheet with every cell painted.
struct PaintedSheet {
    PictureStore pictures;
    Document document;
    IgnoredViews views;
    // Declared last because members initialise in declaration order and this one is built from the
    // three above it.
    Sheet sheet{document, pictures, views};

    PaintedSheet() {
        loadArtwork(pictures);
        initSheet(document, pictures);
        // The remainder runs from 0 to kLastColour - 1, so adding 1 keeps each colour within 1 to
        // kLastColour; cell (0, 0) gets 1.
        for (int x = 0; x < kGridSize; ++x)
            for (int y = 0; y < kGridSize; ++y) setCell(document.pattern, x, y, (x * 7 + y * 3) % kLastColour + 1);
    }

    void step() {
        // A false result sends the number back to kFirstPalette, so the benchmark can take more
        // steps than there are palettes.
        if (!stepPaletteUp(document.pattern)) document.pattern.paletteNumber = kFirstPalette;
        showPaletteStrip(pictures, document.pattern.paletteNumber);
        redrawAllCells(sheet);
        refreshSwatches(sheet);
    }
};

void paletteStep(benchmark::State& state) {
    // Built outside the loop, so loading and painting stay untimed; each iteration continues from
    // the palette the last one left.
    PaintedSheet painted;
    for (auto _ : state) {
        painted.step();
        benchmark::ClobberMemory();
    }
}

void copyCanvas(benchmark::State& state) {
    // Counted in pixels, so the copy below multiplies by the pixel size to get bytes.
    const std::size_t size = static_cast<std::size_t>(kSheetWidth) * kSheetHeight;
    const std::vector<std::uint32_t> from(size, 0xFF5A5A5A);
    std::vector<std::uint32_t> to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size * sizeof(std::uint32_t));
        // Exposes the buffer, and the clobber then counts as a read of it; without the pair the
        // compiler could drop the copy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(paletteStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(copyCanvas)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return runInRounds(argc, argv, {{"paletteStep", "copyCanvas"}}); }
