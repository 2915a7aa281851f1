#include "exchange/CsvTables.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteBuffer.h"
#include "model/CsvText.h"
#include "model/NumberText.h"

#include <cmath>

namespace
{

// The header row: the names of the table's fields, as the reader finds its columns by them.
template <typename Field, size_t N> QByteArray HeaderRow(const Field (&table)[N])
{
    QByteArray row;
    for (const Field& f : table) {
        if (!row.isEmpty())
            row += ',';
        row += f.name;
    }
    return row + "\r\n";
}

} // namespace

CsvPair CsvPairFor(const QString& path)
{
    QString base = path;
    // The longer endings come first and one match ends the loop: "roads.nodes.csv" becomes
    // "roads", where trying ".csv" first would leave "roads.nodes". A path with none of them is
    // the base as it stands.
    for (const QLatin1String end :
         {QLatin1String(".nodes.csv"), QLatin1String(".lines.csv"), QLatin1String(".csv")})
        if (base.endsWith(end, Qt::CaseInsensitive)) {
            base.chop(end.size());
            break;
        }
    return {base + QStringLiteral(".nodes.csv"), base + QStringLiteral(".lines.csv")};
}

QByteArray CsvNodesTable(const GraphModel& model)
{
    static const QByteArray header = HeaderRow(kNodeTable);
    ByteBuffer out(256 + qsizetype(model.gNCount) * 64);
    out.append(header);
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        // The whole numbers first, then the row: one place that writes a number keeps the
        // writing of the largest drawing as fast as a list by hand (bench_exchange).
        int64_t whole[nodefield::Count];
        ForEachIndex<nodefield::Count>([&](auto k) {
            constexpr const NodeExchangeField& f = kNodeTable[k];
            if constexpr (!f.isText())
                whole[k] = f.integer(n);
        });
        for (size_t k = 0; k < size_t(nodefield::Count); ++k) {
            if (k > 0)
                out.put(',');
            if (const NodeExchangeField& f = kNodeTable[k]; f.isText())
                PutCsvField(out, n.*f.text);
            else
                out.integer(whole[k]);
        }
        out.literal("\r\n");
    }
    return out.take();
}

QByteArray CsvLinesTable(const GraphModel& model)
{
    static const QByteArray header = HeaderRow(kLineTable);
    ByteBuffer out(256 + qsizetype(model.gLCount) * 48);
    out.append(header);
    ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            int64_t whole[linefield::Count];
            ForEachIndex<linefield::Count>([&](auto k) {
                constexpr const LineExchangeField& f = kLineTable[k];
                if constexpr (f.type == FieldType::End)
                    whole[k] = EndNumber(f, from, to);
                else if constexpr (f.isWhole())
                    whole[k] = f.integer(l);
            });
            for (size_t k = 0; k < size_t(linefield::Count); ++k) {
                if (k > 0)
                    out.put(',');
                const LineExchangeField& f = kLineTable[k];
                if (f.isText()) {
                    PutCsvField(out, l.*f.text);
                } else if (f.type == FieldType::Weight) {
                    // A label without a weight to give leaves the cell empty, an absent weight,
                    // where "inf" would be no number.
                    if (const std::optional<float> weight = ExportedWeight(l.Label))
                        out.number(*weight);
                } else {
                    out.integer(whole[k]);
                }
            }
            out.literal("\r\n");
        });
    return out.take();
}
