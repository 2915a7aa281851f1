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

// Only the column names are looked at, not their types or the layer's geometry, so one missing
// name is enough to make the layer something other than our own export.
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
    // The columns are looked up by name once, in table order, so entry k of index belongs to row k
    // of the table, and a column the layer lacks is kept as -1. A caller must pass the same k for
    // the row and for the reader, and a reader built on one table must not be asked with the row
    // numbers of the other.
    template <typename Field, size_t N> FieldReader(OGRLayer& layer, const Field (&table)[N])
    {
        for (const Field& field : table)
            index.push_back(layer.GetLayerDefn()->GetFieldIndex(field.name));
    }
    bool has(OGRFeature& f, int k) const
    {
        return index[size_t(k)] >= 0 && f.IsFieldSetAndNotNull(index[size_t(k)]);
    }
    // Asks about the layer and not about a feature: a column that exists but is null in this
    // feature is present here, yet fails has().
    bool present(int k) const { return index[size_t(k)] >= 0; }
    // False with the reason when the value is not a whole number in range.
    template <typename Field>
    bool integer(OGRFeature& f, const Field& field, int k, int64_t& value, QString& reason) const
    {
        // has() must have held for this k, since an absent column would give the index -1 here.
        const int i = index[size_t(k)];
        const OGRFieldType type = f.GetFieldDefnRef(i)->GetType();
        bool whole = true;
        if (type == OFTInteger || type == OFTInteger64) {
            value = f.GetFieldAsInteger64(i);
        } else if (type == OFTReal) {
            const double d = f.GetFieldAsDouble(i);
            // The bound keeps the conversion to int64_t defined, as that type ends near 9.22e18. A
            // real 12.0 passes as 12, while 12.5, an infinity or a NaN leaves whole false and the
            // value 0.
            whole = std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e18;
            value = whole ? int64_t(d) : 0;
        } else {
            // Any other column type is read through its text, so a number stored as a string still
            // counts: " 42 " gives 42, while "4x" or an empty text is refused.
            bool ok = false;
            value = QString::fromUtf8(f.GetFieldAsString(i)).trimmed().toLongLong(&ok);
            whole = ok;
        }
        // The range test is shared by all three ways of reading. The reason quotes the field's own
        // text rather than value, which may be 0 after a failed conversion.
        const int64_t min = GdalFieldMin(field), max = field.max();
        if (whole && value >= min && value <= max)
            return true;
        reason = QStringLiteral("feature %1: the %2 \"%3\" is not a whole number from %4 to %5")
                     .arg(f.GetFID())
                     .arg(QLatin1String(field.name), QString::fromUtf8(f.GetFieldAsString(i)))
                     .arg(min)
                     .arg(max);
        return false;
    }
    QString text(OGRFeature& f, int k) const
    {
        return QString::fromUtf8(f.GetFieldAsString(index[size_t(k)]));
    }

private:
    std::vector<int> index;
};

// Fills drawing.nodes and drawing.nodeRecords in step, one entry in each per node feature, so that
// the same index reaches both. The first bad field ends the reading with a refusal that names the
// feature.
Result ReadOwnNodes(const OwnLayers& own, ImportedDrawing& drawing)
{
    const FieldReader fields(*own.nodes, kNodeTable);
    own.nodes->ResetReading();
    qsizetype position = 0;
    for (FeaturePtr f(own.nodes->GetNextFeature()); f; f.reset(own.nodes->GetNextFeature())) {
        // Counted before the skip below, so the position is that of the feature in its layer,
        // starting at 1, even where lines stand between the nodes.
        ++position;
        const OGRGeometry* g = f->GetGeometryRef();
        if (own.lines == own.nodes && FlatType(g) != wkbPoint)
            continue; // a line of the collection
        // Starts from the defaults, so a field that is absent or null simply leaves its default in
        // the record.
        NodeRecord record = DefaultNode();
        ImportedNode node;
        node.line = position;
        // The geometry gives the position first; the X and Y fields, read in the loop below,
        // replace it where they are set.
        if (FlatType(g) == wkbPoint) {
            node.x = g->toPoint()->getX();
            node.y = g->toPoint()->getY();
        }
        QString reason;
        for (int k = 0; k < nodefield::Count; ++k) {
            const NodeExchangeField& field = kNodeTable[k];
            if (!fields.has(*f, k)) {
                // The number is the one node field that has no usable default, because lines name
                // their ends by it.
                if (k == nodefield::Num)
                    return ImportRefusal(own.nodesFile, 0,
                                         QStringLiteral("feature %1 has no node number (%2)")
                                             .arg(f->GetFID())
                                             .arg(QLatin1String(field.name)));
                continue;
            }
            if (field.isText()) {
                record.*field.text = fields.text(*f, k);
                continue;
            }
            int64_t value = 0;
            if (!fields.integer(*f, field, k, value, reason))
                return ImportRefusal(own.nodesFile, 0, reason);
            // The number and the position belong to the ImportedNode, so they are taken out here;
            // the remaining integer fields go into the record through the table's own setter.
            if (k == nodefield::Num)
                node.number = int32_t(value);
            else if (k == nodefield::X)
                node.x = double(value); // the drawing's own position, whatever the placement
            else if (k == nodefield::Y)
                node.y = double(value);
            else
                field.setInteger(record, value);
        }
        drawing.nodes.push_back(node);
        drawing.nodeRecords.push_back(std::move(record));
    }
    return {};
}

