#pragma once

// The reader of GraphML documents, shared by the files that implement it: the element handlers
// (GraphMLReader.cpp) and the entries they begin and end (GraphMLEntries.cpp), the graph editor's
// markup (GraphMLEditor.cpp), and the document's bytes and encodings as expat parses them
// (GraphMLDocument.cpp).

#include "exchange/EntryFields.h"
#include "exchange/ExchangeFields.h"
#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"
#include "model/ByteText.h"
#include "model/NumberText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <expat.h>

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace graphml
{

enum GraphField { GXmin, GYmin, GXmax, GYmax, kGraphFields };

// The fields are those every graph format's attributes name.
inline constexpr const auto& kNodeNames = kNodeFieldNames;
inline constexpr const auto& kEdgeNames = kEdgeFieldNames;
// The drawing range, which this program's export gives the graph.
inline const char* const kGraphNames[kGraphFields] = {"xmin", "ymin", "xmax", "ymax"};

// The markup of one graph editor: its positions, sizes, colours and label texts are in elements
// of its own namespace, inside the data of keys that it marks with yfiles.type.
constexpr QByteArrayView kYedNamespace("http://www.yworks.com/xml/graphml");
enum class Graphics { None, Node, Edge };

// Expat reports a name in a namespace as "uri SEP local SEP prefix": a separator that no name
// and no namespace name can hold.
constexpr char kSeparator = '\x01';

// Attribute names match in any case, as CSV headers do ("X", "Label").
bool SameNameAnyCase(QByteArrayView a, const char* b);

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
Name NameOf(const char* name);
// The name as the document spells it ("y:ShapeNode"), for a note.
QString QualifiedName(const char* name);
// The value of the attribute without a namespace of this name, or null.
const char* Attribute(const char** atts, const char* name);
QByteArrayView AttributeView(const char** atts, const char* name);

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
    std::string type;     // attr.type, when it is a number's: int, long, float or double
    bool named = false;   // attr.name is given
    bool hasDefault = false;
    std::string defaultValue;
    qsizetype line = 0;
};

// The texts the graph gives its fields (the drawing range).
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
std::optional<int32_t> EditorColour(QByteArrayView text);

// The encodings of Chinese text that expat does not read: its table of byte sequences cannot
// express GB18030's four-byte ones, so such a document is read as UTF-8 after converting it.
bool IsChineseEncoding(QByteArrayView name);

// What the element being read is; everything else is skipped whole. Graphics is the graph
// editor's markup inside a data element of its own, walked element by element.
// A Group is a node whose nested graph has begun: the node is read, and what follows its graph is
// left out.
enum class Context { Document, GraphML, Key, Default, Graph, Node, Group, Edge, Data, Graphics };

class Reader
{
public:
    Reader(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
           ImportNotes& notes)
        : document(&bytes), file(file), drawing(drawing), notes(notes),
          builder(file, drawing, notes)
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
        faultLine = line < 0 ? lineNow() : line;
        refusal = ImportRefusal(file, faultLine, reason);
        XML_StopParser(parser, XML_FALSE);
    }
    Result expatError() const;
    Result readDocument();
    qsizetype loneSurrogateLine() const;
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
    XML_Status parse(const char* encoding);
    Result readConverted();
    Result takeRange();

    void startElement(const char* name, const char** atts);
    void endElement();
    // Text is handed over only while it is collected: expat calls a handler that is set for every
    // run of white space between elements.
    static void characters(void* self, const char* text, int size)
    {
        auto* r = static_cast<Reader*>(self);
        if (r->collecting && !r->skipDepth)
            r->text.append(text, size_t(size));
    }
    void collect(bool on)
    {
        collecting = on;
        XML_SetCharacterDataHandler(parser, on ? &Reader::characters : nullptr);
    }

    bool startKey(const char** atts);
    void startGraph(const char** atts);
    void startNestedGraph(const char** atts);
    void startNode(const char** atts);
    void startEdge(const char** atts);
    Context startData(const char** atts);
    void startGraphics(const char* name, const char** atts);
    void endLabel();
    void endData();
    void endNode();
    void endEdge();

    // Takes the result of an entry that the builder made; a refusal ends the parse.
    void take(Result made)
    {
        if (made || !refusal)
            return;
        faultLine = lineNow(); // the entry's faults lie on its lines, which end here
        refusal = std::move(made);
        XML_StopParser(parser, XML_FALSE);
    }
    template <size_t M>
    static void applyDefaults(EntryTexts& texts, const std::array<const Key*, M>& defaults)
    {
        for (size_t f = 0; f < M; ++f)
            if (!texts.text(int(f)) && defaults[f])
                texts.takeField(int(f), defaults[f]->defaultValue, defaults[f]->line);
    }

    const QByteArray* document;
    QByteArray converted; // the document in UTF-8, when it came in another Chinese encoding
    const QString& file;
    ImportedDrawing& drawing;
    ImportNotes& notes;
    XML_Parser parser = nullptr;
    Result refusal;
    // The line of the refusal that the handlers or expat gave; beyond any line for the others.
    mutable qsizetype faultLine = std::numeric_limits<qsizetype>::max();
    QByteArray declaredEncoding;
    QByteArray unknownEncoding;

    std::vector<Context> open; // the contexts of the elements being read, innermost last
    int depth = 0;
    int skipDepth = 0; // the depth of the element being skipped; 0 when none is

    std::deque<Key> keys;                 // a deque: the index views their ids
    QHash<QByteArrayView, Key*> keyIndex; // the first key of each id
    // The keys of the data of the node or edge before, in their order: entries of one kind give
    // their data by the same keys in the same order, which a comparison of ids tells.
    std::vector<const Key*> nodeDataKeys, edgeDataKeys;
    size_t dataPlace = 0; // the place of the data element being read among its entry's
    std::array<const Key*, kNodeFields> nodeDefaults{};
    std::array<const Key*, kEdgeFields> edgeDefaults{};
    bool graphSeen = false;
    bool directedGraph = true;
    std::vector<bool> outerDirected; // of the graphs around a nested one, innermost last
    Values<kGraphFields> graphValues;
    EntryBuilder builder; // makes the nodes and lines, with the rules every graph format shares

    // The entry being read.
    qsizetype entryLine = 0;
    std::string nodeId, edgeFrom, edgeTo; // UTF-8, as expat gave them
    bool edgeDirected = true;
    EntryTexts nodeTexts{EntryKind::Node};
    EntryTexts edgeTexts{EntryKind::Edge};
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

} // namespace graphml
