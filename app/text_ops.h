#pragma once

#include <string>

// Paths are UTF-8 texts; the directory separators are the platform's.

// What follows the last "." of the last path component; empty when it has none.
std::string extensionOf(const std::string& path);
// The last path component.
std::string fileNameOf(const std::string& path);
// Field n, counting from 1, of text split at separator; empty past the last field.
std::string fieldOf(const std::string& text, int n, char separator);
bool equalsIgnoringCase(const std::string& a, const std::string& b);

// Whether anything (a directory too) exists at path; never for the empty path.
bool existsAt(const std::string& path);
