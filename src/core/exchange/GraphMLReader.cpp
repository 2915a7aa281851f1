// Reading GraphML: expat parses the XML (encodings, entities, well-formedness), and the handlers
// here map the elements it reports onto nodes and lines as they come. The strings expat hands a
// handler live only for that call: what outlives it is copied.
#include "exchange/GraphMLReader.h"

#include "exchange/EntryFields.h"
#include "exchange/ExchangeFields.h"
#include "exchange/ExpatParse.h"
#include "exchange/ImportNotes.h"
#include "model/ByteText.h"
#include "model/NumberText.h"
#include "model/TextCodec.h"

#include <QHash>

#include <expat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{

enum GraphField { GXmin, GYmin, GXmax, GYmax, kGraphFields };

// The fields are those every graph format's attributes name.
constexpr const auto& kNodeNames = kNodeFieldNames;
constexpr const auto& kEdgeNames = kEdgeFieldNames;
// The drawing range, which this program's export gives the graph.
const char* const kGraphNames[kGraphFields] = {"xmin", "ymin", "xmax", "ymax"};

// The markup of one graph editor: its positions, sizes, colours and label texts are in elements
// of its own namespace, inside the data of keys that it marks with yfiles.type.
constexpr QByteArrayView kYedNamespace("http://www.yworks.com/xml/graphml");
enum class Graphics { None, Node, Edge };

constexpr int64_t kMin16 = -32768, kMax16 = 32767;
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min(),
                  kMax32 = std::numeric_limits<int32_t>::max();

// Expat reports a name in a namespace as "uri SEP local SEP prefix": a separator that no name
// and no namespace name can hold.
constexpr char kSeparator = '\x01';

// Attribute names match in any case, as CSV headers do ("X", "Label").
bool SameNameAnyCase(QByteArrayView a, const char* b)
{
    const QByteArrayView other(b);
    if (a.size() != other.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != other[i])
            return false;
    }
    return true;
}

template <size_t N> int FieldOf(const char* const (&names)[N], QByteArrayView name)
{
    for (size_t i = 0; i < N; ++i)
        if (SameNameAnyCase(name, names[i]))
            return int(i);
    return -1;
}

// A name as expat reports it, in its parts; the namespace and prefix empty when it has none.
struct Name {
    QByteArrayView local;
    QByteArrayView prefix;
    QByteArrayView uri;
};
Name NameOf(const char* name)
{
    const char* local = std::strchr(name, kSeparator);
    if (!local)
        return {QByteArrayView(name), {}, {}};
    const QByteArrayView uri(name, local);
    ++local;
    const char* prefix = std::strchr(local, kSeparator);
    if (!prefix)
        return {QByteArrayView(local), {}, uri};
    return {QByteArrayView(local, prefix), QByteArrayView(prefix + 1), uri};
}

// The name as the document spells it ("y:ShapeNode"), for a note.
QString QualifiedName(const char* name)
{
    const Name n = NameOf(name);
    return ShownText(n.prefix.isEmpty() ? n.local.toByteArray()
                                        : n.prefix.toByteArray() + ':' + n.local.toByteArray());
}

// The value of the attribute without a namespace of this name, or null.
const char* Attribute(const char** atts, const char* name)
{
    for (; *atts; atts += 2)
        if (std::strcmp(*atts, name) == 0)
            return atts[1];
    return nullptr;
}

QByteArrayView AttributeView(const char** atts, const char* name)
{
    const char* value = Attribute(atts, name);
    return value ? QByteArrayView(value) : QByteArrayView();
}

enum : unsigned { kForNode = 1, kForEdge = 2, kForGraph = 4, kForOther = 8, kForAll = 15 };

struct Key {
    std::string id;
    std::string name;  // what fields are found by: attr.name, else the id
    std::string shown; // what notes call it: attr.name, else yfiles.type, else the id
    int nodeField = -1;
    int edgeField = -1;
    int graphField = -1;
    Graphics graphics = Graphics::None;
    unsigned domains = 0; // what it is for: kForNode, kForEdge, ...
    Key* next = nullptr;  // a key of the same id for other domains
    bool hasDefault = false;
    std::string defaultValue;
    qsizetype line = 0;
};

// The texts one node or edge gives its fields; buffers are kept from entry to entry.
template <int N> struct Values {
    std::array<std::string, N> text;
    std::array<qsizetype, N> line{};
    std::array<bool, N> set{};

    void clear() { set.fill(false); }
    const std::string* operator[](int field) const
    {
        return set[size_t(field)] ? &text[size_t(field)] : nullptr;
    }
};

// What the graph editor's markup gave one node or edge; the first element of each kind counts.
struct EditorGraphics {
    bool geometry = false; // a position: x and y of the box
    double x = 0, y = 0, width = 0, height = 0;
    bool sized = false; // width and height, which give the radius
    bool fillSeen = false;
    std::optional<int32_t> fill; // the fill colour, when the node is filled
    bool lineSeen = false;
    std::optional<int32_t> line; // the colour of a node's border or of an edge
    bool labelSeen = false;
    std::string label;

