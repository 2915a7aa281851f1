#include "exchange/NodeLinkReader.h"

#include "exchange/EntryFields.h"
#include "model/ByteText.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// A value's text as the fields read it, whole numbers written into a buffer of its own (most
// members are whole numbers, and each would otherwise be a text allocated and freed). The values
// are read as CBOR values, the form that Qt keeps a parsed JSON document in, whose maps are
// walked without a text made of every key.
class ValueText
{
public:
    // False for an object, an array or null.
    template <typename Value> bool read(const Value& v)
    {
        isWhole_ = isAscii_ = false;
        if (v.isString()) {
            text(v.toString());
            return true;
        }
        if (v.isInteger()) {
            const qint64 n = v.toInteger();
            // As a JSON number is read: whole numbers beyond 9e15 as a double's 17 digits.
            if (n > -9000000000000000LL && n < 9000000000000000LL)
                whole(n);
            else
                fraction(double(n));
            return true;
        }
        if (v.isDouble()) {
            const double d = v.toDouble();
            // Whole numbers as whole numbers, so that the integer fields take them.
            if (std::fabs(d) < 9.0e15 && d == std::floor(d))
                whole(qint64(d));
            else
                fraction(d);
            return true;
        }
        if (v.isBool()) {
            view_ = v.isTrue() ? QByteArrayView("true") : QByteArrayView("false");
            return true;
        }
        return false;
    }
    // unusual is set once a text is anything but ASCII without a carriage return: until then
    // every text the drawing is given is one it can hold, and it need not look at them again.
    explicit ValueText(bool& unusual) : unusual_(unusual) {}
    ValueText(const ValueText&) = delete; // the view may be of its own buffer
    ValueText& operator=(const ValueText&) = delete;
    QByteArrayView view() const { return view_; }
    // The value as a whole number when it was one (and its text that number's digits).
    const int64_t* whole() const { return isWhole_ ? &whole_ : nullptr; }
    // The value's text as a QString when it was a text of ASCII alone (its own UTF-8).
    const QString* ascii() const { return isAscii_ ? &string_ : nullptr; }

private:
    void text(const QString& t)
    {
        // ASCII (ids, numbers written as texts, most labels) is its own UTF-8: copied into a
        // buffer kept from value to value rather than converted into a new one.
        const auto* chars = reinterpret_cast<const char16_t*>(t.constData());
        const qsizetype n = t.size();
        char16_t wide = 0;
        bool carriageReturn = false;
        for (qsizetype i = 0; i < n; ++i) {
            wide |= chars[i];
            carriageReturn |= chars[i] == u'\r';
        }
        unusual_ |= carriageReturn || wide >= 0x80;
        if (wide < 0x80) {
            ascii_.resize(size_t(n));
            std::copy(chars, chars + n, ascii_.begin());
            view_ = QByteArrayView(ascii_.data(), n);
            string_ = t;
            isAscii_ = true;
        } else {
            text_ = t.toUtf8();
            view_ = text_;
        }
    }
    void whole(qint64 n)
    {
        const auto end = std::to_chars(digits_, digits_ + sizeof digits_, n).ptr;
        view_ = QByteArrayView(digits_, end - digits_);
        whole_ = n;
        isWhole_ = true;
    }
    void fraction(double d)
    {
        text_ = QByteArray::number(d, 'g', 17);
        view_ = text_;
    }

    bool& unusual_;
    QByteArray text_;
    std::string ascii_;
    char digits_[24] = {};
    QByteArrayView view_;
    int64_t whole_ = 0;
    bool isWhole_ = false;
    QString string_;
    bool isAscii_ = false;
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
    QCborValue* value; // nullptr: left out without a note
};

// What the member at one place of an entry is, by the key it had there in an entry before:
// entries of one array nearly always have the same members, and comparing a key with the one
// before spares making a text of it.
struct MemberKind {
    QCborValue key; // undefined: none seen here yet
    int structural = -1;
    int field = -1;
    QByteArray name; // UTF-8, for a note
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
        : file(file), drawing(drawing), builder(file, drawing, notes)
    {
    }

    Result read(const QByteArray& bytes);

private:
    Result refuse(const QString& reason) const { return ImportRefusal(file, 0, reason); }
    void note(const QString& what) { builder.notes().add(file, 0, what); }
    // The members of an entry into its texts, the structural ones left to the caller.
    void gather(const QCborMap& entry, EntryTexts& texts, const char* kind,
                std::initializer_list<Structural> structural, std::vector<MemberKind>& kinds);
    Result readNodes(const QCborArray& nodes);
    Result readLinks(const QCborArray& links, const char* name, bool directed);

    const QString& file;
    ImportedDrawing& drawing;
    bool unusualText = false; // before the values, which refer to it
    EntryBuilder builder;
    ValueText value{unusualText}; // kept from member to member, so that its buffers are reused
};

