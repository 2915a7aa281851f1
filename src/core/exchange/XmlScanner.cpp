/*
 * Reads an XML document held in memory as a stream of tokens, checking on the way that the tags
 * nest and that a single root element holds the text. next() is the core: it looks at the byte at
 * p and hands over to startTag(), endTag() or declaration(), or takes a run of characters itself,
 * while the open stack records the elements still to be closed. Names, and values that need no
 * change, are views into the document, so its bytes must outlive the scanner; resolved ones lie in
 * buffers that later calls clear. The first failure sticks: fail() keeps its reason, and next()
 * then returns Invalid.
 */
#include "exchange/XmlScanner.h"

#include "exchange/ByteText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace
{

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What each byte may be in a name: bit 1 its first byte, bit 2 any later one.
constexpr auto kNameBytes = [] {
    std::array<uint8_t, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        // Bytes from 0x80 up are parts of multi-byte UTF-8 characters. All of them pass, so a name
        // outside ASCII is scanned without being decoded.
        const bool start =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool later = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        kinds[size_t(c)] = uint8_t((start ? 1 : 0) | (later ? 2 : 0));
    }
    return kinds;
}();

// A byte view as a message quotes it.
QString shown(QByteArrayView bytes) { return QString::fromUtf8(bytes.data(), bytes.size()); }

// resolve() puts the number of a character reference through this before encoding it. Zero, most
// control characters, the surrogates and U+FFFE and U+FFFF are left out.
bool isXmlChar(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The caller must have checked c with isXmlChar(), as nothing here refuses a surrogate or a number
// above 0x10FFFF. The top bits go in the lead byte and six more in each byte after it: 0x20AC
// becomes E2 82 AC.
void putUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Character data or a value that needs more than a view: entities, or carriage returns that
// XML turns into line feeds.
bool needsResolving(QByteArrayView raw)
{
    for (const char c : raw)
        if (c == '&' || c == '\r')
            return true;
    return false;
}

} // namespace

XmlScanner::XmlScanner(QByteArrayView document)
    : p(document.data()), end(document.data() + document.size())
{
    if (document.startsWith("\xEF\xBB\xBF"))
        p += 3;
    // Set after the byte order mark is skipped, so that declaration() accepts an XML declaration
    // that follows the mark as standing at the very start.
    begin = p;
}

XmlScanner::Token XmlScanner::fail(const QString& reason)
{
    // A later failure is often only a consequence of the first, so the first reason is kept.
    // Returning Invalid lets a caller report and leave in one statement.
    if (error.isEmpty())
        error = reason;
    return Token::Invalid;
}

// Moves p forward while keeping line in step, so to must not lie before p. Code that sets p
// directly has to know that it skips no line feed, or count them itself as startTag() does.
void XmlScanner::advanceTo(const char* to)
{
    line += std::count(p, to, '\n');
    p = to;
}

void XmlScanner::skipSpaces()
{
    while (p < end && isSpace(*p)) {
        line += *p == '\n';
        ++p;
    }
}

QByteArrayView XmlScanner::scanName()
{
    const char* start = p;
    // The cast matters: a plain char may be signed, and a byte from 0x80 up would then give a
    // negative index. When the first byte cannot begin a name, p stays put and the view is empty,
    // which callers test for.
    if (p < end && (kNameBytes[uchar(*p)] & 1))
        while (++p < end && (kNameBytes[uchar(*p)] & 2)) {
        }
    return QByteArrayView(start, p - start);
}