    void clear()
    {
        geometry = sized = fillSeen = lineSeen = labelSeen = false;
        fill.reset();
        line.reset();
        label.clear();
    }
};

// "#RRGGBB", or "#RRGGBBAA" with the opacity left out, as the file's colour value: red in the
// low byte.
std::optional<int32_t> EditorColour(QByteArrayView text)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return std::nullopt;
    uint32_t rgb = 0;
    for (qsizetype i = 1; i < 7; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        rgb = rgb << 4 | uint32_t(digit);
    }
    return int32_t((rgb >> 16) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

// A node's radius from the diameter of its shape: half of it, rounded, at least 1; nullopt
// beyond what a radius holds.
std::optional<int16_t> RadiusOfDiameter(double diameter)
{
    const double radius = RoundHalfEven(diameter / 2);
    if (!(radius <= double(kMax16)))
        return std::nullopt;
    return int16_t(std::max(1.0, radius));
}

// The encodings of Chinese text that expat does not read: its table of byte sequences cannot
// express GB18030's four-byte ones, so such a document is read as UTF-8 after converting it.
bool IsChineseEncoding(QByteArrayView name)
{
    for (const char* known : {"gb18030", "gbk", "gb2312", "cp936", "ms936", "windows-936", "x-gbk",
                              "euc-cn", "csgb2312", "gb_2312-80"})
        if (SameNameAnyCase(name, known))
            return true;
    return false;
}

// What the element being read is; everything else is skipped whole. Graphics is the graph
// editor's markup inside a data element of its own, walked element by element.
enum class Context { Document, GraphML, Key, Default, Graph, Node, Edge, Data, Graphics };

class Reader
{
public:
    Reader(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
           ImportNotes& notes)
        : document(&bytes), file(file), drawing(drawing), notes(notes)
    {
    }
    ~Reader()
    {
        if (parser)
            XML_ParserFree(parser);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    Result read();

private:
    qsizetype lineNow() const { return qsizetype(XML_GetCurrentLineNumber(parser)); }
    // Ends the parse with a refusal; the handlers that expat still calls then do nothing.
    void refuse(const QString& reason, qsizetype line = -1)
    {
        if (!refusal)
            return;
        refusal = ImportRefusal(file, line < 0 ? lineNow() : line, reason);
        XML_StopParser(parser, XML_FALSE);
    }
    Result expatError() const;
    // Each kind of thing left out is told once, at its first place, with a count.
    void note(const QString& what, qsizetype line = -1)
    {
        notes.add(file, line < 0 ? lineNow() : line, what);
    }
    // Skips the element just started, whatever it holds.
    void skip() { skipDepth = depth; }
    void skip(const QString& what)
    {
        note(QStringLiteral("ignored %1").arg(what));
        skip();
    }
    // An id as the drawing keeps it: its own copy, since expat's is gone after the handler.
    QByteArrayView kept(const char* id)
    {
        const std::string& copy = drawing.resolvedIds.emplace_back(id);
        return QByteArrayView(copy.data(), qsizetype(copy.size()));
    }

    XML_Status parse(const char* encoding);
    Result readConverted();
    Result takeRange();

    void startElement(const char* name, const char** atts);
    void endElement();
    void characters(const char* text, int size)
    {
        if (collecting && !skipDepth)
            this->text.append(text, size_t(size));
    }

    void startKey(const char** atts);
    void startGraph(const char** atts);
    void startNode(const char** atts);
    void startEdge(const char** atts);
    Context startData(const char** atts);
    void startGraphics(const char* name, const char** atts);
    void endLabel();
    void endData();
    void endNode();
    void endEdge();
    void endEdgeLabel(LineRecord& r, const std::string* label, const std::string* weight);

    // The field's whole number into out, when the values hold one; owner names the entry.
    template <int N, typename Owner>
    bool integer(const Values<N>& v, int field, const char* const (&names)[N], int64_t lo,
                 int64_t hi, const Owner& owner, int32_t& out)
    {
        const std::string* text = v[field];
        if (!text)
            return true;
        if (const std::optional<int32_t> value = StrictInteger(*text, lo, hi)) {
            out = *value;
            return true;
        }
        const QString shown = ShownText(*text);
        const QString reason =
            IsBeyondRange(*text)
                ? QStringLiteral("the %1 of %2 is \"%3\", a number out of range (a whole number "
                                 "from %4 to %5 is needed)")
                : QStringLiteral("the %1 of %2 is \"%3\", not a whole number from %4 to %5");
        refuse(reason.arg(QLatin1String(names[field]), owner(), shown).arg(lo).arg(hi),
               v.line[size_t(field)]);
        return false;
    }
    // The field's finite number, when the values hold one; refused when it is not a number.
    template <int N, typename Owner>
    bool number(const Values<N>& v, int field, const char* const (&names)[N], const Owner& owner,
                std::optional<double>& out)
    {
        const std::string* text = v[field];
        if (!text)
            return true;
        out = PositionNumber(*text);
        if (out)
            return true;
        refuse(QStringLiteral("the %1 of %2 is \"%3\", %4")
                   .arg(QLatin1String(names[field]), owner(), ShownText(*text),
                        IsBeyondRange(*text) ? QStringLiteral("a number out of range")
                                             : QStringLiteral("not a number")),
               v.line[size_t(field)]);
        return false;
    }
    template <int N, size_t M>
    static void applyDefaults(Values<N>& v, const std::array<const Key*, M>& defaults)
    {
        static_assert(size_t(N) == M);
        for (size_t f = 0; f < M; ++f)
            if (!v.set[f] && defaults[f]) {
                v.text[f] = defaults[f]->defaultValue;
                v.line[f] = defaults[f]->line;
                v.set[f] = true;
            }
    }

    const QByteArray* document;
    QByteArray converted; // the document in UTF-8, when it came in another Chinese encoding
    const QString& file;
    ImportedDrawing& drawing;
    ImportNotes& notes;
    XML_Parser parser = nullptr;
    Result refusal{true, {}};
    QByteArray declaredEncoding;
    QByteArray unknownEncoding;

    std::vector<Context> open; // the contexts of the elements being read, innermost last
    int depth = 0;
    int skipDepth = 0; // the depth of the element being skipped; 0 when none is

    std::deque<Key> keys;                 // a deque: the index views their ids
    QHash<QByteArrayView, Key*> keyIndex; // the first key of each id
    std::array<const Key*, kNodeFields> nodeDefaults{};
    std::array<const Key*, kEdgeFields> edgeDefaults{};
    bool graphSeen = false;
    bool directedGraph = true;
    bool undirectedNoted = false;
    Values<kGraphFields> graphValues;
    qsizetype joinedEdges = 0; // edges whose line label became their weight and their label
    qsizetype firstJoinedLine = 0;
    QString firstJoined;

    // The entry being read.
    qsizetype entryLine = 0;
    QByteArrayView nodeId;
    ImportedLine edge;
    bool edgeDirected = true;
    Values<kNodeFields> nodeValues;
    Values<kEdgeFields> edgeValues;
    EditorGraphics graphics;
    Graphics graphicsOwner = Graphics::None;
    int labelDepth = 0; // the depth of the editor's label element whose text is being read

    // The data element or key default being read.
    bool collecting = false;
    std::string text;
    const Key* dataKey = nullptr;
    std::string dataKeyId; // as the document gave it: the note names an undeclared key so
    qsizetype dataLine = 0;
    bool dataNested = false;
};

void Reader::startElement(const char* name, const char** atts)
{
    if (!refusal)
        return;
    ++depth;
    if (skipDepth)
        return;
    if (labelDepth && depth > labelDepth)
        endLabel(); // the label's text is what comes before its first child
    const QByteArrayView local = NameOf(name).local;
    const Context in = open.back();
    Context now = Context::Data;
    switch (in) {
    case Context::Document:
        if (!SameBytes(local, "graphml"))
            return refuse(QStringLiteral("this is not a GraphML document: its root element is "
                                         "<%1>, not <graphml>")
                              .arg(QualifiedName(name)));
        now = Context::GraphML;
        break;
    case Context::GraphML:
        if (SameBytes(local, "key")) {
            now = Context::Key;
            startKey(atts);
        } else if (SameBytes(local, "graph") && !graphSeen) {
            now = Context::Graph;
            startGraph(atts);
        } else if (SameBytes(local, "graph")) {
            return skip(QStringLiteral("every graph after the first"));
        } else if (SameBytes(local, "desc")) {
            return skip();
        } else if (SameBytes(local, "data")) {
            return skip(QStringLiteral("the data of the document itself"));
        } else {
            return skip(QStringLiteral("the element <%1>").arg(QualifiedName(name)));
        }
        break;
    case Context::Key:
        if (!SameBytes(local, "default"))
            return skip();
        now = Context::Default;
        text.clear();
        collecting = true;
        break;
    case Context::Graph:
        if (SameBytes(local, "node")) {
            now = Context::Node;
            startNode(atts);
        } else if (SameBytes(local, "edge")) {
            now = Context::Edge;
            startEdge(atts);
        } else if (SameBytes(local, "desc")) {
            return skip();
        } else if (SameBytes(local, "data")) {
            now = startData(atts);
        } else {
            return skip(QStringLiteral("the element <%1>").arg(QualifiedName(name)));
        }
        break;
    case Context::Node:
    case Context::Edge:
        if (SameBytes(local, "data")) {
            now = startData(atts);
        } else if (in == Context::Node && SameBytes(local, "graph")) {
            return skip(QStringLiteral("the graphs nested in nodes"));
        } else if (in == Context::Node && SameBytes(local, "port")) {
            return skip(QStringLiteral("the ports of nodes"));
        } else {
            return skip();
        }
        break;
    case Context::Default:
        return skip(); // the text of the default alone
    case Context::Data:
        dataNested = true;
        return skip();
    case Context::Graphics:
        now = Context::Graphics;
        startGraphics(name, atts);
        break;
    }
    open.push_back(now);
}

void Reader::endElement()
{
    if (!refusal)
        return;
    if (labelDepth == depth)
        endLabel();
    --depth;
    if (skipDepth) {
        if (depth < skipDepth)
            skipDepth = 0;
        return;
    }
    const Context ended = open.back();
    open.pop_back();
    switch (ended) {
    case Context::Default: {
        Key& k = keys.back();
        k.hasDefault = true;
        k.defaultValue = text;
        collecting = false;
        break;
    }
    case Context::Key: {
        const Key& k = keys.back();
        if (k.hasDefault) {
            if (k.nodeField >= 0 && !nodeDefaults[size_t(k.nodeField)])
                nodeDefaults[size_t(k.nodeField)] = &k;
            if (k.edgeField >= 0 && !edgeDefaults[size_t(k.edgeField)])
                edgeDefaults[size_t(k.edgeField)] = &k;
        }
        break;
    }
    case Context::Node:
        endNode();
        break;
    case Context::Edge:
        endEdge();
        break;
    case Context::Data:
        endData();
        break;
    default:
        break;
    }
}

void Reader::startKey(const char** atts)
{
    const char* id = Attribute(atts, "id");
    if (!id || !*id)
        return refuse(QStringLiteral("a <key> has no id"));
    // A key that does not say what it is for is for everything.
    const QByteArrayView what = AttributeView(atts, "for");
    const unsigned domains = what.isNull() || SameBytes(what, "all") ? kForAll
                             : SameBytes(what, "node")               ? kForNode
                             : SameBytes(what, "edge")               ? kForEdge
                             : SameBytes(what, "graph")              ? kForGraph
                                                                     : kForOther;
    // One id for keys of different domains (as some programs write a key per attribute name
    // for nodes and edges alike) is told apart by what holds the data; within a domain it is
    // refused.
    const QByteArrayView idView(id);
    Key* first = keyIndex.value(idView, nullptr);
    for (const Key* k = first; k; k = k->next)
        if (k->domains & domains)
            return refuse(
                QStringLiteral("the key id \"%1\" is already the id of the key at line %2")
                    .arg(ShownText(idView))
                    .arg(k->line));
    Key& k = keys.emplace_back();
    k.id = id;
    k.domains = domains;
    const char* name = Attribute(atts, "attr.name");
    const char* editorType = Attribute(atts, "yfiles.type");
    k.name = name ? name : id;
    k.shown = name ? name : editorType ? editorType : id;
    k.line = lineNow();
    if (domains & kForNode)
        k.nodeField = FieldOf(kNodeNames, QByteArrayView(k.name));
    if (domains & kForEdge)
        k.edgeField = FieldOf(kEdgeNames, QByteArrayView(k.name));
    if (domains & kForGraph)
        k.graphField = FieldOf(kGraphNames, QByteArrayView(k.name));
    if (editorType && std::strcmp(editorType, "nodegraphics") == 0)
        k.graphics = Graphics::Node;
    else if (editorType && std::strcmp(editorType, "edgegraphics") == 0)
        k.graphics = Graphics::Edge;
    if (!first) {
        keyIndex.insert(QByteArrayView(k.id.data(), qsizetype(k.id.size())), &k);
        return;
    }
    Key* last = first;
    while (last->next)
        last = last->next;
    last->next = &k;
}

void Reader::startGraph(const char** atts)
{
    graphSeen = true;
    directedGraph = !SameBytes(AttributeView(atts, "edgedefault"), "undirected");
}

void Reader::startNode(const char** atts)
{
    entryLine = lineNow();
    if (drawing.nodes.size() >= size_t(kMaxEntries))
        return refuse(QStringLiteral("a drawing holds at most 32767 nodes"));
    const char* id = Attribute(atts, "id");
    if (!id || !*id)
        return refuse(QStringLiteral("a node has no id"));
    nodeId = kept(id);
    nodeValues.clear();
    graphics.clear();
}

void Reader::startEdge(const char** atts)
{
    entryLine = lineNow();
    const char* from = Attribute(atts, "source");
    const char* to = Attribute(atts, "target");
    edgeDirected = directedGraph;
    if (const char* directed = Attribute(atts, "directed"))
        edgeDirected = std::strcmp(directed, "false") != 0;
    if (!from || !to || !*from || !*to)
        return refuse(QStringLiteral("an edge needs both a source and a target"));
    const size_t lines = !edgeDirected && std::strcmp(from, to) != 0 ? 2 : 1;
    if (drawing.lines.size() + lines > size_t(kMaxEntries))
        return refuse(QStringLiteral("a drawing holds at most 32767 lines"));
    edge = ImportedLine();
    edge.from = kept(from);
    edge.to = std::strcmp(from, to) == 0 ? edge.from : kept(to);
    edge.line = entryLine;
    edgeValues.clear();
    graphics.clear();
}

Context Reader::startData(const char** atts)
{
    dataLine = lineNow();
    dataNested = false;
    const char* id = Attribute(atts, "key");
    const QByteArrayView idView = id ? QByteArrayView(id) : QByteArrayView();
    const Context owner = open.back();
    const unsigned domain = owner == Context::Node   ? kForNode
                            : owner == Context::Edge ? kForEdge
                                                     : kForGraph;
    dataKey = keyIndex.value(idView, nullptr);
    for (const Key* k = dataKey; k; k = k->next)
        if (k->domains & domain) {
            dataKey = k;
            break;
        }
    if (!dataKey)
        dataKeyId.assign(idView.data(), size_t(idView.size()));
    if (dataKey && ((owner == Context::Node && dataKey->graphics == Graphics::Node) ||
                    (owner == Context::Edge && dataKey->graphics == Graphics::Edge))) {
        graphicsOwner = dataKey->graphics;
        return Context::Graphics;
    }
    const int field = !dataKey                 ? -1
                      : owner == Context::Node ? dataKey->nodeField
                      : owner == Context::Edge ? dataKey->edgeField
                                               : dataKey->graphField;
    collecting = field >= 0;
    text.clear();
    return Context::Data;
}

void Reader::startGraphics(const char* name, const char** atts)
{
    const Name n = NameOf(name);
    if (!SameBytes(n.uri, kYedNamespace))
        return;
    const bool nodes = graphicsOwner == Graphics::Node;
    const auto colour = [&](std::optional<int32_t>& out) {
        const char* value = Attribute(atts, "color");
        if (!value || SameBytes(AttributeView(atts, "hasColor"), "false"))
            return;
        out = EditorColour(QByteArrayView(value));
        if (!out)
            note(QStringLiteral("ignored the colour \"%1\" of <%2>: a colour is #RRGGBB")
                     .arg(ShownText(QByteArrayView(value)), QualifiedName(name)));
    };
    if (nodes && !graphics.geometry && SameBytes(n.local, "Geometry")) {
        const std::optional<double> x = PositionNumber(AttributeView(atts, "x"));
        const std::optional<double> y = PositionNumber(AttributeView(atts, "y"));
        const std::optional<double> w = PositionNumber(AttributeView(atts, "width"));
        const std::optional<double> h = PositionNumber(AttributeView(atts, "height"));
        if (!x || !y)
            return note(QStringLiteral("ignored a <%1> without a position (x and y)")
                            .arg(QualifiedName(name)));
        graphics.geometry = true;
        graphics.x = *x;
        graphics.y = *y;
        graphics.width = w.value_or(0);
        graphics.height = h.value_or(0);
        graphics.sized = w && h;
    } else if (nodes && !graphics.fillSeen && SameBytes(n.local, "Fill")) {
        graphics.fillSeen = true;
        if (!SameBytes(AttributeView(atts, "transparent"), "true"))
            colour(graphics.fill);
    } else if (!graphics.lineSeen &&
               SameBytes(n.local, nodes ? QByteArrayView("BorderStyle") : "LineStyle")) {
        graphics.lineSeen = true;
        colour(graphics.line);
    } else if (!graphics.labelSeen &&
               SameBytes(n.local, nodes ? QByteArrayView("NodeLabel") : "EdgeLabel")) {
        graphics.labelSeen = true;
        labelDepth = depth;
        text.clear();
        collecting = true;
    }
}

void Reader::endLabel()
{
    collecting = false;
    labelDepth = 0;
    std::swap(graphics.label, text);
}

void Reader::endData()
{
    collecting = false;
    const Context owner = open.back();
    const int field = !dataKey                 ? -1
                      : owner == Context::Node ? dataKey->nodeField
                      : owner == Context::Edge ? dataKey->edgeField
                                               : dataKey->graphField;
    if (field >= 0 && !dataNested) {
        const auto take = [&](auto& values) {
            const auto f = size_t(field);
            std::swap(values.text[f], text);
            values.line[f] = dataLine;
            values.set[f] = true;
        };
        if (owner == Context::Node)
            take(nodeValues);
        else if (owner == Context::Edge)
            take(edgeValues);
        else
            take(graphValues);
        return;
    }
    const QLatin1String kind(owner == Context::Node   ? "node"
                             : owner == Context::Edge ? "edge"
                                                      : "graph");
    const QString name =
        ShownText(dataKey ? QByteArrayView(dataKey->shown.data(), qsizetype(dataKey->shown.size()))
                          : QByteArrayView(dataKeyId.data(), qsizetype(dataKeyId.size())));
    if (field < 0)
        note(QStringLiteral("ignored the %1 attribute \"%2\": a drawing has no field for it")
                 .arg(kind, name),
             dataLine);
    else
        note(QStringLiteral("ignored the nested data of the %1 attribute \"%2\"").arg(kind, name),
             dataLine);
}

void Reader::endNode()
{
    Values<kNodeFields>& v = nodeValues;
    applyDefaults(v, nodeDefaults);
    ImportedNode& node = drawing.nodes.emplace_back();
    node.id = nodeId;
    node.line = entryLine;
    NodeRecord& r = drawing.nodeRecords.emplace_back(DefaultNode());
    const auto owner = [&] { return QStringLiteral("node \"%1\"").arg(ShownText(nodeId)); };
    // The position: x and y, else the centre of the editor's box (its y grows downwards, the
    // drawing's upwards), else none, which the drawing has to find.
    if (v[NX] || v[NY]) {
        if (!v[NX] || !v[NY])
            return refuse(QStringLiteral("node \"%1\" has %2 but no %3 (a position needs both)")
                              .arg(ShownText(nodeId), QLatin1String(v[NX] ? "an x" : "a y"),
                                   QLatin1String(v[NX] ? "y" : "x")),
                          entryLine);
        std::optional<double> x, y;
        if (!number(v, NX, kNodeNames, owner, x) || !number(v, NY, kNodeNames, owner, y))
            return;
        node.x = *x;
        node.y = *y;
    } else if (graphics.geometry) {
        node.x = graphics.x + graphics.width / 2;
        node.y = -(graphics.y + graphics.height / 2);
    } else {
        node.positioned = false;
    }
    for (const auto& [field, target] :
         {std::pair{NRadius, &r.Radius}, std::pair{NDrawStyle, &r.DrawStyle},
          std::pair{NFillStyle, &r.FillStyle}}) {
        int32_t value = *target;
        if (!integer(v, field, kNodeNames, kMin16, kMax16, owner, value))
            return;
        *target = int16_t(value);
    }
    for (const auto& [field, target] :
         {std::pair{NColor, &r.Color}, std::pair{NFillColor, &r.FillColor}})
        if (!integer(v, field, kNodeNames, kMin32, kMax32, owner, *target))
            return;
    // What other programs say instead: a diameter or a box for the radius, r, g and b or the
    // editor's fill for a solid fill, the editor's border for the outline.
    if (!v[NRadius]) {
        std::optional<double> size;
        if (!number(v, NSize, kNodeNames, owner, size))
            return;
        if (size || graphics.sized) {
            const std::optional<int16_t> radius =
                RadiusOfDiameter(size ? *size : std::min(graphics.width, graphics.height));
            if (!radius)
                return refuse(QStringLiteral("the size of %1 is a diameter beyond twice the "
                                             "largest radius, 32767")
                                  .arg(owner()),
                              size ? v.line[size_t(NSize)] : entryLine);
            r.Radius = *radius;
        }
    }
    if (!v[NColor] && graphics.line)
        r.Color = *graphics.line;
    if (!v[NFillColor]) {
        bool filled = false;
        if (v[NRed] || v[NGreen] || v[NBlue]) {
            int32_t rgb[3] = {0, 0, 0};
            for (int c = 0; c < 3; ++c)
                if (!integer(v, NRed + c, kNodeNames, 0, 255, owner, rgb[c]))
                    return;
            r.FillColor = rgb[0] | rgb[1] << 8 | rgb[2] << 16;
            filled = true;
        } else if (graphics.fill) {
            r.FillColor = *graphics.fill;
            filled = true;
        }
        if (filled && !v[NFillStyle])
            r.FillStyle = 0; // solid
    }
    for (const auto& [field, target] :
         {std::pair{NExtra1, &r.Extra1}, std::pair{NExtra2, &r.Extra2},
          std::pair{NExtra3, &r.Extra3}, std::pair{NExtra4, &r.Extra4}})
        if (const std::string* t = v[field])
            *target = TextOf(*t);
    if (const std::string* label = v[NLabel] ? v[NLabel] : v[NName])
        r.Label = TextOf(*label);
    else if (graphics.labelSeen)
        r.Label = TextOf(graphics.label);
    else
        r.Label = TextOf(nodeId);
}

void Reader::endEdge()
{
    Values<kEdgeFields>& v = edgeValues;
    applyDefaults(v, edgeDefaults);
    LineRecord r = DefaultLine();
    const auto owner = [&] {
        return QStringLiteral("the edge from \"%1\" to \"%2\"")
            .arg(ShownText(edge.from), ShownText(edge.to));
    };
    for (const auto& [field, target] :
         {std::pair{ENum, &r.Num}, std::pair{EDrawStyle, &r.DrawStyle},
          std::pair{ESpare1, &r.Spare1}, std::pair{ESpare2, &r.Spare2}}) {
        int32_t value = *target;
        if (!integer(v, field, kEdgeNames, kMin16, kMax16, owner, value))
            return;
        *target = int16_t(value);
    }
    edge.numberGiven = v[ENum] != nullptr;
    if (!integer(v, EColor, kEdgeNames, kMin32, kMax32, owner, r.Color))
        return;
    if (!v[EColor] && graphics.line)
        r.Color = *graphics.line;
    std::optional<double> weight;
    if (!number(v, EWeight, kEdgeNames, owner, weight))
        return;
    endEdgeLabel(r,
                 v[ELabel]            ? v[ELabel]
                 : graphics.labelSeen ? &graphics.label
                                      : nullptr,
                 v[EWeight]);
    if (!edgeDirected) {
        if (!undirectedNoted) {
            note(QStringLiteral("the graph is undirected: each edge became a line each way"),
                 edge.line);
            undirectedNoted = true;
        }
        r.Num = 0; // numbered by position, as the reverse line is
        edge.numberGiven = false;
        if (!SameBytes(edge.from, edge.to)) {
            drawing.lines.push_back(edge);
            drawing.lineRecords.push_back(r);
            std::swap(edge.from, edge.to);
        }
    }
    drawing.lines.push_back(edge);
    drawing.lineRecords.push_back(std::move(r));
}

// The edge's label and weight as the line's label (LineLabelWithWeight), the joins counted.
void Reader::endEdgeLabel(LineRecord& r, const std::string* label, const std::string* weight)
{
    const auto view = [](const std::string* text) {
        return text ? std::optional<QByteArrayView>(QByteArrayView(*text)) : std::nullopt;
    };
    bool joined = false;
    r.Label = LineLabelWithWeight(view(label), view(weight), joined);
    if (joined && joinedEdges++ == 0) {
        firstJoinedLine = edge.line;
        firstJoined = r.Label;
    }
}

Result Reader::expatError() const
{
    const XML_Error code = XML_GetErrorCode(parser);
    auto line = qsizetype(XML_GetCurrentLineNumber(parser));
    QString reason;
    const QByteArray& document = *this->document;
    if (code == XML_ERROR_UNKNOWN_ENCODING || code == XML_ERROR_INCORRECT_ENCODING) {
        reason = unknownEncoding.isEmpty()
                     ? QStringLiteral("its bytes are not in the encoding it names")
                     : QStringLiteral("it is in %1; UTF-8, UTF-16, ISO-8859-1, US-ASCII, "
                                      "GB18030, GBK and GB2312 are read")
                           .arg(ShownText(unknownEncoding));
    } else if (code == XML_ERROR_INVALID_TOKEN) {
        // Tell the usual faults apart from a plain syntax error: bytes that are not UTF-8 and
        // characters that XML does not allow anywhere.
        const QByteArray encoding = declaredEncoding.toLower();
        const bool utf8 =
            &document == &converted ||
            ((encoding.isEmpty() || encoding == "utf-8") && !document.startsWith("\xFE\xFF") &&
             !document.startsWith("\xFF\xFE") && !document.startsWith(QByteArrayView("\0<", 2)) &&
             !document.startsWith(QByteArrayView("<\0", 2)));
        const auto at = qsizetype(XML_GetCurrentByteIndex(parser));
        const qsizetype bad = utf8 ? FirstBadUtf8(document) : -1;
        if (bad >= 0 && bad <= at) {
            reason = QStringLiteral("the text is not UTF-8");
            line = 1 + std::count(document.begin(), document.begin() + bad, '\n');
        } else if (utf8 && at >= 0 && at < document.size()) {
            const auto c = uchar(document[at]);
            const QByteArrayView rest = QByteArrayView(document).sliced(at);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                reason = QStringLiteral("it holds the control character U+%1, which XML does not "
                                        "allow")
                             .arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'));
            else if (rest.startsWith("\xEF\xBF\xBE") || rest.startsWith("\xEF\xBF\xBF"))
                reason =
                    QStringLiteral("it holds the character U+%1, which XML does not allow")
                        .arg(rest[2] == '\xBE' ? QStringLiteral("FFFE") : QStringLiteral("FFFF"));
        }
    }
    if (reason.isEmpty())
        reason = QString::fromLatin1(XML_ErrorString(code));
    return ImportRefusal(
        file, line, QStringLiteral("this is not a well-formed GraphML document (%1)").arg(reason));
}

// One parse of the document, in the encoding given (nullptr: as the document says).
XML_Status Reader::parse(const char* encoding)
{
    if (parser)
        XML_ParserFree(parser);
    parser = XML_ParserCreateNS(encoding, kSeparator);
    if (!parser) {
        refusal = ImportRefusal(file, 0, QStringLiteral("there is not enough memory to read it"));
        return XML_STATUS_ERROR;
    }
    XML_SetUserData(parser, this);
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    // Nothing is ever taken from outside the document, and no entity is ever expanded: a
    // document type is refused as soon as it begins.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetStartDoctypeDeclHandler(
        parser, [](void* self, const char*, const char*, const char*, int) {
            static_cast<Reader*>(self)->refuse(
                QStringLiteral("this is not a well-formed GraphML document (it declares a document "
                               "type, which GraphML does not use)"));
        });
    XML_SetEntityDeclHandler(parser, [](void* self, const char*, int, const char*, int, const char*,
                                        const char*, const char*, const char*) {
        static_cast<Reader*>(self)->refuse(
            QStringLiteral("this is not a well-formed GraphML document (it declares an entity)"));
    });
    XML_SetXmlDeclHandler(parser, [](void* self, const char*, const char* encoding, int) {
        if (encoding)
            static_cast<Reader*>(self)->declaredEncoding = encoding;
    });
    XML_SetUnknownEncodingHandler(
        parser,
        [](void* self, const char* name, XML_Encoding*) {
            static_cast<Reader*>(self)->unknownEncoding = name;
            return int(XML_STATUS_ERROR);
        },
        this);
    XML_SetElementHandler(
        parser,
        [](void* self, const char* name, const char** atts) {
            static_cast<Reader*>(self)->startElement(name, atts);
        },
        [](void* self, const char*) { static_cast<Reader*>(self)->endElement(); });
    XML_SetCharacterDataHandler(parser, [](void* self, const char* text, int size) {
        static_cast<Reader*>(self)->characters(text, size);
    });
    open.clear();
    open.push_back(Context::Document);
    depth = skipDepth = 0;

    return ParseWholeDocument(parser, *document);
}

// A document in GB18030 (or its subsets GBK and GB2312) is converted to UTF-8 and parsed again
// as such: the conversion keeps every line break, so the lines that messages name stay.
Result Reader::readConverted()
{
    FileTextCodec codec;
    const QString decoded = codec.decode(*document);
    if (codec.hasError()) {
        // No byte of a multi-byte sequence is a line feed: each line decodes on its own.
        qsizetype line = 1, start = 0;
        for (;;) {
            qsizetype end = document->indexOf('\n', start);
            if (end < 0)
                end = document->size();
            if (!FileTextCodec::isDecodable(QByteArrayView(*document).sliced(start, end - start)) ||
                end == document->size())
                break;
            start = end + 1;
            ++line;
        }
        return ImportRefusal(file, line,
                             QStringLiteral("this is not a well-formed GraphML document (its "
                                            "bytes are not in the encoding it names, %1)")
                                 .arg(ShownText(unknownEncoding)));
    }
    converted = decoded.toUtf8();
    document = &converted;
    const XML_Status status = parse("UTF-8");
    if (!refusal)
        return refusal;
    if (status != XML_STATUS_OK)
        return expatError();
    return {};
}

// The drawing range, when the graph gives all of it.
Result Reader::takeRange()
{
    const auto given = std::count(graphValues.set.begin(), graphValues.set.end(), true);
    if (given == 0)
        return {};
    const qsizetype line = *std::max_element(graphValues.line.begin(), graphValues.line.end());
    if (given < kGraphFields) {
        note(QStringLiteral("ignored the drawing range: it needs all of xmin, ymin, xmax and "
                            "ymax"),
             line);
        return {};
    }
    float values[kGraphFields];
    for (int f = 0; f < kGraphFields; ++f) {
        const std::string& text = graphValues.text[size_t(f)];
        const std::optional<double> value = PositionNumber(text);
        if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max()))
            return ImportRefusal(file, graphValues.line[size_t(f)],
                                 QStringLiteral("the %1 of the graph is \"%2\", not a number that "
                                                "a drawing range holds")
                                     .arg(QLatin1String(kGraphNames[f]), ShownText(text)));
        values[f] = float(*value);
    }
    drawing.range = DrawingRange{values[GXmin], values[GYmin], values[GXmax], values[GYmax]};
    return {};
}

