// Reading GraphML: expat parses the XML (encodings, entities, well-formedness), and the handlers
// here map the elements it reports onto nodes and lines as they come. The strings expat hands a
// handler live only for that call: what outlives it is copied.
#include "exchange/GraphMLReader.h"

#include "exchange/ExchangeFields.h"
#include "exchange/GraphMLParse.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace graphml
{

// Only a is folded, so b has to come in lower case: "XMin" matches "xmin", but nothing matches a b
// of "XMin". Folding covers A to Z; every other byte, those of accented letters included, has to
// be equal as it stands.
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

// Splits what expat reports with namespaces on: a local name alone, or URI, local name and, if
// there is one, prefix, with kSeparator between them. With | for the separator, "u|node|g" gives
// local "node", prefix "g" and URI "u". The views point into name and are good only as long as it
// is.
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

// atts alternates names and values and ends with a null name, hence the step of two. An attribute
// that is absent gives null, one that is empty gives "", so callers can tell them apart.
const char* Attribute(const char** atts, const char* name)
{
    for (; *atts; atts += 2)
        if (std::strcmp(*atts, name) == 0)
            return atts[1];
    return nullptr;
}

// Absent and empty both come out with size 0 here; a caller that has to tell them apart takes
// Attribute.
QByteArrayView AttributeView(const char** atts, const char* name)
{
    const char* value = Attribute(atts, name);
    return value ? QByteArrayView(value) : QByteArrayView();
}

void Reader::startElement(const char* name, const char** atts)
{
    // refusal tests false once it holds a reason, so after the first refusal no handler changes
    // the state any more.
    if (!refusal)
        return;
    // depth counts every element, skipped ones too, while open gets an entry only for those that
    // are read. That is why each branch that skips returns before the push at the end.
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
            // The key is not pushed onto open when startKey returns false.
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
        collect(true);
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
    // A node whose nested graph has begun: endNode has already run for it, so data that comes
    // later has no node left to go to.
    case Context::Group:
        if (SameBytes(local, "data"))
            return skip(QStringLiteral("the data of group nodes after their nested graph"));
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
            // The context is replaced rather than pushed, so that the closing tag of this node
            // falls to the default case of endElement. Left as Context::Node, it would run endNode
            // a second time for the same node.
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
        // A field's data is plain text, so an element inside it makes endData leave the whole
        // value out with a note instead of taking the text around that element.
        dataNested = true;
        return skip();
    case Context::Graphics:
        // Everything below a graphics element is graphics too, to any depth; each level has its
        // own entry in open, which its closing tag takes off again.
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
    // This comes before depth falls, while depth still counts the element that is closing.
    if (labelDepth == depth)
        endLabel();
    --depth;
    if (skipDepth) {
        // With skipDepth 4, the end of a child at depth 5 leaves depth at 4 and the skip goes on;
        // the end of the skipped element itself leaves 3 and clears it. Skipped elements were
        // never pushed, so open stays as it is.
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
        collect(false);
        break;
    }
    case Context::Key: {
        const Key& k = keys.back();
        if (k.hasDefault) {
            // An empty default of a number or a colour is no default.
            const bool blank = TrimmedBytes(k.defaultValue).isEmpty();
            // The first key that gives a field a usable default wins. A blank default for a number
            // does not take the place, so a later key of the same field can still fill it; for a
            // text, blank is a value like any other. The tables keep the address of k, so keys
            // must leave its elements where they are while more are added.
            if (k.nodeField >= 0 && !nodeDefaults[size_t(k.nodeField)] &&
                (!blank || HoldsText(EntryKind::Node, k.nodeField)))
                nodeDefaults[size_t(k.nodeField)] = &k;
            if (k.edgeField >= 0 && !edgeDefaults[size_t(k.edgeField)] &&
                (!blank || HoldsText(EntryKind::Edge, k.edgeField)))
                edgeDefaults[size_t(k.edgeField)] = &k;
        }
        break;
    }
    case Context::Node:
        endNode();
        break;
    case Context::Graph:
        // Only a nested graph put a direction here, so this is empty when the outermost graph
        // ends. Edges that follow the nested graph get the direction of the graph around it back.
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

void Reader::startGraph(const char** atts)
{
    graphSeen = true;
    // As graph libraries read it: only a graph that says its edges are directed has them so.
    const char* given = Attribute(atts, "edgedefault");
    // The comparison is exact: "Directed" is read as undirected and gets the second note below,
    // "undirected" gets none, and a missing attribute gets the first.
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
    // Pushed whatever the nested graph says of itself, because endElement pops one entry for each
    // nested graph that closes.
    outerDirected.push_back(directedGraph);
    // A nested graph that does not say takes the direction of the graph around it.
    const QByteArrayView given = AttributeView(atts, "edgedefault");
    // A value that is neither of the two also keeps the outer direction, without a note.
    if (SameBytes(given, "directed"))
        directedGraph = true;
    else if (SameBytes(given, "undirected"))
        directedGraph = false;
}

// Finds the key of a data element and sets up what endData needs: dataKey, dataLine, dataNested
// and an empty text. The owner is open.back(), since the data itself is pushed only after this
// returns.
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
    std::vector<const Key*>* known = owner == Context::Node   ? &nodeDataKeys
                                     : owner == Context::Edge ? &edgeDataKeys
                                                              : nullptr;
    const size_t place = dataPlace++;
    // The key last found at this place is tried first, since nodes, and edges, tend to repeat the
    // same data in the same order. Its id is compared before it is used, so a wrong guess costs
    // only the lookup below, which then replaces the entry.
    if (known && place < known->size() && (*known)[place] &&
        SameBytes(QByteArrayView((*known)[place]->id), idView)) {
        dataKey = (*known)[place];
    } else {
        dataKey = keyIndex.value(idView, nullptr);
        // Keys of one id for different domains are chained through next. If none is for this
        // owner, dataKey stays the first of the chain rather than null, so that a note can still
        // show its name.
        for (const Key* k = dataKey; k; k = k->next)
            if (k->domains & domain) {
                dataKey = k;
                break;
            }
        if (known) {
            // Places passed over are filled with null, and so is one whose id is unknown; null
            // fails the test above and leads to the lookup again.
            known->resize(std::max(known->size(), place + 1));
            (*known)[place] = dataKey;
        }
    }
    // Only a data without a key needs its id kept: endData has no other name for it.
    if (!dataKey)
        dataKeyId.assign(idView.data(), size_t(idView.size()));
    if (dataKey && ((owner == Context::Node && dataKey->graphics == Graphics::Node) ||
                    (owner == Context::Edge && dataKey->graphics == Graphics::Edge))) {
        // The context is Graphics and not Data, so endElement does not call endData for it and its
        // text is never taken as a field's value.
        graphicsOwner = dataKey->graphics;
        return Context::Graphics;
    }
    const int field = !dataKey                 ? -1
                      : owner == Context::Node ? dataKey->nodeField
                      : owner == Context::Edge ? dataKey->edgeField
                                               : dataKey->graphField;
    collect(field >= 0);
    text.clear();
    return Context::Data;
}

void Reader::endData()
{
    collect(false);
    // endElement has popped the data by now, so this is the same owner that startData saw and the
    // field comes out the same.
    const Context owner = open.back();
    const int field = !dataKey                 ? -1
                      : owner == Context::Node ? dataKey->nodeField
                      : owner == Context::Edge ? dataKey->edgeField
                                               : dataKey->graphField;
    if (field >= 0 && !dataNested) {
        if (owner == Context::Node) {
            nodeTexts.takeField(field, text, dataLine);
        } else if (owner == Context::Edge) {
            edgeTexts.takeField(field, text, dataLine);
        } else if (!TrimmedBytes(text).isEmpty()) { // an empty one is absent
            const auto f = size_t(field);
            // The swap saves a copy and leaves an old value in text, which is cleared before it is
            // collected again. Of a bound given twice, the later one stands.
            std::swap(graphValues.text[f], text);
            graphValues.line[f] = dataLine;
            graphValues.set[f] = true;
        }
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

// The drawing range, when the graph gives all of it.
Result Reader::takeRange()
{
    // The bounds may come in any order among the graph's elements, so they can be counted only
    // after the whole document is read. None at all is no fault and gets no note.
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
        const FieldNumber value = ReadFieldNumber(text);
        // The size is checked as a double, before the cast: 1e39 is a number, but the largest
        // float is about 3.4e38.
        if (!value || std::fabs(value.value) > double(std::numeric_limits<float>::max()))
            return ImportRefusal(file, graphValues.line[size_t(f)],
                                 QStringLiteral("the %1 of the graph is \"%2\", not a number that "
                                                "a drawing range holds")
                                         .arg(QLatin1String(kGraphNames[f]), ShownText(text)) +
                                     DecimalCommaHint(text));
        values[f] = float(value.value);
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
    // One more than nodes, because records count from 1: nodes[i] belongs to nodeRecords[i + 1].
    drawing.nodeRecords.reserve(room + 1);
    drawing.lines.reserve(room);
    drawing.lineRecords.reserve(room + 1);
    open.reserve(8);

    const XML_Status status = parse(nullptr);
    // The handlers' refusal comes before the parser's status, since it is the one that names the
    // line and the reason in terms of the document.
    if (!refusal)
        return refusal;
    if (status != XML_STATUS_OK) {
        // Expat asks for an encoding it lacks before it reports a single element.
        if (XML_GetErrorCode(parser) != XML_ERROR_UNKNOWN_ENCODING ||
            !IsChineseEncoding(unknownEncoding))
            return expatError();
        // A converted document that reads well goes on to the same checks as any other.
        if (Result r = readConverted(); !r)
            return r;
    }
    if (!graphSeen)
        return ImportRefusal(file, lineNow(),
                             QStringLiteral("this GraphML document holds no graph"));
    if (Result r = takeRange(); !r)
        return r;
    builder.finish();
    return {};
}

} // namespace graphml

Result ReadGraphML(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                   ImportNotes& notes)
{
    // One file gives both nodes and lines, so notes on either name it.
    drawing.nodesFile = drawing.linesFile = file;
    graphml::Reader reader(bytes, file, drawing, notes);
    return reader.read();
}
