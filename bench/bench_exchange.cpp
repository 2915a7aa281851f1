// Export and import of the largest drawing (32767 labelled nodes and lines) in each exchange
// format, beside floors measured in the same run: writing the same bytes the same atomic way
// (exports), reading the same bytes and finding their lines, or every field end (imports: the
// line search alone skips the bytes a parse must look at), and the PNG render of
// the same drawing at the same size, encoded (SVG and PDF); for GraphML import also expat alone
// on the same bytes. Needs the offscreen platform.
#include "BenchSupport.h"
#include "LargeDrawing.h"

#include "exchange/CsvTables.h"
#include "exchange/GeoJsonWriter.h"
#include "exchange/GraphMLReader.h"
#include "exchange/GraphMLWriter.h"
#include "model/AtomicSave.h"
#include "model/DrawingFile.h"
#include "render/Fonts.h"
#include "render/RenderImage.h"
#include "render/VectorPicture.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace
{

const QSize kPicture(1920, 1080);

// Kept for the whole run and never destroyed; its files go in the scratch folder, which is.
struct Fixture {
    GraphModel model;
    DrawingRange range;
    std::map<std::string, QByteArray> bytes; // each format's file, as exported
    QString file(const std::string& name) const
    {
        return BenchScratchFolder().filePath(QString::fromStdString(name));
    }
};

Fixture& fixture()
{
    static Fixture* f = [] {
        auto* f = new Fixture;
        f->model = MakeLargeDrawing();
        GetNodeExtent(f->model, f->range.gXmin, f->range.gYmin, f->range.gXmax, f->range.gYmax);
        f->bytes["graphml"] = GraphMLDocument(f->model);
        f->bytes["nodes.csv"] = CsvNodesTable(f->model);
        f->bytes["lines.csv"] = CsvLinesTable(f->model);
        f->bytes["geojson"] = GeoJsonDocument(f->model);
        for (const auto& [name, data] : f->bytes) {
            if (!AtomicSave::WriteWhole(f->file("in." + name), data, "Cannot write"))
                std::abort();
        }
        return f;
    }();
    return *f;
}

// Fastest iteration in seconds: the figure least disturbed by other work on the machine.
template <typename Body>
void timed(benchmark::State& state, const std::string& name, double megabytes, Body body)
{
    TimeFastest(state, name, body);
    if (megabytes > 0)
        state.counters["file_MB"] = megabytes;
}

double megabytes(std::initializer_list<const char*> names)
{
    double total = 0;
    for (const char* n : names)
        total += double(fixture().bytes[n].size()) / 1e6;
    return total;
}

void save(const std::string& name, const QByteArray& data)
{
    if (!AtomicSave::WriteWhole(fixture().file("out." + name), data, "Cannot write"))
        std::abort();
}

QByteArray readFile(const std::string& name)
{
    QFile file(fixture().file("in." + name));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// The floors: the same bytes written the same atomic way, or read and split into lines.
void writeFloor(benchmark::State& state, std::initializer_list<const char*> names,
                const std::string& label)
{
    timed(state, label, megabytes(names), [&] {
        for (const char* n : names)
            if (!AtomicSave::WriteWhole(fixture().file(std::string("floor.") + n),
                                        fixture().bytes[n], "Cannot write"))
                std::abort();
    });
}

void readFloor(benchmark::State& state, std::initializer_list<const char*> names,
               const std::string& label)
{
    timed(state, label, megabytes(names), [&] {
        for (const char* n : names) {
            const QByteArray bytes = readFile(n);
            std::vector<uint32_t> starts{0};
            const char* data = bytes.constData();
            const char* end = data + bytes.size();
            for (const char* p = data;
                 (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))));)
                starts.push_back(uint32_t(++p - data));
            benchmark::DoNotOptimize(starts.data());
        }
    });
}

// The honest floor of a parse: read the bytes and visit every one of them with the simplest
// loop, noting where each field or markup ends (commas and line ends; angle brackets), as any
// reader must before it can convert a field.
void splitFloor(benchmark::State& state, std::initializer_list<const char*> names,
                const char* separators, const std::string& label)
{
    bool ends[256] = {};
    for (const char* s = separators; *s; ++s)
        ends[uchar(*s)] = true;
    timed(state, label, megabytes(names), [&] {
        for (const char* n : names) {
            const QByteArray bytes = readFile(n);
            std::vector<uint32_t> marks;
            marks.reserve(size_t(bytes.size() / 4));
            const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
            for (qsizetype i = 0; i < bytes.size(); ++i)
                if (ends[data[i]])
                    marks.push_back(uint32_t(i));
            benchmark::DoNotOptimize(marks.data());
        }
    });
}

