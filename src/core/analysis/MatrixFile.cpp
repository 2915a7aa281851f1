#include "analysis/MatrixFile.h"

#include "analysis/OrderedWork.h"
#include "model/AtomicSave.h"
#include "model/FileMessages.h"
#include "model/NumberText.h"
#include "model/TextCodec.h"

#include <QFileDevice>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <fcntl.h>

QString MatrixFileName(const QString& drawingPath)
{
    return drawingPath.chopped(std::min<qsizetype>(2, drawingPath.size())) + QStringLiteral("mat");
}

namespace
{

// Cells of 1E+09 copied at once: a few kilobytes, so a copy is long enough to run at memory
// speed and the block stays in the cache.
constexpr int kNoneRunCells = 1024;

} // namespace

MatrixCells::MatrixCells(const QLocale& locale)
    : separator_(EncodeFileText(locale.decimalPoint())), plain_(separator_ == ".")
{
    noneCell_.resize(maxSize());
    noneCell_.truncate(write(noneCell_.data(), kNoConnection) - noneCell_.constData());
    noneRun_ = noneCell_.repeated(kNoneRunCells);
}

int MatrixCells::maxSize() const { return kSinglePrintMax + int(separator_.size()); }

char* MatrixCells::write(char* p, float value) const
{
    if (plain_)
        return p + WriteSinglePrint(value, p);
    char buffer[kSinglePrintMax];
    const int size = WriteSinglePrint(value, buffer);
    for (int i = 0; i < size; ++i) {
        if (buffer[i] != '.') {
            *p++ = buffer[i];
        } else {
            std::memcpy(p, separator_.constData(), size_t(separator_.size()));
            p += separator_.size();
        }
    }
    return p;
}

char* MatrixCells::writeNone(char* p, int count) const
{
    while (count > 0) {
        const int take = std::min(count, kNoneRunCells);
        const size_t bytes = size_t(take) * size_t(noneCell_.size());
        std::memcpy(p, noneRun_.constData(), bytes);
        p += bytes;
        count -= take;
    }
    return p;
}

qsizetype MatrixCells::size(float value) const
{
    char buffer[kSinglePrintMax];
    const int size = WriteSinglePrint(value, buffer);
    return size + (separator_.size() - 1) * qsizetype(std::count(buffer, buffer + size, '.'));
}

bool WriteMatrixRows(int n, const BatchOptions& options, const MatrixRow& row, const RowSink& sink)
{
    const MatrixCells cells(options.locale);
    return RunRowsInOrder(
        n, n, options.threads,
        [&](int r, int worker, QByteArray& out) { row(r, worker, cells, out); }, sink);
}

