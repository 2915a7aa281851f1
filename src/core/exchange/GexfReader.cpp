// Reading GEXF: expat parses the XML, and the handlers here gather each node's and edge's
// attributes and viz markup, which the entry builder turns into records as each entry ends.
#include "exchange/GexfReader.h"

#include "exchange/EntryFields.h"
#include "exchange/ExchangeFields.h"
#include "exchange/ExpatParse.h"
#include "model/ByteText.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The name without its prefix: "viz:position" is "position" whatever the document's prefix.
QByteArrayView LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return QByteArrayView(colon ? colon + 1 : name);
}

// Any prefix counts, since the document chooses it; the namespace behind it is not looked up.
bool IsVizName(const char* name) { return std::strchr(name, ':') != nullptr; }

// Expat passes attributes as name, value, name, value, ended by a null pointer. The result is
// nullptr when the name is absent, and otherwise points into expat's memory, which lasts only for
// the handler call.
const char* AttributeOf(const char** atts, const char* name)
{
    for (; *atts; atts += 2)
        if (std::strcmp(*atts, name) == 0)
            return atts[1];
    return nullptr;
}

// What the element being read is; everything else is skipped whole.
enum class Context {
    Document,
    Gexf,
    Graph,
    Attributes,
    Attribute,
    Default,
    Nodes,
    Node,
    Edges,
    Edge,
    Values
};

// One <attribute> declaration. The lookup tables hold its address and a view of id, so neither may
// change once startAttribute has entered it.
struct Declared {
    std::string id;
    std::string title;
    int field = -1; // the entry's field that the title names
    bool forEdges = false;
    bool hasDefault = false;
    std::string defaultValue;
    qsizetype line = 0;
};

// Reads one document in a single pass. Expat's callbacks drive startElement and endElement, and
// open holds the contexts of the elements being read, with Document at the bottom; skipped
// elements count in depth but are not pushed. Declarations are kept to the end, while the entry's
// texts and markup are cleared at each start tag, filled by its attributes and children, and
// handed to builder at the end tag. bytes and file are references, so they must outlive the
// reader.
class Reader
{
public:
    Reader(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
           ImportNotes& notes)
        : bytes(bytes), file(file), builder(file, drawing, notes)
    {
    }

    Result read();

private:
    // Expat counts lines from where it was last asked, so asking at each entry costs little.
    qsizetype lineNow() const { return qsizetype(XML_GetCurrentLineNumber(parser)); }
    // Takes any result and ignores a success, so callers can pass on what the builder returns.
    // Only the first failure is kept. Stopping the parser makes XML_Parse report an error, which
    // ends the loop in ParseWholeDocument; expat may still make a few callbacks after that, which
    // is why the element handlers test refusal first.
    void fail(Result r)
    {
        if (refusal && !r) {
            refusal = std::move(r);
            XML_StopParser(parser, XML_FALSE);
        }
    }
    void refuse(const QString& reason) { fail(ImportRefusal(file, lineNow(), reason)); }
    void note(const QString& what, qsizetype line = -1)
    {
        builder.notes().add(file, line < 0 ? lineNow() : line, what);
    }
    // Skips the element whose start tag is being handled, with all it contains. The caller must
    // return without pushing a context, because endElement pops none for a skipped element.
    void skip(const QString& what = {})
    {
        if (!what.isEmpty())
            note(QStringLiteral("ignored %1").arg(what));
        skipDepth = depth;
    }

    // Only a default's text is read: the handler is set while one is open, as expat hands every
    // run of white space between elements to a handler that is set.
    static void characters(void* self, const char* s, int n)
    {
        // Expat may hand over one run of text in several calls, so the pieces are appended. Text
        // inside an element nested in the default is left out.
        auto* r = static_cast<Reader*>(self);
        if (r->collecting && !r->skipDepth)
            r->text.append(s, size_t(n));
    }
    void startElement(const char* name, const char** atts);
    void endElement();
    void startAttribute(const char** atts);
    void startEntry(Context kind, const char** atts);
    void startViz(QByteArrayView local, const char** atts);
    void value(const char** atts);
    const Declared* declaredFor(bool node, QByteArrayView key) const;
    void endEntry(Context kind);

