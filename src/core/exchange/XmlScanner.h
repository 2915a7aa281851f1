#pragma once

#include <QByteArrayView>
#include <QString>

#include <string>
#include <vector>

// A pull reader of XML in UTF-8 over a document's bytes, for the GraphML reader: elements,
// attributes, character data, the five predefined entities and character references, CDATA
// sections, comments and processing instructions. Names and values are views into the document
// (or, once entities are resolved, into the reader's own buffers, valid until the next call).
// What it does not take (a document type declaration, another encoding, undefined entities) or
// what is not well-formed stops it with an error and the line it was found on.
class XmlScanner
{
public:
    explicit XmlScanner(QByteArrayView document);

    // As a stream reader does: on to the next element started inside the current one (true), or
    // past the end of the current one, the end of the document or an error (false).
    bool readNextStartElement();
    // Through the rest of the document after the root element, which may hold only comments,
    // processing instructions and white space.
    void readToEnd();
    // Past the end of the element just started, whatever it holds.
    void skipCurrentElement();
    // The text of the element just started, through its end: its character data joined, the
    // elements in it skipped (nested then set).
    QByteArrayView readElementText(bool& nested);

    // Of the element just started.
    QByteArrayView name() const { return local; } // without its namespace prefix
    QByteArrayView qualifiedName() const { return element; }
    bool hasAttribute(QByteArrayView qualifiedName) const;
    // The value with entities resolved and white space normalised; empty when absent.
    QByteArrayView attribute(QByteArrayView qualifiedName) const;

    // The line the reader has reached (for an element just started, the line its tag ends on).
    qsizetype lineNumber() const { return line; }
    bool hasError() const { return !error.isEmpty(); }
    const QString& errorString() const { return error; }
    bool atEnd() const { return finished || hasError(); }

private:
    enum class Token { StartElement, EndElement, Characters, End, Invalid };
    struct Attribute {
        QByteArrayView name;
        QByteArrayView value;
    };
    // An attribute value resolved into attributeText: where it lies there.
    struct Resolved {
        size_t index, at, size;
    };

    Token next();
    Token startTag();
    Token endTag();
    bool skipMarkup(qsizetype openingSize, const char* closing, const char* what);
    bool declaration();
    QByteArrayView scanName();
    void skipSpaces();
    // Character data with its entities resolved into out (appended); false on a bad entity.
    bool resolve(QByteArrayView raw, std::string& out, bool attributeValue);
    void advanceTo(const char* to);
    Token fail(const QString& reason);

    const char* p;
    const char* end;
    const char* begin; // after a byte order mark
    qsizetype line = 1;
    QString error;
    bool finished = false;
    bool rootSeen = false;
    bool selfClosed = false; // the element just started ends in its own tag

    std::vector<QByteArrayView> open; // the qualified names of the open elements
    QByteArrayView element;
    QByteArrayView local;
    std::vector<Attribute> attributes;
    std::string attributeText; // resolved attribute values
    std::vector<Resolved> resolved;
    QByteArrayView characters;
    bool charactersRaw = false; // a CDATA section: no entities in it
    std::string text;           // resolved character data
};
