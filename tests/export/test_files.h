#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "png_chunks.h"

// A fresh directory for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::set<std::string> entries() const;

private:
    std::filesystem::path dir_;
};

Bytes readBytes(const std::string& file);
void writeBytes(const std::string& file, const Bytes& bytes);
