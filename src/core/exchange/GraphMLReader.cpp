// Reading GraphML: expat parses the XML (encodings, entities, well-formedness), and the handlers
// here map the elements it reports onto nodes and lines as they come. The strings expat hands a
// handler live only for that call: what outlives it is copied.
#include "exchange/GraphMLReader.h"

#include "exchange/ExchangeFields.h"
#include "exchange/GraphMLParse.h"
#include "model/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace graphml
{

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

QString QualifiedName(const char* name)
{
    const Name n = NameOf(name);
    return ShownText(n.prefix.isEmpty() ? n.local.toByteArray()
                                        : n.prefix.toByteArray() + ':' + n.local.toByteArray());
}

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

namespace
{

// A node's radius from the diameter of its shape: half of it, rounded, at least 1; nullopt
// beyond what a radius holds.
std::optional<int16_t> RadiusOfDiameter(double diameter)
{
    const double radius = RoundHalfEven(diameter / 2);
    if (!(radius <= double(kMax16)))
        return std::nullopt;
    return int16_t(std::max(1.0, radius));
}

} // namespace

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
            if (!startKey(atts))
                return;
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
        } else if (SameBytes(local, "data") && !outerDirected.empty()) {
            return skip(QStringLiteral("the data of graphs nested in nodes"));
        } else if (SameBytes(local, "data")) {
            now = startData(atts);
        } else {
            return skip(QStringLiteral("the element <%1>").arg(QualifiedName(name)));
        }
        break;
    case Context::Group:
        return skip();
    case Context::Node:
    case Context::Edge:
        if (SameBytes(local, "data")) {
            now = startData(atts);
        } else if (in == Context::Node && SameBytes(local, "graph")) {
            // A group of nodes, as a graph editor writes it: the group is read as a node now,
            // from the data before its graph, and what the graph holds as part of the drawing.
            endNode();
            if (!refusal)
                return;
            open.back() = Context::Group;
            now = Context::Graph;
            startNestedGraph(atts);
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
            // An empty default of a number or a colour is no default.
            const bool blank = TrimmedBytes(k.defaultValue).isEmpty();
            if (k.nodeField >= 0 && !nodeDefaults[size_t(k.nodeField)] &&
                (!blank || IsNodeText(k.nodeField)))
                nodeDefaults[size_t(k.nodeField)] = &k;
            if (k.edgeField >= 0 && !edgeDefaults[size_t(k.edgeField)] &&
                (!blank || IsEdgeText(k.edgeField)))
                edgeDefaults[size_t(k.edgeField)] = &k;
        }
        break;
    }
    case Context::Node:
        endNode();
        break;
    case Context::Graph:
        if (!outerDirected.empty()) {
            directedGraph = outerDirected.back();
            outerDirected.pop_back();
        }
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

namespace
{

// The rank of a numeric attribute type, the wider the higher; 0 for any other type.
int NumericRank(QByteArrayView type)
{
    const char* const types[] = {"int", "long", "float", "double"};
    for (int i = 0; i < 4; ++i)
        if (SameBytes(type, QByteArrayView(types[i])))
            return i + 1;
    return 0;
}

QString DomainName(unsigned domains)
{
    switch (domains) {
    case kForNode:
        return QStringLiteral("nodes");
    case kForEdge:
        return QStringLiteral("edges");
    case kForGraph:
        return QStringLiteral("the graph");
    case kForAll:
        return QStringLiteral("all");
    default:
        return QStringLiteral("other elements");
    }
}

} // namespace

bool Reader::startKey(const char** atts)
{
    const char* id = Attribute(atts, "id");
    if (!id || !*id) {
        refuse(QStringLiteral("a <key> has no id"));
        return false;
    }
    // A key that does not say what it is for is for everything.
    const QByteArrayView what = AttributeView(atts, "for");
    const unsigned domains = what.isNull() || SameBytes(what, "all") ? kForAll
                             : SameBytes(what, "node")               ? kForNode
                             : SameBytes(what, "edge")               ? kForEdge
                             : SameBytes(what, "graph")              ? kForGraph
                                                                     : kForOther;
    const char* name = Attribute(atts, "attr.name");
    const QByteArrayView type = AttributeView(atts, "attr.type");
    // One id for keys of different domains (as some programs write a key per attribute name
    // for nodes and edges alike) is told apart by what holds the data. Within a domain, keys of
    // one name and numeric types are one attribute of the wider type, as a graph library writes
    // the integer and the fractional values of one attribute; any other is refused.
    const QByteArrayView idView(id);
    Key* first = keyIndex.value(idView, nullptr);
    for (Key* k = first; k; k = k->next) {
        if (!(k->domains & domains))
            continue;
        const bool sameName = k->named == (name != nullptr) && (!name || k->name == name);
        if (k->domains == domains && sameName && NumericRank(type) > 0 &&
            NumericRank(QByteArrayView(k->type)) > 0) {
            const std::string before = k->type;
            if (NumericRank(type) > NumericRank(QByteArrayView(k->type)))
                k->type.assign(type.data(), size_t(type.size()));
            note(QStringLiteral("the key id \"%1\" is declared for %2 as %3 at line %4 and as %5: "
                                "read as one attribute, %6")
                     .arg(ShownText(idView), DomainName(domains), ShownText(before))
                     .arg(k->line)
                     .arg(ShownText(type), ShownText(k->type)));
            skip();
            return false;
        }
        refuse(QStringLiteral("the key id \"%1\" is already the id of the key at line %2")
                   .arg(ShownText(idView))
                   .arg(k->line));
        return false;
    }
    Key& k = keys.emplace_back();
    k.id = id;
    k.domains = domains;
    const char* editorType = Attribute(atts, "yfiles.type");
    k.name = name ? name : id;
    k.named = name != nullptr;
    if (NumericRank(type) > 0)
        k.type.assign(type.data(), size_t(type.size()));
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
        return true;
    }
    Key* last = first;
    while (last->next)
        last = last->next;
    last->next = &k;
    return true;
}