    const QByteArray& bytes;
    const QString& file;
    EntryBuilder builder;
    ExpatParser owned{nullptr, &XML_ParserFree};
    XML_Parser parser = nullptr;
    Result refusal;
    std::vector<Context> open;
    int depth = 0;
    // The depth of the element being skipped, or 0 for none; an open element has a depth of at
    // least 1, so 0 is free for that.
    int skipDepth = 0;

    bool graphSeen = false;
    bool directedGraph = true;
    bool declaringEdges = false;
    // A deque, because appending to it leaves earlier elements where they are; the pointers and id
    // views below would dangle if a vector grew.
    std::deque<Declared> declared;
    static constexpr size_t kWalkedKeys = 16;                    // beyond, the ids are hashed
    std::vector<const Declared*> nodeKeys, edgeKeys;             // in the order declared
    QHash<QByteArrayView, const Declared*> nodeIndex, edgeIndex; // views of the ids declared
    bool collecting = false;
    std::string text;

    qsizetype entryLine = 0;
    std::string id, source, target;
    bool edgeDirected = true;
    EntryTexts nodeTexts{EntryKind::Node};
    EntryTexts edgeTexts{EntryKind::Edge};
    EntryMarkup markup;
};

// The context on top of open decides which children mean something. A child that is read reaches
// the push at the end; every other path must skip or refuse before it returns, or open and the end
// tags would fall out of step.
void Reader::startElement(const char* name, const char** atts)
{
    if (!refusal)
        return;
    // Counted before the skip test, so that the end tags inside a skipped element balance.
    ++depth;
    if (skipDepth)
        return;
    const QByteArrayView local = LocalName(name);
    const Context in = open.back();
    Context now = in;
    switch (in) {
    case Context::Document:
        if (!SameBytes(local, "gexf"))
            return refuse(QStringLiteral("this is not a GEXF document: its root element is <%1>, "
                                         "not <gexf>")
                              .arg(ShownText(QByteArrayView(name))));
        now = Context::Gexf;
        break;
    case Context::Gexf:
        if (SameBytes(local, "graph") && !graphSeen) {
            graphSeen = true;
            const char* type = AttributeOf(atts, "defaultedgetype");
            // A graph that gives no type is directed; any value but "directed", such as
            // "undirected" or "mutual", makes its edges undirected unless they say otherwise.
            directedGraph = !type || std::strcmp(type, "directed") == 0;
            now = Context::Graph;
        } else if (SameBytes(local, "graph")) {
            return skip(QStringLiteral("every graph after the first"));
        } else {
            return skip(); // meta: the creator, a description
        }
        break;
    case Context::Graph:
        if (SameBytes(local, "attributes")) {
            const char* kind = AttributeOf(atts, "class");
            if (!kind || (std::strcmp(kind, "node") != 0 && std::strcmp(kind, "edge") != 0))
                return skip(QStringLiteral("the attributes of the graph itself"));
            declaringEdges = std::strcmp(kind, "edge") == 0;
            now = Context::Attributes;
        } else if (SameBytes(local, "nodes")) {
            now = Context::Nodes;
        } else if (SameBytes(local, "edges")) {
            now = Context::Edges;
        } else {
            return skip(QStringLiteral("the element <%1>").arg(ShownText(QByteArrayView(name))));
        }
        break;
    case Context::Attributes:
        if (!SameBytes(local, "attribute"))
            return skip();
        startAttribute(atts);
        now = Context::Attribute;
        break;
    case Context::Attribute:
        if (!SameBytes(local, "default"))
            return skip();
        text.clear();
        collecting = true;
        XML_SetCharacterDataHandler(parser, &Reader::characters);
        now = Context::Default;
        break;
    case Context::Nodes:
    case Context::Edges:
        if (!SameBytes(local, in == Context::Nodes ? "node" : "edge"))
            return skip(QStringLiteral("the element <%1>").arg(ShownText(QByteArrayView(name))));
        now = in == Context::Nodes ? Context::Node : Context::Edge;
        startEntry(now, atts);
        break;
    case Context::Node:
    case Context::Edge:
        if (SameBytes(local, "attvalues")) {
            now = Context::Values;
        } else if (IsVizName(name)) {
            // Viz markup is read from the start tag's attributes alone, so the rest of the element
            // can be skipped.
            startViz(local, atts);
            return skip();
        } else if (SameBytes(local, "nodes")) {
            return skip(QStringLiteral("the nodes nested in nodes"));
        } else if (SameBytes(local, "spells")) {
            return skip(QStringLiteral("the spells of dynamic graphs"));
        } else {
            return skip();
        }
        break;
    case Context::Values:
        // Nothing is pushed for an attvalue, so value finds Values on top of open and the entry
        // just below it.
        if (SameBytes(local, "attvalue"))
            value(atts);
        return skip();
    case Context::Default:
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
        // With skipDepth 5, the end of a child takes depth from 6 to 5 and the skip goes on; the
        // end of the skipped element itself takes it to 4 and reading resumes.
        if (depth < skipDepth)
            skipDepth = 0;
        return;
    }
    const Context ended = open.back();
    open.pop_back();
    if (ended == Context::Default) {
        collecting = false;
        XML_SetCharacterDataHandler(parser, nullptr);
        // A default opens only inside an <attribute>, whose start tag has just appended its
        // declaration, so the last one declared is the one meant. If it has several defaults, the
        // last replaces the others.
        declared.back().hasDefault = true;
        declared.back().defaultValue = text;
    } else if (ended == Context::Node || ended == Context::Edge) {
        endEntry(ended);
    }
}

