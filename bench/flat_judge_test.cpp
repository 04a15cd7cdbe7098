#include "flat_judge.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

// So that a failing row names the figures.
void PrintTo(Figure figure, std::ostream* out) { *out << kBounds[int(figure)].name; }

namespace {

// Ten blocks of a session whose first block took 10 us a fast operation,
// held 2,000,000 heap bytes, 6 files, 300 mappings and 14 widgets, each
// block changed by `change` (given the block's number from 0).
std::vector<BlockFigures> session(const std::function<void(int, BlockFigures&)>& change) {
    std::vector<BlockFigures> blocks;
    for (int block = 0; block < 10; ++block) {
        BlockFigures figures = {10, 2000000, 6, 300, 14};
        change(block, figures);
        blocks.push_back(figures);
    }
    return blocks;
}

double& at(BlockFigures& figures, Figure figure) { return figures[int(figure)]; }

struct Row {
    const char* name;
    std::function<void(int, BlockFigures&)> change;
    std::vector<Figure> grown;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const Row kRows[] = {
    {"constant", [](int, BlockFigures&) {}, {}},
    {"time noisy up to 1.2x, fastest last",
     [](int b, BlockFigures& f) { at(f, Figure::FastCpuTime) *= b % 3 ? 1.2 : 0.9; },
     {}},
    {"time noisy, last block 1.2x", [](int b, BlockFigures& f) { at(f, Figure::FastCpuTime) *= b == 9 ? 1.2 : 1; }, {}},
    {"time falling as caches warm", [](int b, BlockFigures& f) { at(f, Figure::FastCpuTime) *= 1 - 0.02 * b; }, {}},
    {"time up 1.3x",
     [](int b, BlockFigures& f) { at(f, Figure::FastCpuTime) *= 1 + 0.3 * b / 9; },
     {Figure::FastCpuTime}},
    {"time doubling over the session",
     [](int b, BlockFigures& f) { at(f, Figure::FastCpuTime) *= 1 + b / 9.0; },
     {Figure::FastCpuTime}},
    {"heap wobbling by a small block", [](int b, BlockFigures& f) { at(f, Figure::LiveHeap) += b % 2 * 64; }, {}},
    {"heap settling once by 4 KB", [](int b, BlockFigures& f) { at(f, Figure::LiveHeap) += b ? 4096 : 0; }, {}},
    {"heap lower at the end", [](int b, BlockFigures& f) { at(f, Figure::LiveHeap) -= 100 * b; }, {}},
    {"heap one byte past its allowance",
     [](int b, BlockFigures& f) { at(f, Figure::LiveHeap) += b == 9 ? 4097 : 0; },
     {Figure::LiveHeap}},
    {"leak of 32 bytes in each of 100 operations a block",
     [](int b, BlockFigures& f) { at(f, Figure::LiveHeap) += 32 * 100 * b; },
     {Figure::LiveHeap}},
    {"heap unknown", [](int, BlockFigures& f) { at(f, Figure::LiveHeap) = NAN; }, {}},
    {"heap unknown, time growing",
     [](int b, BlockFigures& f) {
         at(f, Figure::LiveHeap) = NAN;
         at(f, Figure::FastCpuTime) *= 1 + b / 9.0;
     },
     {Figure::FastCpuTime}},
    {"a file opened and closed again", [](int b, BlockFigures& f) { at(f, Figure::OpenFiles) += b == 5; }, {}},
    {"one file left open", [](int b, BlockFigures& f) { at(f, Figure::OpenFiles) += b == 9; }, {Figure::OpenFiles}},
    {"a mapping left behind each block",
     [](int b, BlockFigures& f) { at(f, Figure::Mappings) += b; },
     {Figure::Mappings}},
    {"a widget made each block", [](int b, BlockFigures& f) { at(f, Figure::Widgets) += b; }, {Figure::Widgets}},
    {"list growing and scanned: time and heap",
     [](int b, BlockFigures& f) {
         at(f, Figure::FastCpuTime) *= 1 + b;
         at(f, Figure::LiveHeap) += 400000 * b;
     },
     {Figure::FastCpuTime, Figure::LiveHeap}},
};

class FlatJudgeTest : public testing::TestWithParam<Row> {};

TEST_P(FlatJudgeTest, NamesTheFiguresThatGrew) { EXPECT_EQ(growths(session(GetParam().change)), GetParam().grown); }

INSTANTIATE_TEST_SUITE_P(Sessions, FlatJudgeTest, testing::ValuesIn(kRows), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(FlatJudgeTest, DescribesARatioOrADifferenceWithItsBound) {
    const BlockFigures first = {10, 2000000, 6, 300, 14};
    const BlockFigures last = {16.2, 2028800, 7, 300, 14};
    EXPECT_EQ(describe(Figure::FastCpuTime, first, last), "fast CPU time 1.62x (bound 1.25x)");
    EXPECT_EQ(describe(Figure::LiveHeap, first, last), "live heap +28800 bytes (bound +4096)");
    EXPECT_EQ(describe(Figure::OpenFiles, first, last), "open files +1 (bound +0)");
    EXPECT_EQ(describe(Figure::LiveHeap, {10, NAN, 6, 300, 14}, last), "live heap not known");
}

}  // namespace
