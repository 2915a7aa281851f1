// Reading and writing the largest drawing, each beside the raw floor measured in the same run:
// reading the file's bytes and splitting them into lines, and writing the same bytes the same
// atomic way. The peak memory of one parse and one write is measured in a child process.
// Files of hostile shapes (junk that looks almost like markers, very long lines, very many tiny
// lines) are read beside the same floor for the same bytes: reading must stay linear.
#include "BenchSupport.h"
#include "LargeDrawing.h"

#include "model/DrawingFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// Kept for the whole run and never destroyed; its files go in the scratch folder, which is.
struct Fixture {
    QString path;
    QString outPath;
    GraphModel model;
    QByteArray bytes;
};

Fixture& fixture()
{
    static Fixture* f = [] {
        auto* f = new Fixture;
        f->model = MakeLargeDrawing();
        f->path = BenchScratchFolder().filePath(QStringLiteral("large.xy"));
        f->outPath = BenchScratchFolder().filePath(QStringLiteral("out.xy"));
        DrawingRange range;
        if (!WriteDrawingFile(f->path, f->model, range))
            std::abort();
        QFile file(f->path);
        file.open(QIODevice::ReadOnly);
        f->bytes = file.readAll();
        return f;
    }();
    return *f;
}

template <typename Body> void timed(benchmark::State& state, const char* name, Body body)
{
    TimeFastest(state, name, body);
    state.counters["file_MB"] = double(fixture().bytes.size()) / 1e6;
}

// The floor of every read: the file's bytes, split into lines at each CR.
void readAndSplit(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    std::vector<uint32_t> starts{0};
    const char* data = bytes.constData();
    const char* end = data + bytes.size();
    for (const char* p = data;
         (p = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p))));) {
        p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
        starts.push_back(uint32_t(p - data));
    }
    benchmark::DoNotOptimize(starts.data());
}

void BM_ReadFloor(benchmark::State& state)
{
    timed(state, "read floor", [] { readAndSplit(fixture().path); });
}

void BM_Parse(benchmark::State& state)
{
    timed(state, "parse", [] {
        GraphModel model;
        DrawingRange range;
        if (!OpenDrawing(fixture().path, model, range))
            std::abort();
        benchmark::DoNotOptimize(model.gNArray.data());
    });
}

void BM_WriteFloor(benchmark::State& state)
{
    timed(state, "write floor", [] {
        QSaveFile file(fixture().outPath);
        file.open(QIODevice::WriteOnly);
        file.write(fixture().bytes);
        if (!file.commit())
            std::abort();
    });
}

void BM_Write(benchmark::State& state)
{
    timed(state, "write", [] {
        DrawingRange range;
        if (!WriteDrawingFile(fixture().outPath, fixture().model, range))
            std::abort();
    });
}

// Hostile shapes, each about 64 MB after a valid range: the body line repeated.
struct Hostile {
    const char* name;
    QByteArray line;
    QString path;
    qsizetype size = 0;
};

