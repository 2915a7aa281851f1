#pragma once

#include <QByteArray>

#include <expat.h>

#include <algorithm>
#include <memory>

// An expat parser that frees itself.
using ExpatParser = std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)>;

// Parses a whole document with a parser its reader has set up, in pieces: expat copies what it
// is given into a buffer of its own, and pieces keep that buffer small and reused where the
// whole document would be a second copy of it, freshly paged in at each parse.
inline XML_Status ParseWholeDocument(XML_Parser parser, const QByteArray& bytes)
{
    constexpr qsizetype kPiece = 256 * 1024;
    qsizetype at = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        const qsizetype n = std::min(kPiece, bytes.size() - at);
        status = XML_Parse(parser, bytes.constData() + at, int(n),
                           at + n == bytes.size() ? XML_TRUE : XML_FALSE);
        at += n;
    } while (status == XML_STATUS_OK && at < bytes.size());
    return status;
}
