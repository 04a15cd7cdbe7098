#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>

#include "editor_checks.h"

// The test name of a table row with a writer: "root saves" with the PNG
// writer becomes root_saves_PNG.
template <typename Row>
std::string rowAndWriterName(const ::testing::TestParamInfo<std::tuple<Row, Writer>>& info) {
    std::string name = std::string(std::get<0>(info.param).what) + " " + std::get<1>(info.param).name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}
