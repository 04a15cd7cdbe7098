#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "pattern.h"
#include "pattern_file.h"
#include "test_files.h"

// A document in its default state and a directory of its own for each test.
class PatternFileTest : public ::testing::Test {
protected:
    void SetUp() override { resetDocument(document_); }

    std::string path(const std::string& name) const { return dir_.path(name); }
    std::set<std::string> entries() const { return dir_.entries(); }

    // A pattern unlike the default one, holding bytes outside the colour range too.
    static Pattern unusualPattern() {
        Pattern pattern;
        pattern.paletteNumber = 7;
        for (int i = 0; i < kCellCount; ++i) pattern.cells[i] = static_cast<std::int8_t>(i * 37 + 5);
        return pattern;
    }

    TempDir dir_;
    Document document_;
};