void Reader::startAttribute(const char** atts)
{
    const char* key = AttributeOf(atts, "id");
    const char* title = AttributeOf(atts, "title");
    if (!key)
        return refuse(QStringLiteral("an <attribute> has no id"));
    // The id is stored before its view and address are taken for the lookup tables. The field is
    // looked up once here, sparing each attvalue that names this declaration a search by title.
    Declared& d = declared.emplace_back();
    d.id = key;
    // An attribute without a title is matched to a field by its id.
    d.title = title ? title : key;
    d.forEdges = declaringEdges;
    d.field = (declaringEdges ? edgeTexts : nodeTexts).fieldOf(QByteArrayView(d.title));
    d.line = lineNow();
    (declaringEdges ? edgeKeys : nodeKeys).push_back(&d);
    (declaringEdges ? edgeIndex : nodeIndex).insert(QByteArrayView(d.id), &d);
}

void Reader::startEntry(Context kind, const char** atts)
{
    entryLine = lineNow();
    markup.clear();
    // One walk over the attributes: an entry is read for each of tens of thousands of elements,
    // and a search per attribute name walks them again and again.
    if (kind == Context::Node) {
        if (Result r = builder.roomForNode(entryLine); !r)
            return fail(r);
        // The buffers are reused from entry to entry; without clearing, a node that lacks an id or
        // a label would take over the previous node's.
        nodeTexts.clear();
        id.clear();
        for (; *atts; atts += 2) {
            const QByteArrayView name(atts[0]);
            if (SameBytes(name, "id"))
                id = atts[1];
            else if (SameBytes(name, "label"))
                nodeTexts.takeField(NLabel, QByteArrayView(atts[1]), entryLine);
        }
        return;
    }
    edgeTexts.clear();
    source.clear();
    target.clear();
    // The graph's default stands unless the edge has a type of its own.
    edgeDirected = directedGraph;
    for (; *atts; atts += 2) {
        const QByteArrayView name(atts[0]);
        if (SameBytes(name, "source"))
            source = atts[1];
        else if (SameBytes(name, "target"))
            target = atts[1];
        else if (SameBytes(name, "type"))
            edgeDirected = std::strcmp(atts[1], "directed") == 0;
        else if (SameBytes(name, "weight"))
            edgeTexts.takeField(EWeight, QByteArrayView(atts[1]), entryLine);
        else if (SameBytes(name, "label"))
            edgeTexts.takeField(ELabel, QByteArrayView(atts[1]), entryLine);
    }
    // Asked only after the walk, since the answer depends on the direction and both ends: an
    // undirected edge from a to b passes true, one from a to a false.
    if (Result r = builder.roomForEdge(!edgeDirected && source != target, entryLine); !r)
        return fail(r);
}

