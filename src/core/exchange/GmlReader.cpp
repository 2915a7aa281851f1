// Reading GML: a scanner of its four kinds of token (keys, numbers, strings, brackets) with the
// line of each, and a reader that walks the graph list, node and edge lists inside it, and
// skips every other list whole (by counting brackets, so that no depth of nesting costs a stack).
#include "exchange/GmlReader.h"

#include "exchange/EntryFields.h"
#include "exchange/ExchangeFields.h"
#include "model/ByteText.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace
{

// Bad stands for a string that is never closed and for a word that is neither key nor number. End
// is kept apart from it, so a document cut short gets its own message.
enum class Token { End, Key, Number, String, Open, Close, Bad };

// Plain ASCII ranges, so the locale has no say. A byte of a multi-byte UTF-8 character cannot
// begin or continue a key.
bool IsKeyStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsKeyChar(char c) { return IsKeyStart(c) || (c >= '0' && c <= '9'); }

// Cuts the bytes into tokens without copying them: text is a view into the caller's buffer, which
// must outlive the scanner. Each token replaces text, so a caller that needs a key after reading
// its value copies it first. At End, text still holds the token before.
class Scanner
{
public:
    explicit Scanner(QByteArrayView bytes) : bytes(bytes) {}

    // The next token; its text (a string without its quotes) in text, its line in line.
    Token next()
    {
        skipSpace();
        // Taken before the token is read, so a string that spans several lines is reported at the
        // line where it opens, while lineNow runs on to where it closes.
        line = lineNow;
        if (at >= bytes.size())
            return Token::End;
        const char c = bytes[at];
        const qsizetype start = at;
        if (c == '[' || c == ']') {
            ++at;
            text = bytes.sliced(start, 1);
            return c == '[' ? Token::Open : Token::Close;
        }
        if (c == '"') {
            // A string ends at the very next quote, as there is no backslash escape. A quote
            // inside one is written &quot; and only becomes a quote in Unescaped.
            const qsizetype end = bytes.indexOf('"', at + 1);
            if (end < 0) {
                // The text keeps its opening quote here, unlike that of a good string.
                // Reader::unexpected knows an unclosed string by it.
                text = bytes.sliced(start);
                return Token::Bad;
            }
            text = bytes.sliced(at + 1, end - at - 1);
            lineNow += text.count('\n');
            at = end + 1;
            return Token::String;
        }
        if (IsKeyStart(c)) {
            while (at < bytes.size() && IsKeyChar(bytes[at]))
                ++at;
            text = bytes.sliced(start, at - start);
            return Token::Key;
        }
        // The first byte is no space, bracket or quote, so the loop takes at least one and the
        // scanner moves on. A bracket needs no space before it: "12]" gives 12 and then the
        // bracket.
        while (at < bytes.size() && !IsSpace(bytes[at]) && bytes[at] != '[' && bytes[at] != ']' &&
               bytes[at] != '"')
            ++at;
        text = bytes.sliced(start, at - start);
        // What IsBeyondRange accepts is still a Number. As Bad it would refuse the whole document,
        // even inside a list that is only skipped.
        return PositionNumber(text) || IsBeyondRange(text) ? Token::Number : Token::Bad;
    }

    QByteArrayView text;
    qsizetype line = 1;

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipSpace()
    {
        while (at < bytes.size()) {
            const char c = bytes[at];
            if (c == '\n')
                ++lineNow;
            if (IsSpace(c)) {
                ++at;
            } else if (c == '#') { // a comment runs to the end of its line
                // Stops at the newline without taking it, so that the outer loop counts it in
                // lineNow.
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
            } else {
                break;
            }
        }
    }

    QByteArrayView bytes;
    qsizetype at = 0;
    qsizetype lineNow = 1;
};

// A string with its &-escapes undone: the five of XML, and characters by their numbers.
std::string Unescaped(QByteArrayView text)
{
    std::string out;
    // Enough for any input, as an escape is longer than the UTF-8 it turns into: &#65536; is 8
    // bytes and becomes 4.
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype end = text[i] == '&' ? text.indexOf(';', i) : -1;
        // The longest escapes for a real character, &#x10FFFF; and &#1114111;, have their
        // semicolon 9 bytes after the ampersand. An ampersand with none within 10 is plain text
        // and is copied.
        if (end < 0 || end - i > 10) {
            out.push_back(text[i]);
            continue;
        }
        const QByteArrayView name = text.sliced(i + 1, end - i - 1);
        char32_t c = 0;
        if (name.startsWith('#')) {
            bool ok = false;
            const uint v = name.startsWith("#x") || name.startsWith("#X")
                               ? name.sliced(2).toByteArray().toUInt(&ok, 16)
                               : name.sliced(1).toByteArray().toUInt(&ok, 10);
            // Zero marks an escape that names no character: a number that does not parse, 0
            // itself, a surrogate, or one past the last code point.
            c = ok && v > 0 && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF) ? char32_t(v) : 0;
        } else {
            for (const auto& [entity, value] :
                 {std::pair{"amp", U'&'}, std::pair{"lt", U'<'}, std::pair{"gt", U'>'},
                  std::pair{"quot", U'"'}, std::pair{"apos", U'\''}})
                if (SameBytes(name, QByteArrayView(entity)))
                    c = value;
        }
        if (!c) {
            // Only the ampersand is copied, and the scan goes on right behind it. An unknown
            // &nbsp; therefore stays as written, and in "&x&amp;" the second ampersand still gets
            // its turn, giving "&x&".
            out.push_back(text[i]);
            continue;
        }
        out += QString::fromUcs4(&c, 1).toStdString();
        // Goes on behind the semicolon, so what an escape produced is not read again: "&amp;lt;"
        // becomes "&lt;" and not "<".
        i = end;
    }
    return out;
}

