#include "exchange/GraphMLReader.h"

#include "exchange/ByteText.h"
#include "exchange/ExchangeFields.h"
#include "exchange/ImportNotes.h"
#include "exchange/XmlScanner.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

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

template <size_t N> int FieldOf(const char* const (&names)[N], QByteArrayView name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == QByteArrayView(names[i]))
            return int(i);
    return -1;
}

struct Key {
    QByteArray id;
    QByteArray name;
    int nodeField = -1;
    int edgeField = -1;
    std::optional<QByteArray> defaultValue;
    qsizetype line = 0;
};

// The values one node or edge gives its fields, as views into the document (or into copies of
// the texts whose entities were resolved); unset ones take the key's default, if any.
template <int N> struct Values {
    std::array<std::optional<QByteArrayView>, N> value;
    std::array<qsizetype, N> line{};
    std::array<std::string, N> copies;

    void set(int field, QByteArrayView text, qsizetype at, const QByteArray& document)
    {
        const auto f = size_t(field);
        if (text.data() < document.constData() ||
            text.data() > document.constData() + document.size()) {
            copies[f].assign(text.data(), size_t(text.size()));
            text = QByteArrayView(copies[f].data(), text.size());
        }
        value[f] = text;
        line[f] = at;
    }
};

class Reader
{
public:
    Reader(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
           ImportNotes& notes)
        : document(bytes), xml(bytes), file(file), drawing(drawing), notes(notes)
    {
    }

    ImportResult read();

private:
    ImportResult fail(const QString& reason, qsizetype line = -1) const
    {
        return ImportRefusal(file, line < 0 ? xml.lineNumber() : line, reason);
    }
    ImportResult xmlError() const
    {
        return fail(QStringLiteral("this is not a well-formed GraphML document (%1)")
                        .arg(xml.errorString()));
    }
    // Each kind of thing left out is told once, at its first place, with a count.
    void note(const QString& what, qsizetype line = -1)
    {
        notes.add(file, line < 0 ? xml.lineNumber() : line, what);
    }
    // Skips the element just started, with a note that names it.
    void skip(const QString& what)
    {
        note(QStringLiteral("ignored %1").arg(what));
        xml.skipCurrentElement();
    }
    QString qualifiedName() const { return TextOf(xml.qualifiedName()); }
    // An id as the drawing keeps it: a view into the document, or into a copy of its own
    // when the id had entities to resolve.
    QByteArrayView kept(QByteArrayView id)
    {
        if (id.isEmpty() || (id.data() >= document.constData() &&
                             id.data() <= document.constData() + document.size()))
            return id;
        const std::string& copy = drawing.resolvedIds.emplace_back(id.data(), size_t(id.size()));
        return QByteArrayView(copy.data(), qsizetype(copy.size()));
    }
    const Key* key(QByteArrayView id)
    {
        // Data mostly come in the order of their keys: the one after the last is tried first.
        if (lastKey + 1 < keys.size() && SameBytes(keys[lastKey + 1].id, id))
            return &keys[++lastKey];
        for (size_t i = 0; i < keys.size(); ++i)
            if (SameBytes(keys[i].id, id)) {
                lastKey = i;
                return &keys[i];
            }
        return nullptr;
    }

    ImportResult readKey();
    ImportResult readGraph();
    ImportResult readNode();
    ImportResult readEdge(bool directedByDefault);
    // The data element just started: its text into values under its key's field, or a note.
    template <int N> void readData(Values<N>& values, bool nodes);

    template <int N> void applyDefaults(Values<N>& values, bool nodes) const
    {
        for (const Key& k : keys) {
            const int field = nodes ? k.nodeField : k.edgeField;
            if (field >= 0 && k.defaultValue && !values.value[size_t(field)]) {
                values.value[size_t(field)] = QByteArrayView(*k.defaultValue);
                values.line[size_t(field)] = k.line;
            }
        }
    }

    // The field's whole number into out, when the values hold one; owner names the entry.
    template <int N, typename Owner>
    bool integer(const Values<N>& v, int field, const char* const (&names)[N], int64_t lo,
                 int64_t hi, const Owner& owner, int32_t& out, ImportResult& result) const
    {
        const std::optional<QByteArrayView>& text = v.value[size_t(field)];
        if (!text)
            return true;
        const std::optional<int32_t> value = StrictInteger(*text, lo, hi);
        if (value) {
            out = *value;
            return true;
        }
        result = fail(QStringLiteral("the %1 of %2 is \"%3\", not a whole number from %4 to %5")
                          .arg(QLatin1String(names[field]), owner(), TextOf(*text))
                          .arg(lo)
                          .arg(hi),
                      v.line[size_t(field)]);
        return false;
    }

    const QByteArray& document;
    XmlScanner xml;
    const QString& file;
    ImportedDrawing& drawing;
    ImportNotes& notes;
    std::vector<Key> keys;
    size_t lastKey = 0;
    bool edgeLabelDeclared = false;
    bool undirectedNoted = false;
};

