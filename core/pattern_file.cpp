#include "pattern_file.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform_files.h"

namespace {
const char* const kNotAPatternFile = "This is not a pattern file.";
}

std::string encodePatternFile(const Pattern& pattern) {
    std::string bytes(kPatternFileSize, '\0');
    bytes[0] = static_cast<char>(pattern.paletteNumber);
    for (int i = 0; i < kCellCount; ++i) bytes[1 + i] = static_cast<char>(pattern.cells[i]);
    return bytes;
}

Outcome writePatternFile(const Pattern& pattern, const std::string& path) {
    return saveFile(path, encodePatternFile(pattern));
}

Outcome readPatternFile(Pattern& pattern, const std::string& path) {
    // Only a regular file can hold a pattern; a named pipe or device would make the load wait forever.
    // Bytes past 1025 are not read; bytes past the end of a short file read as 0.
    std::string bytes;
    if (Outcome read = readFileStart(path, kPatternFileSize, bytes); !read.ok()) return read;
    bytes.resize(kPatternFileSize, '\0');

    const int paletteNumber = static_cast<std::int8_t>(bytes[0]);
    if (paletteNumber < kFirstPalette || paletteNumber > kLastPalette) return Outcome::failure(kNotAPatternFile);

    pattern.paletteNumber = paletteNumber;
    for (int i = 0; i < kCellCount; ++i) pattern.cells[i] = static_cast<std::int8_t>(bytes[1 + i]);
    return Outcome::success();
}