void BM_GraphMLWriteFloor(benchmark::State& s)
{
    writeFloor(s, {"graphml"}, "graphml write floor");
}
void BM_GraphMLExport(benchmark::State& s)
{
    timed(s, "graphml export", megabytes({"graphml"}),
          [] { save("graphml", GraphMLDocument(fixture().model)); });
}
void BM_CsvWriteFloor(benchmark::State& s)
{
    writeFloor(s, {"nodes.csv", "lines.csv"}, "csv write floor");
}
void BM_CsvExport(benchmark::State& s)
{
    timed(s, "csv export", megabytes({"nodes.csv", "lines.csv"}), [] {
        save("nodes.csv", CsvNodesTable(fixture().model));
        save("lines.csv", CsvLinesTable(fixture().model));
    });
}
void BM_GeoJsonWriteFloor(benchmark::State& s)
{
    writeFloor(s, {"geojson"}, "geojson write floor");
}
void BM_GeoJsonExport(benchmark::State& s)
{
    timed(s, "geojson export", megabytes({"geojson"}),
          [] { save("geojson", GeoJsonDocument(fixture().model)); });
}

void BM_GraphMLReadFloor(benchmark::State& s) { readFloor(s, {"graphml"}, "graphml read floor"); }
void BM_GraphMLSplitFloor(benchmark::State& s)
{
    splitFloor(s, {"graphml"}, "<>", "graphml split floor");
}
// What the XML parser alone costs: expat over the same bytes, with namespaces as the reader
// parses them, and no handler.
void BM_GraphMLExpatFloor(benchmark::State& s)
{
    timed(s, "graphml expat floor", megabytes({"graphml"}), [] {
        const QByteArray bytes = readFile("graphml");
        XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
        if (XML_Parse(parser, bytes.constData(), int(bytes.size()), XML_TRUE) != XML_STATUS_OK)
            std::abort();
        XML_ParserFree(parser);
    });
}
void BM_GraphMLImport(benchmark::State& s)
{
    timed(s, "graphml import", megabytes({"graphml"}), [] {
        ImportedDrawing drawing;
        ImportNotes notes;
        GraphModel model;
        if (!ReadGraphML(readFile("graphml"), "in.graphml", drawing, notes) ||
            !BuildDrawing(std::move(drawing), std::nullopt, model))
            std::abort();
        benchmark::DoNotOptimize(model.gNArray.data());
    });
}
void BM_CsvReadFloor(benchmark::State& s)
{
    readFloor(s, {"nodes.csv", "lines.csv"}, "csv read floor");
}
void BM_CsvSplitFloor(benchmark::State& s)
{
    splitFloor(s, {"nodes.csv", "lines.csv"}, ",\n", "csv split floor");
}
void BM_CsvImport(benchmark::State& s)
{
    timed(s, "csv import", megabytes({"nodes.csv", "lines.csv"}), [] {
        ImportedDrawing drawing;
        ImportNotes notes;
        GraphModel model;
        if (!ReadCsvTables(readFile("nodes.csv"), readFile("lines.csv"), CsvPairFor("in.csv"),
                           drawing, notes) ||
            !BuildDrawing(std::move(drawing), std::nullopt, model))
            std::abort();
        benchmark::DoNotOptimize(model.gNArray.data());
    });
}

void BM_PngRender(benchmark::State& s)
{
    timed(s, "png render", 0, [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        RenderDrawing(fixture().model, fixture().range, kPicture).save(&buffer, "PNG");
        benchmark::DoNotOptimize(buffer.data().constData());
    });
}
void BM_SvgExport(benchmark::State& s)
{
    timed(s, "svg export", 0, [] {
        const QByteArray svg = SvgPicture(fixture().model, fixture().range, kPicture, "large");
        benchmark::DoNotOptimize(svg.constData());
    });
}
void BM_PdfExport(benchmark::State& s)
{
    timed(s, "pdf export", 0, [] {
        const QByteArray pdf = PdfPicture(fixture().model, fixture().range, kPicture, "large");
        benchmark::DoNotOptimize(pdf.constData());
    });
}

BENCHMARK(BM_GraphMLWriteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphMLExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvWriteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoJsonWriteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoJsonExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphMLReadFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphMLSplitFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphMLExpatFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphMLImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvReadFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvSplitFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfExport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Every figure, floors included, in a steady heap: freed memory is kept for the next
    // iteration instead of going back to the system and faulting in again, which otherwise
    // makes a floor's figure depend on which benchmarks ran before it.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\n%d nodes, %d lines; GraphML %.1f MB, CSV %.1f MB, GeoJSON %.1f MB; pictures %dx%d\n",
        int(fixture().model.gNCount), int(fixture().model.gLCount), megabytes({"graphml"}),
        megabytes({"nodes.csv", "lines.csv"}), megabytes({"geojson"}), kPicture.width(),
        kPicture.height());
    PrintFastestRatio("graphml export", "graphml write floor", 3);
    PrintFastestRatio("csv export", "csv write floor", 3);
    PrintFastestRatio("geojson export", "geojson write floor", 3);
    PrintFastestRatio("graphml import", "graphml read floor", 3);
    PrintFastestRatio("graphml import", "graphml split floor", 3);
    PrintFastestRatio("graphml import", "graphml expat floor", 1.5);
    PrintFastestRatio("csv import", "csv read floor", 3);
    PrintFastestRatio("csv import", "csv split floor", 3);
    PrintFastestRatio("svg export", "png render", 3);
    PrintFastestRatio("pdf export", "png render", 3);
    return 0;
}
