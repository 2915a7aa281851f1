#include "exchange/NodeLinkReader.h"

#include "exchange/EntryFields.h"
#include "model/ByteText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace
{

// A value as the fields read it; nullopt for an object, an array or null.
std::optional<QByteArray> TextOfValue(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString().toUtf8();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers as whole numbers, so that the integer fields take them.
        if (std::fabs(d) < 9.0e15 && d == std::floor(d))
            return QByteArray::number(qint64(d));
        return QByteArray::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return QByteArray(v.toBool() ? "true" : "false");
    default:
        return std::nullopt;
    }
}

// Where an entry is, for a message: "entry 3 of \"links\"".
QString EntryPlace(const char* array, qsizetype index)
{
    return QStringLiteral("entry %1 of \"%2\"").arg(index + 1).arg(QLatin1String(array));
}

class Reader
{
public:
    Reader(const QString& file, ImportedDrawing& drawing, ImportNotes& notes)
        : file(file), builder(file, drawing, notes)
    {
    }

    Result read(const QByteArray& bytes);

private:
    Result refuse(const QString& reason) const { return ImportRefusal(file, 0, reason); }
    void note(const QString& what) { builder.notes().add(file, 0, what); }
    // The members of an entry into its texts, the structural ones left to the caller.
    void gather(const QJsonObject& entry, EntryTexts& texts, const char* kind,
                std::initializer_list<const char*> structural);
    Result readNodes(const QJsonArray& nodes);
    Result readLinks(const QJsonArray& links, const char* name, bool directed);

    const QString& file;
    EntryBuilder builder;
};

void Reader::gather(const QJsonObject& entry, EntryTexts& texts, const char* kind,
                    std::initializer_list<const char*> structural)
{
    texts.clear();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const QString key = it.key();
        if (std::any_of(structural.begin(), structural.end(),
                        [&](const char* s) { return key == QLatin1String(s); }))
            continue;
        const QByteArray name = key.toUtf8();
        const std::optional<QByteArray> value = TextOfValue(it.value());
        if (value && texts.take(name, *value, 0))
            continue;
        note(QStringLiteral("ignored the %1 member \"%2\": %3")
                 .arg(QLatin1String(kind), ShownText(name),
                      texts.isField(name) ? QStringLiteral("its value is not a text or a number")
                                          : QStringLiteral("a drawing has no field for it")));
    }
}

Result Reader::readNodes(const QJsonArray& nodes)
{
    EntryTexts texts(EntryKind::Node);
    EntryMarkup markup;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (Result r = builder.roomForNode(0); !r)
            return r;
        const QJsonValue value = nodes.at(i);
        if (!value.isObject())
            return refuse(QStringLiteral("%1 is not an object").arg(EntryPlace("nodes", i)));
        const QJsonObject node = value.toObject();
        const QJsonValue idValue = node.value(QLatin1String("id"));
        std::optional<QByteArray> id;
        if (idValue.isUndefined()) {
            id = QByteArray::number(i); // D3 names a node by its index
        } else {
            id = TextOfValue(idValue);
            if (!id || id->isEmpty())
                return refuse(QStringLiteral("the id of %1 is not a text or a number")
                                  .arg(EntryPlace("nodes", i)));
        }
        gather(node, texts, "node", {"id", "pos"});
        markup.clear();
        const QJsonArray pos = node.value(QLatin1String("pos")).toArray();
        if (pos.size() >= 2 && pos[0].isDouble() && pos[1].isDouble()) {
            markup.x = pos[0].toDouble();
            markup.y = pos[1].toDouble();
        } else if (node.contains(QLatin1String("pos"))) {
            note(QStringLiteral("ignored a pos that is not a pair of numbers"));
        }
        if (Result r = builder.addNode(*id, texts, markup, 0); !r)
            return r;
    }
    return {};
}

Result Reader::readLinks(const QJsonArray& links, const char* name, bool directed)
{
    EntryTexts texts(EntryKind::Edge);
    const EntryMarkup markup;
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QJsonValue value = links.at(i);
        if (!value.isObject())
            return refuse(QStringLiteral("%1 is not an object").arg(EntryPlace(name, i)));
        const QJsonObject link = value.toObject();
        std::optional<QByteArray> ends[2];
        for (int e = 0; e < 2; ++e) {
            const char* end = e == 0 ? "source" : "target";
            ends[e] = TextOfValue(link.value(QLatin1String(end)));
            if (!ends[e] || ends[e]->isEmpty())
                return refuse(QStringLiteral("the %1 of %2 is not a node's id")
                                  .arg(QLatin1String(end), EntryPlace(name, i)));
        }
        gather(link, texts, "link", {"source", "target", "directed", "key", "id"});
        const QJsonValue own = link.value(QLatin1String("directed"));
        const bool linkDirected = own.isBool() ? own.toBool() : directed;
        if (Result r = builder.addEdge(*ends[0], *ends[1], linkDirected, texts, markup, 0); !r)
            return r;
    }
    return {};
}

Result Reader::read(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const qsizetype at = std::clamp<qsizetype>(error.offset, 0, bytes.size());
        const qsizetype line = 1 + std::count(bytes.begin(), bytes.begin() + at, '\n');
        return ImportRefusal(
            file, line,
            QStringLiteral("this is not well-formed JSON (%1)").arg(error.errorString().toLower()));
    }
    if (!doc.isObject())
        return refuse(QStringLiteral("this is not a node-link graph: it is no JSON object"));
    const QJsonObject graph = doc.object();
    const QJsonValue nodes = graph.value(QLatin1String("nodes"));
    if (!nodes.isArray())
        return refuse(QStringLiteral("this is not a node-link graph: it has no array \"nodes\""));
    if (Result r = readNodes(nodes.toArray()); !r)
        return r;
    // networkx calls the lines links, or edges when asked to; D3 links.
    const char* name = graph.contains(QLatin1String("links")) ? "links" : "edges";
    const QJsonValue links = graph.value(QLatin1String(name));
    if (!links.isUndefined() && !links.isArray())
        return refuse(QStringLiteral("\"%1\" is not an array").arg(QLatin1String(name)));
    const QJsonValue directed = graph.value(QLatin1String("directed"));
    // A file without the flag is D3's, whose links have a direction.
    if (Result r = readLinks(links.toArray(), name, !directed.isBool() || directed.toBool()); !r)
        return r;
    builder.finish();
    return {};
}

} // namespace

Result ReadNodeLink(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                    ImportNotes& notes)
{
    Reader reader(file, drawing, notes);
    return reader.read(bytes);
}