// Walks the document with one scanner shared by all its methods: read finds the graph, readGraph
// its entries, readEntry the fields of one, readGraphics its drawing. Each of the inner three
// starts behind an opening bracket and takes the closing one itself, and the first refusal ends
// the whole read. The file name is held by reference and must outlive the reader.
class Reader
{
public:
    Reader(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
           ImportNotes& notes)
        : scan(bytes), file(file), builder(file, drawing, notes)
    {
    }
    Result read();

private:
    Result refuse(const QString& reason) const
    {
        return ImportRefusal(
            file, scan.line,
            QStringLiteral("this is not a well-formed GML document (%1)").arg(reason));
    }
    Result unexpected(Token t, const char* wanted) const
    {
        // Tested before the text is looked at, since at the end of the document scan.text is left
        // over from an earlier token.
        if (t == Token::End)
            return refuse(QStringLiteral("it ends where %1 is needed").arg(QLatin1String(wanted)));
        if (t == Token::Bad && scan.text.startsWith('"'))
            return refuse(QStringLiteral("a string is not closed"));
        return refuse(QStringLiteral("\"%1\" stands where %2 is needed")
                          .arg(ShownText(scan.text), QLatin1String(wanted)));
    }
    void note(const QString& what, qsizetype line) { builder.notes().add(file, line, what); }
    // A value: a scalar into kind and text, or a list skipped when skip is set.
    Result value(Token& kind, bool skipList);
    Result skipList();
    // The next key of a list, or closed at its end.
    Result nextKey(bool& closed);
    Result readGraph();
    Result readEntry(EntryKind kind, qsizetype line);
    // A graphics list's x, y, w and h, kept as given until the node's id is known.
    struct GraphicsNumber {
        std::string text;
        qsizetype line = 0;
        bool given = false;
    };
    using GraphicsNumbers = std::array<GraphicsNumber, 4>;
    Result readGraphics(EntryMarkup& markup, GraphicsNumbers& numbers, bool node);
    Result graphicsNumbers(const GraphicsNumbers& numbers, QByteArrayView id,
                           EntryMarkup& markup) const;

    Scanner scan;
    const QString& file;
    EntryBuilder builder;
    // Set by the graph's own directed key, and false when the graph has none.
    bool directed = false;
    // Kept across entries and cleared at the start of each by readEntry, so that no field passes
    // from one node or edge to the next.
    EntryTexts nodeTexts{EntryKind::Node};
    EntryTexts edgeTexts{EntryKind::Edge};
};

Result Reader::nextKey(bool& closed)
{
    // The closing bracket is consumed here, so a caller that sees closed set is already behind its
    // list.
    const Token t = scan.next();
    closed = t == Token::Close;
    if (closed || t == Token::Key)
        return {};
    return unexpected(t, "a key or \"]\"");
}

Result Reader::skipList()
{
    // The opening bracket is already read, hence the start at 1: for "[ a [ b 1 ] ]" the depth
    // goes 1, 2, 1, 0. Whether keys and values alternate is not checked in here, but a Bad token
    // or the end of the document still refuses.
    for (int depth = 1; depth > 0;) {
        const Token t = scan.next();
        if (t == Token::End || t == Token::Bad)
            return unexpected(t, "\"]\"");
        depth += t == Token::Open ? 1 : t == Token::Close ? -1 : 0;
    }
    return {};
}

