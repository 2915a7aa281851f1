#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstring>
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

// Equality of short byte strings, as readers compare names: the size first, then the bytes.
inline bool SameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    // Names are a few bytes long: a plain loop beats a call.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
template <size_t N> inline bool SameBytes(QByteArrayView a, const char (&literal)[N])
{
    return a.size() == qsizetype(N - 1) && std::memcmp(a.data(), literal, N - 1) == 0;
}

inline QString TextOf(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes.data(), bytes.size());
}
