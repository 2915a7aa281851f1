#include "exchange/CsvTables.h"

#include "exchange/ByteBuffer.h"
#include "exchange/ExchangeFields.h"
#include "model/NumberText.h"

#include <QStringDecoder>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A field as RFC 4180 wants it: quoted when it holds a separator, a quote or a line break, or
// begins or ends with a space (which readers would otherwise be free to trim).
void Field(ByteBuffer& out, const QString& text)
{
    if (text.isEmpty())
        return;  // most spare texts
    const QByteArray bytes = Utf8(text);
    bool quote = !bytes.isEmpty() && (bytes.front() == ' ' || bytes.back() == ' ');
    for (const char c : bytes)
        quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
    if (!quote) {
        out.append(bytes);
        return;
    }
    out.put('"');
    for (const char c : bytes) {
        if (c == '"')
            out.put('"');
        out.put(c);
    }
    out.put('"');
}

void Integer(ByteBuffer& out, int64_t value)
{
    out.integer(value);
    out.put(',');
}

constexpr int64_t kMin16 = -32768, kMax16 = 32767;
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min(), kMax32 = std::numeric_limits<int32_t>::max();

const char* const kNodeColumns[] = {"num", "x", "y", "radius", "color", "drawstyle", "fillcolor",
                                    "fillstyle", "label", "extra1", "extra2", "extra3", "extra4"};
const char* const kLineColumns[] = {"num", "from", "to", "label", "weight", "color", "drawstyle",
                                    "spare1", "spare2"};
enum { NNum, NX, NY, NRadius, NColor, NDrawStyle, NFillColor, NFillStyle, NLabel, NExtra1,
       NExtra2, NExtra3, NExtra4, kNodeColumnCount };
enum { LNum, LFrom, LTo, LLabel, LWeight, LColor, LDrawStyle, LSpare1, LSpare2, kLineColumnCount };

// RFC 4180 records over decoded text; rows end at CR LF or LF (a lone CR too), blank rows are
// skipped, quoted fields may hold anything.
class CsvParser {
public:
    explicit CsvParser(const QString& text) : text(text) {}

