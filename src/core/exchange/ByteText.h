#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Readers of the exchange formats look at fields as views into the file's bytes and make a
// QString only for a text that a record keeps or a message quotes.

// The offset of the first byte that does not belong to well-formed UTF-8 (overlong forms,
// surrogates and code points beyond U+10FFFF are not), or -1 when every byte does.
qsizetype FirstBadUtf8(QByteArrayView bytes);

// The view without the spaces, tabs and line breaks around it.
QByteArrayView TrimmedBytes(QByteArrayView bytes);

// A position as readers take it: a decimal number (sign, digits, fraction, exponent) with
// white space around it allowed; nullopt for anything else, an infinity included.
std::optional<double> PositionNumber(QByteArrayView bytes);

inline QString TextOf(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes.data(), bytes.size());
}
