#pragma once

#include <string>

#include "outcome.h"
#include "pattern.h"

// The pattern file: 1025 bytes, the palette number, then the cells column by
// column. No header.
constexpr int kPatternFileSize = 1 + kCellCount;

// The file's bytes for the pattern.
std::string encodePatternFile(const Pattern& pattern);

Outcome writePatternFile(const Pattern& pattern, const std::string& path);

// Replaces the pattern only when the file could be read and its first byte is
// a palette number; otherwise the pattern is left exactly as it was.
Outcome readPatternFile(Pattern& pattern, const std::string& path);
