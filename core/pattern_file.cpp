#include "pattern_file.h"

#include <QFile>
#include <array>
#include <cstdint>
#include <string>

#include "platform_files.h"

namespace {
const char* const kNotAPatternFile = "This is not a pattern file.";
}

Outcome writePatternFile(const Pattern& pattern, const std::string& path) {
    std::array<std::uint8_t, kPatternFileSize> bytes{};
    bytes[0] = static_cast<std::uint8_t>(pattern.paletteNumber);
    for (int i = 0; i < kCellCount; ++i) bytes[1 + i] = static_cast<std::uint8_t>(pattern.cells[i]);

    return saveFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Outcome readPatternFile(Pattern& pattern, const std::string& path) {
    // Only a regular file can hold a pattern; a named pipe or device would make the load wait forever.
    QFile file;
    Outcome opened = openForReading(file, path);
    if (!opened.ok()) return opened;

    // Bytes past the end of a short file read as 0; bytes past 1025 are ignored.
    std::array<char, kPatternFileSize> bytes{};
    if (file.read(bytes.data(), kPatternFileSize) < 0) return Outcome::failure(file.errorString().toStdString());

    const int paletteNumber = static_cast<std::int8_t>(bytes[0]);
    if (paletteNumber < kFirstPalette || paletteNumber > kLastPalette) return Outcome::failure(kNotAPatternFile);

    pattern.paletteNumber = paletteNumber;
    for (int i = 0; i < kCellCount; ++i) pattern.cells[i] = static_cast<std::int8_t>(bytes[1 + i]);
    return Outcome::success();
}
