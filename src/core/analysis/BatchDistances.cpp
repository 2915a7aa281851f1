#include "analysis/BatchDistances.h"

#include "analysis/LengthText.h"
#include "analysis/OrderedWork.h"
#include "analysis/ShortPath.h"
#include "model/CsvText.h"
#include "model/NumberText.h"

#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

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

// The searches of every row in order, each row printed by rowBytes; consume gets the number of
// rows done and their bytes.
template <typename Row>
bool forEachRow(const AnalysisState& state, const BatchOptions& options, Row rowBytes,
                const ConsumeBytes& consume)
{
    const DisMatrix& m = state.gDisMatrix;
    const std::vector<char> negative = NodesReachingNegativeLine(m);
    const int threads = std::clamp(options.threads, 1, std::max(1, m.n));
    std::vector<SearchWorkspace> workspaces(static_cast<size_t>(threads));
    const int perTask = RowsPerTask(m.n, m.n, threads);
    const auto produce = [&](int task, int worker, QByteArray& out) {
        SearchWorkspace& ws = workspaces[size_t(worker)];
        for (int s = task * perTask + 1; s <= std::min(m.n, (task + 1) * perTask); ++s) {
            SearchFrom(m, s, negative[s], ws);
            rowBytes(s, ws, out);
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

// The matrix form's row of the search in ws: a cell per node, CR LF.
void appendMatRow(QByteArray& out, const SearchWorkspace& ws, const MatCells& cells)
{
    const int n = int(ws.dis.size()) - 1;
    const double* dis = ws.dis.data();
    const int16_t* pre = ws.pre.data();
    char* p = rowRoom(out, 0, n, cells.maxSize());
    for (int j = 1; j <= n; ++j)
        p = pre[j] == -j ? cells.writeNone(p) : cells.write(p, dis[j]);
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

// One form of the output: what comes before the rows, and the row of each search.
class DistanceForm
{
public:
    DistanceForm(const AnalysisState& state, DistanceFormat format, const QLocale& locale)
        : format_(format), mat_(locale)
    {
        const int n = state.gDisMatrix.n;
        if (format != DistanceFormat::Csv || n == 0)
            return;
        labels_.resize(size_t(n) + 1);
        for (int i = 1; i <= n; ++i) {
            labels_[i] = CsvField(TrimSpaces(state.gNLiveArray[i].Label));
            header_ += ',';
            header_ += labels_[i];
        }
        header_ += "\r\n";
    }
    const QByteArray& header() const { return header_; }
    void appendRow(QByteArray& out, int s, const SearchWorkspace& ws) const
    {
        if (format_ == DistanceFormat::Mat)
            appendMatRow(out, ws, mat_);
        else
            appendCsvRow(out, ws, labels_[size_t(s)]);
    }

private:
    DistanceFormat format_;
    MatCells mat_;
    std::vector<QByteArray> labels_; // CSV: the label field of each node
    QByteArray header_;
};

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
    // Each task's bytes are the sizes of its rows, not the rows.
    const DistanceForm form(state, format, options.locale);
    qint64 total = form.header().size();
    const auto rowSize = [&](int s, const SearchWorkspace& ws, QByteArray& out) {
        const qsizetype start = out.size();
        form.appendRow(out, s, ws);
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

bool WriteDistanceRows(const AnalysisState& state, DistanceFormat format,
                       const BatchOptions& options, const RowSink& sink)
{
    const DistanceForm form(state, format, options.locale);
    if (!form.header().isEmpty() && !sink(form.header(), 0))
        return false;
    return forEachRow(
        state, options,
        [&](int s, const SearchWorkspace& ws, QByteArray& out) { form.appendRow(out, s, ws); },
        [&sink](int rowsDone, const QByteArray& bytes) { return sink(bytes, rowsDone); });
}
