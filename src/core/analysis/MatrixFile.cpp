#include "analysis/MatrixFile.h"

#include "model/NumberText.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <cstring>
#include <unordered_map>

QString MatrixFileName(const QString& drawingPath)
{
    return drawingPath.chopped(std::min<qsizetype>(2, drawingPath.size())) + QStringLiteral("mat");
}

namespace {

// Matrix values in the file's code page; only the locale's separator can be outside ASCII.
QByteArray printBytes(float value, const QLocale& locale)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(FormatSinglePrint(value, locale));
}

constexpr qsizetype kFlushSize = 1 << 20;
constexpr qsizetype kDirectRun = 1 << 14;

}  // namespace

FileResult WriteMatrixFile(QIODevice& device, const DisMatrix& matrix, const QLocale& locale)
{
    const int n = matrix.n;
    if (n == 0)
        return {};
    const QByteArray zero = printBytes(0, locale);
    const QByteArray none = printBytes(kNoConnection, locale);

    // Most of a row is "no connection": copy runs of it from one prepared block and format each
    // distinct weight once.
    const int runValues = std::min(n, 16384);
    const QByteArray noneRun = none.repeated(runValues);
    std::unordered_map<uint32_t, QByteArray> printed;
    const auto printedWeight = [&](float w) -> const QByteArray& {
        uint32_t bits;
        std::memcpy(&bits, &w, sizeof bits);
        auto it = printed.find(bits);
        if (it == printed.end())
            it = printed.emplace(bits, printBytes(w, locale)).first;
        return it->second;
    };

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
        int col = 1;  // next column to write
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
                buffer.append(printedWeight(matrix.weight[k]));
                col = nextListed + 1;
                ++k;
            }
        }
        ok = ok && writeUpTo(n + 1);
        buffer.append("\r\n", 2);
        if (!ok || (buffer.size() >= kFlushSize && !flush()))
            return {false, device.errorString()};
    }
    if (!flush())
        return {false, device.errorString()};
    return {};
}

FileResult WriteMatrixFile(const QString& path, const DisMatrix& matrix, const QLocale& locale)
{
    const QString shown = QFileInfo(path).absoluteFilePath();
    const auto failure = [&](const QString& reason) {
        return FileResult{false, QStringLiteral("Cannot write the matrix file \"%1\": %2.").arg(shown, reason)};
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    const FileResult written = WriteMatrixFile(file, matrix, locale);
    // A failure that only shows in the last flush must not let commit() replace the file.
    if (!written.ok || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = written.ok ? file.errorString() : written.message;
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit() || file.error() != QFileDevice::NoError)
        return failure(file.errorString());
    return {};
}
