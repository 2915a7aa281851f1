#pragma once

#include <QByteArray>

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>

// An expat parser that frees itself.
using ExpatParser = std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)>;

// Parses a whole document with a parser its reader has set up: one call, in pieces only where
// the document is larger than expat takes at once.
inline XML_Status ParseWholeDocument(XML_Parser parser, const QByteArray& bytes)
{
    constexpr qsizetype kPiece = INT_MAX / 2;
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