ImportResult Reader::read()
{
    if (const qsizetype bad = FirstBadUtf8(document); bad >= 0)
        return fail(
            QStringLiteral("this is not a well-formed GraphML document (the text is not UTF-8)"),
            1 + std::count(document.begin(), document.begin() + bad, '\n'));
    // Room for every node and edge at once (each takes a dozen bytes at least); reserved room is
    // only touched as entries come.
    const auto room = size_t(std::min<qsizetype>(document.size() / 12 + 1, kMaxEntries + 1));
    drawing.nodes.reserve(room);
    drawing.nodeRecords.reserve(room + 1);
    drawing.lines.reserve(room);
    drawing.lineRecords.reserve(room + 1);
    if (!xml.readNextStartElement()) {
        if (xml.hasError())
            return xmlError();
        return fail(QStringLiteral("this is not a GraphML document: it holds no element"));
    }
    if (!SameBytes(xml.name(), "graphml"))
        return fail(QStringLiteral(
                        "this is not a GraphML document: its root element is <%1>, not <graphml>")
                        .arg(qualifiedName()));
    bool graphSeen = false;
    while (xml.readNextStartElement()) {
        const QByteArrayView name = xml.name();
        if (SameBytes(name, "key")) {
            if (ImportResult r = readKey(); !r)
                return r;
        } else if (SameBytes(name, "graph")) {
            if (graphSeen) {
                skip(QStringLiteral("every graph after the first"));
                continue;
            }
            graphSeen = true;
            if (ImportResult r = readGraph(); !r)
                return r;
        } else if (SameBytes(name, "desc")) {
            xml.skipCurrentElement();
        } else {
            skip(QStringLiteral("the element <%1>").arg(qualifiedName()));
        }
    }
    xml.readToEnd();
    if (xml.hasError())
        return xmlError();
    if (!graphSeen)
        return fail(QStringLiteral("this GraphML document holds no graph"));
    return {};
}

