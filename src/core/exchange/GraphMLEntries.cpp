// Reading the entries of a GraphML document: its keys, and each node and edge with the fields its
// data give, mapped onto the records of a drawing when the entry ends.
#include "exchange/ExchangeFields.h"
#include "exchange/GraphMLParse.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace graphml
{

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

} // namespace graphml
