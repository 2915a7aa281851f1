#include "exchange/GisModule.h"

// The functions of GisExport.h and GisImport.h as the core has them: calls into the gis module,
// loaded by the first of them. Without it a name is no GIS format, lists are empty and a
// placement has no problem, so that nothing is written until a call that returns a result
// returns the module's problem.

namespace
{

const GisModuleTable* Module() { return LoadModuleTable<GisModuleTable>(kGisModule); }

const GisModuleTable* Module(Result& failure)
{
    QString problem;
    const auto* module = LoadModuleTable<GisModuleTable>(kGisModule, problem);
    if (!module)
        failure = Result::MissingModule(problem);
    return module;
}

} // namespace

std::optional<GisFormat> GisFormatOfName(const QString& path)
{
    const auto* module = Module();
    return module ? module->formatOfName(path) : std::nullopt;
}

std::optional<GisFormat> GisFormatNamed(const QString& name)
{
    const auto* module = Module();
    return module ? module->formatNamed(name) : std::nullopt;
}

QString GisPlacementProblem(const GisPlacement& placement)
{
    // Only a coordinate system needs GDAL to be checked; without the module the export that
    // follows says what is missing.
    if (!placement.placed())
        return {};
    const auto* module = Module();
    return module ? module->placementProblem(placement) : QString();
}

QStringList GisDrawingFiles(const QString& path, GisFormat format)
{
    const auto* module = Module();
    return module ? module->drawingFiles(path, format) : QStringList();
}

QStringList GisRouteFiles(const QString& path, GisFormat format)
{
    const auto* module = Module();
    return module ? module->routeFiles(path, format) : QStringList();
}

Result ExportGisDrawing(const GraphModel& model, const QString& path, GisFormat format,
                        const GisPlacement& placement, QStringList& notes)
{
    Result failure;
    const auto* module = Module(failure);
    return module ? module->exportDrawing(model, path, format, placement, notes) : failure;
}

Result ExportGisRoutes(const std::vector<GisRoute>& routes, const QString& path, GisFormat format,
                       const GisPlacement& placement, QStringList& notes)
{
    Result failure;
    const auto* module = Module(failure);
    return module ? module->exportRoutes(routes, path, format, placement, notes) : failure;
}

QStringList GisImportExtensions()
{
    const auto* module = Module();
    return module ? module->importExtensions() : QStringList();
}

QStringList GisSourceFiles(const QString& path)
{
    const auto* module = Module();
    return module ? module->sourceFiles(path) : QStringList();
}

Result ImportGis(const QString& path, const GisImportOptions& options, GraphModel& model,
                 ImportNotes& notes)
{
    Result failure;
    const auto* module = Module(failure);
    return module ? module->importGis(path, options, model, notes) : failure;
}

Result ReadGisStreets(const QString& path, const GisStreetOptions& options, GisStreetLayer& out,
                      QStringList& notes)
{
    Result failure;
    const auto* module = Module(failure);
    return module ? module->readStreets(path, options, out, notes) : failure;
}
