#include "exchange/ExchangeFormats.h"

#include "exchange/CsvTables.h"
#include "exchange/DotFormat.h"
#include "exchange/GexfReader.h"
#include "exchange/GmlReader.h"
#include "exchange/GmlWriter.h"
#include "exchange/GraphMLReader.h"
#include "exchange/GraphMLWriter.h"
#include "exchange/NodeLinkReader.h"
#include "exchange/PajekReader.h"
#include "model/ByteText.h"
#include "model/FileName.h"

#include <QFileInfo>

#include <optional>

namespace
{

QStringList CsvPairFiles(const QString& path)
{
    const CsvPair pair = CsvPairFor(path);
    return {pair.nodes, pair.lines};
}

Result ReadCsvPair(std::span<const QByteArray> bytes, const QStringList& files,
                   ImportedDrawing& drawing, ImportNotes& notes)
{
    return ReadCsvTables(bytes[0], bytes[1], CsvPair{files[0], files[1]}, drawing, notes);
}

template <Result (*read)(const QByteArray&, const QString&, ImportedDrawing&, ImportNotes&)>
Result ReadOneFile(std::span<const QByteArray> bytes, const QStringList& files,
                   ImportedDrawing& drawing, ImportNotes& notes)
{
    return read(bytes[0], files[0], drawing, notes);
}

bool WriteGraphML(const ExportSource& source, std::vector<QByteArray>& bytes, QString&)
{
    bytes = {GraphMLDocument(source.model, source.range)};
    return true;
}

// A table without the other of its pair: an edge list, or a nodes table alone.
Result ReadCsvAlone(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                    ImportNotes& notes)
{
    return ReadCsvTable(bytes, file, drawing, notes);
}

bool WriteGml(const ExportSource& source, std::vector<QByteArray>& bytes, QString&)
{
    bytes = {GmlDocument(source.model)};
    return true;
}

bool WriteDot(const ExportSource& source, std::vector<QByteArray>& bytes, QString& reason)
{
    bytes.resize(1);
    if (DotDocument(source.model, bytes[0], reason))
        return true;
    if (reason.endsWith(u'.'))
        reason.chop(1); // a sentence, which the message ends itself
    return false;
}

bool WriteCsvPair(const ExportSource& source, std::vector<QByteArray>& bytes, QString&)
{
    bytes = {CsvNodesTable(source.model), CsvLinesTable(source.model)};
    return true;
}

ExchangeFormat CsvFormat()
{
    ExchangeFormat csv{"csv",         "CSV",        {"csv", nullptr}, 0,
                       &CsvPairFiles, &ReadCsvPair, &WriteCsvPair};
    csv.readLinesAlone = &ReadCsvAlone;
    return csv;
}

// A .json that is not GeoJSON: GeoJSON names its type (a feature, a collection of them or a
// geometry) or holds features, a geometry or coordinates near its start. A file that is not
// there yet is GeoJSON's, which export writes.
bool ClaimsNodeLink(QStringView, QByteArrayView head)
{
    if (TrimmedBytes(head).isEmpty())
        return false;
    for (const char* mark : {"\"features\"", "\"geometry\"", "\"coordinates\"", "\"Feature",
                             "\"Point\"", "\"LineString\"", "\"Polygon\"", "\"MultiPoint\"",
                             "\"MultiLineString\"", "\"MultiPolygon\"", "\"GeometryCollection\""})
        if (head.indexOf(QByteArrayView(mark)) >= 0)
            return false;
    return true;
}

// A .gml that is not the geography kind's XML: Graph Modelling Language text, or nothing that
// import reads; none yet is the GML that export writes.
bool ClaimsGml(QStringView, QByteArrayView head)
{
    return TrimmedBytes(head).isEmpty() || IsGraphModellingText(head);
}

ExchangeFormat GmlFormat()
{
    ExchangeFormat f{"gml",    "GML", {"gml", nullptr}, 0, &OneFile, &ReadOneFile<&ReadGml>,
                     &WriteGml};
    f.claims = &ClaimsGml;
    return f;
}

ExchangeFormat NodeLinkFormat()
{
    ExchangeFormat f{"node-link", "node-link JSON", {"json", nullptr},
                     0,           &OneFile,         &ReadOneFile<&ReadNodeLink>};
    f.claims = &ClaimsNodeLink;
    return f;
}

const ExchangeFormat kGraphFormats[] = {
    {"graphml",
     "GraphML",
     {"graphml", nullptr},
     ExchangeFormat::XmlText,
     &OneFile,
     &ReadOneFile<&ReadGraphML>,
     &WriteGraphML},
    CsvFormat(),
    {"gexf", "GEXF", {"gexf", nullptr}, 0, &OneFile, &ReadOneFile<&ReadGexf>},
    NodeLinkFormat(),
    GmlFormat(),
    {"pajek", "Pajek", {"net", nullptr}, 0, &OneFile, &ReadOneFile<&ReadPajek>},
    {"dot", "DOT", {"dot", "gv"}, 0, &OneFile, &ReadOneFile<&ReadDot>, &WriteDot},
};

} // namespace

bool ExchangeFormat::takesOption(QStringView option) const
{
    if (!loadOptions)
        return false;
    for (const QString& name : QString::fromLatin1(loadOptions).split(u' '))
        if (option == name)
            return true;
    return false;
}

bool ExchangeFormat::hasExtension(QStringView suffix) const
{
    for (const char* extension : extensions)
        if (extension && suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            return true;
    if (moreExtensions)
        for (const QString& extension : moreExtensions())
            if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList OneFile(const QString& path) { return {path}; }

bool LooksLikeXml(QByteArrayView head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    else if (head.startsWith("\xFE\xFF") || head.startsWith("\xFF\xFE"))
        return true; // UTF-16, which only the XML formats are in
    return TrimmedBytes(head).startsWith('<');
}

std::span<const ExchangeFormat> GraphFormats() { return kGraphFormats; }

FormatTable::FormatTable(std::initializer_list<std::span<const ExchangeFormat>> parts)
{
    for (const std::span<const ExchangeFormat> part : parts)
        for (const ExchangeFormat& format : part)
            entries_.push_back(&format);
}

const ExchangeFormat* FormatTable::find(QStringView name) const
{
    for (const ExchangeFormat* format : entries_)
        if (name.compare(QLatin1String(format->name), Qt::CaseInsensitive) == 0)
            return format;
    return nullptr;
}

const ExchangeFormat* FormatTable::forPath(const QString& path) const
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return nullptr;
    std::optional<QByteArray> head;
    for (const ExchangeFormat* format : entries_) {
        if (!format->hasExtension(suffix))
            continue;
        if (!format->claims)
            return format;
        if (!head)
            head = FileHead(path, kClaimBytes);
        if (format->claims(suffix, *head))
            return format;
    }
    return nullptr;
}

QStringList FormatTable::names(const std::function<bool(const ExchangeFormat&)>& which) const
{
    QStringList out;
    for (const ExchangeFormat* format : entries_)
        if (which(*format))
            out << QLatin1String(format->name);
    return out;
}
