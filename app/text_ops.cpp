#include "text_ops.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>

namespace {
#ifdef _WIN32
constexpr const char* kDirectorySeparators = "/\\";
#else
constexpr const char* kDirectorySeparators = "/";
#endif

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string fileNameOf(const std::string& path) {
    const std::string::size_type separator = path.find_last_of(kDirectorySeparators);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string extensionOf(const std::string& path) {
    const std::string name = fileNameOf(path);
    // Searching the name alone keeps a dot in a directory from counting: "a.b/c" gives empty,
    // ".rc" gives "rc".
    const std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string fieldOf(const std::string& text, int n, char separator) {
    if (n < 1) return std::string();
    std::string::size_type start = 0;
    for (int field = 1; field < n; ++field) {
        const std::string::size_type next = text.find(separator, start);
        if (next == std::string::npos) return std::string();
        start = next + 1;
    }
    // Without a further separator find gives npos; npos - start is still no less than the rest's
    // length, and substr clamps it. For "a,b" and n = 2, start is 2 and "b" remains.
    return text.substr(start, text.find(separator, start) - start);
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool existsAt(const std::string& path) { return !path.empty() && QFileInfo::exists(QString::fromStdString(path)); }