std::vector<Hostile>& hostiles()
{
    static std::vector<Hostile>* shapes = [] {
        auto* v = new std::vector<Hostile>{
            {"star and GB18030", QByteArray("*\xB0\xA1\xB0\xA1\xB0\xA1\r\n"), {}},
            {"star and bad bytes", QByteArray("*\xFF\xFE\x80\r\n"), {}},
            {"almost markers", QByteArray("*nod\r\n*LIN\r\n*nodx\r\n"), {}},
            {"tiny lines", QByteArray("\r"), {}},
            {"long lines", QByteArray(1 << 20, 'x') + "\r\n", {}},
            {"LF only", QByteArray("*node\n"), {}},
        };
        // One node whose label is 64 MB of Chinese text; its floor decodes the file too.
        v->push_back({"long GB18030 label", {}, {}});
        for (Hostile& h : *v) {
            QByteArray bytes = "*range\r\n0,0,100,100\r\n";
            const qsizetype target = 64 << 20;
            if (h.line.isEmpty()) {
                bytes += "*node\r\n 1 \r\n 0 \r\n 0 \r\n 5 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n";
                bytes += QByteArray(target, '\xB0').replace(QByteArray(2, '\xB0'), "\xB0\xA1");
                bytes += "\r\n\r\n\r\n\r\n\r\n";
            } else {
                bytes.reserve(target + h.line.size() + 32);
                while (bytes.size() < target)
                    bytes += h.line;
            }
            h.path =
                BenchScratchFolder().filePath(QStringLiteral("hostile-%1.xy").arg(&h - v->data()));
            QFile file(h.path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::abort();
            h.size = bytes.size();
        }
        return v;
    }();
    return *shapes;
}

std::string hostileName(const char* prefix, int index)
{
    return std::string(prefix) + hostiles()[size_t(index)].name;
}

void BM_HostileFloor(benchmark::State& state)
{
    const Hostile& h = hostiles()[size_t(state.range(0))];
    state.SetLabel(h.name);
    const bool decodes = h.line.isEmpty();
    timed(state, hostileName("floor: ", int(state.range(0))).c_str(), [&] {
        readAndSplit(h.path);
        if (decodes) {
            QFile file(h.path);
            file.open(QIODevice::ReadOnly);
            QStringDecoder decoder("GB18030");
            benchmark::DoNotOptimize(QString(decoder.decode(file.readAll())).size());
        }
    });
    state.counters["file_MB"] = double(h.size) / 1e6;
}

void BM_HostileParse(benchmark::State& state)
{
    const Hostile& h = hostiles()[size_t(state.range(0))];
    state.SetLabel(h.name);
    timed(state, hostileName("parse: ", int(state.range(0))).c_str(), [&] {
        GraphModel model;
        DrawingRange range;
        benchmark::DoNotOptimize(OpenDrawing(h.path, model, range).ok());
    });
    state.counters["file_MB"] = double(h.size) / 1e6;
}

long statusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return -1;
}

// Peak resident memory added by one run of work, in bytes, measured in a fresh child so that
// nothing freed earlier in this process hides the allocations. -1 when it cannot be measured.
template <typename Work> double peakBytes(Work work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        malloc_trim(0); // memory freed earlier must not be reused unseen
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak to the current size
        const long before = statusKilobytes("VmRSS:");
        work();
        const long peak = statusKilobytes("VmHWM:");
        const double delta = before < 0 || peak < 0 ? -1.0 : double(peak - before) * 1024.0;
        (void)!write(pipeEnds[1], &delta, sizeof delta);
        _exit(0);
    }
    close(pipeEnds[1]);
    double delta = -1;
    if (read(pipeEnds[0], &delta, sizeof delta) != ssize_t(sizeof delta))
        delta = -1;
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return delta;
}

void BM_PeakMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    double parse = 0, writing = 0;
    for (auto _ : state) {
        parse = peakBytes([&] {
            GraphModel model;
            DrawingRange range;
            OpenDrawing(f.path, model, range);
        });
        writing = peakBytes([&] {
            DrawingRange range;
            WriteDrawingFile(f.outPath, f.model, range);
        });
    }
    const double size = double(f.bytes.size());
    state.counters["parse_peak_x_file"] = parse / size;
    state.counters["write_peak_x_file"] = writing / size;
    state.counters["parse_peak_MB"] = parse / 1e6;
    state.counters["write_peak_MB"] = writing / 1e6;
}

BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileFloor)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileParse)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture();
    hostiles();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nfile: %lld bytes, %d nodes, %d lines\n", (long long)fixture().bytes.size(),
                int(fixture().model.gNCount), int(fixture().model.gLCount));
    PrintFastestRatio("parse", "read floor", 5);
    PrintFastestRatio("write", "write floor", 5);
    // Junk is skipped at the pace of the split; a long Chinese label costs its decoding.
    for (int k = 0; k < int(hostiles().size()); ++k)
        PrintFastestRatio(hostileName("parse: ", k), hostileName("floor: ", k), 5);
    return 0;
}