Result Reader::value(Token& kind, bool skip)
{
    kind = scan.next();
    if (kind == Token::Number || kind == Token::String)
        return {};
    // The kind stays Open either way. With skip the list has been consumed; without it the scanner
    // stands just inside, and the caller must read or skip the list before asking for the next
    // key.
    if (kind == Token::Open)
        return skip ? skipList() : Result{};
    return unexpected(kind, "a value");
}

Result Reader::readGraphics(EntryMarkup& markup, GraphicsNumbers& numbers, bool node)
{
    for (;;) {
        bool closed = false;
        if (Result r = nextKey(closed); !r)
            return r;
        if (closed)
            break;
        Token t = Token::Key;
        // Copied because value moves scan.text on, and lowered so that "X" and "x" are the same
        // key.
        const QByteArray key = scan.text.toByteArray().toLower();
        if (Result r = value(t, true); !r)
            return r;
        if (t == Token::Open)
            continue;
        const std::string text =
            t == Token::String ? Unescaped(scan.text) : scan.text.toByteArray().toStdString();
        // The index into numbers, in the order x, y, w, h that graphicsNumbers relies on to name
        // the field. An edge has none of the four, so there they are dropped like any other
        // unknown graphics key, without a note.
        const int number = !node        ? -1
                           : key == "x" ? 0
                           : key == "y" ? 1
                           : key == "w" ? 2
                           : key == "h" ? 3
                                        : -1;
        // A key given twice keeps its last value. The line is that of the value, for a refusal
        // made only after the entry has been read.
        if (number >= 0)
            numbers[size_t(number)] = {text, scan.line, true};
        else if (key == "fill" || key == "outline")
            (node && key == "fill" ? markup.fill : markup.colour) =
                ColourFieldValue(QByteArrayView(text));
    }
    return {};
}

Result Reader::graphicsNumbers(const GraphicsNumbers& numbers, QByteArrayView id,
                               EntryMarkup& markup) const
{
    // By the rule of every numeric field, once the node's id is known (it may follow the list).
    std::optional<double> values[4];
    for (size_t k = 0; k < numbers.size(); ++k) {
        const GraphicsNumber& n = numbers[k];
        if (!n.given)
            continue;
        // The field's name is cut from "xywh" by index, so for k = 2 it is "w". A number that was
        // not given leaves its value empty.
        const QByteArrayView text(n.text);
        if (Result r = MarkupNumber(file, n.line, id, QByteArrayView(&"xywh"[k], 1), text, text,
                                    k >= 2 ? 1 : 0, values[k]);
            !r)
            return r;
    }
    // A position needs both numbers; with x or y alone the markup keeps none.
    if (values[0] && values[1]) {
        markup.x = values[0];
        markup.y = values[1];
    }
    // A box's smaller side, or the one side given.
    if (values[2] && values[3])
        markup.diameter = std::min(*values[2], *values[3]);
    else if (values[2] || values[3])
        markup.diameter = values[2] ? values[2] : values[3];
    return {};
}

// Gathers one node or edge and hands it to the builder only at its closing bracket, as its keys
// may come in any order. The line given is that of the entry's own key.
Result Reader::readEntry(EntryKind kind, qsizetype line)
{
    const bool node = kind == EntryKind::Node;
    EntryTexts& texts = node ? nodeTexts : edgeTexts;
    texts.clear();
    EntryMarkup markup;
    GraphicsNumbers numbers;
    std::string id, ends[2];
    for (;;) {
        bool closed = false;
        if (Result r = nextKey(closed); !r)
            return r;
        if (closed)
            break;
        Token t = Token::Key;
        const QByteArray key = scan.text.toByteArray();
        const qsizetype keyLine = scan.line;
        // Lists are left open here, because a graphics list has to be read and only the others are
        // skipped.
        if (Result r = value(t, false); !r)
            return r;
        if (t == Token::Open) {
            if (key.compare("graphics", Qt::CaseInsensitive) == 0) {
                if (Result r = readGraphics(markup, numbers, node); !r)
                    return r;
                continue;
            }
            if (Result r = skipList(); !r)
                return r;
            // This list is dropped without a note, while any other unknown list is reported at the
            // line of its key.
            if (key != "LabelGraphics")
                note(QStringLiteral("ignored the %1 list \"%2\": a drawing has no field for it")
                         .arg(QLatin1String(node ? "node" : "edge"), ShownText(key)),
                     keyLine);
            continue;
        }
        const std::string text =
            t == Token::String ? Unescaped(scan.text) : scan.text.toByteArray().toStdString();
        // The keys that tie the graph together are taken first, in exactly this case, and all
        // others are offered to texts. An edge's id that texts does not take is dropped without a
        // note.
        if (node && key == "id") {
            id = text;
        } else if (!node && (key == "source" || key == "target")) {
            ends[key == "target" ? 1 : 0] = text;
        } else if (!texts.take(key, QByteArrayView(text), keyLine) && key != "id") {
            note(QStringLiteral("ignored the %1 attribute \"%2\": a drawing has no field for it")
                     .arg(QLatin1String(node ? "node" : "edge"), ShownText(key)),
                 keyLine);
        }
    }
    if (node) {
        // Only nodes come here: readGraphics never fills the numbers of an edge.
        if (Result r = graphicsNumbers(numbers, QByteArrayView(id), markup); !r)
            return r;
        return builder.addNode(QByteArrayView(id), texts, markup, line);
    }
    return builder.addEdge(QByteArrayView(ends[0]), QByteArrayView(ends[1]), directed, texts,
                           markup, line);
}

