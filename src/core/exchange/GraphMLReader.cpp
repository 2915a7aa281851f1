// Reading GraphML: expat parses the XML (encodings, entities, well-formedness), and the handlers
// here map the elements it reports onto nodes and lines as they come. The strings expat hands a
// handler live only for that call: what outlives it is copied.
#include "exchange/GraphMLReader.h"

#include "exchange/ByteText.h"
#include "exchange/ExchangeFields.h"
#include "exchange/ImportNotes.h"
#include "model/NumberText.h"

#include <QHash>

#include <expat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace
{

enum NodeField {
    NLabel,
    NX,
    NY,
    NRadius,
    NColor,
    NDrawStyle,
    NFillColor,
    NFillStyle,
    NExtra1,
    NExtra2,
    NExtra3,
    NExtra4,
    kNodeFields
};
enum EdgeField { ENum, ELabel, EWeight, EColor, EDrawStyle, ESpare1, ESpare2, kEdgeFields };

const char* const kNodeNames[kNodeFields] = {"label",  "x",         "y",         "radius",
                                             "color",  "drawstyle", "fillcolor", "fillstyle",
                                             "extra1", "extra2",    "extra3",    "extra4"};
const char* const kEdgeNames[kEdgeFields] = {"num",       "label",  "weight", "color",
                                             "drawstyle", "spare1", "spare2"};

constexpr int64_t kMin16 = -32768, kMax16 = 32767;
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min(),
                  kMax32 = std::numeric_limits<int32_t>::max();

// Expat reports a name in a namespace as "uri SEP local SEP prefix": a separator that no name
// and no namespace name can hold.
constexpr char kSeparator = '\x01';

template <size_t N> int FieldOf(const char* const (&names)[N], QByteArrayView name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == QByteArrayView(names[i]))
            return int(i);
    return -1;
}

