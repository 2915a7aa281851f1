#include "exchange/GraphMLReader.h"

#include "exchange/ExchangeFields.h"
#include "model/NumberText.h"

#include <QSet>
#include <QXmlStreamReader>

#include <array>
#include <cmath>
#include <limits>

namespace {

enum NodeField { NLabel, NX, NY, NRadius, NColor, NDrawStyle, NFillColor, NFillStyle, NExtra1,
                 NExtra2, NExtra3, NExtra4, kNodeFields };
enum EdgeField { ENum, ELabel, EWeight, EColor, EDrawStyle, ESpare1, ESpare2, kEdgeFields };

const char* const kNodeNames[kNodeFields] = {"label", "x", "y", "radius", "color", "drawstyle",
                                             "fillcolor", "fillstyle", "extra1", "extra2",
                                             "extra3", "extra4"};
const char* const kEdgeNames[kEdgeFields] = {"num", "label", "weight", "color", "drawstyle",
                                             "spare1", "spare2"};

template <size_t N>
int FieldOf(const char* const (&names)[N], const QString& name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return int(i);
    return -1;
}

struct Key {
    QString id;
    QString name;
    QString type;
    bool forNodes = false;
    bool forEdges = false;
    int nodeField = -1;
    int edgeField = -1;
    std::optional<QString> defaultValue;
    qsizetype line = 0;
    bool noted = false;
};

// The values one node or edge gives its fields; unset ones take the key's default, if any.
template <int N>
struct Values {
    std::array<std::optional<QString>, N> value;
    std::array<qsizetype, N> line{};
};

class Reader {
public:
    Reader(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing, QStringList& notes)
        : xml(bytes), file(file), drawing(drawing), notes(notes)
    {
    }

    ImportResult read();

private:
    ImportResult fail(const QString& reason, qsizetype line = -1)
    {
        failed = true;
        return ImportRefusal(file, line < 0 ? xml.lineNumber() : line, reason);
    }
    void note(const QString& what, qsizetype line = -1)
    {
        const QString text = ImportNote(file, line < 0 ? xml.lineNumber() : line, what);
        if (!noted.contains(what)) {
            noted.insert(what);
            notes << text;
        }
    }
    // Skips the element just started, with a note that names it.
    void skip(const QString& what)
    {
        note(QStringLiteral("ignored %1").arg(what));
        xml.skipCurrentElement();
    }
    const Key* key(QStringView id) const
    {
        for (const Key& k : keys)
            if (k.id == id)
                return &k;
        return nullptr;
    }

    ImportResult readKey();
    ImportResult readGraph();
    ImportResult readNode();
    ImportResult readEdge(bool directedByDefault);
    // The text of the data element just started; nullopt (with a note) when it nests elements.
    std::optional<QString> readData();
    ImportResult xmlError();

    template <int N>
    void applyDefaults(Values<N>& values, bool nodes) const
    {
        for (const Key& k : keys) {
            const int field = nodes ? k.nodeField : k.edgeField;
            if (field >= 0 && k.defaultValue && !values.value[size_t(field)]) {
                values.value[size_t(field)] = k.defaultValue;
                values.line[size_t(field)] = k.line;
            }
        }
    }

    ImportResult integer(const Values<kNodeFields>& v, int field, int64_t lo, int64_t hi,
                         const QString& owner, int32_t& out);
    ImportResult integer(const Values<kEdgeFields>& v, int field, int64_t lo, int64_t hi,
                         const QString& owner, int32_t& out);
    ImportResult integerOf(const std::optional<QString>& text, qsizetype line, const char* name,
                           int64_t lo, int64_t hi, const QString& owner, int32_t& out);

    QXmlStreamReader xml;
    const QString& file;
    ImportedDrawing& drawing;
    QStringList& notes;
    QSet<QString> noted;
    std::vector<Key> keys;
    bool failed = false;
    bool edgeLabelDeclared = false;
    bool undirectedNoted = false;
};

ImportResult Reader::xmlError()
{
    return fail(QStringLiteral("this is not a well-formed GraphML document (%1)").arg(xml.errorString()));
}

ImportResult Reader::read()
{
    if (!xml.readNextStartElement()) {
        if (xml.hasError())
            return xmlError();
        return fail(QStringLiteral("this is not a GraphML document: it holds no element"));
    }
    if (xml.name() != QLatin1String("graphml"))
        return fail(QStringLiteral("this is not a GraphML document: its root element is <%1>, not <graphml>")
                        .arg(xml.qualifiedName()));
    bool graphSeen = false;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("key")) {
            if (ImportResult r = readKey(); !r)
                return r;
        } else if (name == QLatin1String("graph")) {
            if (graphSeen) {
                skip(QStringLiteral("every graph after the first"));
                continue;
            }
            graphSeen = true;
            if (ImportResult r = readGraph(); !r)
                return r;
        } else if (name == QLatin1String("desc")) {
            xml.skipCurrentElement();
        } else {
            skip(QStringLiteral("the element <%1>").arg(xml.qualifiedName()));
        }
    }
    if (xml.hasError())
        return xmlError();
    if (!graphSeen)
        return fail(QStringLiteral("this GraphML document holds no graph"));
    return {};
}

