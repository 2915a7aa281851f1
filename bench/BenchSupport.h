#pragma once

#include "analysis/AnalysisState.h"
#include "model/GraphModel.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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
