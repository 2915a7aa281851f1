/*
 * Keeps the benchmarks' shared state in function-local statics built on first use, so callers get
 * the same drawings, scratch folder and timing table.
 */
#include "BenchSupport.h"

#include <cstdio>

#include "LargeDrawing.h"
#include "analysis/GraphCheck.h"

#include <map>
#include <memory>

CheckedDrawing& CheckedLargeDrawing(int nodes)
{
    static std::map<int, std::unique_ptr<CheckedDrawing>> cache;
    auto& slot = cache[nodes];
    // A null slot means this size is not built yet; changes a caller makes to the drawing persist.
    if (!slot) {
        slot = std::make_unique<CheckedDrawing>();
        slot->model = MakeLargeDrawing(nodes, nodes);
        RunGraphCheck(slot->model, slot->state);
    }
    return *slot;
}

QTemporaryDir& BenchScratchFolder()
{
    static QTemporaryDir dir;
    return dir;
}

std::map<std::string, double>& FastestSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

void PrintFastestRatio(const std::string& what, const std::string& floor, double target)
{
    const auto& s = FastestSeconds();
    if (!s.count(what) || !s.count(floor))
        return;
    // A 3 ms figure over a 2 ms floor gives 1.50x and prints OVER for a target of 1.2.
    const double ratio = s.at(what) / s.at(floor);
    std::printf("fastest %-30s %8.2f ms  beside %-30s %8.2f ms  ratio %5.2fx  (target <= %gx) %s\n",
                what.c_str(), s.at(what) * 1e3, floor.c_str(), s.at(floor) * 1e3, ratio, target,
                ratio <= target ? "ok" : "OVER");
}
