// Import of the largest drawing (32767 labelled nodes and lines, with positions) from each graph
// format that graph libraries write, beside the parse of the same bytes by the library of its
// field alone: expat for GEXF, Qt's JSON reader for node-link JSON, cgraph for DOT, and igraph
// for GML and Pajek (whose readers are ours). The GEXF, node-link JSON and Pajek files are
// written here as networkx and igraph write them; GML and DOT are this program's exports.
#include "BenchSupport.h"
#include "LargeDrawing.h"

#include "exchange/DotFormat.h"
#include "exchange/ExchangeFields.h"
#include "exchange/GexfReader.h"
#include "exchange/GmlReader.h"
#include "exchange/GmlWriter.h"
#include "exchange/GraphMLWriter.h"
#include "exchange/NodeLinkReader.h"
#include "exchange/PajekReader.h"
#include "model/NumberText.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <expat.h>
#include <graphviz/cgraph.h>
#include <igraph.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{

using Reader = Result (*)(const QByteArray&, const QString&, ImportedDrawing&, ImportNotes&);

// The ampersand is replaced first, because the later replacements bring in ampersands of their
// own: "a<b" becomes "a&lt;b", while the opposite order would turn it into "a&amp;lt;b". Quotes
// are escaped as well, since the result is placed inside a double-quoted attribute.
QByteArray Escaped(const QString& text)
{
    return text.toUtf8().replace('&', "&amp;").replace('<', "&lt;").replace('"', "&quot;");
}

// networkx's write_gexf of a graph whose nodes carry label, x and y.
QByteArray GexfOf(const GraphModel& m)
{
    // The attribute ids declared here, 0 for x and 1 for y, are what each node's attvalue elements
    // refer to by "for", so the two places must change together.
    QByteArray out = "<?xml version='1.0' encoding='utf-8'?>\n<gexf "
                     "xmlns=\"http://www.gexf.net/1.2draft\" version=\"1.2\">\n"
                     "  <graph defaultedgetype=\"directed\" mode=\"static\" name=\"\">\n"
                     "    <attributes mode=\"static\" class=\"node\">\n"
                     "      <attribute id=\"0\" title=\"x\" type=\"long\" />\n"
                     "      <attribute id=\"1\" title=\"y\" type=\"long\" />\n"
                     "    </attributes>\n    <nodes>\n";
    // Records are read from index 1 to gNCount inclusive; index 0 of the table is not written as a
    // node.
    for (int i = 1; i <= m.gNCount; ++i) {
        const NodeRecord& n = m.gNArray[size_t(i)];
        out += "      <node id=\"" + QByteArray::number(n.Num) + "\" label=\"" + Escaped(n.Label) +
               "\">\n        <attvalues>\n          <attvalue for=\"0\" value=\"" +
               QByteArray::number(n.X) + "\" />\n          <attvalue for=\"1\" value=\"" +
               QByteArray::number(n.Y) + "\" />\n        </attvalues>\n      </node>\n";
    }
    out += "    </nodes>\n    <edges>\n";
    ForEachExportableLine(m, [&](const LineRecord& l, const NodeRecord& f, const NodeRecord& t) {
        // An edge names its ends by Num, the same value written as the node id above, so both must
        // come from the same field.
        out += "      <edge source=\"" + QByteArray::number(f.Num) + "\" target=\"" +
               QByteArray::number(t.Num) + "\" id=\"" + QByteArray::number(l.Num) + "\" weight=\"" +
               QByteArray::number(LineWeightFromLabel(l.Label)) + "\" />\n";
    });
    return out + "    </edges>\n  </graph>\n</gexf>\n";
}

// networkx's node_link_data, as json.dump writes it.
QByteArray NodeLinkOf(const GraphModel& m)
{
    QByteArray out = "{\"directed\": true, \"multigraph\": false, \"graph\": {}, \"nodes\": [";
    for (int i = 1; i <= m.gNCount; ++i) {
        const NodeRecord& n = m.gNArray[size_t(i)];
        // A JSON document holds an array or an object at its top level, so the label is wrapped in
        // a one-element list and the brackets are cut off again: the label A gives ["A"], then
        // "A". This leaves Qt to do the quoting and escaping. The separator goes before every node
        // but the first.
        out += (i > 1 ? ", " : "") + QByteArray("{\"label\": ") +
               QJsonDocument::fromVariant(QVariantList{n.Label})
                   .toJson(QJsonDocument::Compact)
                   .mid(1)
                   .chopped(1) +
               ", \"x\": " + QByteArray::number(n.X) + ", \"y\": " + QByteArray::number(n.Y) +
               ", \"id\": " + QByteArray::number(n.Num) + "}";
    }
    out += "], \"links\": [";
    // The callback gets no index, so this flag, captured by reference, tells it when to leave out
    // the separating comma.
    bool first = true;
    ForEachExportableLine(m, [&](const LineRecord& l, const NodeRecord& f, const NodeRecord& t) {
        out += (first ? "" : ", ") + QByteArray("{\"weight\": ") +
               QByteArray::number(LineWeightFromLabel(l.Label)) +
               ", \"source\": " + QByteArray::number(f.Num) +
               ", \"target\": " + QByteArray::number(t.Num) + "}";
        first = false;
    });
    return out + "]}";
}