// Appends to out without clearing it, so several pieces can share one buffer. What an entity
// yields is not read again: "&amp;lt;" gives the text "&lt;", not "<".
bool XmlScanner::resolve(QByteArrayView raw, std::string& out, bool attributeValue)
{
    const char* q = raw.data();
    const char* const stop = q + raw.size();
    while (q < stop) {
        const char c = *q;
        if (c == '\r') {
            // Line ends read as one line feed, as XML has them.
            q += q + 1 < stop && q[1] == '\n' ? 2 : 1;
            out += attributeValue ? ' ' : '\n';
            continue;
        }
        if (c != '&') {
            // A literal tab or line feed in an attribute value becomes a space, while one written
            // as "&#10;" goes through putUtf8() below and stays a line feed.
            out += attributeValue && (c == '\t' || c == '\n') ? ' ' : c;
            ++q;
            continue;
        }
        // Looking at 12 bytes at most, the "&" and ";" included, keeps a stray "&" from searching
        // the rest of a long text. The longest form needed without leading zeros, "&#1114111;",
        // takes 10.
        const char* semicolon = static_cast<const char*>(
            std::memchr(q, ';', size_t(std::min<qsizetype>(stop - q, 12))));
        if (!semicolon) {
            fail(QStringLiteral("an \"&\" that begins no entity"));
            return false;
        }
        const QByteArrayView entity(q + 1, semicolon - q - 1);
        if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "amp")
            out += '&';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.startsWith('#') && entity.size() > 1) {
            const bool hex = entity[1] == 'x';
            const QByteArrayView digits = entity.sliced(hex ? 2 : 1);
            uint32_t code = 0;
            bool ok = !digits.isEmpty();
            for (const char d : digits) {
                const int value = d >= '0' && d <= '9'          ? d - '0'
                                  : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                  : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                                : -1;
                // The limit is tested before each multiplication, so code cannot wrap around to an
                // allowed character: once it has passed 0x10FFFF, another digit clears ok for
                // good. A last digit that passes the limit is caught by isXmlChar() afterwards.
                ok = ok && value >= 0 && code <= 0x10FFFF;
                code = code * (hex ? 16 : 10) + uint32_t(std::max(value, 0));
            }
            if (!ok || !isXmlChar(code)) {
                fail(QStringLiteral(
                         "the character reference \"&%1;\" names no character XML can hold")
                         .arg(shown(entity)));
                return false;
            }
            putUtf8(out, code);
        } else {
            fail(QStringLiteral("the entity \"&%1;\" is not one that XML defines")
                     .arg(shown(entity)));
            return false;
        }
        q = semicolon + 1;
    }
    return true;
}

bool XmlScanner::skipMarkup(qsizetype openingSize, const char* closing, const char* what)
{
    // The search starts behind the opening, so its own bytes cannot serve as the closing: "<!-->"
    // does not count as a finished comment. The caller must have seen the whole opening at p.
    const char* from = p + openingSize;
    const QByteArrayView rest(from, end - from);
    const qsizetype at = rest.indexOf(QByteArrayView(closing));
    if (at < 0) {
        // Going to the end first leaves line at the document's last line when the failure is
        // recorded.
        advanceTo(end);
        fail(QStringLiteral("the document ends inside %1").arg(QLatin1String(what)));
        return false;
    }
    advanceTo(from + at + qsizetype(std::strlen(closing)));
    return true;
}

