#include "analysis/MatrixFile.h"

#include "model/AtomicSave.h"
#include "model/NumberText.h"

#include <QIODevice>
#include <QStringEncoder>
#include <cstring>
#include <unordered_map>

QString MatrixFileName(const QString& drawingPath)
{
    return drawingPath.chopped(std::min<qsizetype>(2, drawingPath.size())) + QStringLiteral("mat");
}

namespace
{

// Matrix values in the file's code page; only the locale's separator can be outside ASCII.
QByteArray printBytes(float value, const QLocale& locale)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(FormatSinglePrint(value, locale));
}

// The print forms the file is made of: the diagonal's 0, the 1E+09 of every pair without a
// line, and each distinct weight, formatted once.
class MatrixPrint
{
public:
    explicit MatrixPrint(const QLocale& locale)
        : zero(printBytes(0, locale)), none(printBytes(kNoConnection, locale)), locale_(locale)
    {
    }

    const QByteArray zero;
    const QByteArray none;

    const QByteArray& weight(float w)
    {
        uint32_t bits;
        std::memcpy(&bits, &w, sizeof bits);
        auto it = printed_.find(bits);
        if (it == printed_.end())
            it = printed_.emplace(bits, printBytes(w, locale_)).first;
        return it->second;
    }

private:
    QLocale locale_;
    std::unordered_map<uint32_t, QByteArray> printed_;
};

constexpr qsizetype kFlushSize = 1 << 20;
constexpr qsizetype kDirectRun = 1 << 14;

// A device other than a file says why in its own words.
Result writeFailure(const QIODevice& device)
{
    const QString reason = device.errorString();
    return Result::Failure(reason.isEmpty() ? QStringLiteral("the device refused the write")
                                            : reason);
}

} // namespace

qint64 MatrixFileSize(const DisMatrix& matrix, const QLocale& locale)
{
    const qint64 n = matrix.n;
    if (n == 0)
        return 0;
    MatrixPrint print(locale);
    const qint64 listed = matrix.entryCount();
    qint64 size = n * (print.zero.size() + 2) + (n * (n - 1) - listed) * print.none.size();
    for (const float w : matrix.weight)
        size += print.weight(w).size();
    return size;
}

Result WriteMatrixFile(QIODevice& device, const DisMatrix& matrix, const QLocale& locale,
                       const MatrixProgress& progress)
{
    const int n = matrix.n;
    if (n == 0)
        return {};
    if (progress && !progress(0))
        return Result::Cancelled();
    MatrixPrint print(locale);
    const QByteArray& zero = print.zero;
    const QByteArray& none = print.none;

    // Most of a row is "no connection": copy runs of it from one prepared block and format each
    // distinct weight once.
    const int runValues = std::min(n, 16384);
    const QByteArray noneRun = none.repeated(runValues);

    QByteArray buffer;
    buffer.reserve(kFlushSize + qsizetype(none.size()) * (runValues + 8));
    const auto flush = [&]() -> bool {
        if (buffer.isEmpty())
            return true;
        const bool ok = device.write(buffer) == buffer.size();
        buffer.clear();
        return ok;
    };
    // Long runs go to the device straight from the prepared block, without another copy.
    const auto appendNone = [&](int count) {
        while (count > 0) {
            const int take = std::min(count, runValues);
            const qsizetype bytes = qsizetype(take) * none.size();
            if (bytes >= kDirectRun) {
                if (!flush() || device.write(noneRun.constData(), bytes) != bytes)
                    return false;
            } else {
                buffer.append(noneRun.constData(), bytes);
                if (buffer.size() >= kFlushSize && !flush())
                    return false;
            }
            count -= take;
        }
        return true;
    };

    for (int i = 1; i <= n; ++i) {
        int col = 1; // next column to write
        const auto writeUpTo = [&](int target) { return appendNone(target - col); };
        int k = matrix.rowStart[i];
        const int end = matrix.rowStart[i + 1];
        bool ok = true;
        // The diagonal and the listed entries, in column order.
        while (ok && (k < end || col <= i)) {
            const int nextListed = k < end ? matrix.column[k] : n + 1;
            if (col <= i && i < nextListed) {
                ok = writeUpTo(i);
                buffer.append(zero);
                col = i + 1;
            } else {
                ok = writeUpTo(nextListed);
                buffer.append(print.weight(matrix.weight[k]));
                col = nextListed + 1;
                ++k;
            }
        }
        ok = ok && writeUpTo(n + 1);
        buffer.append("\r\n", 2);
        if (!ok || (buffer.size() >= kFlushSize && !flush()))
            return writeFailure(device);
        if (progress && !progress(i))
            return Result::Cancelled();
    }
    if (!flush())
        return writeFailure(device);
    return {};
}

Result WriteMatrixFile(const QString& path, const DisMatrix& matrix, const QLocale& locale,
                       const MatrixProgress& progress)
{
    const QString phrase = QStringLiteral("Cannot write the matrix file");
    if (Result room = CheckFreeSpace(path, MatrixFileSize(matrix, locale), phrase); !room)
        return room;
    AtomicSave save(path, phrase);
    if (!save.open())
        return save.failure();
    Result written = WriteMatrixFile(save.device(), matrix, locale, progress);
    if (written.cancelled) {
        save.cancel();
        return written;
    }
    if (!written)
        return save.failure();
    return save.commit();
}