// igraph's write_pajek: labels quoted, coordinates, arcs with their weights.
QByteArray PajekOf(const GraphModel& m)
{
    QByteArray out = "*Vertices " + QByteArray::number(m.gNCount) + "\n";
    for (int i = 1; i <= m.gNCount; ++i) {
        const NodeRecord& n = m.gNArray[size_t(i)];
        // A double quote would end the quoted label early, so quotes are dropped: a"b is written
        // as "ab". Vertices are numbered by table index while the arcs below use Num, so the file
        // relies on the two being equal.
        out += QByteArray::number(i) + " \"" + n.Label.toUtf8().replace('"', "") + "\" " +
               QByteArray::number(n.X) + ' ' + QByteArray::number(n.Y) + '\n';
    }
    out += "*Arcs\n";
    ForEachExportableLine(m, [&](const LineRecord& l, const NodeRecord& f, const NodeRecord& t) {
        out += QByteArray::number(f.Num) + ' ' + QByteArray::number(t.Num) + ' ' +
               QByteArray::number(LineWeightFromLabel(l.Label)) + '\n';
    });
    return out;
}

// Keyed by the short format name, which is also the file extension used by --save. Lookups use
// operator[], so a misspelt key would add an empty entry instead of failing.
struct Fixture {
    std::map<std::string, QByteArray> bytes;
};

Fixture& fixture()
{
    // Built on the first call and kept until the process ends, so each import and its floor work
    // on the same bytes.
    static Fixture* f = [] {
        auto* f = new Fixture;
        const GraphModel m = MakeLargeDrawing();
        f->bytes["gexf"] = GexfOf(m);
        f->bytes["json"] = NodeLinkOf(m);
        f->bytes["net"] = PajekOf(m);
        f->bytes["gml"] = GmlDocument(m);
        // The DOT export can fail and reports through a Result, writing straight into the map
        // entry. Failure aborts, since there would be no proper input to time.
        if (const Result made = DotDocument(m, f->bytes["dot"]); !made) {
            std::fprintf(stderr, "%s\n", qPrintable(made.message));
            std::abort();
        }
        return f;
    }();
    return *f;
}

void Import(benchmark::State& state, const char* format, Reader read)
{
    // Taken before the timed body, so neither the lookup nor a first build of the fixture counts
    // towards the import.
    const QByteArray& bytes = fixture().bytes[format];
    // The name built here, such as "gexf import", is the key by which main asks for the ratio, so
    // the spelling must match there.
    TimeFastest(state, std::string(format) + " import", [&] {
        ImportedDrawing drawing;
        ImportNotes notes;
        GraphModel model;
        // Both halves of an import are timed: reading the bytes into an ImportedDrawing, then
        // building the model from it. The second runs only if the first succeeded, and it takes
        // the drawing by move. The locals are created and destroyed within the body, so their cost
        // is included.
        if (!read(bytes, QStringLiteral("in"), drawing, notes) ||
            !BuildDrawing(std::move(drawing), std::nullopt, model))
            std::abort();
        benchmark::DoNotOptimize(model.gNArray.data());
    });
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}

// igraph over the same bytes, its attributes kept as the readers here keep theirs.
template <igraph_error_t (*read)(igraph_t*, FILE*)>
void IgraphFloor(benchmark::State& state, const char* format)
{
    // Without an attribute table igraph discards labels, coordinates and weights while reading,
    // which would make the floor too low for a comparison.
    igraph_set_attribute_table(&igraph_cattribute_table);
    // The default handler prints warnings to stderr, and that output would be timed too.
    igraph_set_warning_handler(igraph_warning_handler_ignore);
    // fmemopen takes a non-const buffer, hence a local QByteArray. It shares the fixture's data
    // until the first data() call detaches it, so the fixture's bytes stay untouched and only the
    // first iteration pays for the copy.
    QByteArray bytes = fixture().bytes[format];
    TimeFastest(state, std::string(format) + " igraph floor", [&] {
        FILE* in = fmemopen(bytes.data(), size_t(bytes.size()), "r");
        igraph_t g;
        // The graph is initialised only when the read succeeds, so a failure aborts before
        // anything could use or destroy it.
        if (!in || read(&g, in) != IGRAPH_SUCCESS)
            std::abort();
        std::fclose(in);
        benchmark::DoNotOptimize(igraph_vcount(&g));
        igraph_destroy(&g);
    });
}