void Reader::startGraph(const char** atts)
{
    graphSeen = true;
    // As graph libraries read it: only a graph that says its edges are directed has them so.
    const char* given = Attribute(atts, "edgedefault");
    directedGraph = given && std::strcmp(given, "directed") == 0;
    if (!given)
        note(QStringLiteral("the graph does not say whether its edges are directed (edgedefault): "
                            "read as undirected, as graph libraries read it"));
    else if (!directedGraph && std::strcmp(given, "undirected") != 0)
        note(QStringLiteral("the graph's edgedefault is \"%1\", neither directed nor undirected: "
                            "read as undirected, as graph libraries read it")
                 .arg(ShownText(QByteArrayView(given))));
}

void Reader::startNestedGraph(const char** atts)
{
    note(QStringLiteral("flattened the graphs nested in nodes (groups): each group and each node "
                        "in it is a node of the drawing, and their edges are lines"));
    outerDirected.push_back(directedGraph);
    // A nested graph that does not say takes the direction of the graph around it.
    const QByteArrayView given = AttributeView(atts, "edgedefault");
    if (SameBytes(given, "directed"))
        directedGraph = true;
    else if (SameBytes(given, "undirected"))
        directedGraph = false;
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
        return refuse(!edgeDirected || undirectedNoted
                          ? QStringLiteral("a drawing holds at most 32767 lines, and each "
                                           "undirected edge gives one line each way")
                          : QStringLiteral("a drawing holds at most 32767 lines"));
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

void Reader::endData()
{
    collecting = false;
    const Context owner = open.back();
    const int field = !dataKey                 ? -1
                      : owner == Context::Node ? dataKey->nodeField
                      : owner == Context::Edge ? dataKey->edgeField
                                               : dataKey->graphField;
    if (field >= 0 && !dataNested) {
        // An empty number or colour is an absent value, as an empty cell of a table is.
        const bool holdsText = owner == Context::Node   ? IsNodeText(field)
                               : owner == Context::Edge ? IsEdgeText(field)
                                                        : false;
        if (!holdsText && TrimmedBytes(text).isEmpty())
            return;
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
    const bool lineColour = colour(v, NColor, kNodeNames, "node", r.Color);
    const bool fillColour = colour(v, NFillColor, kNodeNames, "node", r.FillColor);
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
    if (!lineColour && graphics.line)
        r.Color = *graphics.line;
    if (!fillColour) {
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
    if (!colour(v, EColor, kEdgeNames, "edge", r.Color) && graphics.line)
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

// The edge's label and weight as the line's label (LineLabelWithWeight), the joins counted, and
// the edges that no number gives a length.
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
    if (!weight && HasNoLength(r.Label) && unweighedEdges++ == 0) {
        firstUnweighedLine = edge.line;
        firstUnweighed = r.Label;
    }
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

// A document whose UTF-16 holds half of a surrogate pair alone is refused at its line, unless a
// fault comes before it: expat reads such a unit as part of a character that is not there.
Result Reader::read()
{
    const qsizetype lone = loneSurrogateLine();
    Result r = readDocument();
    if (lone > 0 && (r || faultLine >= lone))
        return ImportRefusal(file, lone,
                             QStringLiteral("this is not a well-formed GraphML document (its "
                                            "UTF-16 holds half of a surrogate pair alone, which "
                                            "is no character)"));
    return r;
}

Result Reader::readDocument()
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
    if (unweighedEdges > 0)
        note(NoLengthNote(unweighedEdges, "edge", firstUnweighed), firstUnweighedLine);
    if (joinedEdges > 0)
        note(QStringLiteral("%1 a weight and a label that is not that number: the line's label "
                            "is the weight, a space and the label (the first: \"%2\")")
                 .arg(joinedEdges == 1 ? QStringLiteral("1 edge has")
                                       : QStringLiteral("%1 edges have").arg(joinedEdges),
                      ShownText(firstJoined.toUtf8())),
             firstJoinedLine);
    return {};
}

} // namespace graphml

Result ReadGraphML(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                   ImportNotes& notes)
{
    drawing.nodesFile = drawing.linesFile = file;
    graphml::Reader reader(bytes, file, drawing, notes);
    return reader.read();
}
