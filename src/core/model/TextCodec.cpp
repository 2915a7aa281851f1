/*
 * Turns the file's GB18030 bytes into QString and back. Pure ASCII is converted directly, so it
 * works even where no GB18030 converter can be had; other bytes first have each lone 0x80
 * rewritten as a GB18030 euro sign. The codec's decode and encode keep their converters and a
 * shared failed flag across calls, while the checks and the free functions build their own
 * converter and so leave that state alone. The same sequence splitter serves decoding and the
 * escaped text shown to the user, so both agree on where a character starts.
 */
#include "model/TextCodec.h"

#include <QList>

namespace
{

const char* const kFileEncoding = "GB18030";

// GB18030 (and code page 936) multi-byte sequences: a lead byte 0x81..0xFE, then a trail
// byte 0x40..0xFE except 0x7F, or 0x30..0x39 followed by 0x81..0xFE and 0x30..0x39. A 0x80
// in lead position is code page 936's euro sign; as a trail byte it belongs to its character.
// The length of the sequence that starts at i, cut at the end of the bytes.
qsizetype sequenceLength(QByteArrayView bytes, qsizetype i)
{
    const uchar b = uchar(bytes[i]);
    qsizetype length = 1;
    if (b >= 0x81 && b <= 0xFE) {
        // A lead byte with nothing after it reads t as 0, which fits neither range, so it counts
        // as one byte.
        const uchar t = i + 1 < bytes.size() ? uchar(bytes[i + 1]) : 0;
        if (t >= 0x30 && t <= 0x39)
            length = 4;
        else if (t >= 0x40 && t <= 0xFE && t != 0x7F)
            length = 2;
    }
    // The second byte alone decides on four, so the cut matters: 0x81 0x30 at the very end gives
    // 2, and callers can slice by the result without running past the bytes.
    return std::min(length, bytes.size() - i);
}

// Stepping by whole sequences tells a euro sign from a trail byte: 0x81 0x80 is copied as it
// stands, while 0x80 0x41 becomes 0xA2 0xE3 0x41.
QByteArray withEuroSigns(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (uchar(bytes[i]) == 0x80) {
            out.append("\xA2\xE3", 2); // U+20AC in GB18030
            ++i;
            continue;
        }
        const qsizetype length = sequenceLength(bytes, i);
        out.append(bytes.data() + i, length);
        i += length;
    }
    return out;
}

// One character of text decoded from one sequence, or an empty string when the sequence is
// not text or not printable (the decoder's replacement character counts as not text).
QString printableCharacter(QStringDecoder& decoder, QByteArrayView sequence)
{
    QString text = decoder.decode(withEuroSigns(sequence));
    // Counted in code points, so a character that takes two UTF-16 units still counts as one.
    const QList<uint> codes = text.toUcs4();
    if (codes.size() != 1 || codes[0] == 0xFFFD || !QChar::isPrint(char32_t(codes[0])))
        return {};
    return text;
}

} // namespace

FileTextCodec::FileTextCodec()
    : decoder(kFileEncoding, QStringConverter::Flag::Stateless),
      encoder(kFileEncoding, QStringConverter::Flag::Stateless)
{
}

// The result is a byte offset, not a unit index, or -1 when every surrogate is paired. An odd last
// byte is left out: of 5 bytes, 4 are examined.
qsizetype FirstLoneSurrogate(QByteArrayView utf16, bool bigEndian)
{
    const auto unit = [&](qsizetype i) {
        const auto first = uchar(utf16[i]), second = uchar(utf16[i + 1]);
        return bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    };
    const qsizetype end = utf16.size() & ~qsizetype(1);
    for (qsizetype i = 0; i < end; i += 2) {
        const char16_t u = unit(i);
        if (QChar::isLowSurrogate(u))
            return i;
        if (!QChar::isHighSurrogate(u))
            continue;
        if (i + 2 >= end || !QChar::isLowSurrogate(unit(i + 2)))
            return i;
        // Without this extra step the low half would be met next and reported as lone.
        i += 2; // the pair's low half
    }
    return -1;
}

bool IsAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

bool IsAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString FileTextCodec::decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    if (!decoder.isValid()) {
        failed = true;
        return QString::fromLatin1(bytes);
    }
    return decoder.decode(withEuroSigns(bytes));
}

QByteArray FileTextCodec::encode(QStringView text)
{
    if (IsAscii(text))
        return QStringView(text).toLatin1();
    if (!encoder.isValid()) {
        // An empty result is also what empty text gives, so the flag is what marks the failure.
        failed = true;
        return {};
    }
    return encoder.encode(text);
}

bool FileTextCodec::isDecodable(QByteArrayView bytes)
{
    QStringDecoder fresh(kFileEncoding, QStringConverter::Flag::Stateless);
    // The error state is known only after the conversion has run, so the call is needed though its
    // text is not.
    const QString decoded = fresh.decode(withEuroSigns(bytes));
    return fresh.isValid() && !fresh.hasError();
}

bool FileTextCodec::isEncodable(QStringView text)
{
    QStringEncoder fresh(kFileEncoding, QStringConverter::Flag::Stateless);
    const QByteArray encoded = fresh.encode(text);
    return fresh.isValid() && !fresh.hasError();
}

QString ShownFileText(QByteArrayView bytes)
{
    constexpr qsizetype kMaxShown = 40;
    QStringDecoder decoder(kFileEncoding, QStringConverter::Flag::Stateless);
    QString out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // Tested before each character on the length of the output, so an escape may overshoot: 39
        // units plus "\x81" make 43, and the dots follow only if bytes remain.
        if (out.size() >= kMaxShown) {
            out += QStringLiteral("...");
            break;
        }
        const uchar b = uchar(bytes[i]);
        if (b >= 0x20 && b < 0x7F) {
            out += QLatin1Char(char(b));
            // Doubled so that a backslash and an n in the file differ from the escape for a line
            // feed.
            if (b == '\\')
                out += QLatin1Char('\\');
            ++i;
            continue;
        }
        const qsizetype length = sequenceLength(bytes, i);
        const QString character = b >= 0x80 && decoder.isValid()
                                      ? printableCharacter(decoder, bytes.sliced(i, length))
                                      : QString();
        if (!character.isEmpty()) {
            out += character;
            i += length;
        } else if (b == '\n') {
            out += QStringLiteral("\\n");
            ++i;
        } else if (b == '\t') {
            out += QStringLiteral("\\t");
            ++i;
        } else {
            // Only one byte is escaped, and the rest of a failed sequence is looked at afresh: a
            // final 0x81 0x30 shows as "\x81" and then "0".
            out += QStringLiteral("\\x") +
                   QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        }
    }
    return out;
}

QByteArray EncodeFileText(QStringView text)
{
    if (IsAscii(text))
        return text.toLatin1();
    QStringEncoder encoder(kFileEncoding, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}
