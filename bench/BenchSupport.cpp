#include "BenchSupport.h"

#include "LargeDrawing.h"
#include "analysis/GraphCheck.h"

#include <map>
#include <memory>

CheckedDrawing& CheckedLargeDrawing(int nodes)
{
    static std::map<int, std::unique_ptr<CheckedDrawing>> cache;
    auto& slot = cache[nodes];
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
