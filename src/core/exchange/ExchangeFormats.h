#pragma once

#include "exchange/GisExport.h"
#include "exchange/GisImport.h"
#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"
#include "model/DrawingFile.h"
#include "model/GraphModel.h"
#include "model/Result.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

// A route drawn over a picture: node indices from start to end into nodes, which is 1-based
// (the analysis snapshot's live nodes, which the route was searched in).
struct PictureRoute {
    const std::vector<NodeRecord>* nodes = nullptr;
    std::vector<int16_t> steps;
};

// An option a format's import or export takes, as the front end's help shows it.
struct FormatOption {
    const char* name;  // "--layer"
    const char* value; // the value form, "NAME"; "" for a switch
    // What it does: one line, or several joined by '\n', where the front end's lists of formats
    // stand in {sources}, {pictures} and the like.
    const char* help;
};

// What export asks of a format: the drawing, where it goes, and how to draw or place it.
struct ExportJob {
    const GraphModel& model;
    const DrawingRange& range;
    QString out;         // the name given: the file itself or the name of the tables
    QStringList outputs; // the files written for out, in the format's order
    QString title;       // the drawing's file name, for a picture's metadata
    QSize size;          // a picture's size in pixels
    const PictureRoute* route = nullptr; // a picture's route, when one is drawn
    GisPlacement placement;              // where a placed format puts the drawing's coordinates
    QStringList& notes;                  // what the user should know of the files written
};

// What import asks: the input (or a name of the tables it stands for), the drawing written,
// and how the positions are placed.
struct ImportRequest {
    QString in;
    QString out;
    std::optional<FitWindow> fit = {};
    bool flipY = false;  // the input's y grows downwards
    QString layout = {}; // a layout (LayoutNames) for every node, positioned or not; empty: none
    // A GIS source's layer, fields, snap and coordinate system, or the streets' profile; the
    // format that reads it sets its fit, flip-y and layout from the request's own.
    GisImportOptions source = {};
};

// An import as it goes: the request, and what was read for it. After a read, model is the
// drawing and notes say what the input held that the drawing has no place for.
struct ImportJob {
    ImportRequest request;
    GraphModel model = {};
    ImportNotes notes = {};
    // The range the file carries, kept as it is in the drawing written; none: one is made.
    std::optional<DrawingRange> carried = {};

    // What the drawing written holds.
    int nodes() const { return model.gNCount; }
    int lines() const { return model.gLCount; }
};

// The first bytes of a file, read when a format asks for them.
class FileHeadOf
{
public:
    explicit FileHeadOf(QString path) : path_(std::move(path)) {}
    QByteArrayView bytes() const;

private:
    QString path_;
    mutable std::optional<QByteArray> head_;
};

// One format a drawing is exported to or imported from, found by name or extension. The files
// of one name are the name itself or, for a format of several tables, every table that name
// stands for; the outputs and inputs are those files in that order.
class ExchangeFormat
{
public:
    enum Capability : unsigned {
        Picture = 1U << 0, // a picture of the drawing: drawn at a size, a route drawn over it
        XmlText = 1U << 1, // an XML document, which cannot hold texts with control characters
        Placed = 1U << 2,  // written in a coordinate system that --crs may name
        Reads = 1U << 3,   // imported from
        Writes = 1U << 4,  // exported to
        Routes = 1U << 5,  // routes written as a layer of lines
        Network = 1U << 6, // a network of lines read (a GIS layer, streets), which routes reads
    };
    struct Info {
        const char* name;                      // what --format names, in lower case
        const char* title;                     // what messages call it: "GraphML"
        std::array<const char*, 2> extensions; // lower case, without the dot; nullptr past the last
        unsigned capabilities = 0;
    };

    virtual ~ExchangeFormat() = default;
    ExchangeFormat(const ExchangeFormat&) = delete;
    ExchangeFormat& operator=(const ExchangeFormat&) = delete;

    QLatin1StringView name() const { return QLatin1StringView(info_.name); }
    QLatin1StringView title() const { return QLatin1StringView(info_.title); }
    bool has(Capability c) const { return (info_.capabilities & c) != 0; }
    bool canRead() const { return has(Reads); }
    bool canWrite() const { return has(Writes); }
    bool canWriteRoutes() const { return has(Routes); }
    bool hasExtension(QStringView suffix) const;

    // Whether a file of one of the format's extensions (suffix, as the path has it) is in it,
    // by the file's first bytes (none when there is no file yet), where two formats share an
    // extension.
    virtual bool claims(QStringView suffix, const FileHeadOf& head) const;
    // The files export writes for a name.
    virtual QStringList files(const QString& path) const { return {path}; }
    // The files an import of a name reads.
    virtual QStringList inputs(const QString& path) const { return files(path); }
    // The options its import and its export take, beyond those of every format.
    virtual std::span<const FormatOption> importOptions() const { return {}; }
    virtual std::span<const FormatOption> exportOptions() const { return {}; }
    bool takesOption(QStringView option) const;
    bool takesExportOption(QStringView option) const;

