#pragma once

// Checks of what the editor shows and writes, shared by the stress and the
// write-fault tests. Each check gives an empty text when all is well and
// otherwise says what differs first, so that a long random run can stop at
// the first fault and tell where it was.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editor.h"
#include "picture.h"
#include "test_files.h"

inline const Bytes kPngSignature = {137, 80, 78, 71, 13, 10, 26, 10};

// The two formats a save writes, chosen by the extension of the name.
struct Writer {
    const char* name;
    std::string extension;
    bool pattern;  // a pattern file, otherwise a PNG picture
};

inline const Writer kWriters[] = {{"pattern file", ".qmpattern", true}, {"PNG", ".png", false}};
// Names a writer in test output.
inline void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

// The bytes a pattern file of this pattern holds: the palette, then the cells column by column.
Bytes patternFileBytes(const Pattern& pattern);

// One entry of a directory tree as it lies on disk; links are not followed.
struct TreeEntry {
    enum class Type { File, Directory, Symlink, Other };
    Type type = Type::Other;
    Bytes bytes;             // a file's content
    std::string linkTarget;  // a link's text

    bool operator==(const TreeEntry& other) const {
        return type == other.type && bytes == other.bytes && linkTarget == other.linkTarget;
    }
    bool operator!=(const TreeEntry& other) const { return !(*this == other); }
};

// Everything below root by its path relative to root ("a/b").
using Tree = std::map<std::string, TreeEntry>;

Tree snapshotTree(const std::filesystem::path& root);

TreeEntry fileEntry(Bytes bytes);
TreeEntry directoryEntry();
std::string treeDifference(const Tree& expected, const Tree& actual);

// The pictures the editor must show, made from the artwork and a pattern
// alone, without the editor's renderer.
class ExpectedPictures {
public:
    ExpectedPictures();

    // What the sample point of colour number n holds with strip p drawn:
    // white outside the sheet, whatever lies there inside it.
    Rgb colour(int palette, int colourNumber) const;
    // Strip p in the palette column, a white preview box, and every cell's
    // rectangle and preview pixel in its colour.
    Picture sheet(const Pattern& pattern) const;
    // The sheet with the credit tag under it.
    Picture exported(const Picture& sheet) const;

private:
    std::array<Picture, kLastPalette + 1> unpainted_;  // by palette number
    Picture creditTag_;
};

Picture solidPicture(int width, int height, Rgb rgb);

// Compares the pixels only, not the padding at the ends of the rows.
std::string pictureDifference(const Picture& expected, const Picture& actual);
// Compares part of a picture, from (left, top), with a smaller one.
std::string partDifference(const Picture& expected, const Picture& whole, int left, int top);
// The same, naming the part of the sheet that holds the first wrong pixel.
std::string sheetDifference(const Picture& expected, const Picture& actual);
// Decodes a PNG file's bytes and compares the picture.
std::string pngDifference(const Picture& expected, const Bytes& file);

// Everything a failed or declined command must leave alone: the document and
// every picture but the export scratch picture, which each export replaces.
struct EditorState {
    Document document;
    std::vector<Picture> pictures;  // slots 0 to the credit tag's
};

EditorState stateOf(const Editor& editor);
std::string stateDifference(const EditorState& expected, const EditorState& actual);

std::string rrggbb(Rgb rgb);
