#include "exchange/NodeLinkReader.h"

#include "exchange/EntryFields.h"
#include "model/ByteText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{

// A value's text as the fields read it, whole numbers written into a buffer of its own (most
// members are whole numbers, and each would otherwise be a text allocated and freed).
class ValueText
{
public:
    // False for an object, an array or null.
    bool read(const QJsonValue& v)
    {
        switch (v.type()) {
        case QJsonValue::String:
            text_ = v.toString().toUtf8();
            view_ = text_;
            return true;
        case QJsonValue::Double: {
            const double d = v.toDouble();
            // Whole numbers as whole numbers, so that the integer fields take them.
            if (std::fabs(d) < 9.0e15 && d == std::floor(d)) {
                const auto end = std::to_chars(digits_, digits_ + sizeof digits_, qint64(d)).ptr;
                view_ = QByteArrayView(digits_, end - digits_);
                return true;
            }
            text_ = QByteArray::number(d, 'g', 17);
            view_ = text_;
            return true;
        }
        case QJsonValue::Bool:
            view_ = v.toBool() ? QByteArrayView("true") : QByteArrayView("false");
            return true;
        default:
            return false;
        }
    }
    ValueText() = default;
    ValueText(const ValueText&) = delete; // the view may be of its own buffer
    ValueText& operator=(const ValueText&) = delete;
    QByteArrayView view() const { return view_; }

private:
    QByteArray text_;
    char digits_[24] = {};
    QByteArrayView view_;
};

// A member's name as UTF-8: short ASCII names (all the fields') without an allocation.
class NameText
{
public:
    explicit NameText(const QString& name)
    {
        const qsizetype n = name.size();
        bool ascii = n <= qsizetype(sizeof ascii_);
        for (qsizetype i = 0; ascii && i < n; ++i) {
            const char16_t c = name[i].unicode();
            ascii = c < 0x80;
            ascii_[i] = char(c);
        }
        if (ascii) {
            view_ = QByteArrayView(ascii_, n);
        } else {
            utf8_ = name.toUtf8();
            view_ = utf8_;
        }
    }
    NameText(const NameText&) = delete; // the view may be of its own buffer
    NameText& operator=(const NameText&) = delete;
    QByteArrayView view() const { return view_; }

private:
    char ascii_[32] = {};
    QByteArray utf8_;
    QByteArrayView view_;
};

// A member the caller reads itself, kept as the members are walked.
struct Structural {
    const char* name;
    QJsonValue* value; // nullptr: left out without a note
};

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
                std::initializer_list<Structural> structural);
    Result readNodes(const QJsonArray& nodes);
    Result readLinks(const QJsonArray& links, const char* name, bool directed);

    const QString& file;
    EntryBuilder builder;
};

void Reader::gather(const QJsonObject& entry, EntryTexts& texts, const char* kind,
                    std::initializer_list<Structural> structural)
{
    texts.clear();
    for (const Structural& s : structural)
        if (s.value)
            *s.value = QJsonValue(QJsonValue::Undefined);
    ValueText value;
    for (auto it = entry.constBegin(); it != entry.constEnd(); ++it) {
        const QString key = it.key();
        const auto own =
            std::find_if(structural.begin(), structural.end(),
                         [&](const Structural& s) { return key == QLatin1String(s.name); });
        if (own != structural.end()) {
            if (own->value)
                *own->value = it.value();
            continue;
        }
        const NameText name(key);
        if (value.read(it.value()) && texts.take(name.view(), value.view(), 0))
            continue;
        note(QStringLiteral("ignored the %1 member \"%2\": %3")
                 .arg(QLatin1String(kind), ShownText(name.view()),
                      texts.isField(name.view())
                          ? QStringLiteral("its value is not a text or a number")
                          : QStringLiteral("a drawing has no field for it")));
    }
}

Result Reader::readNodes(const QJsonArray& nodes)
{
    EntryTexts texts(EntryKind::Node);
    EntryMarkup markup;
    QJsonValue idValue, posValue;
    ValueText id;
    char index[24];
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (Result r = builder.roomForNode(0); !r)
            return r;
        const QJsonValue value = nodes.at(i);
        if (!value.isObject())
            return refuse(QStringLiteral("%1 is not an object").arg(EntryPlace("nodes", i)));
        gather(value.toObject(), texts, "node", {{"id", &idValue}, {"pos", &posValue}});
        QByteArrayView idText;
        if (idValue.isUndefined()) {
            // D3 names a node by its index
            idText =
                QByteArrayView(index, std::to_chars(index, index + sizeof index, i).ptr - index);
        } else {
            if (!id.read(idValue) || id.view().isEmpty())
                return refuse(QStringLiteral("the id of %1 is not a text or a number")
                                  .arg(EntryPlace("nodes", i)));
            idText = id.view();
        }
        markup.clear();
        if (!posValue.isUndefined()) {
            const QJsonArray pos = posValue.toArray();
            if (pos.size() >= 2 && pos[0].isDouble() && pos[1].isDouble()) {
                markup.x = pos[0].toDouble();
                markup.y = pos[1].toDouble();
            } else {
                note(QStringLiteral("ignored a pos that is not a pair of numbers"));
            }
        }
        if (Result r = builder.addNode(idText, texts, markup, 0); !r)
            return r;
    }
    return {};
}

Result Reader::readLinks(const QJsonArray& links, const char* name, bool directed)
{
    EntryTexts texts(EntryKind::Edge);
    const EntryMarkup markup;
    QJsonValue endValues[2], own;
    ValueText ends[2];
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QJsonValue value = links.at(i);
        if (!value.isObject())
            return refuse(QStringLiteral("%1 is not an object").arg(EntryPlace(name, i)));
        gather(value.toObject(), texts, "link",
               {{"source", &endValues[0]},
                {"target", &endValues[1]},
                {"directed", &own},
                {"key", nullptr},
                {"id", nullptr}});
        for (int e = 0; e < 2; ++e)
            if (!ends[e].read(endValues[e]) || ends[e].view().isEmpty())
                return refuse(
                    QStringLiteral("the %1 of %2 is not a node's id")
                        .arg(QLatin1String(e == 0 ? "source" : "target"), EntryPlace(name, i)));
        const bool linkDirected = own.isBool() ? own.toBool() : directed;
        if (Result r =
                builder.addEdge(ends[0].view(), ends[1].view(), linkDirected, texts, markup, 0);
            !r)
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
