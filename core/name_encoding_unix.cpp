// Unix-like systems: names are bytes, which Qt shows as UTF-8 with U+FFFD
// for bytes that are not. The other platforms' form is in files_other.cpp.

#include <dirent.h>

#include <QString>

#include "platform_files.h"

namespace {

const char* const kReplacement = "\xEF\xBF\xBD";

// The text Qt shows for a name.
std::string shownAs(const std::string& name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toStdString();
}

// Whether the folder holds a name that is not UTF-8 and that Qt shows as name.
bool holdsLookAlike(const std::string& folder, const std::string& name) {
    DIR* const listing = opendir(folder.c_str());
    if (!listing) return false;  // a folder no one can list shows no such name either
    bool found = false;
    while (const dirent* entry = readdir(listing)) {
        const std::string other = entry->d_name;
        if (other != name && shownAs(other) == name) found = true;
    }
    closedir(listing);
    return found;
}

}  // namespace

bool isFaithfulPath(const std::string& path) {
    if (shownAs(path) != path) return false;
    if (path.find(kReplacement) == std::string::npos) return true;
    // A name holding U+FFFD may be what the user chose, or how Qt showed
    // another name: it is taken only where no other name looks the same.
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string name = path.substr(start, end - start);
        const std::string folder = start == 0 ? "." : start == 1 ? "/" : path.substr(0, start - 1);
        if (name.find(kReplacement) != std::string::npos && holdsLookAlike(folder, name)) return false;
        start = end + 1;
    }
    return true;
}