ImportResult Reader::readKey()
{
    Key k;
    const QXmlStreamAttributes a = xml.attributes();
    k.id = a.value(QLatin1String("id")).toString();
    k.name = a.hasAttribute(QLatin1String("attr.name")) ? a.value(QLatin1String("attr.name")).toString() : k.id;
    k.type = a.value(QLatin1String("attr.type")).toString();
    k.line = xml.lineNumber();
    const QStringView what = a.value(QLatin1String("for"));
    k.forNodes = what == QLatin1String("node") || what == QLatin1String("all");
    k.forEdges = what == QLatin1String("edge") || what == QLatin1String("all");
    if (k.id.isEmpty())
        return fail(QStringLiteral("a <key> has no id"));
    if (k.forNodes)
        k.nodeField = FieldOf(kNodeNames, k.name);
    if (k.forEdges)
        k.edgeField = FieldOf(kEdgeNames, k.name);
    if (k.edgeField == ELabel)
        edgeLabelDeclared = true;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("default"))
            k.defaultValue = xml.readElementText(QXmlStreamReader::SkipChildElements);
        else
            xml.skipCurrentElement();
    }
    if (xml.hasError())
        return xmlError();
    keys.push_back(std::move(k));
    return {};
}

std::optional<QString> Reader::readData()
{
    QString text;
    bool nested = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::Characters || t == QXmlStreamReader::EntityReference)
            text += xml.text();
        else if (t == QXmlStreamReader::StartElement) {
            nested = true;
            xml.skipCurrentElement();
        } else if (t == QXmlStreamReader::EndElement)
            break;
    }
    if (nested)
        return std::nullopt;
    return text;
}

ImportResult Reader::readGraph()
{
    const bool directed = xml.attributes().value(QLatin1String("edgedefault")) != QLatin1String("undirected");
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        ImportResult r;
        if (name == QLatin1String("node"))
            r = readNode();
        else if (name == QLatin1String("edge"))
            r = readEdge(directed);
        else if (name == QLatin1String("desc"))
            xml.skipCurrentElement();
        else if (name == QLatin1String("data"))
            skip(QStringLiteral("the data of the graph itself"));
        else
            skip(QStringLiteral("the element <%1>").arg(xml.qualifiedName()));
        if (!r)
            return r;
    }
    return xml.hasError() ? xmlError() : ImportResult{};
}

ImportResult Reader::integerOf(const std::optional<QString>& text, qsizetype line, const char* name,
                               int64_t lo, int64_t hi, const QString& owner, int32_t& out)
{
    if (!text)
        return {};
    const std::optional<int32_t> value = StrictInteger(*text, lo, hi);
    if (!value)
        return fail(QStringLiteral("the %1 of %2 is \"%3\", not a whole number from %4 to %5")
                        .arg(QLatin1String(name), owner, *text)
                        .arg(lo)
                        .arg(hi),
                    line);
    out = *value;
    return {};
}

ImportResult Reader::integer(const Values<kNodeFields>& v, int field, int64_t lo, int64_t hi,
                             const QString& owner, int32_t& out)
{
    return integerOf(v.value[size_t(field)], v.line[size_t(field)], kNodeNames[field], lo, hi, owner, out);
}

ImportResult Reader::integer(const Values<kEdgeFields>& v, int field, int64_t lo, int64_t hi,
                             const QString& owner, int32_t& out)
{
    return integerOf(v.value[size_t(field)], v.line[size_t(field)], kEdgeNames[field], lo, hi, owner, out);
}

constexpr int64_t kMin16 = -32768, kMax16 = 32767;
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min(), kMax32 = std::numeric_limits<int32_t>::max();