// A processing instruction; the XML declaration, at the very start, must name UTF-8 if it
// names an encoding.
bool XmlScanner::declaration()
{
    const char* start = p;
    p += 2;
    const QByteArrayView target = scanName();
    // scanName() moved p only to learn the target. Putting it back lets skipMarkup() begin at the
    // "<" and count the lines of the whole instruction.
    p = start;
    const char* body = start + 2 + target.size();
    if (!skipMarkup(2, "?>", "a processing instruction"))
        return false;
    // The whole target is compared, so "xml-stylesheet" is an ordinary instruction and is skipped.
    // Ignoring case catches "XML" too, which the next test refuses even at the start.
    if (target.compare("xml", Qt::CaseInsensitive) != 0)
        return true;
    if (start != begin || target != "xml")
        return fail(QStringLiteral(
                   "an XML declaration stands where only the start of a document may have one")),
               false;
    const QByteArrayView declared(body, p - 2 - body);
    const qsizetype at = declared.indexOf("encoding");
    if (at < 0)
        return true;
    // The 8 is the length of "encoding". From encoding="UTF-8" this leaves ="UTF-8", the loop
    // drops the equals sign, and the text between the quotes is what gets compared.
    QByteArrayView value = declared.sliced(at + 8);
    while (!value.isEmpty() && (isSpace(value.front()) || value.front() == '='))
        value = value.sliced(1);
    if (value.isEmpty())
        return true;
    const char quote = value.front();
    value = value.sliced(1);
    const qsizetype close = value.indexOf(quote);
    value = value.first(close < 0 ? 0 : close);
    // US-ASCII is accepted because its bytes mean the same in UTF-8. A value without its closing
    // quote has become empty by now and is refused.
    if (value.compare("utf-8", Qt::CaseInsensitive) != 0 &&
        value.compare("us-ascii", Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("the document says it is in %1, and GraphML is read in UTF-8")
                        .arg(shown(value))),
               false;
    return true;
}

XmlScanner::Token XmlScanner::startTag()
{
    ++p;
    const QByteArrayView name = scanName();
    if (name.isEmpty())
        return fail(QStringLiteral("a \"<\" that starts no element"));
    // An empty stack after a root was seen means that the root has been closed, so this would be a
    // second one.
    if (rootSeen && open.empty())
        return fail(
            QStringLiteral("an element <%1> after the end of the root element").arg(shown(name)));
    // The attributes of the previous start tag, and the views into its resolved values, end here.
    attributes.clear();
    attributeText.clear();
    resolved.clear();
    for (;;) {
        // Noted before the spaces are skipped, because an attribute must have space in front of
        // it: a="1"b="2" is refused at b, while the ">" or "/>" may follow directly.
        const bool spaced = p < end && isSpace(*p);
        skipSpaces();
        if (p >= end)
            return fail(QStringLiteral("the document ends inside the tag <%1>").arg(shown(name)));
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 >= end || p[1] != '>')
                return fail(
                    QStringLiteral("the tag <%1> holds a \"/\" before its end").arg(shown(name)));
            p += 2;
            // The tag still reports StartElement. next() sees this flag on its following call and
            // supplies the EndElement, so callers need not tell <a/> from <a></a>.
            selfClosed = true;
            break;
        }
        const QByteArrayView attribute = scanName();
        if (!spaced || attribute.isEmpty())
            return fail(QStringLiteral("the tag <%1> holds something that is not an attribute")
                            .arg(shown(name)));
        skipSpaces();
        if (p >= end || *p != '=')
            return fail(QStringLiteral("the attribute %1 has no value").arg(shown(attribute)));
        ++p;
        skipSpaces();
        if (p >= end || (*p != '"' && *p != '\''))
            return fail(QStringLiteral("the value of the attribute %1 is not in quotes")
                            .arg(shown(attribute)));
        const char quote = *p++;
        // One pass over the value: its end, its lines, and whether it needs resolving.
        const char* q = p;
        bool special = false;
        qsizetype lines = 0;
        for (; q < end && *q != quote; ++q) {
            const char c = *q;
            if (c == '<')
                return fail(QStringLiteral("the value of the attribute %1 holds a \"<\"")
                                .arg(shown(attribute)));
            lines += c == '\n';
            // Tabs and line feeds count here, though needsResolving() passes over them, because
            // only attribute values turn them into spaces.
            special = special || c == '&' || c == '\r' || c == '\t' || c == '\n';
        }
        if (q >= end) {
            advanceTo(end);
            return fail(QStringLiteral("the document ends inside the tag <%1>").arg(shown(name)));
        }
        const QByteArrayView raw(p, q - p);
        line += lines;
        p = q + 1;
        for (const Attribute& a : attributes)
            if (SameBytes(a.name, attribute))
                return fail(QStringLiteral("the tag <%1> gives the attribute %2 twice")
                                .arg(shown(name), shown(attribute)));
        attributes.push_back({attribute, raw});
        if (special) {
            // Remembers where the value lies as an offset, since appending later values may move
            // the buffer. For a="x&amp;y" b="&lt;" the entries are index 0 at 0 with size 3, and
            // index 1 at 3 with size 1.
            const size_t at = attributeText.size();
            if (!resolve(raw, attributeText, true))
                return Token::Invalid;
            resolved.push_back({attributes.size() - 1, at, attributeText.size() - at});
        }
    }
    // Only now that the buffer no longer grows do views into it stay put.
    for (const Resolved& r : resolved)
        attributes[r.index].value = QByteArrayView(attributeText.data() + r.at, qsizetype(r.size));
    element = name;
    // Walks back to just after the last colon, so "y:Label" gives "Label"; a name without a colon
    // is taken whole.
    qsizetype colon = name.size();
    while (colon > 0 && name[colon - 1] != ':')
        --colon;
    local = name.sliced(colon);
    open.push_back(name);
    rootSeen = true;
    return Token::StartElement;
}