// A name as expat reports it, in its parts; the prefix empty when the name has none.
struct Name {
    QByteArrayView local;
    QByteArrayView prefix;
};
Name NameOf(const char* name)
{
    const char* local = std::strchr(name, kSeparator);
    if (!local)
        return {QByteArrayView(name), {}};
    ++local;
    const char* prefix = std::strchr(local, kSeparator);
    if (!prefix)
        return {QByteArrayView(local), {}};
    return {QByteArrayView(local, prefix), QByteArrayView(prefix + 1)};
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

struct Key {
    std::string id;
    std::string name;
    int nodeField = -1;
    int edgeField = -1;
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

// What the element being read is; everything else is skipped whole.
enum class Context { Document, GraphML, Key, Default, Graph, Node, Edge, Data };

class Reader
{
public:
    Reader(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
           ImportNotes& notes)
        : document(bytes), file(file), drawing(drawing), notes(notes)
    {
    }
    ~Reader()
    {
        if (parser)
            XML_ParserFree(parser);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    ImportResult read();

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
    ImportResult expatError() const;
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
    void startData(const char** atts);
    void endData();
    void endNode();
    void endEdge();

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

    const QByteArray& document;
    const QString& file;
    ImportedDrawing& drawing;
    ImportNotes& notes;
    XML_Parser parser = nullptr;
    ImportResult refusal{true, {}};
    QByteArray declaredEncoding;
    QByteArray unknownEncoding;

    std::vector<Context> open; // the contexts of the elements being read, innermost last
    int depth = 0;
    int skipDepth = 0; // the depth of the element being skipped; 0 when none is

    std::deque<Key> keys; // a deque: the index views their ids
    QHash<QByteArrayView, const Key*> keyIndex;
    std::array<const Key*, kNodeFields> nodeDefaults{};
    std::array<const Key*, kEdgeFields> edgeDefaults{};
    bool edgeLabelDeclared = false;
    bool graphSeen = false;
    bool directedGraph = true;
    bool undirectedNoted = false;

    // The entry being read.
    qsizetype entryLine = 0;
    QByteArrayView nodeId;
    ImportedLine edge;
    bool edgeDirected = true;
    Values<kNodeFields> nodeValues;
    Values<kEdgeFields> edgeValues;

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
            return skip(QStringLiteral("the data of the graph itself"));
        } else {
            return skip(QStringLiteral("the element <%1>").arg(QualifiedName(name)));
        }
        break;
    case Context::Node:
    case Context::Edge:
        if (SameBytes(local, "data")) {
            startData(atts);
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
    }
    open.push_back(now);
}

void Reader::endElement()
{
    if (!refusal)
        return;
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
    const QByteArrayView idView(id);
    if (const auto it = keyIndex.constFind(idView); it != keyIndex.constEnd())
        return refuse(QStringLiteral("the key id \"%1\" is already the id of the key at line %2")
                          .arg(ShownText(idView))
                          .arg((*it)->line));
    Key& k = keys.emplace_back();
    k.id = id;
    const char* name = Attribute(atts, "attr.name");
    k.name = name ? name : id;
    k.line = lineNow();
    // A key that does not say what it is for is for everything.
    const QByteArrayView what = AttributeView(atts, "for");
    const bool all = what.isNull() || SameBytes(what, "all");
    if (all || SameBytes(what, "node"))
        k.nodeField = FieldOf(kNodeNames, QByteArrayView(k.name));
    if (all || SameBytes(what, "edge"))
        k.edgeField = FieldOf(kEdgeNames, QByteArrayView(k.name));
    if (k.edgeField == ELabel)
        edgeLabelDeclared = true;
    keyIndex.insert(QByteArrayView(k.id.data(), qsizetype(k.id.size())), &k);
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
}

void Reader::startData(const char** atts)
{
    dataLine = lineNow();
    dataNested = false;
    const char* id = Attribute(atts, "key");
    const QByteArrayView idView = id ? QByteArrayView(id) : QByteArrayView();
    dataKey = keyIndex.value(idView, nullptr);
    if (!dataKey)
        dataKeyId.assign(idView.data(), size_t(idView.size()));
    const bool nodes = open.back() == Context::Node;
    collecting = dataKey && (nodes ? dataKey->nodeField : dataKey->edgeField) >= 0;
    text.clear();
}

void Reader::endData()
{
    collecting = false;
    const bool nodes = open.back() == Context::Node;
    const int field = !dataKey ? -1 : nodes ? dataKey->nodeField : dataKey->edgeField;
    if (field >= 0 && !dataNested) {
        const auto f = size_t(field);
        if (nodes) {
            std::swap(nodeValues.text[f], text);
            nodeValues.line[f] = dataLine;
            nodeValues.set[f] = true;
        } else {
            std::swap(edgeValues.text[f], text);
            edgeValues.line[f] = dataLine;
            edgeValues.set[f] = true;
        }
        return;
    }
    const QLatin1String owner(nodes ? "node" : "edge");
    const QString name =
        ShownText(dataKey ? QByteArrayView(dataKey->name.data(), qsizetype(dataKey->name.size()))
                          : QByteArrayView(dataKeyId.data(), qsizetype(dataKeyId.size())));
    if (field < 0)
        note(QStringLiteral("ignored the %1 attribute \"%2\": a drawing has no field for it")
                 .arg(owner, name),
             dataLine);
    else
        note(QStringLiteral("ignored the nested data of the %1 attribute \"%2\"").arg(owner, name),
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
    for (const int axis : {NX, NY}) {
        const std::string* text = v[axis];
        if (!text)
            return refuse(QStringLiteral("node \"%1\" has no position (attributes x and y)")
                              .arg(ShownText(nodeId)),
                          entryLine);
        const std::optional<double> value = PositionNumber(*text);
        if (!value)
            return refuse(QStringLiteral("the %1 of %2 is \"%3\", %4")
                              .arg(QLatin1String(kNodeNames[axis]), owner(), ShownText(*text),
                                   IsBeyondRange(*text) ? QStringLiteral("a number out of range")
                                                        : QStringLiteral("not a number")),
                          v.line[size_t(axis)]);
        (axis == NX ? node.x : node.y) = *value;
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
    for (const auto& [field, target] :
         {std::pair{NLabel, &r.Label}, std::pair{NExtra1, &r.Extra1}, std::pair{NExtra2, &r.Extra2},
          std::pair{NExtra3, &r.Extra3}, std::pair{NExtra4, &r.Extra4}})
        if (const std::string* t = v[field])
            *target = TextOf(*t);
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
    if (!integer(v, EColor, kEdgeNames, kMin32, kMax32, owner, r.Color))
        return;
    if (const std::string* label = v[ELabel])
        r.Label = TextOf(*label);
    else if (const std::string* weight = v[EWeight]; weight && !edgeLabelDeclared)
        r.Label = TextOf(*weight).trimmed(); // the graph check reads the length from the label
    if (!edgeDirected) {
        if (!undirectedNoted) {
            note(QStringLiteral("the graph is undirected: each edge became a line each way"),
                 edge.line);
            undirectedNoted = true;
        }
        r.Num = 0; // numbered by position, as the reverse line is
        if (!SameBytes(edge.from, edge.to)) {
            drawing.lines.push_back(edge);
            drawing.lineRecords.push_back(r);
            std::swap(edge.from, edge.to);
        }
    }
    drawing.lines.push_back(edge);
    drawing.lineRecords.push_back(std::move(r));
}

ImportResult Reader::expatError() const
{
    const XML_Error code = XML_GetErrorCode(parser);
    auto line = qsizetype(XML_GetCurrentLineNumber(parser));
    QString reason;
    if (code == XML_ERROR_UNKNOWN_ENCODING || code == XML_ERROR_INCORRECT_ENCODING) {
        reason = unknownEncoding.isEmpty()
                     ? QStringLiteral("its bytes are not in the encoding it names")
                     : QStringLiteral("it is in %1; UTF-8, UTF-16, ISO-8859-1 and US-ASCII are "
                                      "read")
                           .arg(ShownText(unknownEncoding));
    } else if (code == XML_ERROR_INVALID_TOKEN) {
        // Tell the usual faults apart from a plain syntax error: bytes that are not UTF-8 and
        // characters that XML does not allow anywhere.
        const QByteArray encoding = declaredEncoding.toLower();
        const bool utf8 = (encoding.isEmpty() || encoding == "utf-8") &&
                          !document.startsWith("\xFE\xFF") && !document.startsWith("\xFF\xFE") &&
                          !document.startsWith(QByteArrayView("\0<", 2)) &&
                          !document.startsWith(QByteArrayView("<\0", 2));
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

ImportResult Reader::read()
{
    parser = XML_ParserCreateNS(nullptr, kSeparator);
    if (!parser)
        return ImportRefusal(file, 0, QStringLiteral("there is not enough memory to read it"));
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

    // Room for every node and edge at once (each takes a dozen bytes at least); reserved room is
    // only touched as entries come.
    const auto room = size_t(std::min<qsizetype>(document.size() / 12 + 1, kMaxEntries + 1));
    drawing.nodes.reserve(room);
    drawing.nodeRecords.reserve(room + 1);
    drawing.lines.reserve(room);
    drawing.lineRecords.reserve(room + 1);
    open.reserve(8);
    open.push_back(Context::Document);

    // One call for the document, in pieces only where it is larger than expat takes at once.
    constexpr qsizetype kPiece = INT_MAX / 2;
    qsizetype at = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        const qsizetype n = std::min(kPiece, document.size() - at);
        status = XML_Parse(parser, document.constData() + at, int(n),
                           at + n == document.size() ? XML_TRUE : XML_FALSE);
        at += n;
    } while (status == XML_STATUS_OK && at < document.size());
    if (!refusal)
        return refusal;
    if (status != XML_STATUS_OK)
        return expatError();
    if (!graphSeen)
        return ImportRefusal(file, lineNow(),
                             QStringLiteral("this GraphML document holds no graph"));
    return {};
}

} // namespace

ImportResult ReadGraphML(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                         ImportNotes& notes)
{
    drawing.nodesFile = drawing.linesFile = file;
    Reader reader(bytes, file, drawing, notes);
    return reader.read();
}
