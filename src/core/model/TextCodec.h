#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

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

private:
    QStringDecoder decoder;
    QStringEncoder encoder;
    bool failed = false;
};

// The offset of the first 16-bit unit of UTF-16 text (its units' bytes in the order given) that
// is half of a surrogate pair alone, or -1 when there is none: such a unit is no character, and
// decoders that pair a high half with whatever follows it would read a character that is not
// there. An odd byte at the end is not a unit.
qsizetype FirstLoneSurrogate(QByteArrayView utf16, bool bigEndian);

bool IsAscii(QByteArrayView bytes);
bool IsAscii(QStringView text);

// Bytes of a file as a message quotes them: printable text as it reads, a backslash doubled,
// line feeds and tabs as \n and \t, any other control byte or byte that is not text as \xHH;
// at most about 40 characters, then "...".
QString ShownFileText(QByteArrayView bytes);

// A short text in the file's code page outside the read or write of a whole file (the
// separator of the matrix file's numbers): ASCII as it is, anything else through GB18030.
QByteArray EncodeFileText(QStringView text);