// Leaves element, local and the attributes alone: after an end tag they still describe the last
// start tag read.
XmlScanner::Token XmlScanner::endTag()
{
    p += 2;
    const QByteArrayView name = scanName();
    skipSpaces();
    if (p >= end || *p != '>')
        return fail(QStringLiteral("the end tag </%1> is not closed by \">\"").arg(shown(name)));
    ++p;
    // Names are compared as written, prefix included, and only with the innermost open element.
    if (open.empty() || !SameBytes(open.back(), name))
        return fail(open.empty()
                        ? QStringLiteral("the end tag </%1> closes no element").arg(shown(name))
                        : QStringLiteral("the end tag </%1> does not close <%2>")
                              .arg(shown(name), shown(open.back())));
    open.pop_back();
    return Token::EndElement;
}

XmlScanner::Token XmlScanner::next()
{
    if (hasError())
        return Token::Invalid;
    // Must come before the test for the end of the input: in a document that is just <a/>, p is
    // already at the end while the element is still on the stack.
    if (selfClosed) {
        selfClosed = false;
        open.pop_back();
        return Token::EndElement;
    }
    for (;;) {
        if (p >= end) {
            if (!open.empty())
                return fail(QStringLiteral("the document ends before <%1> is closed")
                                .arg(shown(open.back())));
            if (!rootSeen)
                return fail(QStringLiteral("the document holds no element"));
            finished = true;
            return Token::End;
        }
        if (*p != '<') {
            const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
            const char* stop = lt ? lt : end;
            // Outside the root only white space may stand. Moving to the first other byte before
            // failing sets line to where the offending text begins.
            if (open.empty()) {
                const char* q = p;
                while (q < stop && isSpace(*q))
                    ++q;
                advanceTo(q);
                if (q < stop)
                    return fail(QStringLiteral("text stands outside the root element"));
                continue;
            }
            // The run ends at the next "<", so a comment or a CDATA section splits an element's
            // text into several Characters tokens. Entities are left unresolved in this view;
            // charactersRaw tells readElementText() whether it has to resolve them.
            characters = QByteArrayView(p, stop - p);
            charactersRaw = false;
            advanceTo(stop);
            return Token::Characters;
        }
        const char kind = p + 1 < end ? p[1] : '\0';
        if (kind == '/')
            return endTag();
        if (kind == '?') {
            if (!declaration())
                return Token::Invalid;
            continue;
        }
        if (kind != '!')
            return startTag();
        // Nine bytes are enough for the longer of the two openings, "<![CDATA[", and the minimum
        // keeps the view inside the document.
        const QByteArrayView ahead(p, std::min<qsizetype>(end - p, 9));
        if (ahead.startsWith("<!--")) {
            if (!skipMarkup(4, "-->", "a comment"))
                return Token::Invalid;
        } else if (ahead.startsWith("<![CDATA[")) {
            if (open.empty())
                return fail(QStringLiteral("a CDATA section stands outside the root element"));
            const char* from = p + 9;
            const qsizetype at = QByteArrayView(from, end - from).indexOf("]]>");
            if (at < 0) {
                advanceTo(end);
                return fail(QStringLiteral("the document ends inside a CDATA section"));
            }
            characters = QByteArrayView(from, at);
            charactersRaw = true;
            advanceTo(from + at + 3);
            return Token::Characters;
        } else {
            return fail(QStringLiteral("it declares a document type, which GraphML does not use"));
        }
    }
}

