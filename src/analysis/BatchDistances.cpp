#include "analysis/BatchDistances.h"

#include "analysis/CsvText.h"
#include "analysis/OrderedWork.h"
#include "analysis/ShortPath.h"
#include "model/NumberText.h"

#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// The matrix file's code page; its cells are ASCII but for the locale's separator.
QByteArray fileBytes(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return QStringEncoder("GB18030").encode(text);
    return text.toLatin1();
}

QByteArray matCell(double d, const QLocale& locale) { return fileBytes(FormatSinglePrint(float(d), locale)); }

QByteArray csvCell(double d, const QLocale& locale)
{
    return CsvField(FormatHashZeroDotHashHash(d, locale));
}

// The cells a thread has already formatted, by the bits of the distance: a row repeats few
// values, and the unreached one above all. Fixed in size, so it costs the same on every drawing.
class CellCache {
public:
    template <typename Format>
    void append(QByteArray& out, double d, Format format)
    {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        Entry& e = entries_[size_t((bits * 0x9E3779B97F4A7C15ull) >> (64 - kBits))];
        if (!e.used || e.bits != bits) {
            const QByteArray cell = format(d);
            if (cell.size() > qsizetype(sizeof e.bytes)) {
                out += cell;
                return;
            }
            e.used = true;
            e.bits = bits;
            e.size = uint8_t(cell.size());
            std::memcpy(e.bytes, cell.constData(), size_t(cell.size()));
        }
        out.append(e.bytes, e.size);
    }

private:
    static constexpr int kBits = 12;
    struct Entry {
        uint64_t bits = 0;
        bool used = false;
        uint8_t size = 0;
        char bytes[22];
    };
    std::vector<Entry> entries_ = std::vector<Entry>(size_t(1) << kBits);
};

struct Worker {
    SearchWorkspace ws;
    CellCache cells;
};

// The searches of every row, one task per source node, formatting each row with rowBytes.
template <typename Row>
bool forEachRow(const AnalysisState& state, const BatchOptions& options, Row rowBytes,
                const ConsumeBytes& consume)
{
    const DisMatrix& m = state.gDisMatrix;
    const std::vector<char> negative = NodesReachingNegativeLine(m);
    const int threads = std::clamp(options.threads, 1, std::max(1, m.n));
    std::vector<Worker> workers(static_cast<size_t>(threads));
    const auto produce = [&](int task, int worker, QByteArray& out) {
        Worker& w = workers[size_t(worker)];
        const int s = task + 1;
        SearchFrom(m, s, negative[s], w.ws);
        rowBytes(s, w, out);
    };
    return RunInOrder(m.n, threads, produce, consume);
}

}  // namespace

qint64 DistanceRowsBound(const AnalysisState& state, DistanceFormat format, const QLocale& locale)
{
    const qint64 n = state.gDisMatrix.n;
    if (format == DistanceFormat::Mat) {
        // A sign or space, at most 7 significant digits with a separator and two leading
        // zeros after it (0.0001234567) or an exponent of two digits (1.234567E-05), a space.
        const qint64 cell = 1 + 11 + fileBytes(locale.decimalPoint()).size() + 1;
        return n * (n * cell + 2);
    }
    // "##0.##": a finite distance lies between the sum of the negative lengths and 1e9.
    double negativeSum = 0;
    for (float w : state.gDisMatrix.weight)
        if (w < 0)
            negativeSum -= double(w);
    const double magnitude = std::max(1e9, negativeSum);
    const qint64 digits = QString::number(magnitude, 'f', 0).size() + 1;  // one for rounding up
    const qint64 cell = 2 + 1 + digits + locale.decimalPoint().toUtf8().size() + 2;  // quotes, sign
    qint64 labels = 0;
    for (int i = 1; i <= n; ++i)
        labels += CsvField(TrimSpaces(state.gNLiveArray[i].Label)).size();
    // The header: an empty field, a comma and a label per node, CR LF. Each row: its label, a
    // comma and a cell per node, CR LF.
    const qint64 header = n + labels + 2;
    return header + labels + n * (n * (cell + 1) + 2);
}

qint64 DistanceRowsExactMatSize(const AnalysisState& state, const BatchOptions& options)
{
    qint64 total = 0;
    const int n = state.gDisMatrix.n;
    const auto rowSize = [&](int, Worker& w, QByteArray& out) {
        QByteArray cell;
        qint64 size = 2;
        for (int j = 1; j <= n; ++j) {
            cell.resize(0);
            w.cells.append(cell, w.ws.dis[j], [&](double d) { return matCell(d, options.locale); });
            size += cell.size();
        }
        out.setNum(size);
    };
    forEachRow(state, options, rowSize, [&](int, const QByteArray& bytes) {
        total += bytes.toLongLong();
        return true;
    });
    return total;
}

bool WriteDistanceRows(const AnalysisState& state, DistanceFormat format, const BatchOptions& options,
                       const RowSink& sink)
{
    const int n = state.gDisMatrix.n;
    std::vector<QByteArray> labels;
    if (format == DistanceFormat::Csv) {
        labels.resize(size_t(n) + 1);
        QByteArray header;
        for (int i = 1; i <= n; ++i) {
            labels[i] = CsvField(TrimSpaces(state.gNLiveArray[i].Label));
            header += ',';
            header += labels[i];
        }
        header += "\r\n";
        if (n > 0 && !sink(header, 0))
            return false;
    }
    const QLocale& locale = options.locale;
    const auto row = [&](int s, Worker& w, QByteArray& out) {
        const double* dis = w.ws.dis.data();
        const int16_t* pre = w.ws.pre.data();
        if (format == DistanceFormat::Mat) {
            const auto cell = [&](double d) { return matCell(d, locale); };
            for (int j = 1; j <= n; ++j)
                w.cells.append(out, pre[j] == -j ? double(kNoConnection) : dis[j], cell);
        } else {
            const auto cell = [&](double d) { return csvCell(d, locale); };
            out += labels[s];
            for (int j = 1; j <= n; ++j) {
                out += ',';
                if (pre[j] != -j)
                    w.cells.append(out, dis[j], cell);
            }
        }
        out += "\r\n";
    };
    return forEachRow(state, options, row, [&](int task, const QByteArray& bytes) { return sink(bytes, task + 1); });
}
