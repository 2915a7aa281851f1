// The floor of a vectrana-tool process: it links the same Qt libraries, reads the drawing's
// bytes and splits them into lines, and does nothing else. Prints the number of lines. Given an
// output path and a byte count as well, it then writes that many bytes there in 1 MiB pieces:
// the floor of the check, whose matrix file is most of its work.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
        return 64;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = file.readAll();
    std::vector<qsizetype> starts{0};
    const char* data = bytes.constData();
    const char* end = data + bytes.size();
    for (const char* p = data;
         (p = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p))));) {
        p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
        starts.push_back(p - data);
    }
    std::printf("%zu lines\n", starts.size() - 1);
    if (argc == 4) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        const QByteArray piece(1 << 20, '1');
        for (qint64 left = QByteArray(argv[3]).toLongLong(); left > 0; left -= piece.size())
            if (out.write(piece.constData(), std::min<qint64>(left, piece.size())) < 0)
                return 2;
    }
    return 0;
}