namespace
{

// Row i of the check's matrix: the diagonal's 0, the listed weights, 1E+09 everywhere else.
void appendCheckRow(QByteArray& out, const DisMatrix& m, int i, const MatrixCells& cells)
{
    const int begin = m.rowStart[i];
    const int end = m.rowStart[i + 1];
    const int printed = end - begin + 1; // the listed weights and the diagonal
    const qsizetype start = out.size();
    out.resize(start + qsizetype(std::max(0, m.n - printed)) * cells.noneSize() +
               qsizetype(printed) * cells.maxSize() + 2);
    char* p = out.data() + start;
    int col = 1; // the next column to print
    const auto put = [&](int at, float value) {
        p = cells.writeNone(p, at - col);
        p = cells.write(p, value);
        col = at + 1;
    };
    int k = begin;
    for (; k < end && m.column[k] <= i; ++k)
        put(m.column[k], m.weight[k]);
    if (col <= i)
        put(i, 0);
    for (; k < end; ++k)
        put(m.column[k], m.weight[k]);
    p = cells.writeNone(p, m.n + 1 - col);
    *p++ = '\r';
    *p++ = '\n';
    out.resize(p - out.constData());
}

// The check's file is hundreds of megabytes for a large drawing, its size known before the
// first row: reserving it at once spares the file system an allocation per page, and starting
// each few megabytes on their way to the disk while later rows are printed leaves the sync at
// the end only the last of them to wait for. Both are hints: where they fail or do not exist,
// the writes and the sync report whatever is wrong.
constexpr qint64 kWritebackStep = qint64(8) << 20;

void reserveFileSpace([[maybe_unused]] QIODevice& device, [[maybe_unused]] qint64 bytes)
{
#ifdef FALLOC_FL_KEEP_SIZE
    // The size stays that of the bytes written, whatever was reserved.
    if (const auto* file = qobject_cast<QFileDevice*>(&device); file && file->handle() >= 0)
        ::fallocate(file->handle(), FALLOC_FL_KEEP_SIZE, 0, bytes);
#endif
}

class WritebackAhead
{
public:
    explicit WritebackAhead(QIODevice& device) : file_(qobject_cast<QFileDevice*>(&device)) {}
    void written([[maybe_unused]] qint64 bytes)
    {
#ifdef SYNC_FILE_RANGE_WRITE
        sent_ += bytes;
        if (!file_ || file_->handle() < 0 || sent_ - started_ < kWritebackStep)
            return;
        ::sync_file_range(file_->handle(), started_, sent_ - started_, SYNC_FILE_RANGE_WRITE);
        started_ = sent_;
#endif
    }

private:
    QFileDevice* file_;
    qint64 sent_ = 0;
    qint64 started_ = 0;
};

// A device other than a file says why in its own words.
Result writeFailure(const QIODevice& device)
{
    const QString reason = device.errorString();
    return Result::Unwritable(reason.isEmpty() ? QStringLiteral("the device refused the write")
                                               : reason);
}

} // namespace

int MatrixWriteThreads() { return std::min(DefaultThreadCount(), 4); }

qint64 MatrixFileSize(const DisMatrix& matrix, const QLocale& locale)
{
    const qint64 n = matrix.n;
    if (n == 0)
        return 0;
    const MatrixCells cells(locale);
    const qint64 listed = matrix.entryCount();
    qint64 size = n * (cells.size(0) + 2) + (n * (n - 1) - listed) * cells.noneSize();
    for (const float w : matrix.weight)
        size += cells.size(w);
    return size;
}

Result WriteMatrixFile(QIODevice& device, const DisMatrix& matrix, const QLocale& locale,
                       const MatrixProgress& progress, int threads)
{
    if (matrix.n == 0)
        return {};
    if (progress && !progress(0))
        return Result::Cancelled();
    bool refused = false;
    WritebackAhead writeback(device);
    const bool written = WriteMatrixRows(
        matrix.n, BatchOptions{threads, locale},
        [&](int i, int, const MatrixCells& cells, QByteArray& out) {
            appendCheckRow(out, matrix, i, cells);
        },
        [&](const QByteArray& bytes, qint64 rows) {
            if (device.write(bytes) != bytes.size()) {
                refused = true;
                return false;
            }
            writeback.written(bytes.size());
            return !progress || progress(int(rows));
        });
    if (refused)
        return writeFailure(device);
    if (!written)
        return Result::Cancelled();
    return {};
}

Result WriteMatrixFile(const QString& path, const DisMatrix& matrix, const QLocale& locale,
                       const MatrixProgress& progress, int threads)
{
    const QString phrase = QStringLiteral("Cannot write the matrix file");
    const qint64 size = MatrixFileSize(matrix, locale);
    if (Result room = CheckFreeSpace(path, size, phrase); !room)
        return room;
    AtomicSave save(path, phrase);
    if (!save.open())
        return save.failure();
    reserveFileSpace(save.device(), size);
    Result written = WriteMatrixFile(save.device(), matrix, locale, progress, threads);
    if (written.cancelled()) {
        save.cancel();
        return written;
    }
    if (!written)
        return save.failure();
    return save.commit();
}