// Works like ReadOwnNodes, with lines and lineRecords filled in step. The ends are kept as node
// numbers and are not looked up among the nodes here.
Result ReadOwnLines(const OwnLayers& own, ImportedDrawing& drawing)
{
    const FieldReader fields(*own.lines, kLineTable);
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
        for (int k = 0; k < linefield::Count; ++k) {
            const LineExchangeField& field = kLineTable[k];
            if (!fields.has(*f, k)) {
                // Both ends are required, and the table marks them by type, so this one test
                // covers the from and the to field.
                if (field.type == FieldType::End)
                    return ImportRefusal(own.linesFile, 0,
                                         QStringLiteral("feature %1 has no %2 node")
                                             .arg(f->GetFID())
                                             .arg(QLatin1String(field.name)));
                continue;
            }
            if (field.isText()) {
                record.*field.text = fields.text(*f, k);
                continue;
            }
            // The weight only serves to make a label. With a label column in the layer it is
            // ignored, even in a feature whose label is null, and that label then stays at its
            // default.
            if (field.type == FieldType::Weight) {
                // The label wins where the layer has one (an empty text may read as null).
                if (!fields.present(linefield::Label))
                    record.Label = FormatPlainNumber(float(
                        f->GetFieldAsDouble(own.lines->GetLayerDefn()->GetFieldIndex(field.name))));
                continue;
            }
            int64_t value = 0;
            if (!fields.integer(*f, field, k, value, reason))
                return ImportRefusal(own.linesFile, 0, reason);
            if (k == linefield::From)
                line.fromNumber = int32_t(value);
            else if (k == linefield::To)
                line.toNumber = int32_t(value);
            else
                field.setInteger(record, value);
        }
        drawing.lines.push_back(line);
        drawing.lineRecords.push_back(std::move(record));
    }
    return {};
}

Result ReadOwnExport(const OwnLayers& own, const ImportPlacement& placement, GraphModel& model,
                     ImportNotes& notes)
{
    // Everything is collected in a local drawing first, so a refusal while reading nodes or lines
    // leaves the model as it was.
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
    // The first option found is the one named in the message; a snap of 0 counts as not given.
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

// Not exclusive with IsLineLayer: a layer with the fields of both tables passes both tests.
bool IsNodeLayer(OGRLayer& layer)
{
    return HasFields(layer, {kNodeTable[nodefield::Num].name, kNodeTable[nodefield::Radius].name,
                             kNodeTable[nodefield::FillStyle].name});
}
bool IsLineLayer(OGRLayer& layer)
{
    return HasFields(layer, {kLineTable[linefield::Num].name, kLineTable[linefield::From].name,
                             kLineTable[linefield::To].name, kLineTable[linefield::Spare2].name});
}

// Finds the two files of an export from either of them or from their common name. For
// "map.nodes.shp" or "map.lines.shp" the base is "map", and both files must be there. "map.shp"
// leads to the same pair, but only when no file of that name exists, since an existing one is a
// source in its own right.
std::optional<std::pair<QString, QString>> OwnPair(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("shp") && suffix != QLatin1String("fgb"))
        return std::nullopt;
    // Taken from the path again, without the lower case, so that "MAP.nodes.SHP" is paired with
    // "MAP.lines.SHP" on file systems that tell case apart.
    const QString ext = QLatin1Char('.') + QFileInfo(path).suffix();
    QString base = path;
    base.chop(ext.size());
    // Both endings are six characters long, so one chop serves either.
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

// The options are checked before any feature is read, so an option that cannot apply is reported
// as a usage error and not silently ignored.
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
