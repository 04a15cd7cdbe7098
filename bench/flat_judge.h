#pragma once
// Whether a long session stayed flat, judged from figures that other load on
// the machine cannot move: what the editor holds (heap, files, mappings,
// widgets) and the time its fastest operations take on the CPU. Waiting for
// the disk or for a core adds nothing to either.
#include <array>
#include <string>
#include <vector>

enum class Figure { FastCpuTime, LiveHeap, OpenFiles, Mappings, Widgets };
constexpr int kFigureCount = 5;

// A figure may end at most `factor` times its first block's value plus
// `allowance`.
struct FigureBound {
    const char* name;
    const char* unit;
    double factor;
    double allowance;
};

// Indexed by Figure. The time's factor leaves room for processor caches
// shared with other jobs; the heap's allowance for a few small blocks that a
// cache makes late, less than one small block leaked per operation adds over
// the shortest loop.
constexpr std::array<FigureBound, kFigureCount> kBounds = {{
    {"fast CPU time", "us/operation", 1.25, 0},
    {"live heap", "bytes", 1, 4096},
    {"open files", "", 1, 0},
    {"mappings", "", 1, 0},
    {"widgets", "", 1, 0},
}};

// One block's figures, read after its last operation, indexed by Figure;
// NaN where the platform cannot tell, which leaves that figure unjudged.
using BlockFigures = std::array<double, kFigureCount>;

// The figures whose last block passed its bound from the first block.
std::vector<Figure> growths(const std::vector<BlockFigures>& blocks);

// "live heap +28800 bytes (bound +4096)" or "fast CPU time 1.62x (bound 1.25x)".
std::string describe(Figure figure, const BlockFigures& first, const BlockFigures& last);