ImportResult Reader::readKey()
{
    Key k;
    k.id = xml.attribute("id").toByteArray();
    k.name = xml.hasAttribute("attr.name") ? xml.attribute("attr.name").toByteArray() : k.id;
    k.line = xml.lineNumber();
    const QByteArrayView what = xml.attribute("for");
    if (k.id.isEmpty())
        return fail(QStringLiteral("a <key> has no id"));
    if (SameBytes(what, "node") || SameBytes(what, "all"))
        k.nodeField = FieldOf(kNodeNames, k.name);
    if (SameBytes(what, "edge") || SameBytes(what, "all"))
        k.edgeField = FieldOf(kEdgeNames, k.name);
    if (k.edgeField == ELabel)
        edgeLabelDeclared = true;
    while (xml.readNextStartElement()) {
        if (SameBytes(xml.name(), "default")) {
            bool nested = false;
            k.defaultValue = xml.readElementText(nested).toByteArray();
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError())
        return xmlError();
    keys.push_back(std::move(k));
    return {};
}

template <int N> void Reader::readData(Values<N>& values, bool nodes)
{
    const qsizetype at = xml.lineNumber();
    const QByteArrayView id = xml.attribute("key");
    const Key* k = key(id);
    bool nested = false;
    const QByteArrayView text = xml.readElementText(nested);
    const int field = !k ? -1 : nodes ? k->nodeField : k->edgeField;
    if (field >= 0 && !nested) {
        values.set(field, text, at, document);
        return;
    }
    const QLatin1String owner(nodes ? "node" : "edge");
    const QString name = TextOf(k ? QByteArrayView(k->name) : id);
    if (field < 0)
        note(QStringLiteral("ignored the %1 attribute \"%2\": a drawing has no field for it")
                 .arg(owner, name),
             at);
    else
        note(QStringLiteral("ignored the nested data of the %1 attribute \"%2\"").arg(owner, name),
             at);
}

ImportResult Reader::readGraph()
{
    const bool directed = !SameBytes(xml.attribute("edgedefault"), "undirected");
    while (xml.readNextStartElement()) {
        const QByteArrayView name = xml.name();
        ImportResult r;
        if (SameBytes(name, "node"))
            r = readNode();
        else if (SameBytes(name, "edge"))
            r = readEdge(directed);
        else if (SameBytes(name, "desc"))
            xml.skipCurrentElement();
        else if (SameBytes(name, "data"))
            skip(QStringLiteral("the data of the graph itself"));
        else
            skip(QStringLiteral("the element <%1>").arg(qualifiedName()));
        if (!r)
            return r;
    }
    return xml.hasError() ? xmlError() : ImportResult{};
}

ImportResult Reader::readNode()
{
    const qsizetype line = xml.lineNumber();
    const QByteArrayView id = kept(xml.attribute("id"));
    if (id.isEmpty())
        return fail(QStringLiteral("a node has no id"));
    Values<kNodeFields> v;
    while (xml.readNextStartElement()) {
        const QByteArrayView name = xml.name();
        if (SameBytes(name, "data"))
            readData(v, true);
        else if (SameBytes(name, "graph"))
            skip(QStringLiteral("the graphs nested in nodes"));
        else if (SameBytes(name, "port"))
            skip(QStringLiteral("the ports of nodes"));
        else
            xml.skipCurrentElement();
    }
    if (xml.hasError())
        return xmlError();
    applyDefaults(v, true);

    ImportedNode& node = drawing.nodes.emplace_back();
    node.id = id;
    node.line = line;
    NodeRecord& r = drawing.nodeRecords.emplace_back(DefaultNode());
    const auto owner = [&] { return QStringLiteral("node \"%1\"").arg(TextOf(id)); };
    for (const int axis : {NX, NY}) {
        const std::optional<QByteArrayView>& text = v.value[size_t(axis)];
        if (!text)
            return fail(
                QStringLiteral("node \"%1\" has no position (attributes x and y)").arg(TextOf(id)),
                line);
        const std::optional<double> value = PositionNumber(*text);
        if (!value)
            return fail(QStringLiteral("the %1 of %2 is \"%3\", not a number")
                            .arg(QLatin1String(kNodeNames[axis]), owner(), TextOf(*text)),
                        v.line[size_t(axis)]);
        (axis == NX ? node.x : node.y) = *value;
    }
    ImportResult result;
    for (const auto& [field, target] :
         {std::pair{NRadius, &r.Radius}, std::pair{NDrawStyle, &r.DrawStyle},
          std::pair{NFillStyle, &r.FillStyle}}) {
        int32_t value = *target;
        if (!integer(v, field, kNodeNames, kMin16, kMax16, owner, value, result))
            return result;
        *target = int16_t(value);
    }
    for (const auto& [field, target] :
         {std::pair{NColor, &r.Color}, std::pair{NFillColor, &r.FillColor}})
        if (!integer(v, field, kNodeNames, kMin32, kMax32, owner, *target, result))
            return result;
    for (const auto& [field, target] :
         {std::pair{NLabel, &r.Label}, std::pair{NExtra1, &r.Extra1}, std::pair{NExtra2, &r.Extra2},
          std::pair{NExtra3, &r.Extra3}, std::pair{NExtra4, &r.Extra4}})
        if (const std::optional<QByteArrayView>& t = v.value[size_t(field)])
            *target = TextOf(*t);
    return {};
}

ImportResult Reader::readEdge(bool directedByDefault)
{
    const qsizetype line = xml.lineNumber();
    const QByteArrayView from = kept(xml.attribute("source"));
    const QByteArrayView to = kept(xml.attribute("target"));
    bool directed = directedByDefault;
    if (xml.hasAttribute("directed"))
        directed = !SameBytes(xml.attribute("directed"), "false");
    if (from.isEmpty() || to.isEmpty())
        return fail(QStringLiteral("an edge needs both a source and a target"));
    Values<kEdgeFields> v;
    while (xml.readNextStartElement()) {
        if (SameBytes(xml.name(), "data"))
            readData(v, false);
        else
            xml.skipCurrentElement();
    }
    if (xml.hasError())
        return xmlError();
    applyDefaults(v, false);

    ImportedLine l;
    l.from = from;
    l.to = to;
    l.line = line;
    LineRecord r = DefaultLine();
    const auto owner = [&] {
        return QStringLiteral("the edge from \"%1\" to \"%2\"").arg(TextOf(from), TextOf(to));
    };
    ImportResult result;
    for (const auto& [field, target] :
         {std::pair{ENum, &r.Num}, std::pair{EDrawStyle, &r.DrawStyle},
          std::pair{ESpare1, &r.Spare1}, std::pair{ESpare2, &r.Spare2}}) {
        int32_t value = *target;
        if (!integer(v, field, kEdgeNames, kMin16, kMax16, owner, value, result))
            return result;
        *target = int16_t(value);
    }
    if (!integer(v, EColor, kEdgeNames, kMin32, kMax32, owner, r.Color, result))
        return result;
    if (v.value[ELabel])
        r.Label = TextOf(*v.value[ELabel]);
    else if (!edgeLabelDeclared && v.value[EWeight])
        r.Label =
            TextOf(*v.value[EWeight]).trimmed(); // the graph check reads the length from the label
    if (!directed) {
        if (!undirectedNoted) {
            note(QStringLiteral("the graph is undirected: each edge became a line each way"), line);
            undirectedNoted = true;
        }
        r.Num = 0; // numbered by position, as the reverse line is
        drawing.lines.push_back(l);
        drawing.lineRecords.push_back(r);
        if (!SameBytes(from, to)) {
            std::swap(l.from, l.to);
            drawing.lines.push_back(l);
            drawing.lineRecords.push_back(std::move(r));
        }
        return {};
    }
    drawing.lines.push_back(l);
    drawing.lineRecords.push_back(std::move(r));
    return {};
}

} // namespace

ImportResult ReadGraphML(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                         ImportNotes& notes)
{
    drawing.nodesFile = drawing.linesFile = file;
    drawing.source = bytes;
    Reader reader(bytes, file, drawing, notes);
    return reader.read();
}