Result Reader::read()
{
    // Room for every node and edge at once (each takes a dozen bytes at least); reserved room is
    // only touched as entries come.
    const auto room = size_t(std::min<qsizetype>(document->size() / 12 + 1, kMaxEntries + 1));
    drawing.nodes.reserve(room);
    drawing.nodeRecords.reserve(room + 1);
    drawing.lines.reserve(room);
    drawing.lineRecords.reserve(room + 1);
    open.reserve(8);

    const XML_Status status = parse(nullptr);
    if (!refusal)
        return refusal;
    if (status != XML_STATUS_OK) {
        // Expat asks for an encoding it lacks before it reports a single element.
        if (XML_GetErrorCode(parser) != XML_ERROR_UNKNOWN_ENCODING ||
            !IsChineseEncoding(unknownEncoding))
            return expatError();
        if (Result r = readConverted(); !r)
            return r;
    }
    if (!graphSeen)
        return ImportRefusal(file, lineNow(),
                             QStringLiteral("this GraphML document holds no graph"));
    if (Result r = takeRange(); !r)
        return r;
    if (joinedEdges > 0)
        note(QStringLiteral("%1 a weight and a label that is not that number: the line's label "
                            "is the weight, a space and the label (the first: \"%2\")")
                 .arg(joinedEdges == 1 ? QStringLiteral("1 edge has")
                                       : QStringLiteral("%1 edges have").arg(joinedEdges),
                      ShownText(firstJoined.toUtf8())),
             firstJoinedLine);
    return {};
}

} // namespace

Result ReadGraphML(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                   ImportNotes& notes)
{
    drawing.nodesFile = drawing.linesFile = file;
    Reader reader(bytes, file, drawing, notes);
    return reader.read();
}