// Steps through the children of an element: false means that the parent's end tag, the document's
// end or an error was reached. The caller has to read or skip each child through its end tag
// before calling again, or it descends into that child.
bool XmlScanner::readNextStartElement()
{
    for (;;) {
        switch (next()) {
        case Token::StartElement:
            return true;
        case Token::Characters:
            continue;
        default:
            return false;
        }
    }
}

// Checks the rest of the document by running next() over it. After an error next() no longer
// moves, so the loop depends on atEnd() being true then as well.
void XmlScanner::readToEnd()
{
    while (!atEnd())
        next();
}

// To be called when the start tag was the last token read; depth begins at 1 for that element. The
// matching end tag is consumed too, and the document's end or an error stops it early.
void XmlScanner::skipCurrentElement()
{
    for (int depth = 1; depth > 0;) {
        const Token t = next();
        if (t == Token::StartElement)
            ++depth;
        else if (t == Token::EndElement)
            --depth;
        else if (t != Token::Characters)
            return;
    }
}

// Call it right after the start tag; it reads through the matching end tag. Text inside child
// elements is left out: <d>a<b>x</b>c</d> gives "ac" and sets nested. If next() fails midway, the
// pieces read so far are still returned, so check hasError() rather than the result. The view may
// lie in text, which the next call clears.
QByteArrayView XmlScanner::readElementText(bool& nested)
{
    nested = false;
    // Nearly always one run of plain text: a view into the document.
    QByteArrayView first;
    bool firstRaw = false;
    int pieces = 0;
    text.clear();
    for (;;) {
        const Token t = next();
        if (t == Token::Characters) {
            if (pieces == 0) {
                first = characters;
                firstRaw = charactersRaw;
            } else {
                // The first piece is copied only when a second one arrives. From then on text
                // holds everything read so far, in order, with CDATA appended as it stands and
                // other pieces resolved.
                if (pieces == 1 &&
                    !(firstRaw ? (text.append(first.data(), size_t(first.size())), true)
                               : resolve(first, text, false)))
                    return {};
                if (charactersRaw)
                    text.append(characters.data(), size_t(characters.size()));
                else if (!resolve(characters, text, false))
                    return {};
            }
            ++pieces;
        } else if (t == Token::StartElement) {
            nested = true;
            skipCurrentElement();
        } else {
            break; // the end of the element, or an error
        }
    }
    if (pieces == 0)
        return QByteArrayView("", 0);
    if (pieces == 1) {
        if (firstRaw || !needsResolving(first))
            return first;
        if (!resolve(first, text, false))
            return {};
    }
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

// Answers for the last start tag read, with the prefix as part of the name.
bool XmlScanner::hasAttribute(QByteArrayView qualifiedName) const
{
    for (const Attribute& a : attributes)
        if (SameBytes(a.name, qualifiedName))
            return true;
    return false;
}

// An absent attribute gives a null view, which is as empty as the value of a="", so hasAttribute()
// is the way to tell them apart. A resolved value is a view into attributeText and lasts only
// until the next start tag is read.
QByteArrayView XmlScanner::attribute(QByteArrayView qualifiedName) const
{
    for (const Attribute& a : attributes)
        if (SameBytes(a.name, qualifiedName))
            return a.value;
    return {};
}