    // Reads job.request.in into job.model and job.notes; the caller has checked that the
    // drawing written is none of the inputs. Nothing is written.
    virtual Result read(ImportJob& job) const;
    // Writes every output of job whole, together; the old files stay as they were on failure.
    virtual Result write(ExportJob& job) const;
    // The routes as a layer of lines, placed as the drawing is, and the files that writes.
    virtual Result saveRoutes(const std::vector<GisRoute>& routes, const QString& out,
                              const GisPlacement& placement, QStringList& notes) const;
    virtual QStringList routeFiles(const QString& out) const;

protected:
    explicit ExchangeFormat(const Info& info) : info_(info) {}
    // Further extensions, lower case, without the dot.
    virtual QStringList moreExtensions() const { return {}; }

private:
    Info info_;
};

// A format of bytes read and written by our own code: every input read whole through the one
// bounded reader, the drawing built from what the reader made, and every output reaching the
// disk through the one atomic save, the files of a pair together.
class ByteFormat : public ExchangeFormat
{
public:
    using ExchangeFormat::ExchangeFormat;

    // Refused, nothing written: two inputs are one file, an input cannot be read whole (or is
    // larger than the cap), the reader or the drawing refuses it. A format of a nodes and a
    // lines table that reads a lines table alone does so when the nodes table is not there.
    Result read(ImportJob& job) const override;
    Result write(ExportJob& job) const override;

protected:
    // The inputs' bytes, in the order of inputs, into the drawing; notes say what was left.
    virtual Result parse(std::span<const QByteArray> bytes, const QStringList& files,
                         ImportedDrawing& drawing, ImportNotes& notes) const;
    // Reads a lines table alone (an edge list, its nodes named by its ends), for a format
    // whose files are a nodes table and a lines table in that order; false: a lines table
    // without its nodes table is refused like any missing input.
    virtual bool readsLinesAlone() const { return false; }
    virtual Result parseLinesAlone(const QByteArray& bytes, const QString& file,
                                   ImportedDrawing& drawing, ImportNotes& notes) const;
    // The bytes of every output in the order of job.outputs.
    virtual Result encode(const ExportJob& job, std::vector<QByteArray>& bytes) const;
    // Why a write of job fails ("the picture could not be drawn"), as the message says it.
    static Result CannotWrite(const ExportJob& job, const QString& reason);
};

// A format of GDAL datasets, read and written through the gis module, which opens and replaces
// its own files (a Shapefile is a layer and its sidecars, a pair of layers for a drawing).
class DatasetFormat : public ExchangeFormat
{
public:
    // format: what the module writes; none for a format only read.
    DatasetFormat(const Info& info, std::optional<GisFormat> format)
        : ExchangeFormat(info), format_(format)
    {
    }

    QStringList files(const QString& path) const override;
    QStringList inputs(const QString& path) const override;
    std::span<const FormatOption> importOptions() const override;
    std::span<const FormatOption> exportOptions() const override;
    // The whole request places the drawing: fit, and flip-y and layout where they apply.
    Result read(ImportJob& job) const override;
    Result write(ExportJob& job) const override;
    Result saveRoutes(const std::vector<GisRoute>& routes, const QString& out,
                      const GisPlacement& placement, QStringList& notes) const override;
    QStringList routeFiles(const QString& out) const override;

private:
    std::optional<GisFormat> format_;
};

// How much of a file forPath reads to tell formats of one extension apart.
inline constexpr qsizetype kClaimBytes = 64 * 1024;

// True for bytes that begin as an XML document does (past a byte order mark and white space).
bool LooksLikeXml(QByteArrayView head);

// The formats of the graph alone, read by our own code: GraphML, the CSV pair, GEXF, node-link
// JSON, GML, Pajek and DOT.
std::span<const ExchangeFormat* const> GraphFormats();
// The GIS formats, field for field too, through the gis module (GeoJSON, GeoPackage, Shapefile,
// FlatGeobuf), then "gis": any other vector source GDAL reads, by extension or by name.
std::span<const ExchangeFormat* const> GisFormats();

// Formats looked up by name or by a file's extension, in the order they were given. The
// formats are not copied: they live as long as the program.
class FormatTable
{
public:
    FormatTable(std::initializer_list<std::span<const ExchangeFormat* const>> parts);

    // The format of that name in any case, or nullptr.
    const ExchangeFormat* find(QStringView name) const;
    // The format a file's extension names in any case, or nullptr. Where formats share an
    // extension, the first whose claims take the file's first bytes (".gml" is Graph Modelling
    // Language text or Geography Markup Language XML; ".json" node-link JSON or GeoJSON).
    const ExchangeFormat* forPath(const QString& path) const;
    // The names of the formats that which accepts, in table order.
    QStringList names(const std::function<bool(const ExchangeFormat&)>& which) const;
    const std::vector<const ExchangeFormat*>& entries() const { return entries_; }

private:
    std::vector<const ExchangeFormat*> entries_;
};