ImportResult Reader::readNode()
{
    const qsizetype line = xml.lineNumber();
    const QString id = xml.attributes().value(QLatin1String("id")).toString();
    if (id.isEmpty())
        return fail(QStringLiteral("a node has no id"));
    Values<kNodeFields> v;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("data")) {
            const qsizetype at = xml.lineNumber();
            const Key* k = key(xml.attributes().value(QLatin1String("key")));
            const QString keyName = k ? k->name : xml.attributes().value(QLatin1String("key")).toString();
            const std::optional<QString> text = readData();
            if (!k || k->nodeField < 0) {
                note(QStringLiteral("ignored the node attribute \"%1\": a drawing has no field for it").arg(keyName), at);
            } else if (!text) {
                note(QStringLiteral("ignored the nested data of the node attribute \"%1\"").arg(k->name), at);
            } else {
                v.value[size_t(k->nodeField)] = text;
                v.line[size_t(k->nodeField)] = at;
            }
        } else if (name == QLatin1String("graph")) {
            skip(QStringLiteral("the graphs nested in nodes"));
        } else if (name == QLatin1String("port")) {
            skip(QStringLiteral("the ports of nodes"));
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError())
        return xmlError();
    applyDefaults(v, true);

    ImportedNode node;
    node.id = id;
    node.line = line;
    node.record = DefaultNode();
    const QString owner = QStringLiteral("node \"%1\"").arg(id);
    for (const int axis : {NX, NY}) {
        const std::optional<QString>& text = v.value[size_t(axis)];
        if (!text)
            return fail(QStringLiteral("node \"%1\" has no position (attributes x and y)").arg(id), line);
        bool ok = false;
        const double value = text->trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return fail(QStringLiteral("the %1 of %2 is \"%3\", not a number")
                            .arg(QLatin1String(kNodeNames[axis]), owner, *text),
                        v.line[size_t(axis)]);
        (axis == NX ? node.x : node.y) = value;
    }
    NodeRecord& r = node.record;
    int32_t value = 0;
    const std::pair<int, int16_t*> shorts[] = {{NRadius, &r.Radius}, {NDrawStyle, &r.DrawStyle}, {NFillStyle, &r.FillStyle}};
    for (const auto& [field, target] : shorts) {
        value = *target;
        if (ImportResult res = integer(v, field, kMin16, kMax16, owner, value); !res)
            return res;
        *target = int16_t(value);
    }
    for (const auto& [field, target] : {std::pair{NColor, &r.Color}, std::pair{NFillColor, &r.FillColor}})
        if (ImportResult res = integer(v, field, kMin32, kMax32, owner, *target); !res)
            return res;
    QString* texts[] = {&r.Label, &r.Extra1, &r.Extra2, &r.Extra3, &r.Extra4};
    const int textFields[] = {NLabel, NExtra1, NExtra2, NExtra3, NExtra4};
    for (int i = 0; i < 5; ++i)
        if (const std::optional<QString>& t = v.value[size_t(textFields[i])])
            *texts[i] = *t;
    drawing.nodes.push_back(std::move(node));
    return {};
}

ImportResult Reader::readEdge(bool directedByDefault)
{
    const qsizetype line = xml.lineNumber();
    const QXmlStreamAttributes a = xml.attributes();
    const QString from = a.value(QLatin1String("source")).toString();
    const QString to = a.value(QLatin1String("target")).toString();
    bool directed = directedByDefault;
    if (a.hasAttribute(QLatin1String("directed")))
        directed = a.value(QLatin1String("directed")) != QLatin1String("false");
    if (from.isEmpty() || to.isEmpty())
        return fail(QStringLiteral("an edge needs both a source and a target"));
    Values<kEdgeFields> v;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("data")) {
            xml.skipCurrentElement();
            continue;
        }
        const qsizetype at = xml.lineNumber();
        const Key* k = key(xml.attributes().value(QLatin1String("key")));
        const QString keyName = k ? k->name : xml.attributes().value(QLatin1String("key")).toString();
        const std::optional<QString> text = readData();
        if (!k || k->edgeField < 0) {
            note(QStringLiteral("ignored the edge attribute \"%1\": a drawing has no field for it").arg(keyName), at);
        } else if (!text) {
            note(QStringLiteral("ignored the nested data of the edge attribute \"%1\"").arg(k->name), at);
        } else {
            v.value[size_t(k->edgeField)] = text;
            v.line[size_t(k->edgeField)] = at;
        }
    }
    if (xml.hasError())
        return xmlError();
    applyDefaults(v, false);

    ImportedLine l;
    l.from = from;
    l.to = to;
    l.line = line;
    l.record = DefaultLine();
    const QString owner = QStringLiteral("the edge from \"%1\" to \"%2\"").arg(from, to);
    LineRecord& r = l.record;
    int32_t value = 0;
    const std::pair<int, int16_t*> shorts[] = {{ENum, &r.Num}, {EDrawStyle, &r.DrawStyle}, {ESpare1, &r.Spare1}, {ESpare2, &r.Spare2}};
    for (const auto& [field, target] : shorts) {
        value = *target;
        if (ImportResult res = integer(v, field, kMin16, kMax16, owner, value); !res)
            return res;
        *target = int16_t(value);
    }
    if (ImportResult res = integer(v, EColor, kMin32, kMax32, owner, r.Color); !res)
        return res;
    if (v.value[ELabel])
        r.Label = *v.value[ELabel];
    else if (!edgeLabelDeclared && v.value[EWeight])
        r.Label = v.value[EWeight]->trimmed();  // the graph check reads the length from the label
    if (!directed) {
        if (!undirectedNoted) {
            note(QStringLiteral("the graph is undirected: each edge became a line each way"), line);
            undirectedNoted = true;
        }
        r.Num = 0;  // numbered by position, as the reverse line is
        drawing.lines.push_back(l);
        if (from != to) {
            std::swap(l.from, l.to);
            drawing.lines.push_back(std::move(l));
        }
        return {};
    }
    drawing.lines.push_back(std::move(l));
    return {};
}

}  // namespace

ImportResult ReadGraphML(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                         QStringList& notes)
{
    drawing.nodesFile = drawing.linesFile = file;
    Reader reader(bytes, file, drawing, notes);
    return reader.read();
}