void Reader::startViz(QByteArrayView local, const char** atts)
{
    // The viz element itself is never pushed, so the top of open is still the node or edge it
    // belongs to.
    const bool node = open.back() == Context::Node;
    const auto number = [&](const char* name) {
        const char* v = AttributeOf(atts, name);
        return v ? PositionNumber(QByteArrayView(v)) : std::nullopt;
    };
    if (node && SameBytes(local, "position")) {
        markup.x = number("x");
        markup.y = number("y");
        if (!markup.x || !markup.y)
            note(QStringLiteral("ignored a viz:position without a position (x and y numbers)"));
    } else if (node && SameBytes(local, "size")) {
        markup.diameter = number("value");
    } else if (SameBytes(local, "color")) {
        std::optional<int32_t> rgb;
        if (const char* hex = AttributeOf(atts, "hex")) {
            rgb = ColourFieldValue(QByteArrayView(hex));
        } else {
            int32_t c[3] = {0, 0, 0};
            bool whole = true;
            for (int i = 0; i < 3; ++i) {
                const std::optional<double> v = number(i == 0 ? "r" : i == 1 ? "g" : "b");
                // The range is tested before the conversion to int, which is undefined for a value
                // that int cannot hold. 127.5 is refused because int makes it 127; one bad or
                // missing component refuses the whole colour.
                whole = whole && v && *v >= 0 && *v <= 255 && *v == double(int(*v));
                c[i] = whole ? int(*v) : 0;
            }
            // Red is the lowest byte: r 255, g 128, b 0 gives 255 + 128 * 256 = 33023.
            if (whole)
                rgb = c[0] | c[1] << 8 | c[2] << 16;
        }
        if (!rgb)
            return note(QStringLiteral("ignored a viz:color that is not r, g and b from 0 to 255 "
                                       "or a hex colour"));
        (node ? markup.fill : markup.colour) = rgb;
    } else {
        note(QStringLiteral("ignored the viz:%1 of %2")
                 .arg(ShownText(local), QLatin1String(node ? "nodes" : "edges")));
    }
}

void Reader::value(const char** atts)
{
    // Values is on top of open, and the element that holds it is one below.
    const bool node = open[open.size() - 2] == Context::Node;
    const char *key = nullptr, *older = nullptr, *v = nullptr;
    for (; *atts; atts += 2) {
        const QByteArrayView name(atts[0]);
        if (SameBytes(name, "for"))
            key = atts[1];
        else if (SameBytes(name, "value"))
            v = atts[1];
        else if (SameBytes(name, "id"))
            older = atts[1];
    }
    // Decided after the walk, so that "for" wins over "id" whichever comes first in the tag.
    if (!key)
        key = older; // the older form
    // A key that was not declared is itself tried as a field's name, so its value can still be
    // taken. An attvalue without a value ends in the same note as one without a field.
    const Declared* d = key ? declaredFor(node, QByteArrayView(key)) : nullptr;
    const QByteArrayView title = d ? QByteArrayView(d->title) : QByteArrayView(key ? key : "");
    EntryTexts& texts = node ? nodeTexts : edgeTexts;
    const int field = d ? d->field : texts.fieldOf(title);
    if (v && field >= 0)
        texts.takeField(field, QByteArrayView(v), lineNow());
    else
        note(QStringLiteral("ignored the %1 attribute \"%2\": a drawing has no field for it")
                 .arg(QLatin1String(node ? "node" : "edge"), ShownText(title)));
}

