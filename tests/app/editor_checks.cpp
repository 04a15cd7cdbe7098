/*
 * Builds the pictures, file bytes and directory trees a test expects and compares them with the
 * real ones; each comparison returns the first difference as text, empty when there is none. The
 * ExpectedPictures constructor lays each palette strip on the base sheet, sheet() paints a pattern
 * over a copy of the result, and exported() puts such a sheet and the credit tag on one picture.
 * Sizes are compared before pixels, because the pixel loops take their limits from the expected
 * picture. snapshotTree and stateOf return copies, which stay as they were while the tested action
 * runs.
 */
#include "editor_checks.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "artwork.h"
#include "png_decoder.h"
#include "sheet_geometry.h"
#include "sheet_table.h"

namespace fs = std::filesystem;

namespace {

Picture decoded(const PngBytes& png) {
    std::optional<Picture> picture = decodePngBytes(png.data, png.size);
    if (!picture) throw std::runtime_error("built-in artwork does not decode");
    return *picture;
}

Rgb rgbAt(const Picture& picture, int x, int y) { return rgbOf(picture.row(y)[x]); }

void setRgb(Picture& picture, int x, int y, Rgb rgb) { picture.row(y)[x] = pixelOf(rgb); }

// Nothing is clipped: the source must fit into target with its corner at (left, top).
void copyInto(Picture& target, const Picture& source, int left, int top) {
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) setRgb(target, left + x, top + y, rgbAt(source, x, y));
}

const char* typeName(TreeEntry::Type type) {
    switch (type) {
        case TreeEntry::Type::File:
            return "file";
        case TreeEntry::Type::Directory:
            return "directory";
        case TreeEntry::Type::Symlink:
            return "link";
        case TreeEntry::Type::Other:
            break;
    }
    return "special file";
}

std::string describe(const TreeEntry& entry) {
    std::ostringstream text;
    text << typeName(entry.type);
    if (entry.type == TreeEntry::Type::File) text << " of " << entry.bytes.size() << " bytes";
    if (entry.type == TreeEntry::Type::Symlink) text << " to " << entry.linkTarget;
    return text.str();
}

}  // namespace

// Cell (x, y) ends up at offset 1 + kGridSize * x + y. With a grid of 32, cell (31, 0) is byte 1 +
// 32 * 31 = 993 and the whole file has 1 + 32 * 32 = 1025 bytes.
Bytes patternFileBytes(const Pattern& pattern) {
    // The braces make a list of one byte; with parentheses the palette number would be taken as a
    // length.
    Bytes bytes{static_cast<std::uint8_t>(pattern.paletteNumber)};
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) bytes.push_back(static_cast<std::uint8_t>(cellAt(pattern, x, y)));
    return bytes;
}

Tree snapshotTree(const fs::path& root) {
    Tree tree;
    // By default the iterator does not enter linked directories, so a link gives one entry and a
    // loop of links cannot keep the walk going.
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
        TreeEntry entry;
        // Looks at the link itself; status() would look at its target, and a link to a file would
        // then be recorded as a file.
        const fs::file_status status = item.symlink_status();
        if (fs::is_symlink(status)) {
            entry.type = TreeEntry::Type::Symlink;
            entry.linkTarget = fs::read_symlink(item.path()).string();
        } else if (fs::is_directory(status)) {
            entry.type = TreeEntry::Type::Directory;
        } else if (fs::is_regular_file(status)) {
            entry.type = TreeEntry::Type::File;
            entry.bytes = readBytes(item.path());
        }
        // Lexically: fs::relative would resolve links on every call.
        tree.emplace(item.path().lexically_relative(root).generic_string(), std::move(entry));
    }
    return tree;
}

TreeEntry fileEntry(Bytes bytes) {
    TreeEntry entry;
    entry.type = TreeEntry::Type::File;
    entry.bytes = std::move(bytes);
    return entry;
}

TreeEntry directoryEntry() {
    TreeEntry entry;
    entry.type = TreeEntry::Type::Directory;
    return entry;
}

// An entry missing from actual is reported before an extra one. Both maps are sorted by path, so
// each run names the same entry first.
std::string treeDifference(const Tree& expected, const Tree& actual) {
    for (const auto& [name, entry] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) return name + " is missing (expected a " + describe(entry) + ")";
        if (found->second != entry) {
            std::string text = name + " is a " + describe(found->second) + ", expected a " + describe(entry);
            if (found->second.type == entry.type && entry.type == TreeEntry::Type::File &&
                found->second.bytes.size() == entry.bytes.size()) {
                // The second range is given no end, so this relies on the equal sizes tested
                // above.
                const auto at = std::mismatch(entry.bytes.begin(), entry.bytes.end(), found->second.bytes.begin());
                text += " (first different byte at offset " + std::to_string(at.first - entry.bytes.begin()) + ")";
            }
            return text;
        }
    }
    for (const auto& [name, entry] : actual)
        if (!expected.count(name)) return name + " should not exist (found a " + describe(entry) + ")";
    return std::string();
}

