// DOT through cgraph: the document parsed into cgraph's graph, whose nodes and edges are handed
// back in the order the document gave them, with their attributes, for the core to map.
#include "DotCgraph.h"

#include <graphviz/cgraph.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// cgraph keeps its parser and its error sink in globals: one document at a time.
std::mutex gCgraphLock;
std::string* gErrors = nullptr;

int CollectError(char* message)
{
    if (gErrors && message)
        gErrors->append(message);
    return 0;
}

} // namespace

// cgraph's scanner keeps what it has not read, and the state it was in, from one document to
// the next: the rest after the first graph, an unclosed comment or string. Exported by the
// library but left out of its header: it drops what the scanner holds.
extern "C" void aglexbad(void);

namespace
{

int IgnoreError(char*) { return 0; }

// Leaves the scanner as it is before its first document: what it holds dropped, then a comment
// or a string it is still in closed, until an empty graph reads.
void SettleScanner()
{
    const agusererrf before = agseterrf(&IgnoreError);
    const char* const closers[] = {"*/\n", "\"\n", "*/\n", "\"\n"};
    for (const char* closer : closers) {
        aglexbad();
        agreadline(0);
        if (Agraph_t* empty = agmemread("graph {}\n")) {
            agclose(empty);
            aglexbad();
            break;
        }
        aglexbad();
        if (Agraph_t* rest = agmemread(closer))
            agclose(rest);
    }
    agseterrf(before);
}

// The graph closed under the lock, as it is read: the syntax that holds it may go on any thread.
void CloseGraph(void* g)
{
    const std::lock_guard lock(gCgraphLock);
    agclose(static_cast<Agraph_t*>(g));
}

// An object's attributes of a kind: those with a value of their own, and those set empty where
// the graph's default is another.
void Attributes(Agraph_t* g, int kind, void* object, DotSyntax& out, DotEntry& entry)
{
    entry.first = out.attributes.size();
    for (Agsym_t* sym = agnxtattr(g, kind, nullptr); sym; sym = agnxtattr(g, kind, sym)) {
        const char* value = agxget(object, sym);
        if (*value || *sym->defval)
            out.attributes.push_back({sym->name, value});
    }
    entry.count = out.attributes.size() - entry.first;
}

} // namespace

DotSyntax ParseDotThroughCgraph(const QByteArray& bytes)
{
    DotSyntax out;
    const std::lock_guard lock(gCgraphLock);
    std::string errors;
    gErrors = &errors;
    const agusererrf before = agseterrf(&CollectError);
    agreadline(1); // the scanner is fresh or settled: nothing of a line read yet
    Agraph_t* const g = agmemread(bytes.constData());
    agseterrf(before);
    gErrors = nullptr;
    SettleScanner();
    // A number that letters follow (1e308, 2.5x) is split in two by the scanner, which warns:
    // "Warning: syntax ambiguity - badly delimited number '1e' in line 2 of <stdin> splits into
    // two tokens". Mostly a syntax error follows; where none does, the document has another
    // meaning than its writer's.
    const QString all = QString::fromUtf8(errors).trimmed();
    static const QRegularExpression split(
        QStringLiteral("badly delimited number '([^']*)' in line (\\d+)"));
    const QRegularExpressionMatch number = split.match(all);
    if (number.hasMatch())
        out.splitNumber = number.captured(1);
    if (!g) {
        // "Error: syntax error in line 4 near '}'", after the warnings, if any.
        static const QRegularExpression where(QStringLiteral("line (\\d+)(.*)"));
        static const QRegularExpression prefix(QStringLiteral("^(Error: )?(<[^>]*>: )?"));
        const qsizetype error = all.indexOf(QLatin1String("Error: "));
        const QString said = error >= 0 ? all.mid(error).trimmed() : all;
        const QRegularExpressionMatch m = where.match(said);
        QString reason = m.hasMatch() ? said.left(m.capturedStart()).trimmed() : said;
        reason.remove(prefix);
        if (reason.endsWith(QLatin1String(" in")))
            reason.chop(3);
        out.error = m.hasMatch() ? reason + m.captured(2) : reason;
        out.line = m.hasMatch() ? m.captured(1).toLongLong() : 0;
        return out;
    }
    if (number.hasMatch())
        out.line = number.captured(2).toLongLong();
    out.graph = std::shared_ptr<void>(g, &CloseGraph);
    out.parsed = true;
    out.directed = agisdirected(g) != 0;
    out.nodes.reserve(size_t(agnnodes(g)));
    out.attributes.reserve(4 * size_t(agnnodes(g) + agnedges(g)));
    for (Agnode_t* n = agfstnode(g); n; n = agnxtnode(g, n)) {
        DotEntry& entry = out.nodes.emplace_back();
        entry.name = agnameof(n);
        Attributes(g, AGNODE, n, out, entry);
    }
    // The edges in the order the document gave them, which cgraph keeps as their sequence.
    std::vector<Agedge_t*> edges;
    for (Agnode_t* n = agfstnode(g); n; n = agnxtnode(g, n))
        for (Agedge_t* e = agfstout(g, n); e; e = agnxtout(g, e))
            edges.push_back(e);
    std::sort(edges.begin(), edges.end(),
              [](Agedge_t* a, Agedge_t* b) { return AGSEQ(a) < AGSEQ(b); });
    out.edges.reserve(edges.size());
    for (Agedge_t* e : edges) {
        DotEntry& entry = out.edges.emplace_back();
        entry.tail = agnameof(agtail(e));
        entry.head = agnameof(aghead(e));
        Attributes(g, AGEDGE, e, out, entry);
    }
    return out;
}

QByteArray QuoteDotThroughCgraph(const QByteArray& text)
{
    const std::lock_guard lock(gCgraphLock); // cgraph quotes into a buffer of its own
    QByteArray copy = text;
    return QByteArray(agcanon(copy.data(), 0));
}
