#include "analysis/BatchDistances.h"

#include "analysis/CsvText.h"
#include "analysis/OrderedWork.h"
#include "analysis/ShortPath.h"
#include "model/NumberText.h"

#include <QStringEncoder>
#include <algorithm>
#include <cstring>

namespace
{

// The matrix file's code page; its cells are ASCII but for the locale's separator.
QByteArray fileBytes(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return QStringEncoder("GB18030").encode(text);
    return text.toLatin1();
}

// How the matrix form prints one distance into a row: at most maxSize bytes at p, returning
// the end. With a full stop for a separator, the cell is printed in place.
class MatCells
{
public:
    explicit MatCells(const QLocale& locale)
        : separator_(fileBytes(locale.decimalPoint())), plain_(separator_ == "."),
          none_(cellBytes(double(kNoConnection)))
    {
    }
    int maxSize() const { return kSinglePrintMax + int(separator_.size()); }
    char* write(char* p, double d) const
    {
        if (plain_)
            return p + WriteSinglePrint(float(d), p);
        char buffer[kSinglePrintMax];
        const int size = WriteSinglePrint(float(d), buffer);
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
    // The cell of a node without a route, 1E+09, which fills much of a sparse drawing's rows.
    char* writeNone(char* p) const
    {
        std::memcpy(p, none_.constData(), size_t(none_.size()));
        return p + none_.size();
    }

private:
    QByteArray cellBytes(double d) const
    {
        QByteArray cell(maxSize(), Qt::Uninitialized);
        cell.truncate(write(cell.data(), d) - cell.constData());
        return cell;
    }

    QByteArray separator_;
    bool plain_;
    QByteArray none_;
};

// "##0.##" lies between the sum of the negative lengths and 1e9 for every finite distance.
qint64 csvCellBound(const DisMatrix& m, const QLocale& locale)
{
    double negativeSum = 0;
    for (float w : m.weight)
        if (w < 0)
            negativeSum -= double(w);
    const double magnitude = std::max(1e9, negativeSum);
    const qint64 digits = QString::number(magnitude, 'f', 0).size() + 1; // one for rounding up
    return 2 + 1 + digits + locale.decimalPoint().toUtf8().size() + 2;   // quotes, sign, 2 decimals
}

class CsvCells
{
public:
    CsvCells(const DisMatrix& m, const QLocale& locale)
        : locale_(locale), maxSize_(int(csvCellBound(m, locale)))
    {
    }
    int maxSize() const { return maxSize_; }
    char* write(char* p, double d) const
    {
        const QByteArray cell = CsvField(FormatHashZeroDotHashHash(d, locale_));
        std::memcpy(p, cell.constData(), size_t(cell.size()));
        return p + cell.size();
    }

private:
    QLocale locale_;
    int maxSize_;
};

// The "##0.##" cells a thread has already printed, by the bits of the distance: printing one
// goes through a string, and small drawings repeat a few values. Fixed in size, so its cost
// is the same on every drawing.
class CellCache
{
public:
    template <typename Cells> char* write(char* p, double d, const Cells& cells)
    {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        Entry& e = entries_[size_t((bits * 0x9E3779B97F4A7C15ull) >> (64 - kBits))];
        if (e.size == 0 || e.bits != bits) {
            char* end = cells.write(p, d);
            if (end - p <= qsizetype(sizeof e.bytes)) {
                e.bits = bits;
                e.size = uint8_t(end - p);
                std::memcpy(e.bytes, p, e.size);
            }
            return end;
        }
        std::memcpy(p, e.bytes, sizeof e.bytes); // the row has room for a whole entry
        return p + e.size;
    }

