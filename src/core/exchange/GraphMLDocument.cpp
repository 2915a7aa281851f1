// The document as expat parses it: one parse or two (a Chinese encoding that expat lacks is
// converted to UTF-8 first), and the faults of its bytes told apart from plain syntax errors.
#include "exchange/ExpatParse.h"
#include "exchange/GraphMLParse.h"

#include "model/TextCodec.h"

#include <algorithm>

namespace graphml
{

bool IsChineseEncoding(QByteArrayView name)
{
    for (const char* known : {"gb18030", "gbk", "gb2312", "cp936", "ms936", "windows-936", "x-gbk",
                              "euc-cn", "csgb2312", "gb_2312-80"})
        if (SameNameAnyCase(name, known))
            return true;
    return false;
}

Result Reader::expatError() const
{
    const XML_Error code = XML_GetErrorCode(parser);
    auto line = qsizetype(XML_GetCurrentLineNumber(parser));
    QString reason;
    const QByteArray& document = *this->document;
    if (code == XML_ERROR_UNKNOWN_ENCODING || code == XML_ERROR_INCORRECT_ENCODING) {
        reason = unknownEncoding.isEmpty()
                     ? QStringLiteral("its bytes are not in the encoding it names")
                     : QStringLiteral("it is in %1; UTF-8, UTF-16, ISO-8859-1, US-ASCII, "
                                      "GB18030, GBK and GB2312 are read")
                           .arg(ShownText(unknownEncoding));
    } else if (code == XML_ERROR_INVALID_TOKEN) {
        // Tell the usual faults apart from a plain syntax error: bytes that are not UTF-8 and
        // characters that XML does not allow anywhere.
        const QByteArray encoding = declaredEncoding.toLower();
        const bool utf8 =
            &document == &converted ||
            ((encoding.isEmpty() || encoding == "utf-8") && !document.startsWith("\xFE\xFF") &&
             !document.startsWith("\xFF\xFE") && !document.startsWith(QByteArrayView("\0<", 2)) &&
             !document.startsWith(QByteArrayView("<\0", 2)));
        const auto at = qsizetype(XML_GetCurrentByteIndex(parser));
        const qsizetype bad = utf8 ? FirstBadUtf8(document) : -1;
        if (bad >= 0 && bad <= at) {
            reason = QStringLiteral("the text is not UTF-8");
            line = 1 + std::count(document.begin(), document.begin() + bad, '\n');
        } else if (utf8 && at >= 0 && at < document.size()) {
            const auto c = uchar(document[at]);
            const QByteArrayView rest = QByteArrayView(document).sliced(at);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                reason = QStringLiteral("it holds the control character U+%1, which XML does not "
                                        "allow")
                             .arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'));
            else if (rest.startsWith("\xEF\xBF\xBE") || rest.startsWith("\xEF\xBF\xBF"))
                reason =
                    QStringLiteral("it holds the character U+%1, which XML does not allow")
                        .arg(rest[2] == '\xBE' ? QStringLiteral("FFFE") : QStringLiteral("FFFF"));
        }
    }
    if (reason.isEmpty())
        reason = QString::fromLatin1(XML_ErrorString(code));
    faultLine = line;
    return ImportRefusal(
        file, line, QStringLiteral("this is not a well-formed GraphML document (%1)").arg(reason));
}

qsizetype Reader::loneSurrogateLine() const
{
    // What expat reads as UTF-16: a byte order mark, or the "<" of the first element as a unit.
    const QByteArrayView bytes(*document);
    bool bigEndian = false;
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArrayView("\0<", 2)))
        bigEndian = true;
    else if (!bytes.startsWith("\xFF\xFE") && !bytes.startsWith(QByteArrayView("<\0", 2)))
        return 0;
    const qsizetype at = FirstLoneSurrogate(bytes, bigEndian);
    if (at < 0)
        return 0;
    // Lines end at a line feed, or at a carriage return not followed by one, as XML counts them.
    const auto unit = [&](qsizetype i) {
        return bigEndian ? char16_t(uchar(bytes[i]) << 8 | uchar(bytes[i + 1]))
                         : char16_t(uchar(bytes[i + 1]) << 8 | uchar(bytes[i]));
    };
    qsizetype line = 1;
    for (qsizetype i = 0; i < at; i += 2) { // the unit at i + 2 is at most the one at at
        const char16_t u = unit(i);
        line += u == u'\n' || (u == u'\r' && unit(i + 2) != u'\n');
    }
    return line;
}

// One parse of the document, in the encoding given (nullptr: as the document says).
XML_Status Reader::parse(const char* encoding)
{
    if (parser)
        XML_ParserFree(parser);
    parser = XML_ParserCreateNS(encoding, kSeparator);
    if (!parser) {
        refusal = ImportRefusal(file, 0, QStringLiteral("there is not enough memory to read it"));
        return XML_STATUS_ERROR;
    }
    XML_SetUserData(parser, this);
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    // Nothing is ever taken from outside the document, and no entity is ever expanded: a
    // document type is refused as soon as it begins.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetStartDoctypeDeclHandler(
        parser, [](void* self, const char*, const char*, const char*, int) {
            static_cast<Reader*>(self)->refuse(
                QStringLiteral("this is not a well-formed GraphML document (it declares a document "
                               "type, which GraphML does not use)"));
        });
    XML_SetEntityDeclHandler(parser, [](void* self, const char*, int, const char*, int, const char*,
                                        const char*, const char*, const char*) {
        static_cast<Reader*>(self)->refuse(
            QStringLiteral("this is not a well-formed GraphML document (it declares an entity)"));
    });
    XML_SetXmlDeclHandler(parser, [](void* self, const char*, const char* encoding, int) {
        if (encoding)
            static_cast<Reader*>(self)->declaredEncoding = encoding;
    });
    XML_SetUnknownEncodingHandler(
        parser,
        [](void* self, const char* name, XML_Encoding*) {
            static_cast<Reader*>(self)->unknownEncoding = name;
            return int(XML_STATUS_ERROR);
        },
        this);
    XML_SetElementHandler(
        parser,
        [](void* self, const char* name, const char** atts) {
            static_cast<Reader*>(self)->startElement(name, atts);
        },
        [](void* self, const char*) { static_cast<Reader*>(self)->endElement(); });
    collect(false);
    open.clear();
    open.push_back(Context::Document);
    depth = skipDepth = 0;

    return ParseWholeDocument(parser, *document);
}

// A document in GB18030 (or its subsets GBK and GB2312) is converted to UTF-8 and parsed again
// as such: the conversion keeps every line break, so the lines that messages name stay.
Result Reader::readConverted()
{
    FileTextCodec codec;
    const QString decoded = codec.decode(*document);
    if (codec.hasError()) {
        // No byte of a multi-byte sequence is a line feed: each line decodes on its own.
        qsizetype line = 1, start = 0;
        for (;;) {
            qsizetype end = document->indexOf('\n', start);
            if (end < 0)
                end = document->size();
            if (!FileTextCodec::isDecodable(QByteArrayView(*document).sliced(start, end - start)) ||
                end == document->size())
                break;
            start = end + 1;
            ++line;
        }
        return ImportRefusal(file, line,
                             QStringLiteral("this is not a well-formed GraphML document (its "
                                            "bytes are not in the encoding it names, %1)")
                                 .arg(ShownText(unknownEncoding)));
    }
    converted = decoded.toUtf8();
    document = &converted;
    const XML_Status status = parse("UTF-8");
    if (!refusal)
        return refusal;
    if (status != XML_STATUS_OK)
        return expatError();
    return {};
}

} // namespace graphml
