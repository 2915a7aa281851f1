// Our own export read back: the layers nodes and lines, field for field.
#include "gis/GisImportSteps.h"

#include "exchange/ExchangeFields.h"
#include "model/FileMessages.h"
#include "model/FileName.h"
#include "model/NumberText.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace gisimport
{

namespace
{

bool HasFields(OGRLayer& layer, std::initializer_list<const char*> names)
{
    const OGRFeatureDefn* defn = layer.GetLayerDefn();
    return std::all_of(names.begin(), names.end(),
                       [&](const char* n) { return defn->GetFieldIndex(n) >= 0; });
}

// Reads one field of the exchange table from a feature: the integer within its range, or the
// record's default when the field is absent or null.
class FieldReader
{
public:
    FieldReader(OGRLayer& layer, const GisField* table, int count)
    {
        for (int k = 0; k < count; ++k)
            index.push_back(layer.GetLayerDefn()->GetFieldIndex(table[k].name));
    }
    bool has(OGRFeature& f, int k) const
    {
        return index[size_t(k)] >= 0 && f.IsFieldSetAndNotNull(index[size_t(k)]);
    }
    bool present(int k) const { return index[size_t(k)] >= 0; }
    // False with the reason when the value is not a whole number in range.
    bool integer(OGRFeature& f, const GisField& field, int k, int64_t& value, QString& reason) const
    {
        const int i = index[size_t(k)];
        const OGRFieldType type = f.GetFieldDefnRef(i)->GetType();
        bool whole = true;
        if (type == OFTInteger || type == OFTInteger64) {
            value = f.GetFieldAsInteger64(i);
        } else if (type == OFTReal) {
            const double d = f.GetFieldAsDouble(i);
            whole = std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e18;
            value = whole ? int64_t(d) : 0;
        } else {
            bool ok = false;
            value = QString::fromUtf8(f.GetFieldAsString(i)).trimmed().toLongLong(&ok);
            whole = ok;
        }
        if (whole && value >= field.min && value <= field.max)
            return true;
        reason = QStringLiteral("feature %1: the %2 \"%3\" is not a whole number from %4 to %5")
                     .arg(f.GetFID())
                     .arg(QLatin1String(field.name), QString::fromUtf8(f.GetFieldAsString(i)))
                     .arg(field.min)
                     .arg(field.max);
        return false;
    }
    QString text(OGRFeature& f, int k) const
    {
        return QString::fromUtf8(f.GetFieldAsString(index[size_t(k)]));
    }

private:
    std::vector<int> index;
};

Result ReadOwnNodes(const OwnLayers& own, ImportedDrawing& drawing)
{
    const FieldReader fields(*own.nodes, kGisNodeFields, kGisNodeFieldCount);
    own.nodes->ResetReading();
    qsizetype position = 0;
    for (FeaturePtr f(own.nodes->GetNextFeature()); f; f.reset(own.nodes->GetNextFeature())) {
        ++position;
        const OGRGeometry* g = f->GetGeometryRef();
        if (own.lines == own.nodes && FlatType(g) != wkbPoint)
            continue; // a line of the collection
        NodeRecord record = DefaultNode();
        ImportedNode node;
        node.line = position;
        if (FlatType(g) == wkbPoint) {
            node.x = g->toPoint()->getX();
            node.y = g->toPoint()->getY();
        }
        QString reason;
        for (int k = 0; k < kGisNodeFieldCount; ++k) {
            if (!fields.has(*f, k)) {
                if (k == 0)
                    return ImportRefusal(
                        own.nodesFile, 0,
                        QStringLiteral("feature %1 has no node number (num)").arg(f->GetFID()));
                continue;
            }
            const GisField& field = kGisNodeFields[k];
            if (field.kind == GisFieldKind::Text) {
                *NodeText(record, k) = fields.text(*f, k);
                continue;
            }
            int64_t value = 0;
            if (!fields.integer(*f, field, k, value, reason))
                return ImportRefusal(own.nodesFile, 0, reason);
            if (k == 0)
                node.number = int32_t(value);
            else if (k == 1)
                node.x = double(value); // the drawing's own position, whatever the placement
            else if (k == 2)
                node.y = double(value);
            else
                SetNodeInteger(record, k, value);
        }
        drawing.nodes.push_back(node);
        drawing.nodeRecords.push_back(std::move(record));
    }
    return {};
}

Result ReadOwnLines(const OwnLayers& own, ImportedDrawing& drawing)
{
    const FieldReader fields(*own.lines, kGisLineFields, kGisLineFieldCount);
    own.lines->ResetReading();
    qsizetype position = 0;
    for (FeaturePtr f(own.lines->GetNextFeature()); f; f.reset(own.lines->GetNextFeature())) {
        ++position;
        if (own.lines == own.nodes && FlatType(f->GetGeometryRef()) == wkbPoint)
            continue; // a node of the collection
        LineRecord record = DefaultLine();
        ImportedLine line;
        line.line = position;
        QString reason;
        for (int k = 0; k < kGisLineFieldCount; ++k) {
            const GisField& field = kGisLineFields[k];
            if (!fields.has(*f, k)) {
                if (k == 1 || k == 2)
                    return ImportRefusal(own.linesFile, 0,
                                         QStringLiteral("feature %1 has no %2 node")
                                             .arg(f->GetFID())
                                             .arg(QLatin1String(field.name)));
                continue;
            }
            if (k == 3) {
                record.Label = fields.text(*f, k);
                continue;
            }
            if (k == 4) {
                // The label wins where the layer has one (an empty text may read as null).
                if (!fields.present(3))
                    record.Label = FormatPlainNumber(float(
                        f->GetFieldAsDouble(own.lines->GetLayerDefn()->GetFieldIndex("weight"))));
                continue;
            }
            int64_t value = 0;
            if (!fields.integer(*f, field, k, value, reason))
                return ImportRefusal(own.linesFile, 0, reason);
            if (k == 1)
                line.fromNumber = int32_t(value);
            else if (k == 2)
                line.toNumber = int32_t(value);
            else
                SetLineInteger(record, k, value);
        }
        drawing.lines.push_back(line);
        drawing.lineRecords.push_back(std::move(record));
    }
    return {};
}

Result ReadOwnExport(const OwnLayers& own, const ImportPlacement& placement, GraphModel& model,
                     ImportNotes& notes)
{
    ImportedDrawing drawing;
    drawing.numbered = true;
    drawing.nodesFile = own.nodesFile;
    drawing.linesFile = own.linesFile;
    if (Result r = ReadOwnNodes(own, drawing); !r)
        return r;
    if (Result r = ReadOwnLines(own, drawing); !r)
        return r;
    return BuildDrawing(std::move(drawing), placement, model, notes);
}

// The options that only a line layer takes, when a drawing of our own export is read.
QString NetworkOptionGiven(const GisImportOptions& o)
{
    if (o.snap > 0)
        return QStringLiteral("--snap");
    if (!o.lengthField.isEmpty())
        return QStringLiteral("--length-field");
    if (!o.onewayField.isEmpty())
        return QStringLiteral("--oneway-field");
    if (!o.labelField.isEmpty())
        return QStringLiteral("--label-field");
    if (!o.sourceCrs.isEmpty())
        return QStringLiteral("--source-crs");
    return {};
}

} // namespace

bool IsNodeLayer(OGRLayer& layer) { return HasFields(layer, {"num", "radius", "fillstyle"}); }
bool IsLineLayer(OGRLayer& layer) { return HasFields(layer, {"num", "from", "to", "spare2"}); }

std::optional<std::pair<QString, QString>> OwnPair(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("shp") && suffix != QLatin1String("fgb"))
        return std::nullopt;
    const QString ext = QLatin1Char('.') + QFileInfo(path).suffix();
    QString base = path;
    base.chop(ext.size());
    if (base.endsWith(QLatin1String(".nodes")) || base.endsWith(QLatin1String(".lines")))
        base.chop(6);
    else if (FileNameIsTaken(path))
        return std::nullopt;
    const QString nodes = base + QStringLiteral(".nodes") + ext;
    const QString lines = base + QStringLiteral(".lines") + ext;
    if (!FileNameIsTaken(nodes) || !FileNameIsTaken(lines))
        return std::nullopt;
    return std::make_pair(nodes, lines);
}

Result ReadOwn(const OwnLayers& own, const GisImportOptions& options, GraphModel& model,
               ImportNotes& notes)
{
    if (const QString option = NetworkOptionGiven(options); !option.isEmpty())
        return Result::Usage(QStringLiteral("%1 belongs to line layers, and %2 is a drawing as "
                                            "export writes it (its layers nodes and lines)")
                                 .arg(option, QuotedPath(own.nodesFile)));
    return ReadOwnExport(own, ImportPlacement{options.fit, options.flipY, options.layout}, model,
                         notes);
}

} // namespace gisimport
