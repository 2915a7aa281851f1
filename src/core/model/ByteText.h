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
// True for a well-formed decimal number too large for any field ("1e400"), which a message
// tells apart from a text that is not a number at all.
bool IsBeyondRange(QByteArrayView bytes);

// UTF-8 text as a message quotes it: at most about 40 characters, then "..."; a backslash
// doubled; line feeds, carriage returns and tabs as \n, \r and \t; every other control
// character, and a byte that is not UTF-8, as \xHH; characters that would reorder or hide what a
// terminal shows (C1 controls, bidirectional controls, noncharacters) as \u{XXXX}. Nothing of a
// huge value is decoded beyond what is shown.
QString ShownText(QByteArrayView utf8);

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

// A text of the file as a record keeps it. A leading U+FEFF is part of the text (a byte order
// mark belongs to the file, and readers take it off there), so it is kept, where Qt's plain
// conversion would drop it.
QString TextOfWithMark(QByteArrayView bytes);
inline QString TextOf(QByteArrayView bytes)
{
    if (bytes.size() >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF')
        return TextOfWithMark(bytes);
    return QString::fromUtf8(bytes.data(), bytes.size());
}
