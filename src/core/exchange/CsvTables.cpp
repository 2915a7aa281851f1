#include "exchange/CsvTables.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteBuffer.h"
#include "model/CsvText.h"
#include "model/NumberText.h"

#include <cmath>

namespace
{

void Integer(ByteBuffer& out, int64_t value)
{
    out.integer(value);
    out.put(',');
}

} // namespace

CsvPair CsvPairFor(const QString& path)
{
    QString base = path;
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
    ByteBuffer out(256 + qsizetype(model.gNCount) * 64);
    out.literal(
        "num,x,y,radius,color,drawstyle,fillcolor,fillstyle,label,extra1,extra2,extra3,extra4\r\n");
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        for (const int64_t v :
             {int64_t(n.Num), int64_t(n.X), int64_t(n.Y), int64_t(n.Radius), int64_t(n.Color),
              int64_t(n.DrawStyle), int64_t(n.FillColor), int64_t(n.FillStyle)})
            Integer(out, v);
        PutCsvField(out, n.Label);
        for (const QString* text : {&n.Extra1, &n.Extra2, &n.Extra3, &n.Extra4}) {
            out.put(',');
            PutCsvField(out, *text);
        }
        out.literal("\r\n");
    }
    return out.take();
}

QByteArray CsvLinesTable(const GraphModel& model)
{
    ByteBuffer out(256 + qsizetype(model.gLCount) * 48);
    out.literal("num,from,to,label,weight,color,drawstyle,spare1,spare2\r\n");
    ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            Integer(out, l.Num);
            Integer(out, from.Num);
            Integer(out, to.Num);
            PutCsvField(out, l.Label);
            out.put(',');
            // A label whose number is beyond single precision has no weight to give: the empty
            // cell is an absent weight, where "inf" would be no number.
            if (const float weight = LineWeightFromLabel(l.Label); std::isfinite(weight))
                out.number(weight);
            for (const int64_t v :
                 {int64_t(l.Color), int64_t(l.DrawStyle), int64_t(l.Spare1), int64_t(l.Spare2)}) {
                out.put(',');
                out.integer(v);
            }
            out.literal("\r\n");
        });
    return out.take();
}
