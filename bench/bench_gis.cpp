// The GIS formats beside floors measured in the same run:
//  - importing a road layer of 30000 segments (a GeoPackage) against ogr2ogr converting the
//    same layer to GeoJSON, the least any reader of it does;
//  - exporting the largest drawing to GeoPackage against ogr2ogr converting our GeoJSON of it
//    to GeoPackage;
//  - GDAL's GeoJSON writer against our own on the largest drawing (ours stays only where
//    GDAL's is more than 3x slower).
// Needs GDAL's tools (gdal-bin).
#include "BenchSupport.h"
#include "LargeDrawing.h"

#include "exchange/GeoJsonWriter.h"
#include "exchange/GisExport.h"
#include "exchange/GisImport.h"
#include "model/AtomicSave.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

QString Path(const char* name) { return BenchScratchFolder().filePath(QString::fromLatin1(name)); }

// ogr2ogr run as a user runs it, into a new file (args begin with the format and the output);
// aborts when it fails.
void Ogr2ogr(const QStringList& args)
{
    QFile::remove(Path(qPrintable(args[2])));
    QProcess p;
    p.setWorkingDirectory(BenchScratchFolder().path());
    p.start(QStandardPaths::findExecutable("ogr2ogr", {"/usr/bin"}), args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "ogr2ogr failed: %s\n", p.readAllStandardError().constData());
        std::abort();
    }
}

// A grid of 100 x 151 crossings 10 m apart, one feature per street segment, one way each so
// that every segment is one line of the drawing: 29949 segments and 51 diagonals, 30000.
struct Fixture {
    GraphModel model = MakeLargeDrawing();
    Fixture()
    {
        QByteArray csv = "WKT,oneway\n";
        const auto seg = [&](int x0, int y0, int x1, int y1) {
            csv += "\"LINESTRING (" + QByteArray::number(500000 + 10 * x0) + ' ' +
                   QByteArray::number(5000000 + 10 * y0) + ',' +
                   QByteArray::number(500000 + 10 * x1) + ' ' +
                   QByteArray::number(5000000 + 10 * y1) + ")\",yes\n";
        };
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 151; ++x) {
                if (x + 1 < 151)
                    seg(x, y, x + 1, y);
                if (y + 1 < 100)
                    seg(x, y, x, y + 1);
            }
        for (int k = 0; k < 51; ++k)
            seg(k, 0, k + 1, 1);
        QFile f(Path("roads.csv"));
        if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size())
            std::abort();
        f.close();
        Ogr2ogr({"-f", "GPKG", "-a_srs", "EPSG:32633", "-nln", "roads", "roads.gpkg", "roads.csv",
                 "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo", "KEEP_GEOM_COLUMNS=NO"});
        if (!AtomicSave::WriteWhole(Path("large.geojson"), GeoJsonDocument(model), "Cannot write"))
            std::abort();
    }
};

Fixture& fixture()
{
    static Fixture* f = new Fixture;
    return *f;
}

void BM_LayerToGeoJsonFloor(benchmark::State& s)
{
    TimeFastest(s, "ogr2ogr gpkg->geojson", [] {
        Ogr2ogr({"-f", "GeoJSON", "floor.geojson", "roads.gpkg", "roads"});
    });
}
void BM_GisImport(benchmark::State& s)
{
    TimeFastest(s, "gis import", [] {
        GisImportOptions options;
        options.onewayField = "oneway";
        GraphModel model;
        ImportNotes notes;
        if (!ImportGis(Path("roads.gpkg"), options, model, notes) || model.gLCount != 30000)
            std::abort();
        benchmark::DoNotOptimize(model.gNArray.data());
    });
}
void BM_GeoJsonToGpkgFloor(benchmark::State& s)
{
    TimeFastest(s, "ogr2ogr geojson->gpkg", [] {
        Ogr2ogr({"-f", "GPKG", "floor.gpkg", "large.geojson"});
    });
}
void BM_GpkgExport(benchmark::State& s)
{
    TimeFastest(s, "gpkg export", [] {
        QStringList notes;
        if (!ExportGisDrawing(fixture().model, Path("out.gpkg"), GisFormat::GeoPackage, {}, notes))
            std::abort();
    });
}
void BM_OwnGeoJsonExport(benchmark::State& s)
{
    TimeFastest(s, "own geojson export", [] {
        if (!AtomicSave::WriteWhole(Path("own.geojson"), GeoJsonDocument(fixture().model),
                                    "Cannot write"))
            std::abort();
    });
}
void BM_GdalGeoJsonExport(benchmark::State& s)
{
    TimeFastest(s, "gdal geojson export", [] {
        QStringList notes;
        // Placed, GeoJSON is GDAL's to write (in WGS 84): the same drawing through it in the
        // CRS that needs no reprojection measures its writer alone.
        if (!ExportGisDrawing(fixture().model, Path("gdal.geojson"), GisFormat::GeoJson,
                              {"EPSG:4326", 0, 0, 1e-4}, notes))
            std::abort();
    });
}

BENCHMARK(BM_LayerToGeoJsonFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GisImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GeoJsonToGpkgFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GpkgExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OwnGeoJsonExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GdalGeoJsonExport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nroad layer of 30000 segments; largest drawing %d nodes, %d lines\n",
                int(fixture().model.gNCount), int(fixture().model.gLCount));
    PrintFastestRatio("gis import", "ogr2ogr gpkg->geojson", 3);
    PrintFastestRatio("gpkg export", "ogr2ogr geojson->gpkg", 3);
    PrintFastestRatio("gdal geojson export", "own geojson export", 3);
    return 0;
}
