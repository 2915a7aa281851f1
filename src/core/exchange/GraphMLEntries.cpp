// Reading the entries of a GraphML document: its keys, and each node and edge with the fields its
// data give, made into the records of a drawing when the entry ends (EntryBuilder).
#include "exchange/GraphMLParse.h"

#include <algorithm>
#include <cstring>

namespace graphml
{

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
    nodeDataKeys.clear(); // a key may change what an id stands for
    edgeDataKeys.clear();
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
    if (Result r = builder.roomForNode(entryLine); !r)
        return take(std::move(r));
    const char* id = Attribute(atts, "id");
    if (!id || !*id)
        return refuse(QStringLiteral("a node has no id"));
    nodeId = id;
    dataPlace = 0;
    nodeTexts.clear();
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
    if (Result r = builder.roomForEdge(!edgeDirected && std::strcmp(from, to) != 0, entryLine); !r)
        return take(std::move(r));
    edgeFrom = from;
    edgeTo = to;
    dataPlace = 0;
    edgeTexts.clear();
    graphics.clear();
}

// The entries are made by the rules every graph format shares; what the editor's markup says
// counts where the data say nothing: the centre of its box for the position (its y grows
// downwards, the drawing's upwards), the smaller side of the box for the diameter, its fill, its
// border or line colour and its label.
void Reader::endNode()
{
    applyDefaults(nodeTexts, nodeDefaults);
    EntryMarkup markup;
    if (graphics.geometry) {
        markup.x = graphics.x + graphics.width / 2;
        markup.y = -(graphics.y + graphics.height / 2);
    }
    if (graphics.sized)
        markup.diameter = std::min(graphics.width, graphics.height);
    markup.fill = graphics.fill;
    markup.colour = graphics.line;
    if (graphics.labelSeen)
        markup.label = graphics.label;
    take(builder.addNode(nodeId, nodeTexts, markup, entryLine));
}

void Reader::endEdge()
{
    applyDefaults(edgeTexts, edgeDefaults);
    EntryMarkup markup;
    markup.colour = graphics.line;
    if (graphics.labelSeen)
        markup.label = graphics.label;
    take(builder.addEdge(edgeFrom, edgeTo, edgeDirected, edgeTexts, markup, entryLine));
}

} // namespace graphml
