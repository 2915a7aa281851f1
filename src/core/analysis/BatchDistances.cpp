#include "analysis/BatchDistances.h"

#include "analysis/MatrixFile.h"
#include "analysis/OrderedWork.h"
#include "analysis/ShortPath.h"
#include "model/CsvText.h"
#include "model/LengthText.h"
#include "model/NumberText.h"
#include "model/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{

// The longest cell of the CSV form, from the lengths alone. Every distance a search reports is
// the length of a route that repeats no node (one downstream of a cycle of negative length has
// none), so its magnitude is at most the sum of the usable lengths' magnitudes, and it stays
// below 1e9 without negative lengths. Whole lengths add up to whole distances.
int csvCellBound(const DisMatrix& m)
{
    double sum = 0;
    bool negative = false, whole = true;
    for (float w : m.weight) {
        if (!(w < kNoConnection))
            continue;
        sum += std::fabs(double(w));
        negative = negative || w < 0;
        whole = whole && std::floor(w) == w;
    }
    const double magnitude = negative ? sum : std::min(sum, double(kNoConnection));
    if (!(magnitude < 1e18))
        return kLengthTextMax;
    // Room for the rounding of the sums and of the last hundredth upwards.
    const auto digits = int(std::to_string(qint64(magnitude * (1 + 1e-9)) + 1).size());
    return int(negative) + digits + (whole && sum < 0x1p53 ? 0 : 3);
}

// The search from every node of one snapshot, each pool thread in a workspace of its own.
class Searches
{
public:
    Searches(const AnalysisState& state, const BatchOptions& options)
        : m_(state.gDisMatrix), negative_(NodesReachingNegativeLine(m_)),
          threads_(std::clamp(options.threads, 1, std::max(1, m_.n))), workspaces_(size_t(threads_))
    {
    }
    int threads() const { return threads_; }
    const SearchWorkspace& from(int s, int worker)
    {
        SearchWorkspace& ws = workspaces_[size_t(worker)];
        SearchFrom(m_, s, negative_[size_t(s)], ws);
        return ws;
    }

private:
    const DisMatrix& m_;
    std::vector<char> negative_;
    int threads_;
    std::vector<SearchWorkspace> workspaces_;
};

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

// The matrix form's row of the search in ws: a cell per node, CR LF.
void appendMatRow(QByteArray& out, const SearchWorkspace& ws, const MatrixCells& cells)
{
    const int n = int(ws.dis.size()) - 1;
    const double* dis = ws.dis.data();
    const int16_t* pre = ws.pre.data();
    char* p = rowRoom(out, 0, n, cells.maxSize());
    for (int j = 1; j <= n; ++j)
        p = pre[j] == -j ? cells.writeNone(p, 1) : cells.write(p, float(dis[j]));
    endRow(out, p);
}

// The room for one cell of the CSV row of the search in ws: the row's largest distance decides
// whether any cell needs the long form.
int csvCellRoom(const SearchWorkspace& ws)
{
    double largest = 0;
    for (double d : ws.dis)
        largest = std::max(largest, std::fabs(d));
    return largest < 0x1p63 ? kLengthTextMaxBelow2To64 : kLengthTextMax;
}

// The CSV row: the label field, then a comma and a cell per node, empty without a route, CR LF.
void appendCsvRow(QByteArray& out, const SearchWorkspace& ws, const QByteArray& label)
{
    const int n = int(ws.dis.size()) - 1;
    const double* dis = ws.dis.data();
    const int16_t* pre = ws.pre.data();
    char* p = rowRoom(out, label.size(), n, 1 + csvCellRoom(ws));
    std::memcpy(p, label.constData(), size_t(label.size()));
    p += label.size();
    for (int j = 1; j <= n; ++j) {
        *p++ = ',';
        if (pre[j] != -j)
            p = PutLengthText(p, dis[j]);
    }
    endRow(out, p);
}

// The CSV form's label field of each node and its header line; nothing for the matrix form.
struct CsvLabels {
    CsvLabels(const AnalysisState& state, DistanceFormat format)
    {
        const int n = state.gDisMatrix.n;
        if (format != DistanceFormat::Csv || n == 0)
            return;
        fields.resize(size_t(n) + 1);
        for (int i = 1; i <= n; ++i) {
            fields[size_t(i)] = CsvField(TrimSpaces(state.gNLiveArray[i].Label));
            header += ',';
            header += fields[size_t(i)];
        }
        header += "\r\n";
    }
    std::vector<QByteArray> fields;
    QByteArray header;
};

} // namespace

qint64 DistanceRowsBound(const AnalysisState& state, DistanceFormat format, const QLocale& locale)
{
    const qint64 n = state.gDisMatrix.n;
    if (format == DistanceFormat::Mat) {
        // A sign or space, at most 7 significant digits with a separator and two leading
        // zeros after it (0.0001234567) or an exponent of two digits (1.234567E-05), a space.
        const qint64 cell = 1 + 11 + EncodeFileText(locale.decimalPoint()).size() + 1;
        return n * (n * cell + 2);
    }
    const qint64 cell = csvCellBound(state.gDisMatrix);
    qint64 labels = 0;
    for (int i = 1; i <= n; ++i)
        labels += CsvField(TrimSpaces(state.gNLiveArray[i].Label)).size();
    // The header: an empty field, a comma and a label per node, CR LF. Each row: its label, a
    // comma and a cell per node, CR LF.
    const qint64 header = n > 0 ? n + labels + 2 : 0;
    return header + labels + n * (n * (cell + 1) + 2);
}

qint64 DistanceRowsExactSize(const AnalysisState& state, DistanceFormat format,
                             const BatchOptions& options)
{
    Searches searches(state, options);
    const MatrixCells cells(options.locale);
    const CsvLabels csv(state, format);
    qint64 total = csv.header.size();
    // Each task's bytes are the sizes of its rows, not the rows.
    const auto rowSize = [&](int s, int worker, QByteArray& out) {
        const SearchWorkspace& ws = searches.from(s, worker);
        const qsizetype start = out.size();
        if (format == DistanceFormat::Mat)
            appendMatRow(out, ws, cells);
        else
            appendCsvRow(out, ws, csv.fields[size_t(s)]);
        const qint64 size = out.size() - start;
        out.resize(start);
        out.append(reinterpret_cast<const char*>(&size), sizeof size);
    };
    const int n = state.gDisMatrix.n;
    RunRowsInOrder(n, n, searches.threads(), rowSize, [&](const QByteArray& bytes, qint64) {
        for (qsizetype k = 0; k + qsizetype(sizeof(qint64)) <= bytes.size(); k += sizeof(qint64)) {
            qint64 size;
            std::memcpy(&size, bytes.constData() + k, sizeof size);
            total += size;
        }
        return true;
    });
    return total;
}

bool WriteDistanceRows(const AnalysisState& state, DistanceFormat format,
                       const BatchOptions& options, const RowSink& sink)
{
    Searches searches(state, options);
    const int n = state.gDisMatrix.n;
    if (format == DistanceFormat::Mat)
        return WriteMatrixRows(
            n, BatchOptions{searches.threads(), options.locale},
            [&](int s, int worker, const MatrixCells& cells, QByteArray& out) {
                appendMatRow(out, searches.from(s, worker), cells);
            },
            sink);
    const CsvLabels csv(state, format);
    if (!csv.header.isEmpty() && !sink(csv.header, 0))
        return false;
    return RunRowsInOrder(
        n, n, searches.threads(),
        [&](int s, int worker, QByteArray& out) {
            appendCsvRow(out, searches.from(s, worker), csv.fields[size_t(s)]);
        },
        sink);
}