    static constexpr int kEntryBytes = 23;

private:
    static constexpr int kBits = 12;
    struct Entry {
        uint64_t bits = 0;
        uint8_t size = 0; // 0 while unused: no cell is empty
        char bytes[kEntryBytes];
    };
    std::vector<Entry> entries_ = std::vector<Entry>(size_t(1) << kBits);
};

struct Worker {
    SearchWorkspace ws;
    CellCache cells;
};

// The searches of every row in order, each row printed by rowBytes; consume gets the number of
// rows done and their bytes.
template <typename Row>
bool forEachRow(const AnalysisState& state, const BatchOptions& options, Row rowBytes,
                const ConsumeBytes& consume)
{
    const DisMatrix& m = state.gDisMatrix;
    const std::vector<char> negative = NodesReachingNegativeLine(m);
    const int threads = std::clamp(options.threads, 1, std::max(1, m.n));
    std::vector<Worker> workers(static_cast<size_t>(threads));
    const int perTask = RowsPerTask(m.n, m.n, threads);
    const auto produce = [&](int task, int worker, QByteArray& out) {
        Worker& w = workers[size_t(worker)];
        for (int s = task * perTask + 1; s <= std::min(m.n, (task + 1) * perTask); ++s) {
            SearchFrom(m, s, negative[s], w.ws);
            rowBytes(s, w, out);
        }
    };
    return RunInOrder((m.n + perTask - 1) / perTask, threads, produce,
                      [&](int task, const QByteArray& bytes) {
                          return consume(std::min(m.n, (task + 1) * perTask), bytes);
                      });
}

// Room at the end of out for a row of n cells of at most cellRoom bytes after a label; returns
// where the row starts. Written straight into the buffer, then cut to what was written.
char* rowRoom(QByteArray& out, qsizetype labelSize, int n, int cellRoom)
{
    const qsizetype start = out.size();
    out.resize(start + labelSize + qsizetype(n) * cellRoom + 2);
    return out.data() + start;
}

void endRow(QByteArray& out, char* p)
{
    *p++ = '\r';
    *p++ = '\n';
    out.resize(p - out.constData());
}

// The matrix form's row of the search in w: a cell per node, CR LF.
void appendMatRow(QByteArray& out, const Worker& w, const MatCells& cells)
{
    const int n = int(w.ws.dis.size()) - 1;
    const double* dis = w.ws.dis.data();
    const int16_t* pre = w.ws.pre.data();
    char* p = rowRoom(out, 0, n, cells.maxSize());
    for (int j = 1; j <= n; ++j)
        p = pre[j] == -j ? cells.writeNone(p) : cells.write(p, dis[j]);
    endRow(out, p);
}

// The CSV row: the label field, then a comma and a cell per node, empty without a route, CR LF.
void appendCsvRow(QByteArray& out, Worker& w, const CsvCells& cells, const QByteArray& label)
{
    const int n = int(w.ws.dis.size()) - 1;
    const double* dis = w.ws.dis.data();
    const int16_t* pre = w.ws.pre.data();
    // A cache entry is copied whole, so each cell has room for one besides its own.
    char* p = rowRoom(out, label.size(), n, cells.maxSize() + CellCache::kEntryBytes);
    std::memcpy(p, label.constData(), size_t(label.size()));
    p += label.size();
    for (int j = 1; j <= n; ++j) {
        *p++ = ',';
        if (pre[j] != -j)
            p = w.cells.write(p, dis[j], cells);
    }
    endRow(out, p);
}

ConsumeBytes toConsume(const RowSink& sink)
{
    return [&sink](int rowsDone, const QByteArray& bytes) { return sink(bytes, rowsDone); };
}

} // namespace

qint64 DistanceRowsBound(const AnalysisState& state, DistanceFormat format, const QLocale& locale)
{
    const qint64 n = state.gDisMatrix.n;
    if (format == DistanceFormat::Mat) {
        // A sign or space, at most 7 significant digits with a separator and two leading
        // zeros after it (0.0001234567) or an exponent of two digits (1.234567E-05), a space.
        const qint64 cell = 1 + 11 + fileBytes(locale.decimalPoint()).size() + 1;
        return n * (n * cell + 2);
    }
    const qint64 cell = csvCellBound(state.gDisMatrix, locale);
    qint64 labels = 0;
    for (int i = 1; i <= n; ++i)
        labels += CsvField(TrimSpaces(state.gNLiveArray[i].Label)).size();
    // The header: an empty field, a comma and a label per node, CR LF. Each row: its label, a
    // comma and a cell per node, CR LF.
    const qint64 header = n + labels + 2;
    return header + labels + n * (n * (cell + 1) + 2);
}

namespace
{

// The sizes of the rows rowBytes prints, summed: each task's bytes are the sizes of its rows,
// not the rows.
template <typename Row>
qint64 rowsSize(const AnalysisState& state, const BatchOptions& options, Row rowBytes)
{
    qint64 total = 0;
    const auto rowSize = [&](int s, Worker& w, QByteArray& out) {
        const qsizetype start = out.size();
        rowBytes(s, w, out);
        const qint64 size = out.size() - start;
        out.resize(start);
        out.append(reinterpret_cast<const char*>(&size), sizeof size);
    };
    forEachRow(state, options, rowSize, [&](int, const QByteArray& bytes) {
        for (qsizetype k = 0; k + qsizetype(sizeof(qint64)) <= bytes.size(); k += sizeof(qint64)) {
            qint64 size;
            std::memcpy(&size, bytes.constData() + k, sizeof size);
            total += size;
        }
        return true;
    });
    return total;
}

// The CSV form's label fields by node index, and its header row.
std::vector<QByteArray> csvLabels(const AnalysisState& state, QByteArray& header)
{
    const int n = state.gDisMatrix.n;
    std::vector<QByteArray> labels(size_t(n) + 1);
    for (int i = 1; i <= n; ++i) {
        labels[i] = CsvField(TrimSpaces(state.gNLiveArray[i].Label));
        header += ',';
        header += labels[i];
    }
    header += "\r\n";
    return labels;
}

} // namespace

qint64 DistanceRowsExactSize(const AnalysisState& state, DistanceFormat format,
                             const BatchOptions& options)
{
    if (format == DistanceFormat::Mat) {
        const MatCells cells(options.locale);
        return rowsSize(state, options,
                        [&](int, Worker& w, QByteArray& out) { appendMatRow(out, w, cells); });
    }
    if (state.gDisMatrix.n == 0)
        return 0;
    QByteArray header;
    const std::vector<QByteArray> labels = csvLabels(state, header);
    const CsvCells cells(state.gDisMatrix, options.locale);
    return header.size() + rowsSize(state, options, [&](int s, Worker& w, QByteArray& out) {
               appendCsvRow(out, w, cells, labels[s]);
           });
}

qint64 DistanceRowsExactMatSize(const AnalysisState& state, const BatchOptions& options)
{
    return DistanceRowsExactSize(state, DistanceFormat::Mat, options);
}

bool WriteDistanceRows(const AnalysisState& state, DistanceFormat format,
                       const BatchOptions& options, const RowSink& sink)
{
    const int n = state.gDisMatrix.n;
    if (format == DistanceFormat::Mat) {
        const MatCells cells(options.locale);
        return forEachRow(
            state, options, [&](int, Worker& w, QByteArray& out) { appendMatRow(out, w, cells); },
            toConsume(sink));
    }
    QByteArray header;
    const std::vector<QByteArray> labels = csvLabels(state, header);
    if (n > 0 && !sink(header, 0))
        return false;
    const CsvCells cells(state.gDisMatrix, options.locale);
    return forEachRow(
        state, options,
        [&](int s, Worker& w, QByteArray& out) { appendCsvRow(out, w, cells, labels[s]); },
        toConsume(sink));
}
