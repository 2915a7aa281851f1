#include "model/TextCodec.h"

namespace {

const char* const kFileEncoding = "GB18030";

// GB18030 (and code page 936) multi-byte sequences: a lead byte 0x81..0xFE, then a trail
// byte 0x40..0xFE except 0x7F, or 0x30..0x39 followed by 0x81..0xFE and 0x30..0x39. A 0x80
// in lead position is code page 936's euro sign; as a trail byte it belongs to its character.
QByteArray withEuroSigns(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    const auto at = [&](qsizetype k) { return k < bytes.size() ? uchar(bytes[k]) : 0; };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar b = uchar(bytes[i]);
        if (b == 0x80) {
            out.append("\xA2\xE3", 2);  // U+20AC in GB18030
            ++i;
            continue;
        }
        qsizetype length = 1;
        if (b >= 0x81 && b <= 0xFE) {
            const uchar t = at(i + 1);
            if (t >= 0x30 && t <= 0x39)
                length = 4;
            else if (t >= 0x40 && t <= 0xFE && t != 0x7F)
                length = 2;
        }
        length = std::min(length, bytes.size() - i);
        out.append(bytes.data() + i, length);
        i += length;
    }
    return out;
}

}  // namespace

FileTextCodec::FileTextCodec()
    : decoder(kFileEncoding, QStringConverter::Flag::Stateless),
      encoder(kFileEncoding, QStringConverter::Flag::Stateless)
{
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
        failed = true;
        return {};
    }
    return encoder.encode(text);
}

bool FileTextCodec::isDecodable(QByteArrayView bytes)
{
    QStringDecoder fresh(kFileEncoding, QStringConverter::Flag::Stateless);
    const QString decoded = fresh.decode(withEuroSigns(bytes));
    return fresh.isValid() && !fresh.hasError();
}

bool FileTextCodec::isEncodable(QStringView text)
{
    QStringEncoder fresh(kFileEncoding, QStringConverter::Flag::Stateless);
    const QByteArray encoded = fresh.encode(text);
    return fresh.isValid() && !fresh.hasError();
}