void Reader::gather(const QCborMap& entry, EntryTexts& texts, const char* kind,
                    std::initializer_list<Structural> structural, std::vector<MemberKind>& kinds)
{
    texts.clear();
    for (const Structural& s : structural)
        if (s.value)
            *s.value = QCborValue(QCborValue::Undefined);
    size_t place = 0;
    for (auto it = entry.constBegin(), end = entry.constEnd(); it != end; ++it, ++place) {
        if (place == kinds.size())
            kinds.emplace_back();
        MemberKind& m = kinds[place];
        if (const QCborValue key = it.key(); m.key.isUndefined() || !(key == m.key)) {
            const QString text = key.toString();
            const auto own =
                std::find_if(structural.begin(), structural.end(),
                             [&](const Structural& s) { return text == QLatin1String(s.name); });
            const NameText name(text);
            m.key = QCborValue(text);
            m.structural = own != structural.end() ? int(own - structural.begin()) : -1;
            m.field = m.structural < 0 ? texts.fieldOf(name.view()) : -1;
            m.name = name.view().toByteArray();
        }
        if (m.structural >= 0) {
            if (QCborValue* out = structural.begin()[m.structural].value)
                *out = it.value();
            continue;
        }
        if (m.field >= 0 && value.read(it.value())) {
            if (const int64_t* whole = value.whole())
                texts.takeWhole(m.field, *whole, value.view(), 0);
            else if (const QString* ascii = value.ascii())
                texts.takeText(m.field, *ascii, value.view(), 0);
            else
                texts.takeField(m.field, value.view(), 0);
            continue;
        }
        note(QStringLiteral("ignored the %1 member \"%2\": %3")
                 .arg(QLatin1String(kind), ShownText(m.name),
                      m.field >= 0 ? QStringLiteral("its value is not a text or a number")
                                   : QStringLiteral("a drawing has no field for it")));
    }
}

Result Reader::readNodes(const QCborArray& nodes)
{
    EntryTexts texts(EntryKind::Node);
    EntryMarkup markup;
    QCborValue idValue, posValue;
    ValueText id(unusualText);
    std::vector<MemberKind> kinds;
    char index[24];
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (Result r = builder.roomForNode(0); !r)
            return r;
        const QCborValue value = nodes.at(i);
        if (!value.isMap())
            return refuse(QStringLiteral("%1 is not an object").arg(EntryPlace("nodes", i)));
        gather(value.toMap(), texts, "node", {{"id", &idValue}, {"pos", &posValue}}, kinds);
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
            const QCborArray pos = posValue.toArray();
            const auto number = [](const QCborValue& v) { return v.isDouble() || v.isInteger(); };
            if (pos.size() >= 2 && number(pos[0]) && number(pos[1])) {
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

Result Reader::readLinks(const QCborArray& links, const char* name, bool directed)
{
    EntryTexts texts(EntryKind::Edge);
    const EntryMarkup markup;
    QCborValue endValues[2], own;
    ValueText ends[2] = {ValueText(unusualText), ValueText(unusualText)};
    std::vector<MemberKind> kinds;
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QCborValue value = links.at(i);
        if (!value.isMap())
            return refuse(QStringLiteral("%1 is not an object").arg(EntryPlace(name, i)));
        gather(value.toMap(), texts, "link",
               {{"source", &endValues[0]},
                {"target", &endValues[1]},
                {"directed", &own},
                {"key", nullptr},
                {"id", nullptr}},
               kinds);
        for (int e = 0; e < 2; ++e)
            if (!ends[e].read(endValues[e]) || ends[e].view().isEmpty())
                return refuse(
                    QStringLiteral("the %1 of %2 is not a node's id")
                        .arg(QLatin1String(e == 0 ? "source" : "target"), EntryPlace(name, i)));
        const bool linkDirected = own.isBool() ? own.isTrue() : directed;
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
    // networkx calls the lines links, or edges when asked to; D3 links.
    const char* name = graph.contains(QLatin1String("links")) ? "links" : "edges";
    const QJsonValue links = graph.value(QLatin1String(name));
    // The CBOR form shares the parsed document's data.
    const QCborArray nodeArray = QCborArray::fromJsonArray(nodes.toArray());
    builder.reserve(nodeArray.size(), links.isArray() ? links.toArray().size() : 0);
    if (Result r = readNodes(nodeArray); !r)
        return r;
    if (!links.isUndefined() && !links.isArray())
        return refuse(QStringLiteral("\"%1\" is not an array").arg(QLatin1String(name)));
    const QJsonValue directed = graph.value(QLatin1String("directed"));
    // A file without the flag is D3's, whose links have a direction.
    if (Result r = readLinks(QCborArray::fromJsonArray(links.toArray()), name,
                             !directed.isBool() || directed.toBool());
        !r)
        return r;
    builder.finish();
    drawing.textsFit = !unusualText;
    return {};
}

} // namespace

Result ReadNodeLink(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                    ImportNotes& notes)
{
    Reader reader(file, drawing, notes);
    return reader.read(bytes);
}
