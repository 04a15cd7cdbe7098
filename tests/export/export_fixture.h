#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "artwork.h"
#include "pattern.h"
#include "picture_store.h"
#include "png_chunks.h"
#include "png_export.h"
#include "png_writer.h"
#include "renderer.h"
#include "sheet_geometry.h"
#include "sheet_table.h"
#include "test_files.h"

constexpr std::size_t kRowBytes = 1 + 3 * 327;  // filter byte, then red-green-blue
constexpr std::size_t kRawSize = kRowBytes * 297;
constexpr Point kPaintedCells[] = {{0, 0}, {3, 4}, {15, 16}, {31, 31}};
constexpr int kPaintedColour = 4;  // C64210 in palette 5: red, green and blue all differ

// Takes the controls' refreshes while the sheet is drawn.
struct IgnoredViews final : PictureViews {
    void showPicture(int) override {}
};

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        pictures_.registerWriter(kPngFormatCode, writePngFile);
        loadArtwork(pictures_);
        initSheet(document_, pictures_);
        paintSheet();
    }

    // Another palette and a few painted cells, so the sheet is not the start-up one.
    void paintSheet() {
        Sheet sheet{document_, pictures_, views_};
        while (document_.pattern.paletteNumber < 5) stepPaletteUp(document_.pattern);
        showPaletteStrip(pictures_, document_.pattern.paletteNumber);
        redrawAllCells(sheet);
        refreshSwatches(sheet);
        for (const Point& cell : kPaintedCells) {
            setCell(document_.pattern, cell.x, cell.y, kPaintedColour);
            paintCell(sheet, cell.x, cell.y, sampleColour(pictures_, kPaintedColour));
        }
    }

    // The image rows of an exported file, after checking that it holds nothing but them.
    static Bytes rawRows(const std::string& file) {
        const PngChunks png = readChunks(readBytes(file));
        if (!png.signatureValid || !png.endsCleanly || png.chunks.empty()) return {};
        return inflateImageData(png.chunks, kRawSize);
    }

    static std::array<std::uint8_t, 3> filePixel(const Bytes& raw, int x, int y) {
        const std::uint8_t* pixel = &raw[kRowBytes * y + 1 + 3 * x];
        return {pixel[0], pixel[1], pixel[2]};
    }

    std::array<std::uint8_t, 3> storePixel(int slot, int x, int y) const {
        const Rgb rgb = pictures_.readPixel(slot, x, y);
        return {std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16)};
    }

    // Rows first..first+height of the file against the whole picture in slot.
    void expectRowsShow(const Bytes& raw, int first, int slot, int height) const {
        ASSERT_EQ(raw.size(), kRawSize);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < kTableExportWidth; ++x)
                ASSERT_EQ(filePixel(raw, x, first + y), storePixel(slot, x, y))
                    << "slot " << slot << " pixel (" << x << "," << y << ")";
    }

    TempDir dir_;
    Document document_;
    PictureStore pictures_;
    IgnoredViews views_;
};