    // The next row and the line it starts on; false at the end or on an error (error set).
    bool next(QStringList& fields, qsizetype& line, QString& error)
    {
        fields.clear();
        const qsizetype n = text.size();
        while (pos < n && (text[pos] == u'\n' || text[pos] == u'\r'))
            newline();
        if (pos >= n)
            return false;
        line = lineNumber;
        QString field;
        for (;;) {
            if (pos < n && text[pos] == u'"') {
                const qsizetype opened = lineNumber;
                ++pos;
                for (;;) {
                    if (pos >= n) {
                        error = QStringLiteral("the quote opened on line %1 is never closed").arg(opened);
                        return false;
                    }
                    const QChar c = text[pos];
                    if (c == u'"') {
                        if (pos + 1 < n && text[pos + 1] == u'"') {
                            field += u'"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    if (c == u'\n' || (c == u'\r' && !(pos + 1 < n && text[pos + 1] == u'\n')))
                        ++lineNumber;
                    field += c;
                    ++pos;
                }
                if (pos < n && text[pos] != u',' && text[pos] != u'\r' && text[pos] != u'\n') {
                    error = QStringLiteral("a quoted field goes on after its closing quote");
                    line = lineNumber;
                    return false;
                }
            } else {
                const qsizetype start = pos;
                while (pos < n && text[pos] != u',' && text[pos] != u'\r' && text[pos] != u'\n')
                    ++pos;
                field = text.mid(start, pos - start);
            }
            fields << field;
            field.clear();
            if (pos < n && text[pos] == u',') {
                ++pos;
                continue;
            }
            if (pos < n)
                newline();
            return true;
        }
    }

private:
    void newline()
    {
        if (text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n')
            ++pos;
        ++pos;
        ++lineNumber;
    }

    const QString& text;
    qsizetype pos = 0;
    qsizetype lineNumber = 1;
};

// The text of a table, or the line of its first byte that is not UTF-8.
std::optional<QString> DecodeUtf8(const QByteArray& bytes, qsizetype& badLine)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    const QList<QByteArray> rows = bytes.split('\n');
    badLine = 1;
    for (const QByteArray& row : rows) {
        QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = check.decode(row);  // decoding is lazy until converted
        if (check.hasError())
            break;
        ++badLine;
    }
    return std::nullopt;
}

// One table: its rows after the header, with the column of each known field (-1: absent).
class Table {
public:
    Table(const QString& file, QStringList& notes) : file(file), notes(notes) {}

    template <size_t N>
    ImportResult open(const QByteArray& bytes, const char* const (&names)[N], std::initializer_list<int> needed)
    {
        qsizetype bad = 0;
        std::optional<QString> decoded = DecodeUtf8(bytes, bad);
        if (!decoded)
            return ImportRefusal(file, bad, QStringLiteral("the text is not UTF-8"));
        text = std::move(*decoded);
        parser.emplace(text);
        QStringList header;
        qsizetype line = 1;
        QString error;
        if (!parser->next(header, line, error))
            return error.isEmpty() ? ImportRefusal(file, 0, QStringLiteral("the table is empty: it has no header row"))
                                   : ImportRefusal(file, line, error);
        width = header.size();
        columns.assign(N, -1);
        for (qsizetype i = 0; i < header.size(); ++i) {
            const QString name = header[i].trimmed().toLower();
            bool known = false;
            for (size_t k = 0; k < N; ++k)
                if (name == QLatin1String(names[k])) {
                    if (columns[k] < 0)
                        columns[k] = int(i);
                    known = true;
                }
            if (!known)
                notes << ImportNote(file, 1, QStringLiteral("ignored the column \"%1\": a drawing has no field for it").arg(header[i]));
        }
        for (const int k : needed)
            if (columns[size_t(k)] < 0)
                return ImportRefusal(file, 1, QStringLiteral("the header row has no column \"%1\"").arg(QLatin1String(names[k])));
        return {};
    }

    // The next row; ok with done set at the end.
    ImportResult next(bool& done)
    {
        QString error;
        if (!parser->next(row, rowLine, error)) {
            done = true;
            return error.isEmpty() ? ImportResult{} : ImportRefusal(file, rowLine, error);
        }
        done = false;
        if (row.size() != width)
            return ImportRefusal(file, rowLine, QStringLiteral("the row has %1 fields where the header has %2")
                                                    .arg(row.size())
                                                    .arg(width));
        return {};
    }

    // The cell of a field in this row; nullopt when the column is absent or the cell empty.
    std::optional<QString> cell(int field) const
    {
        const int c = columns[size_t(field)];
        if (c < 0 || row[c].isEmpty())
            return std::nullopt;
        return row[c];
    }
    bool hasColumn(int field) const { return columns[size_t(field)] >= 0; }

    ImportResult integer(int field, const char* name, int64_t lo, int64_t hi, int32_t& out) const
    {
        const std::optional<QString> text = cell(field);
        if (!text)
            return {};
        const std::optional<int32_t> value = StrictInteger(*text, lo, hi);
        if (!value)
            return ImportRefusal(file, rowLine, QStringLiteral("the %1 is \"%2\", not a whole number from %3 to %4")
                                                    .arg(QLatin1String(name), *text)
                                                    .arg(lo)
                                                    .arg(hi));
        out = *value;
        return {};
    }
    ImportResult integer16(int field, const char* name, int16_t& out) const
    {
        int32_t value = out;
        ImportResult r = integer(field, name, kMin16, kMax16, value);
        out = int16_t(value);
        return r;
    }
    // A node number as the lines table and the nodes table both name it.
    ImportResult nodeNumber(int field, const char* name, QString& id) const
    {
        if (!cell(field))
            return ImportRefusal(file, rowLine, QStringLiteral("the %1 is empty").arg(QLatin1String(name)));
        int32_t value = 0;
        if (ImportResult r = integer(field, name, kMin32, kMax32, value); !r)
            return r;
        id = QString::number(value);
        return {};
    }

    const QString& file;
    qsizetype rowLine = 0;

private:
    QStringList& notes;
    QString text;
    std::optional<CsvParser> parser;
    QStringList row;
    qsizetype width = 0;
    std::vector<int> columns;
};

ImportResult ReadNodes(Table& t, ImportedDrawing& drawing)
{
    for (bool done = false;;) {
        if (ImportResult r = t.next(done); !r || done)
            return r;
        ImportedNode node;
        node.line = t.rowLine;
        node.record = DefaultNode();
        if (ImportResult r = t.nodeNumber(NNum, "num", node.id); !r)
            return r;
        for (const int axis : {NX, NY}) {
            const std::optional<QString> text = t.cell(axis);
            if (!text)
                return ImportRefusal(t.file, t.rowLine, QStringLiteral("node %1 has no position (x and y)").arg(node.id));
            bool ok = false;
            const double value = text->trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(value))
                return ImportRefusal(t.file, t.rowLine, QStringLiteral("the %1 is \"%2\", not a number")
                                                            .arg(QLatin1String(kNodeColumns[axis]), *text));
            (axis == NX ? node.x : node.y) = value;
        }
        NodeRecord& n = node.record;
        ImportResult r;
        (r = t.integer16(NRadius, "radius", n.Radius)) && (r = t.integer(NColor, "color", kMin32, kMax32, n.Color)) &&
            (r = t.integer16(NDrawStyle, "drawstyle", n.DrawStyle)) &&
            (r = t.integer(NFillColor, "fillcolor", kMin32, kMax32, n.FillColor)) &&
            (r = t.integer16(NFillStyle, "fillstyle", n.FillStyle));
        if (!r)
            return r;
        const std::pair<int, QString*> texts[] = {{NLabel, &n.Label}, {NExtra1, &n.Extra1}, {NExtra2, &n.Extra2},
                                                  {NExtra3, &n.Extra3}, {NExtra4, &n.Extra4}};
        for (const auto& [field, target] : texts)
            if (std::optional<QString> text = t.cell(field))
                *target = std::move(*text);
        drawing.nodes.push_back(std::move(node));
    }
}

ImportResult ReadLines(Table& t, ImportedDrawing& drawing)
{
    for (bool done = false;;) {
        if (ImportResult r = t.next(done); !r || done)
            return r;
        ImportedLine line;
        line.line = t.rowLine;
        line.record = DefaultLine();
        LineRecord& l = line.record;
        ImportResult r;
        (r = t.nodeNumber(LFrom, "from", line.from)) && (r = t.nodeNumber(LTo, "to", line.to)) &&
            (r = t.integer16(LNum, "num", l.Num)) && (r = t.integer(LColor, "color", kMin32, kMax32, l.Color)) &&
            (r = t.integer16(LDrawStyle, "drawstyle", l.DrawStyle)) && (r = t.integer16(LSpare1, "spare1", l.Spare1)) &&
            (r = t.integer16(LSpare2, "spare2", l.Spare2));
        if (!r)
            return r;
        if (std::optional<QString> label = t.cell(LLabel))
            l.Label = std::move(*label);
        else if (!t.hasColumn(LLabel))
            l.Label = t.cell(LWeight).value_or(QString()).trimmed();  // the check reads lengths from labels
        drawing.lines.push_back(std::move(line));
    }
}

}  // namespace