ExpectedPictures::ExpectedPictures() : creditTag_(decoded(creditTagPng())) {
    const Picture base = decoded(baseSheetPng());
    for (int p = kFirstPalette; p <= kLastPalette; ++p) {
        Picture sheet = base;
        copyInto(sheet, decoded(paletteStripPng(p)), kTablePaletteColumn.x, kTablePaletteColumn.y);
        // Starts at 1 and covers 32 pixels each way, which leaves row 0 and column 0 as the base
        // sheet has them.
        for (int y = 1; y <= 32; ++y)
            for (int x = 1; x <= 32; ++x) setRgb(sheet, x, y, 0xFFFFFF);  // the preview box interior
        unpainted_[p] = std::move(sheet);
    }
}

Rgb ExpectedPictures::colour(int palette, int colourNumber) const {
    // Only the palette column can lie under a sample point, and painting never
    // reaches it, so the unpainted sheet answers for every painted one.
    const Picture& sheet = unpainted_.at(palette);
    const int y = tableSampleY(colourNumber);
    // A sample row above or below the sheet reads as white instead of being looked up in the
    // picture.
    if (y < 0 || y >= sheet.height) return 0xFFFFFF;
    return rgbAt(sheet, kTableSampleX, y);
}

Picture ExpectedPictures::sheet(const Pattern& pattern) const {
    Picture sheet = unpainted_.at(pattern.paletteNumber);
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) {
            // Read from the unpainted sheet and not from the copy, so the result does not depend
            // on the order in which cells are painted.
            const Rgb rgb = colour(pattern.paletteNumber, cellAt(pattern, x, y));
            const Box cell = tableCellRect(x, y);
            for (int row = cell.y; row < cell.y + cell.height; ++row)
                for (int column = cell.x; column < cell.x + cell.width; ++column) setRgb(sheet, column, row, rgb);
            const Point preview = tablePreviewPixel(x, y);
            setRgb(sheet, preview.x, preview.y, rgb);
        }
    return sheet;
}

// The credit tag is copied last and wins where it overlaps the sheet; what neither covers keeps
// the background colour 0.
Picture ExpectedPictures::exported(const Picture& sheet) const {
    Picture picture = solidPicture(kTableExportWidth, kTableExportHeight, 0);
    copyInto(picture, sheet, 0, 0);
    copyInto(picture, creditTag_, kTableCreditTagOnExport.x, kTableCreditTagOnExport.y);
    return picture;
}

Picture solidPicture(int width, int height, Rgb rgb) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, pixelOf(rgb));
    return picture;
}

// The lowest byte is printed first, so 0x123456 gives 563412. The shift binds tighter than the
// mask, so each byte is moved down before it is cut out.
std::string rrggbb(Rgb rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF);
    return text;
}

namespace {
// The first pixel that differs, or false when none does.
bool firstDifference(const Picture& expected, const Picture& actual, int& px, int& py) {
    // Goes row by row from the top, left to right. The size of actual is not looked at, so
    // sizeDifference has to pass first.
    for (int y = 0; y < expected.height; ++y) {
        const std::uint32_t* e = expected.row(y);
        const std::uint32_t* a = actual.row(y);
        for (int x = 0; x < expected.width; ++x)
            if (e[x] != a[x]) {
                px = x;
                py = y;
                return true;
            }
    }
    return false;
}

// Also refuses a picture whose pixel count does not fit its own width and height, as later loops
// could read past its end. Two equal sizes in the message mean a wrong count.
std::string sizeDifference(const Picture& expected, const Picture& actual) {
    if (expected.width == actual.width && expected.height == actual.height &&
        actual.pixels.size() == static_cast<std::size_t>(actual.width) * actual.height)
        return std::string();
    return "the picture is " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + ", expected " +
           std::to_string(expected.width) + " x " + std::to_string(expected.height);
}

std::string pixelText(const Picture& expected, const Picture& actual, int x, int y) {
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + rrggbb(rgbAt(actual, x, y)) +
           ", expected " + rrggbb(rgbAt(expected, x, y));
}
}  // namespace

std::string pictureDifference(const Picture& expected, const Picture& actual) {
    if (std::string size = sizeDifference(expected, actual); !size.empty()) return size;
    int x = 0, y = 0;
    return firstDifference(expected, actual, x, y) ? pixelText(expected, actual, x, y) : std::string();
}

