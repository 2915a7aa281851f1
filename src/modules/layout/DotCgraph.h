#pragma once

#include "exchange/DotSyntax.h"

#include <QByteArray>

// What the layout module does for DOT through cgraph: the parse of a document (without a NUL
// byte), and a name or value quoted as DOT needs it. cgraph keeps global state: calls are
// serialised, and its scanner is left as fresh after every document.
DotSyntax ParseDotThroughCgraph(const QByteArray& bytes);
QByteArray QuoteDotThroughCgraph(const QByteArray& text);