CsvPair CsvPairFor(const QString& path)
{
    QString base = path;
    for (const QLatin1String end : {QLatin1String(".nodes.csv"), QLatin1String(".lines.csv"), QLatin1String(".csv")})
        if (base.endsWith(end, Qt::CaseInsensitive)) {
            base.chop(end.size());
            break;
        }
    return {base + QStringLiteral(".nodes.csv"), base + QStringLiteral(".lines.csv")};
}

QByteArray CsvNodesTable(const GraphModel& model)
{
    ByteBuffer out(256 + qsizetype(model.gNCount) * 64);
    out.literal("num,x,y,radius,color,drawstyle,fillcolor,fillstyle,label,extra1,extra2,extra3,extra4\r\n");
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        for (const int64_t v : {int64_t(n.Num), int64_t(n.X), int64_t(n.Y), int64_t(n.Radius), int64_t(n.Color),
                                int64_t(n.DrawStyle), int64_t(n.FillColor), int64_t(n.FillStyle)})
            Integer(out, v);
        Field(out, n.Label);
        for (const QString* text : {&n.Extra1, &n.Extra2, &n.Extra3, &n.Extra4}) {
            out.put(',');
            Field(out, *text);
        }
        out.literal("\r\n");
    }
    return out.take();
}

QByteArray CsvLinesTable(const GraphModel& model)
{
    ByteBuffer out(256 + qsizetype(model.gLCount) * 48);
    out.literal("num,from,to,label,weight,color,drawstyle,spare1,spare2\r\n");
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& l = model.gLArray[size_t(i)];
        if (l.isDeleted() || !IsExportableLine(model, l))
            continue;
        Integer(out, l.Num);
        Integer(out, model.gNArray[size_t(l.Fnode)].Num);
        Integer(out, model.gNArray[size_t(l.Snode)].Num);
        Field(out, l.Label);
        out.put(',');
        out.number(LineWeightFromLabel(l.Label));
        for (const int64_t v : {int64_t(l.Color), int64_t(l.DrawStyle), int64_t(l.Spare1), int64_t(l.Spare2)}) {
            out.put(',');
            out.integer(v);
        }
        out.literal("\r\n");
    }
    return out.take();
}

ImportResult ReadCsvTables(const QByteArray& nodes, const QByteArray& lines, const CsvPair& files,
                           ImportedDrawing& drawing, QStringList& notes)
{
    drawing.nodesFile = files.nodes;
    drawing.linesFile = files.lines;
    Table nodeTable(files.nodes, notes);
    if (ImportResult r = nodeTable.open(nodes, kNodeColumns, {NNum, NX, NY}); !r)
        return r;
    if (ImportResult r = ReadNodes(nodeTable, drawing); !r)
        return r;
    Table lineTable(files.lines, notes);
    if (ImportResult r = lineTable.open(lines, kLineColumns, {LFrom, LTo}); !r)
        return r;
    return ReadLines(lineTable, drawing);
}
