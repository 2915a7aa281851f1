#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

#include <cstdint>

// Texts of drawing files are GB18030 on disk: the same bytes as code page 936 for every text
// that code page holds, and lossless for the rest of Unicode. The lone byte 0x80, which code
// page 936 reads as the euro sign but GB18030 does not define, reads as U+20AC too.
//
// One codec serves one whole read or write. Pure ASCII goes through a fast path; the converters
// remember any failure, so a caller converts everything and asks hasError() once at the end.
class FileTextCodec
{
public:
    FileTextCodec();

    QString decode(QByteArrayView bytes);
    QByteArray encode(QStringView text);

    bool hasError() const { return failed || decoder.hasError() || encoder.hasError(); }

    // Slow, exact checks for locating the text that made hasError() true.
    static bool isDecodable(QByteArrayView bytes);
    static bool isEncodable(QStringView text);
    // The code point of the character whose sequence starts at i, and the sequence's length;
    // length 0 when the bytes there are not one character.
    static uint32_t characterAt(QByteArrayView bytes, qsizetype i, int& length);

private:
    QStringDecoder decoder;
    QStringEncoder encoder;
    bool failed = false;
};

bool IsAscii(QByteArrayView bytes);
bool IsAscii(QStringView text);

// A short text in the file's code page outside the read or write of a whole file (the
// separator of the matrix file's numbers): ASCII as it is, anything else through GB18030.
QByteArray EncodeFileText(QStringView text);