Result Reader::readGraph()
{
    for (;;) {
        bool closed = false;
        if (Result r = nextKey(closed); !r)
            return r;
        if (closed)
            return {};
        Token t = Token::Key;
        const QByteArray key = scan.text.toByteArray();
        const qsizetype line = scan.line;
        const bool entry = key == "node" || key == "edge";
        // Only the list of a node or edge is left open for readEntry; any other list in the graph
        // is consumed here.
        if (Result r = value(t, !entry); !r)
            return r;
        if (entry && t != Token::Open)
            return refuse(QStringLiteral("a %1 is not a list").arg(QLatin1String(key)));
        if (entry) {
            if (key == "node") {
                // Asked before the node's list is read, so a refusal for want of room comes at the
                // node's own line and not after parsing it.
                if (Result r = builder.roomForNode(line); !r)
                    return r;
            }
            if (Result r = readEntry(key == "node" ? EntryKind::Node : EntryKind::Edge, line); !r)
                return r;
        } else if (key == "directed") {
            // Any number but 0 means directed, also as a string such as "1". A value that is no
            // number counts as 0.
            directed = PositionNumber(scan.text).value_or(0) != 0;
        }
    }
}

Result Reader::read()
{
    bool graphSeen = false;
    for (;;) {
        Token t = scan.next();
        if (t == Token::End)
            break;
        if (t != Token::Key)
            return unexpected(t, "a key");
        // Both tests must come before value, which replaces scan.text with the text of the value.
        const bool graph = scan.text == "graph" && !graphSeen;
        const bool later = scan.text == "graph" && graphSeen;
        const qsizetype line = scan.line;
        // The first graph's list is left open for readGraph. Everything else at the top level,
        // further graphs included, is consumed whole.
        if (Result r = value(t, !graph); !r)
            return r;
        if (later)
            note(QStringLiteral("ignored every graph after the first"), line);
        if (!graph)
            continue;
        if (t != Token::Open)
            return refuse(QStringLiteral("the graph is not a list"));
        graphSeen = true;
        if (Result r = readGraph(); !r)
            return r;
    }
    if (!graphSeen)
        return ImportRefusal(file, scan.line, QStringLiteral("this GML document holds no graph"));
    // Reached only when the whole document has been read, since each refusal returns before it.
    builder.finish();
    return {};
}

} // namespace

bool IsGraphModellingText(QByteArrayView head)
{
    Scanner scan(head);
    // Keys and their scalar values (Creator "igraph", Version 1) may stand before the graph.
    for (int keys = 0; keys < 64; ++keys) {
        // For Creator "igraph" Version 1 graph [ this passes two pairs and then finds the graph. A
        // list before the graph, a head that ends too early or 64 pairs without a graph make the
        // answer false.
        if (scan.next() != Token::Key)
            return false;
        if (scan.text == "graph")
            return scan.next() == Token::Open;
        const Token t = scan.next();
        if (t != Token::Number && t != Token::String)
            return false;
    }
    return false;
}

Result ReadGml(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
               ImportNotes& notes)
{
    // The format's own character set is ISO-8859-1; the programs of today write UTF-8 (or
    // ASCII with &-escapes).
    if (const qsizetype bad = FirstBadUtf8(bytes); bad >= 0) {
        notes.add(file, 1 + bytes.first(bad).count('\n'),
                  QStringLiteral("the text is not UTF-8: read as ISO-8859-1"));
        // Named and declared before the reader, as the scanner only views these bytes. The
        // conversion neither adds nor removes newlines, so line numbers still match the file.
        const QByteArray utf8 = QString::fromLatin1(bytes).toUtf8();
        Reader reader(utf8, file, drawing, notes);
        return reader.read();
    }
    Reader reader(bytes, file, drawing, notes);
    return reader.read();
}