std::string partDifference(const Picture& expected, const Picture& whole, int left, int top) {
    if (left < 0 || top < 0 || left + expected.width > whole.width || top + expected.height > whole.height)
        return "the picture is too small";
    for (int y = 0; y < expected.height; ++y) {
        // Whole rows are compared as raw pixels first; only a row that differs there reaches the
        // loop, which judges by colour.
        if (std::equal(expected.row(y), expected.row(y) + expected.width, whole.row(top + y) + left)) continue;
        for (int x = 0; x < expected.width; ++x)
            if (rgbAt(whole, left + x, top + y) != rgbAt(expected, x, y))
                return "pixel (" + std::to_string(left + x) + ", " + std::to_string(top + y) + ") is " +
                       rrggbb(rgbAt(whole, left + x, top + y)) + ", expected " + rrggbb(rgbAt(expected, x, y));
    }
    return std::string();
}

std::string sheetDifference(const Picture& expected, const Picture& actual) {
    if (std::string size = sizeDifference(expected, actual); !size.empty()) return size;
    int x = 0, y = 0;
    if (!firstDifference(expected, actual, x, y)) return std::string();
    // Stands when no region below claims the pixel. A later match replaces an earlier one, so a
    // cell's rectangle has the last word.
    std::string where = "outside every cell, the preview and the palette column";
    if (x >= kPaletteColumn.x && y >= kPaletteColumn.y) where = "in the palette column";
    // The preview has one pixel for each cell, so the distance from its corner is the cell number:
    // with the corner at (1, 1), pixel (17, 16) belongs to cell (16, 15).
    if (contains(kPreviewInterior, x, y))
        where = "the preview pixel of cell (" + std::to_string(x - kPreviewInterior.x) + ", " +
                std::to_string(y - kPreviewInterior.y) + ")";
    for (int cx = 0; cx < kGridSize; ++cx)
        for (int cy = 0; cy < kGridSize; ++cy)
            if (contains(cellRect(cx, cy), x, y))
                where = "in the rectangle of cell (" + std::to_string(cx) + ", " + std::to_string(cy) + ")";
    return "sheet " + pixelText(expected, actual, x, y) + ", " + where;
}

std::string pngDifference(const Picture& expected, const Bytes& file) {
    if (file.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), file.begin()))
        return "the file does not start with the PNG signature";
    const std::optional<Picture> picture = decodePngBytes(file.data(), file.size());
    if (!picture) return "the PNG file does not decode";
    // A decoder stops at IEND: bytes after it would be an old file's tail.
    const Bytes iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // An IEND chunk carries no data, so its bytes are the same in each PNG file. The size test
    // keeps the comparison inside the file.
    if (file.size() < iend.size() || !std::equal(iend.begin(), iend.end(), file.end() - iend.size()))
        return "the PNG file does not end with its IEND chunk";
    const std::string difference = pictureDifference(expected, *picture);
    return difference.empty() ? difference : "in the PNG file, " + difference;
}

EditorState stateOf(const Editor& editor) {
    EditorState state{editor.document(), {}};
    for (int slot = kSheetCanvasSlot; slot <= kCreditTagSlot; ++slot) {
        const Picture* picture = editor.pictures().picture(slot);
        // A slot without a picture adds an empty one, so that the later pictures keep their place
        // in the list.
        state.pictures.push_back(picture ? *picture : Picture{});
    }
    return state;
}

// Palette, cells and brush slots come before the pictures, so a wrong cell is reported as a cell
// and not as a pixel.
std::string stateDifference(const EditorState& expected, const EditorState& actual) {
    const Document& e = expected.document;
    const Document& a = actual.document;
    if (a.pattern.paletteNumber != e.pattern.paletteNumber)
        return "palette " + std::to_string(a.pattern.paletteNumber) + ", expected " +
               std::to_string(e.pattern.paletteNumber);
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y)
            if (cellAt(a.pattern, x, y) != cellAt(e.pattern, x, y))
                return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") holds " +
                       std::to_string(cellAt(a.pattern, x, y)) + ", expected " +
                       std::to_string(cellAt(e.pattern, x, y));
    const std::pair<const char*, const BrushSlot*> slots[][2] = {
        {{"left", &e.leftSlot}, {"left", &a.leftSlot}},
        {{"right", &e.rightSlot}, {"right", &a.rightSlot}},
    };
    for (const auto& pair : slots) {
        const BrushSlot& want = *pair[0].second;
        const BrushSlot& got = *pair[1].second;
        if (got.colourNumber != want.colourNumber || got.rgb != want.rgb)
            return std::string(pair[0].first) + " slot holds colour " + std::to_string(got.colourNumber) + " " +
                   rrggbb(got.rgb) + ", expected " + std::to_string(want.colourNumber) + " " + rrggbb(want.rgb);
    }
    // stateOf gives each state the same number of pictures, so one index serves both; at() throws
    // std::out_of_range if actual has fewer.
    for (std::size_t slot = 0; slot < expected.pictures.size(); ++slot) {
        const std::string difference = pictureDifference(expected.pictures[slot], actual.pictures.at(slot));
        if (!difference.empty()) return "picture " + std::to_string(slot) + ": " + difference;
    }
    return std::string();
}