void BM_GexfExpatFloor(benchmark::State& s)
{
    const QByteArray& bytes = fixture().bytes["gexf"];
    TimeFastest(s, "gexf expat floor", [&] {
        // No handlers are set, so expat only tokenises and checks well-formedness. A new parser is
        // made each time because a finished one can't take another document without a reset.
        XML_Parser parser = XML_ParserCreate(nullptr);
        // The whole document goes in as one final chunk. The length is an int, which limits the
        // input to under 2 GiB.
        if (XML_Parse(parser, bytes.constData(), int(bytes.size()), XML_TRUE) != XML_STATUS_OK)
            std::abort();
        XML_ParserFree(parser);
    });
}
void BM_GexfImport(benchmark::State& s) { Import(s, "gexf", &ReadGexf); }

void BM_NodeLinkQtFloor(benchmark::State& s)
{
    const QByteArray& bytes = fixture().bytes["json"];
    TimeFastest(s, "json qt floor", [&] {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        // A failed parse yields a null document, which is not an object, so this one test covers
        // errors and a wrong top level alike.
        if (!doc.isObject())
            std::abort();
    });
}
void BM_NodeLinkImport(benchmark::State& s) { Import(s, "json", &ReadNodeLink); }

void BM_DotCgraphFloor(benchmark::State& s)
{
    const QByteArray& bytes = fixture().bytes["dot"];
    TimeFastest(s, "dot cgraph floor", [&] {
        // agmemread takes no length and stops at the terminating zero, which QByteArray keeps
        // after its data.
        Agraph_t* g = agmemread(bytes.constData());
        if (!g)
            std::abort();
        agclose(g);
    });
}
void BM_DotImport(benchmark::State& s) { Import(s, "dot", &ReadDot); }

void BM_GmlIgraphFloor(benchmark::State& s) { IgraphFloor<&igraph_read_graph_gml>(s, "gml"); }
void BM_GmlImport(benchmark::State& s) { Import(s, "gml", &ReadGml); }

igraph_error_t ReadPajekFile(igraph_t* g, FILE* in) { return igraph_read_graph_pajek(g, in); }
void BM_PajekIgraphFloor(benchmark::State& s) { IgraphFloor<&ReadPajekFile>(s, "net"); }
void BM_PajekImport(benchmark::State& s) { Import(s, "net", &ReadPajek); }

// Benchmarks run in the order of registration, so each floor runs right before the import it is
// compared with.
BENCHMARK(BM_GexfExpatFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GexfImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeLinkQtFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeLinkImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DotCgraphFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DotImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmlIgraphFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmlImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PajekIgraphFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PajekImport)->Unit(benchmark::kMillisecond);

} // namespace

// --save=DIR writes the files (and the drawing's GraphML) to DIR as large.EXTENSION, for graph
// libraries to be timed on them (graph_libraries.py), and runs nothing.
bool Saved(int argc, char** argv)
{
    QString dir;
    // The 7 is the length of "--save=", so --save=out gives "out". If the option is repeated, the
    // last one wins.
    for (int i = 1; i < argc; ++i)
        if (const QByteArrayView arg(argv[i]); arg.startsWith("--save="))
            dir = QString::fromLocal8Bit(arg.sliced(7));
    // A bare "--save=" also ends here; main then passes it on to the benchmark library, which
    // rejects it as unrecognised.
    if (dir.isEmpty())
        return false;
    QDir().mkpath(dir);
    const auto save = [&](const char* extension, const QByteArray& bytes) {
        QFile out(dir + QStringLiteral("/large.") + QLatin1String(extension));
        // A short write counts as failure too. A directory that could not be created shows up
        // here, as the open fails.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            std::abort();
    };
    for (const auto& [format, bytes] : fixture().bytes)
        save(format.c_str(), bytes);
    // GraphML is not in the fixture because no benchmark here reads it, and the fixture keeps only
    // bytes, so the drawing is made again.
    save("graphml", GraphMLDocument(MakeLargeDrawing()));
    return true;
}

int main(int argc, char** argv)
{
    // Must come before the argument check below, which would refuse --save as unknown.
    if (Saved(argc, argv))
        return 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Builds all the files up front, so that the first benchmark does not carry that cost.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\nGEXF %.1f MB, node-link JSON %.1f MB, DOT %.1f MB, GML %.1f MB, Pajek %.1f MB\n",
        double(fixture().bytes["gexf"].size()) / 1e6, double(fixture().bytes["json"].size()) / 1e6,
        double(fixture().bytes["dot"].size()) / 1e6, double(fixture().bytes["gml"].size()) / 1e6,
        double(fixture().bytes["net"].size()) / 1e6);
    // Both names must match those given to TimeFastest: Import appends " import" to the format key
    // and IgraphFloor appends " igraph floor", which is why Pajek appears as "net".
    PrintFastestRatio("gexf import", "gexf expat floor", 1.5);
    PrintFastestRatio("json import", "json qt floor", 1.5);
    PrintFastestRatio("dot import", "dot cgraph floor", 1.5);
    PrintFastestRatio("gml import", "gml igraph floor", 1.5);
    PrintFastestRatio("net import", "net igraph floor", 1.5);
    return 0;
}
