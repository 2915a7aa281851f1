// Reading DOT: cgraph parses the document into its graph, whose nodes and edges are then walked
// in the order the document gave them, their attributes gathered as every named-attribute
// format's are.
#include "dot/DotFormat.h"

#include "exchange/EntryFields.h"
#include "exchange/ExchangeFields.h"
#include "model/ByteText.h"

#include <graphviz/cgraph.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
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

// What Graphviz writes to draw a graph, and what a layout leaves behind: nothing a drawing
// keeps or needs to be told of.
bool IsDrawingAttribute(const char* name)
{
    if (name[0] == '_')
        return true; // xdot's drawing operations
    for (const char* known : {"shape", "fixedsize", "style", "lp", "xlp", "head_lp", "tail_lp",
                              "bb", "penwidth", "fontsize", "fontname", "fontcolor"})
        if (std::strcmp(name, known) == 0)
            return true;
    return false;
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

struct GraphCloser {
    void operator()(Agraph_t* g) const { agclose(g); }
};

class Reader
{
public:
    Reader(const QString& file, ImportedDrawing& drawing, ImportNotes& notes)
        : file(file), builder(file, drawing, notes)
    {
    }
    Result read(const QByteArray& bytes);

private:
    void note(const QString& what) { builder.notes().add(file, 0, what); }
    // A colour attribute: a colour's text into markup, a whole number into the field, anything
    // else (a list of colours, a scheme's name) left out.
    void colour(const char* name, const char* value, EntryTexts& texts,
                std::optional<int32_t>& markup, const char* kind);
    Result readNode(Agraph_t* g, Agnode_t* n);
    Result readEdge(Agraph_t* g, Agedge_t* e);

    const QString& file;
    EntryBuilder builder;
    EntryTexts nodeTexts{EntryKind::Node};
    EntryTexts edgeTexts{EntryKind::Edge};
    EntryMarkup markup;
};

void Reader::colour(const char* name, const char* value, EntryTexts& texts,
                    std::optional<int32_t>& out, const char* kind)
{
    if (const std::optional<int32_t> c = ColourFieldValue(QByteArrayView(value))) {
        out = c;
        return;
    }
    if (PositionNumber(QByteArrayView(value))) {
        texts.take(QByteArrayView(name), QByteArrayView(value), 0);
        return;
    }
    note(QStringLiteral("ignored the %1 %2 \"%3\": a colour is #RRGGBB, #RGB, a colour's name "
                        "or a whole number")
             .arg(QLatin1String(kind), QLatin1String(name), ShownText(QByteArrayView(value))));
}

Result Reader::readNode(Agraph_t* g, Agnode_t* n)
{
    nodeTexts.clear();
    markup.clear();
    const QByteArrayView id(agnameof(n));
    std::optional<double> width, height;
    for (Agsym_t* sym = agnxtattr(g, AGNODE, nullptr); sym; sym = agnxtattr(g, AGNODE, sym)) {
        const char* name = sym->name;
        const char* value = agxget(n, sym);
        if (std::strcmp(name, "label") == 0) {
            // "\N" (Graphviz's default) is the node's name; an empty label is one only where
            // the graph's default is another.
            if (std::strcmp(value, "\\N") == 0 || (!*value && !*sym->defval))
                continue;
            QByteArray text(value);
            text.replace("\\N", QByteArrayView(id));
            nodeTexts.take("label", text, 0);
            continue;
        }
        if (!*value)
            continue;
        if (std::strcmp(name, "pos") == 0) {
            QByteArrayView pos = TrimmedBytes(QByteArrayView(value));
            if (pos.endsWith('!'))
                pos.chop(1);
            const qsizetype comma = pos.indexOf(',');
            markup.x = comma > 0 ? PositionNumber(pos.first(comma)) : std::nullopt;
            markup.y = comma > 0 ? PositionNumber(pos.sliced(comma + 1)) : std::nullopt;
            if (!markup.x || !markup.y)
                note(QStringLiteral("ignored a pos that is not \"x,y\" (the first: node \"%1\")")
                         .arg(ShownText(id)));
        } else if (std::strcmp(name, "width") == 0 || std::strcmp(name, "height") == 0) {
            (name[0] == 'w' ? width : height) = PositionNumber(QByteArrayView(value));
        } else if (std::strcmp(name, "color") == 0) {
            colour(name, value, nodeTexts, markup.colour, "node");
        } else if (std::strcmp(name, "fillcolor") == 0) {
            colour(name, value, nodeTexts, markup.fill, "node");
        } else if (!nodeTexts.take(QByteArrayView(name), QByteArrayView(value), 0) &&
                   !IsDrawingAttribute(name)) {
            note(QStringLiteral("ignored the node attribute \"%1\": a drawing has no field for it")
                     .arg(ShownText(QByteArrayView(name))));
        }
    }
    // Inches, as Graphviz sizes a node; positions are in points.
    if (width && height)
        markup.diameter = 72 * std::min(*width, *height);
    else if (width || height)
        markup.diameter = 72 * (width ? *width : *height);
    return builder.addNode(id, nodeTexts, markup, 0);
}

Result Reader::readEdge(Agraph_t* g, Agedge_t* e)
{
    edgeTexts.clear();
    markup.clear();
    for (Agsym_t* sym = agnxtattr(g, AGEDGE, nullptr); sym; sym = agnxtattr(g, AGEDGE, sym)) {
        const char* name = sym->name;
        const char* value = agxget(e, sym);
        if (!*value || std::strcmp(name, "key") == 0)
            continue;
        if (std::strcmp(name, "color") == 0)
            colour(name, value, edgeTexts, markup.colour, "edge");
        else if (std::strcmp(name, "pos") == 0 || IsDrawingAttribute(name))
            continue; // a spline, where a layout put the edge
        else if (!edgeTexts.take(QByteArrayView(name), QByteArrayView(value), 0))
            note(QStringLiteral("ignored the edge attribute \"%1\": a drawing has no field for it")
                     .arg(ShownText(QByteArrayView(name))));
    }
    return builder.addEdge(QByteArrayView(agnameof(agtail(e))), QByteArrayView(agnameof(aghead(e))),
                           agisdirected(g) != 0, edgeTexts, markup, 0);
}

Result Reader::read(const QByteArray& bytes)
{
    // cgraph reads a text up to its first NUL, and its names as UTF-8.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return ImportRefusal(file, 1 + bytes.first(nul).count('\n'),
                             QStringLiteral("this is not DOT text: it holds a NUL byte"));
    if (const qsizetype bad = FirstBadUtf8(bytes); bad >= 0)
        return ImportRefusal(file, 1 + bytes.first(bad).count('\n'),
                             QStringLiteral("the text is not UTF-8"));

    const std::lock_guard lock(gCgraphLock);
    std::string errors;
    gErrors = &errors;
    const agusererrf before = agseterrf(&CollectError);
    agreadline(1); // the scanner is fresh or settled: nothing of a line read yet
    const std::unique_ptr<Agraph_t, GraphCloser> g(agmemread(bytes.constData()));
    agseterrf(before);
    SettleScanner();
    gErrors = nullptr;
    if (!g) {
        // "syntax error in line 4 near '}'"
        static const QRegularExpression where(QStringLiteral("line (\\d+)(.*)"));
        const QString said = QString::fromUtf8(errors).trimmed();
        const QRegularExpressionMatch m = where.match(said);
        if (said.isEmpty())
            return ImportRefusal(file, 0, QStringLiteral("this DOT document holds no graph"));
        QString reason = m.hasMatch() ? said.left(m.capturedStart()).trimmed() : said;
        static const QRegularExpression prefix(QStringLiteral("^(Error: )?(<[^>]*>: )?"));
        reason.remove(prefix);
        if (reason.endsWith(QLatin1String(" in")))
            reason.chop(3);
        return ImportRefusal(
            file, m.hasMatch() ? m.captured(1).toLongLong() : 0,
            QStringLiteral("this is not a well-formed DOT document (%1%2)")
                .arg(ShownText(reason.toUtf8()),
                     m.hasMatch() ? ShownText(m.captured(2).toUtf8()) : QString()));
    }
    for (Agnode_t* n = agfstnode(g.get()); n; n = agnxtnode(g.get(), n))
        if (Result r = readNode(g.get(), n); !r)
            return r;
    // The edges in the order the document gave them, which cgraph keeps as their sequence.
    std::vector<Agedge_t*> edges;
    for (Agnode_t* n = agfstnode(g.get()); n; n = agnxtnode(g.get(), n))
        for (Agedge_t* e = agfstout(g.get(), n); e; e = agnxtout(g.get(), e))
            edges.push_back(e);
    std::sort(edges.begin(), edges.end(),
              [](Agedge_t* a, Agedge_t* b) { return AGSEQ(a) < AGSEQ(b); });
    for (Agedge_t* e : edges)
        if (Result r = readEdge(g.get(), e); !r)
            return r;
    builder.finish();
    return {};
}

} // namespace

Result ReadDot(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
               ImportNotes& notes)
{
    Reader reader(file, drawing, notes);
    return reader.read(bytes);
}
