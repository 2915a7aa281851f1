#include "exchange/LayoutModule.h"

// The functions of GraphLayout.h as the core has them: calls into the layout module, loaded by
// the first of them.

QStringList LayoutNames() { return {QStringLiteral("sfdp")}; }

GraphLayoutResult LayOutGraph(const GraphLayoutInput& input, const LayoutWindow& window)
{
    QString problem;
    if (const auto* module = LoadModuleTable<LayoutModuleTable>(kLayoutModule, problem))
        return module->layOutGraph(input, window);
    GraphLayoutResult failed;
    failed.error = problem;
    return failed;
}

void FitIntoWindow(std::vector<LayoutPoint>& points, const LayoutWindow& window)
{
    if (const auto* module = LoadModuleTable<LayoutModuleTable>(kLayoutModule))
        module->fitIntoWindow(points, window);
}

int64_t CountClosePairs(const std::vector<LayoutPoint>& points, double distance)
{
    const auto* module = LoadModuleTable<LayoutModuleTable>(kLayoutModule);
    return module ? module->countClosePairs(points, distance) : 0;
}