const Declared* Reader::declaredFor(bool node, QByteArrayView key) const
{
    // A document declares a few attributes and names one in every value: a walk over a few
    // beats hashing the name. The last declaration of an id counts.
    const std::vector<const Declared*>& keys = node ? nodeKeys : edgeKeys;
    // 16 declarations are walked, 17 are hashed. Both ways must give the same answer: the walk
    // runs backwards to meet the last declaration first, and inserting an id again in the hash
    // replaces the earlier one. An unknown id gives nullptr either way.
    if (keys.size() > kWalkedKeys)
        return (node ? nodeIndex : edgeIndex).value(key);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        if (SameBytes(QByteArrayView((*it)->id), key))
            return *it;
    return nullptr;
}

// Defaults wait until the end tag, when all the entry's own values have been seen. Only
// declarations read before that point count, as the document is read in one pass.
void Reader::endEntry(Context kind)
{
    const bool node = kind == Context::Node;
    EntryTexts& texts = node ? nodeTexts : edgeTexts;
    for (const Declared& d : declared)
        if (d.hasDefault && d.forEdges != node)
            texts.takeUnset(QByteArrayView(d.title), QByteArrayView(d.defaultValue), d.line);
    // The start tag's line is passed, not the current one, which may be far below it in a long
    // entry.
    fail(node ? builder.addNode(QByteArrayView(id), texts, markup, entryLine)
              : builder.addEdge(QByteArrayView(source), QByteArrayView(target), edgeDirected, texts,
                                markup, entryLine));
}

Result Reader::read()
{
    // The null encoding leaves the choice to the document's own declaration. owned frees the
    // parser when the reader goes; parser is the plain pointer for the calls.
    owned.reset(XML_ParserCreate(nullptr));
    parser = owned.get();
    if (!parser)
        return ImportRefusal(file, 0, QStringLiteral("there is not enough memory to read it"));
    // The handlers are plain functions without captures, so they reach the reader through this
    // pointer.
    XML_SetUserData(parser, this);
    // Nothing is taken from outside the document and no entity is expanded.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetStartDoctypeDeclHandler(
        parser, [](void* self, const char*, const char*, const char*, int) {
            static_cast<Reader*>(self)->refuse(QStringLiteral("this is not a well-formed GEXF "
                                                              "document (it declares a document "
                                                              "type, which GEXF does not use)"));
        });
    XML_SetElementHandler(
        parser,
        [](void* self, const char* name, const char** atts) {
            static_cast<Reader*>(self)->startElement(name, atts);
        },
        [](void* self, const char*) { static_cast<Reader*>(self)->endElement(); });
    // The bottom entry has to be there before parsing starts, as startElement reads the top of
    // open for the root element too.
    open.push_back(Context::Document);
    const XML_Status status = ParseWholeDocument(parser, bytes);
    // Tested before the status: a parser stopped by fail also returns an error, and expat's
    // general message would hide the real reason.
    if (!refusal)
        return refusal;
    if (status != XML_STATUS_OK)
        return ImportRefusal(file, qsizetype(XML_GetCurrentLineNumber(parser)),
                             QStringLiteral("this is not a well-formed GEXF document (%1)")
                                 .arg(QLatin1String(XML_ErrorString(XML_GetErrorCode(parser)))));
    // Only the <graph> element is required; one without nodes is accepted.
    if (!graphSeen)
        return ImportRefusal(file, qsizetype(XML_GetCurrentLineNumber(parser)),
                             QStringLiteral("this GEXF document holds no graph"));
    // Runs once, after the last entry, and not at all for a document that was refused.
    builder.finish();
    return {};
}

} // namespace

Result ReadGexf(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                ImportNotes& notes)
{
    // Room for as many entries as the document can hold (each takes 15 bytes at least); reserved
    // room is only touched as entries come.
    const auto room = size_t(std::min<qsizetype>(bytes.size() / 15 + 1, kMaxEntries + 1));
    // A document of 1500 bytes gets room for 1500 / 15 + 1 = 101 entries and 102 records; the cap
    // keeps a huge file from reserving more than kMaxEntries + 1 entries.
    drawing.nodes.reserve(room);
    drawing.nodeRecords.reserve(room + 1);
    drawing.lines.reserve(room);
    drawing.lineRecords.reserve(room + 1);
    Reader reader(bytes, file, drawing, notes);
    return reader.read();
}
