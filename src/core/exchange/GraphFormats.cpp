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

// The formats of the graph alone, each read (and some written) by a reader of our own.

namespace
{

using E = ExchangeFormat;

// A format whose drawing is one file, read by one reader.
class OneFileFormat : public ByteFormat
{
protected:
    using Reader = Result (*)(const QByteArray& bytes, const QString& file,
                              ImportedDrawing& drawing, ImportNotes& notes);
    OneFileFormat(const Info& info, Reader reader) : ByteFormat(info), reader_(reader) {}

    Result parse(std::span<const QByteArray> bytes, const QStringList& files,
                 ImportedDrawing& drawing, ImportNotes& notes) const override
    {
        return reader_(bytes[0], files[0], drawing, notes);
    }

private:
    Reader reader_;
};

class GraphMLFormat final : public OneFileFormat
{
public:
    GraphMLFormat()
        : OneFileFormat(
              {"graphml", "GraphML", {"graphml", nullptr}, E::XmlText | E::Reads | E::Writes},
              &ReadGraphML)
    {
    }

protected:
    Result encode(const ExportJob& job, std::vector<QByteArray>& bytes) const override
    {
        bytes = {GraphMLDocument(job.model, job.range)};
        return {};
    }
};

// Two tables, nodes and lines, under one name; either table alone is read too (an edge list,
// or nodes without lines).
class CsvFormat final : public ByteFormat
{
public:
    CsvFormat() : ByteFormat({"csv", "CSV", {"csv", nullptr}, E::Reads | E::Writes}) {}

    QStringList files(const QString& path) const override
    {
        const CsvPair pair = CsvPairFor(path);
        return {pair.nodes, pair.lines};
    }

protected:
    Result parse(std::span<const QByteArray> bytes, const QStringList& files,
                 ImportedDrawing& drawing, ImportNotes& notes) const override
    {
        return ReadCsvTables(bytes[0], bytes[1], CsvPair{files[0], files[1]}, drawing, notes);
    }
    bool readsLinesAlone() const override { return true; }
    Result parseLinesAlone(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                           ImportNotes& notes) const override
    {
        return ReadCsvTable(bytes, file, drawing, notes);
    }
    Result encode(const ExportJob& job, std::vector<QByteArray>& bytes) const override
    {
        bytes = {CsvNodesTable(job.model), CsvLinesTable(job.model)};
        return {};
    }
};

class GexfFormat final : public OneFileFormat
{
public:
    GexfFormat() : OneFileFormat({"gexf", "GEXF", {"gexf", nullptr}, E::Reads}, &ReadGexf) {}
};

// A .json that is not GeoJSON: GeoJSON names its type (a feature, a collection of them or a
// geometry) or holds features, a geometry or coordinates near its start. A file that is not
// there yet is GeoJSON's, which export writes.
class NodeLinkFormat final : public OneFileFormat
{
public:
    NodeLinkFormat()
        : OneFileFormat({"node-link", "node-link JSON", {"json", nullptr}, E::Reads}, &ReadNodeLink)
    {
    }

    bool claims(QStringView, const FileHeadOf& file) const override
    {
        const QByteArrayView head = file.bytes();
        if (TrimmedBytes(head).isEmpty())
            return false;
        for (const char* mark :
             {"\"features\"", "\"geometry\"", "\"coordinates\"", "\"Feature", "\"Point\"",
              "\"LineString\"", "\"Polygon\"", "\"MultiPoint\"", "\"MultiLineString\"",
              "\"MultiPolygon\"", "\"GeometryCollection\""})
            if (head.indexOf(QByteArrayView(mark)) >= 0)
                return false;
        return true;
    }
};

// A .gml that is not the geography kind's XML: Graph Modelling Language text, or nothing that
// import reads; none yet is the GML that export writes.
class GmlFormat final : public OneFileFormat
{
public:
    GmlFormat() : OneFileFormat({"gml", "GML", {"gml", nullptr}, E::Reads | E::Writes}, &ReadGml) {}

    bool claims(QStringView, const FileHeadOf& file) const override
    {
        const QByteArrayView head = file.bytes();
        return TrimmedBytes(head).isEmpty() || IsGraphModellingText(head);
    }

protected:
    Result encode(const ExportJob& job, std::vector<QByteArray>& bytes) const override
    {
        bytes = {GmlDocument(job.model)};
        return {};
    }
};

class PajekFormat final : public OneFileFormat
{
public:
    PajekFormat() : OneFileFormat({"pajek", "Pajek", {"net", nullptr}, E::Reads}, &ReadPajek) {}
};

class DotFormat final : public OneFileFormat
{
public:
    DotFormat() : OneFileFormat({"dot", "DOT", {"dot", "gv"}, E::Reads | E::Writes}, &ReadDot) {}

protected:
    Result encode(const ExportJob& job, std::vector<QByteArray>& bytes) const override
    {
        bytes.resize(1);
        const Result made = DotDocument(job.model, bytes[0]);
        if (made)
            return {};
        // The module's sentence, which the message ends itself; the file is not written, for
        // want of the module.
        QString reason = made.message;
        if (reason.endsWith(u'.'))
            reason.chop(1);
        Result failed = CannotWrite(job, reason);
        failed.kind = made.kind;
        return failed;
    }
};

const GraphMLFormat kGraphML;
const CsvFormat kCsv;
const GexfFormat kGexf;
const NodeLinkFormat kNodeLink;
const GmlFormat kGml;
const PajekFormat kPajek;
const DotFormat kDot;

const ExchangeFormat* const kGraphFormats[] = {&kGraphML, &kCsv,   &kGexf, &kNodeLink,
                                               &kGml,     &kPajek, &kDot};

} // namespace

std::span<const ExchangeFormat* const> GraphFormats() { return kGraphFormats; }
