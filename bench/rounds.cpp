/*
 * Puts the default flags ahead of the caller's, runs the benchmarks through a reporter that stores
 * one time per round under each function name, then prints medians and ratios from what it stored.
 * The ratios pair times by position, so the stored order must stay the order of the rounds. A
 * skipped run, or a pair with unequal round counts, turns the exit code to 1.
 */
#include "rounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultRounds = "--benchmark_repetitions=15";

// If the file can't be read the strings stay empty, which gives "unknown".
std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one.empty() ? std::string("unknown") : one + " " + five + " " + fifteen;
}

// Why a run was skipped, or nothing: Google Benchmark 1.8 replaced the
// error fields of a run by a skip state and message.
template <typename Run>
auto skipReason(const Run& run, int) -> decltype(run.skip_message, std::string()) {
    return run.skipped ? run.skip_message : std::string();
}
// The caller passes 0, an int, so the overload above wins wherever Run has skip_message; where it
// doesn't, that one drops out of overload resolution and 0 converts to long for this one.
template <typename Run>
auto skipReason(const Run& run, long) -> decltype(run.error_message, std::string()) {
    return run.error_occurred ? run.error_message : std::string();
}

// Takes a copy, so sorting leaves the caller's round order alone. Needs at least one value: with
// none, n / 2 - 1 would wrap round. Four values give the mean of the second and third.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Keeps every round's time per benchmark, in the order the rounds ran.
class RoundsReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override {
        PrintBasicContext(&GetErrorStream(), context);
        return true;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Repetitions also produce aggregate runs such as the mean, which would otherwise be
            // counted as extra rounds.
            if (run.run_type != Run::RT_Iteration) continue;
            // The bare function name, without suffixes such as a fixed iteration count, so it
            // matches the names in the pairs.
            const std::string name = run.run_name.function_name;
            if (const std::string reason = skipReason(run, 0); !reason.empty()) {
                std::printf("%s: %s\n", name.c_str(), reason.c_str());
                // A benchmark skipped in every round gets no entry in times and looks filtered out
                // later, so this flag alone records the failure.
                failed = true;
                continue;
            }
            if (!unit.count(name)) unit[name] = benchmark::GetTimeUnitString(run.time_unit);
            times[name].push_back(run.GetAdjustedRealTime());
        }
    }

    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::string> unit;
    bool failed = false;
};

void printTimes(const RoundsReporter& reporter) {
    for (const auto& [name, values] : reporter.times) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        const char* unit = reporter.unit.at(name).c_str();
        std::printf("%-28s median %9.3f %s, spread %.3f-%.3f %s over %zu rounds\n", name.c_str(), median(values), unit,
                    *low, *high, unit, values.size());
    }
}

bool printRatios(const RoundsReporter& reporter, std::initializer_list<GoalAndFloor> pairs) {
    bool complete = true;
    for (const GoalAndFloor& pair : pairs) {
        const auto goal = reporter.times.find(pair.goal);
        const auto floor = reporter.times.find(pair.floor);
        if (goal == reporter.times.end() || floor == reporter.times.end()) continue;  // filtered out
        if (goal->second.size() != floor->second.size()) {
            std::printf("%s / %s: not the same number of rounds\n", pair.goal, pair.floor);
            complete = false;
            continue;
        }
        std::vector<double> ratios;
        // Dividing within a round lets load that slowed both sides cancel. Goals 10 and 30 over
        // floors 5 and 10 give 2 and 3, so a median of 2.5.
        for (std::size_t round = 0; round < goal->second.size(); ++round)
            ratios.push_back(goal->second[round] / floor->second[round]);
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("%s / %s: median %.3fx, spread %.3f-%.3fx over %zu rounds\n", pair.goal, pair.floor, median(ratios),
                    *low, *high, ratios.size());
    }
    return complete;
}

}  // namespace

int runInRounds(int argc, char** argv, std::initializer_list<GoalAndFloor> pairs) {
    // Defaults first, so that flags on the command line override them.
    std::vector<char*> args{argv[0], const_cast<char*>(kDefaultRounds),
                            const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    // Taken before the closing null is added, as argc leaves out argv's.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    // Removes the flags it recognises and lowers count, so whatever remains is reported as
    // unrecognised before any benchmark runs.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    std::printf("load average before: %s\n", loadAverage().c_str());
    RoundsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("load average after:  %s\n", loadAverage().c_str());
    printTimes(reporter);
    const bool complete = printRatios(reporter, pairs);
    return reporter.failed || !complete ? 1 : 0;
}
