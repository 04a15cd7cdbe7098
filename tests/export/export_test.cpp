/*
 * Exports the painted sheet to PNG files and reads them back with the separate chunk reader, so
 * the writer is not checked against itself. The tests cover the chunk layout and compression
 * settings, the pixels against the store's pictures, and the effect on the directory and on the
 * picture slots. The fixture's set-up must have filled the slots and painted the sheet before any
 * export. Most pixel checks go through rawRows, which gives no bytes for a malformed file, so a
 * size check comes before pixels are indexed.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST_F(ExportTest, FileHoldsOneHeaderTheImageDataAndTheEnd) {
    ASSERT_TRUE(exportPng(pictures_, dir_.path("sheet.png")).ok());
    const PngChunks png = readChunks(readBytes(dir_.path("sheet.png")));
    ASSERT_TRUE(png.signatureValid);
    EXPECT_TRUE(png.endsCleanly);
    ASSERT_GE(png.chunks.size(), 3u);
    for (const Chunk& chunk : png.chunks) EXPECT_TRUE(chunk.crcValid) << chunk.type;

    EXPECT_EQ(png.chunks.front().type, "IHDR");
    // The bounds leave out the first and last chunk. With at least three chunks required above,
    // one or more IDAT chunks are sure to be checked.
    for (std::size_t i = 1; i + 1 < png.chunks.size(); ++i) EXPECT_EQ(png.chunks[i].type, "IDAT") << "chunk " << i;
    EXPECT_EQ(png.chunks.back().type, "IEND");
    EXPECT_TRUE(png.chunks.back().data.empty());

    const Bytes& header = png.chunks.front().data;
    ASSERT_EQ(header.size(), 13u);
    // Width and height take four big-endian bytes each; the five single-byte fields compared below
    // fill the rest of the 13.
    EXPECT_EQ(bigEndian32(&header[0]), 327u);
    EXPECT_EQ(bigEndian32(&header[4]), 297u);
    EXPECT_EQ(Bytes(header.begin() + 8, header.end()), (Bytes{8, 2, 0, 0, 0}))
        << "depth 8, truecolour, deflate, adaptive filtering, no interlace";

    // Deflate's output is fixed by its settings: the same rows deflated at
    // level 9 with a 15-bit window, memory level 8 and the default strategy
    // give exactly the file's stream. Level 8 or the filtered strategy differ.
    const Bytes raw = inflateImageData(png.chunks, kRawSize);
    ASSERT_EQ(raw.size(), kRawSize);
    const Bytes stream = imageDataStream(png.chunks);
    // Comparing the sizes first gives two readable numbers on a mismatch, while the check of the
    // whole stream reports only that it differs.
    EXPECT_EQ(stream.size(), deflateAtLevel9(raw).size());
    EXPECT_TRUE(stream == deflateAtLevel9(raw)) << "the image data was deflated with other settings";
}

TEST_F(ExportTest, RowsAreTheSheetAboveTheCreditTag) {
    ASSERT_TRUE(exportPng(pictures_, dir_.path("sheet.png")).ok());
    const Bytes raw = rawRows(dir_.path("sheet.png"));
    ASSERT_EQ(raw.size(), kRawSize);
    // Filter 0 means the row is stored unfiltered, so filePixel can read the colour bytes
    // directly. With another filter they would be differences from neighbouring bytes.
    for (int y = 0; y < kTableExportHeight; ++y) ASSERT_EQ(raw[kRowBytes * y], 0) << "filter of row " << y;

    // Every pixel is its source's, so the black of the fresh export picture
    // survives only where the sheet or the tag is black itself.
    expectRowsShow(raw, 0, kSheetCanvasSlot, kTableSheetHeight);
    expectRowsShow(raw, kTableCreditTagOnExport.y, kCreditTagSlot, kTableCreditTagHeight);
    // Written out as red, green and blue instead of read from the store, so swapped channels show
    // even if the store and the file agree with each other.
    const std::array<std::uint8_t, 3> painted{0xC6, 0x42, 0x10};
    for (const Point& cell : kPaintedCells) {
        // Two opposite corners of the cell are checked. The last pixel inside is at x + width - 1,
        // as x + width is already past the box.
        const Box box = tableCellRect(cell.x, cell.y);
        const Point preview = tablePreviewPixel(cell.x, cell.y);
        EXPECT_EQ(filePixel(raw, box.x, box.y), painted) << cell.x << "," << cell.y;
        EXPECT_EQ(filePixel(raw, box.x + box.width - 1, box.y + box.height - 1), painted) << cell.x << "," << cell.y;
        EXPECT_EQ(filePixel(raw, preview.x, preview.y), painted) << cell.x << "," << cell.y;
    }
}

TEST_F(ExportTest, EveryPathGetsTheSameBytesWhateverItsNameAndWhateverWasThere) {
    // Longer than the whole uncompressed picture of 982 * 297 = 291654 bytes, so old bytes left at
    // the end would show as a difference in length.
    writeBytes(dir_.path("old.png"), Bytes(400000, 0xAA));
    const std::string names[] = {"first.png", "old.png", "no-extension", "sheet.qmpattern", "SHEET.JPG"};
    for (const std::string& name : names) ASSERT_TRUE(exportPng(pictures_, dir_.path(name)).ok()) << name;

    const Bytes first = readBytes(dir_.path(names[0]));
    // Without this, files that were all broken in the same way would still compare equal.
    ASSERT_EQ(rawRows(dir_.path(names[0])).size(), kRawSize);
    for (const std::string& name : names) EXPECT_EQ(readBytes(dir_.path(name)), first) << name;
    // old.png is itself one of the names, so five exports must leave exactly five entries.
    EXPECT_EQ(dir_.entries().size(), std::size(names));
}

TEST_F(ExportTest, UnwritablePathFailsWithAReasonChangesNothingAndTheNextExportWorks) {
    fs::create_directory(dir_.path("folder"));
    // A file inside the folder shows whether a failed export emptied or replaced the folder.
    writeBytes(dir_.path("folder/inside"), Bytes(3, 7));
    for (const char* name : {"nowhere/sheet.png", "folder"}) {
        const std::set<std::string> before = dir_.entries();
        const Outcome outcome = exportPng(pictures_, dir_.path(name));
        EXPECT_FALSE(outcome.ok()) << name;
        EXPECT_FALSE(outcome.reason().empty()) << name;
        EXPECT_EQ(dir_.entries(), before) << name;
        EXPECT_TRUE(fs::is_directory(dir_.path("folder"))) << name;
        EXPECT_EQ(readBytes(dir_.path("folder/inside")), Bytes(3, 7)) << name;

        ASSERT_TRUE(exportPng(pictures_, dir_.path("good.png")).ok()) << "after " << name;
        EXPECT_EQ(rawRows(dir_.path("good.png")).size(), kRawSize) << "after " << name;
        // Removed so that the export in the next pass has to create the file again.
        fs::remove(dir_.path("good.png"));
    }
}

TEST_F(ExportTest, OnlyTheExportSlotChangesAndItHoldsWhatWasWritten) {
    std::vector<Picture> before;
    // Every slot from 0 to kCreditTagSlot is dereferenced unchecked, so the fixture must have put
    // a picture in each.
    for (int slot = 0; slot <= kCreditTagSlot; ++slot) before.push_back(*pictures_.picture(slot));
    // 5 by 5 differs from the export size, so the size checks at the end prove that this picture
    // was replaced.
    pictures_.createPicture(kExportImageSlot, 5, 5);  // an earlier export's picture is discarded

    ASSERT_TRUE(exportPng(pictures_, dir_.path("sheet.png")).ok());
    for (int slot = 0; slot <= kCreditTagSlot; ++slot) {
        const Picture& now = *pictures_.picture(slot);
        EXPECT_EQ(now.width, before[slot].width) << slot;
        EXPECT_EQ(now.height, before[slot].height) << slot;
        EXPECT_EQ(now.pixels, before[slot].pixels) << slot;
    }
    const Picture* exported = pictures_.picture(kExportImageSlot);
    ASSERT_NE(exported, nullptr);
    ASSERT_EQ(exported->width, kTableExportWidth);
    ASSERT_EQ(exported->height, kTableExportHeight);
    expectRowsShow(rawRows(dir_.path("sheet.png")), 0, kExportImageSlot, kTableExportHeight);
}

}  // namespace
