#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <charconv>
#include <cstdint>
#include <cstring>

// A file's bytes built with plain stores into one buffer that grows by doubling: the writers of
// the exchange formats put out tens of megabytes a label at a time.
class ByteBuffer
{
public:
    explicit ByteBuffer(qsizetype expected = 4096) { buffer.resize(expected < 64 ? 64 : expected); }

    char* room(qsizetype n)
    {
        if (used + n > buffer.size())
            buffer.resize(buffer.size() * 2 > used + n ? buffer.size() * 2 : used + n);
        return buffer.data() + used;
    }
    void commit(qsizetype n) { used += n; }
    void append(const char* bytes, qsizetype n)
    {
        std::memcpy(room(n), bytes, size_t(n));
        used += n;
    }
    void append(QByteArrayView bytes) { append(bytes.data(), bytes.size()); }
    template <size_t N> void literal(const char (&text)[N]) { append(text, N - 1); }
    void put(char c)
    {
        *room(1) = c;
        ++used;
    }

    void integer(int64_t value)
    {
        char* p = room(24);
        used += std::to_chars(p, p + 24, value).ptr - p;
    }
    // The shortest text that reads back as the same single-precision value.
    void number(float value)
    {
        char* p = room(32);
        used += std::to_chars(p, p + 32, value).ptr - p;
    }

    QByteArray take()
    {
        buffer.resize(used);
        used = 0;
        return std::move(buffer);
    }

private:
    QByteArray buffer;
    qsizetype used = 0;
};

// The UTF-8 bytes of a text; ASCII (nearly every label) without going through a converter.
inline QByteArray Utf8(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return text.toUtf8();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode());
    return bytes;
}
