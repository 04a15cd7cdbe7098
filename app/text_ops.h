#pragma once

#include <cstdint>
#include <string>

// Paths are UTF-8 texts; the directory separators are the platform's.

// What follows the last "." of the last path component; empty when it has none.
std::string extensionOf(const std::string& path);
// The last path component.
std::string fileNameOf(const std::string& path);
// Field n, counting from 1, of text split at separator; empty past the last field.
std::string fieldOf(const std::string& text, int n, char separator);
bool equalsIgnoringCase(const std::string& a, const std::string& b);

// The size in bytes of whatever exists at path (a directory counts), or -1 when
// nothing does; the empty path gives -1.
std::int64_t fileSizeAt(const std::string& path);
