#pragma once
// Runs the registered benchmarks in interleaved rounds (each round runs every
// benchmark once, in a random order, so drift and other load hit them alike)
// and prints, for every benchmark, its median time and the spread of its
// rounds, and for every goal the median and spread of its ratio to its
// floor, round by round. The machine's load average is printed before and
// after. Google Benchmark's own flags still apply; 15 rounds unless
// --benchmark_repetitions says otherwise.
#include <initializer_list>

struct GoalAndFloor {
    const char* goal;
    const char* floor;
};

int runInRounds(int argc, char** argv, std::initializer_list<GoalAndFloor> pairs);
