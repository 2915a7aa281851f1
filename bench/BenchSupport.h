#pragma once

#include "analysis/AnalysisState.h"
#include "model/GraphModel.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

// A generated drawing of this many nodes and lines after a passing check, made once per size
// and kept for the whole run.
struct CheckedDrawing {
    GraphModel model;
    AnalysisState state;
};
CheckedDrawing& CheckedLargeDrawing(int nodes);

// A folder for the files the benchmarks write, removed at the end of the run.
QTemporaryDir& BenchScratchFolder();

// Runs body once per iteration and returns the fastest iteration in seconds: the figure least
// disturbed by other work on the machine.
template <typename Body> double FastestIteration(benchmark::State& state, Body body)
{
    double fastest = 1e300;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        fastest = std::min(
            fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return fastest;
}

// Fastest iteration of each named figure in seconds, over every run of its benchmark, for the
// ratios printed at the end.
std::map<std::string, double>& FastestSeconds();

// Runs body as FastestIteration does and keeps its figure under name.
template <typename Body>
void TimeFastest(benchmark::State& state, const std::string& name, Body body)
{
    const double fastest = FastestIteration(state, body);
    double& best = FastestSeconds()[name];
    best = best == 0 ? fastest : std::min(best, fastest);
}

// One line: what's fastest figure beside its floor's, their ratio and whether it meets target;
// nothing when either did not run.
void PrintFastestRatio(const std::string& what, const std::string& floor, double target);
