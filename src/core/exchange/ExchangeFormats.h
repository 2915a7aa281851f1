#pragma once

#include "exchange/GisExport.h"
#include "exchange/GisImport.h"
#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"
#include "model/DrawingFile.h"
#include "model/GraphModel.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

// A route drawn over a picture: node indices from start to end into nodes, which is 1-based
// (the analysis snapshot's live nodes, which the route was searched in).
struct PictureRoute {
    const std::vector<NodeRecord>* nodes = nullptr;
    std::vector<int16_t> steps;
};

// What a writer is given: the drawing and, for a picture, how to draw it.
struct ExportSource {
    const GraphModel& model;
    const DrawingRange& range;
    QString title;                       // the drawing's file name, for a picture's metadata
    QSize size;                          // a picture's size in pixels
    const PictureRoute* route = nullptr; // a picture's route, when one is drawn
    GisPlacement placement;              // where a GIS format places the drawing's coordinates
};

// One format a drawing is exported to or imported from. The files of one name are the name
// itself or, for a format of several tables, every table that name stands for; inputs and
// outputs are those files in that order.
struct ExchangeFormat {
    enum Capability : unsigned {
        Picture = 1U << 0, // a picture of the drawing: drawn at a size, a route drawn over it
        XmlText = 1U << 1, // an XML document, which cannot hold texts with control characters
        Placed = 1U << 2,  // written in a coordinate system that --crs may name
    };
    using Files = QStringList (*)(const QString& path);
    // Reads the inputs' bytes, in the order of files, into the drawing; notes say what was left.
    using Reader = Result (*)(std::span<const QByteArray> bytes, const QStringList& files,
                              ImportedDrawing& drawing, ImportNotes& notes);
    // The bytes of every output in the order of files, or false with the reason ("the picture
    // could not be drawn").
    using Writer = bool (*)(const ExportSource& source, std::vector<QByteArray>& bytes,
                            QString& reason);
    // A writer that makes and replaces its files itself (GDAL's datasets), all of files
    // together; notes receive what the user should know of the result.
    using Saver = Result (*)(const ExportSource& source, const QString& out, QStringList& notes);
    // A reader that opens its source itself (GDAL reads a layer and its sidecars).
    using Loader = Result (*)(const QString& in, const GisImportOptions& options, GraphModel& model,
                              ImportNotes& notes);
    // The routes as a layer of lines, placed as the drawing is.
    using RouteSaver = Result (*)(const std::vector<GisRoute>& routes, const QString& out,
                                  const GisPlacement& placement, QStringList& notes);
    using Extensions = QStringList (*)();
    // Whether a file of one of the format's extensions (suffix, as the path has it) is in it, by
    // the first bytes of the file (kClaimBytes at most; none when there is no file yet), where
    // two formats share an extension.
    using Claims = bool (*)(QStringView suffix, QByteArrayView head);

    // Reads a lines table alone (an edge list, its nodes named by its ends), for a format whose
    // files are a nodes table and a lines table in that order.
    using LinesReader = Result (*)(const QByteArray& bytes, const QString& file,
                                   ImportedDrawing& drawing, ImportNotes& notes);

    const char* name;                      // what --format names, in lower case
    const char* title;                     // what messages call it: "GraphML"
    std::array<const char*, 2> extensions; // lower case, without the dot; nullptr past the last
    unsigned capabilities = 0;
    Files files = nullptr;
    Reader read = nullptr;   // nullptr: nothing is imported from it
    Writer write = nullptr;  // nullptr: export does not write it
    Saver save = nullptr;    // instead of write
    Loader load = nullptr;   // instead of read
    Files sources = nullptr; // every file load reads for a name, when they are not files
    RouteSaver saveRoutes = nullptr;
    Files routeFiles = nullptr;          // the files saveRoutes writes for a name
    Extensions moreExtensions = nullptr; // further extensions, lower case, without the dot
    // nullptr: a lines table without its nodes table is refused like any missing input.
    LinesReader readLinesAlone = nullptr;
    Claims claims = nullptr; // nullptr: every file of its extensions
    // The import options load takes, space separated ("--layer --snap"); none when nullptr.
    const char* loadOptions = nullptr;

    bool has(Capability c) const { return (capabilities & c) != 0; }
    bool canRead() const { return read != nullptr || load != nullptr; }
    bool canWrite() const { return write != nullptr || save != nullptr; }
    bool canWriteRoutes() const { return saveRoutes != nullptr; }
    // The files an import of in reads.
    QStringList inputs(const QString& in) const { return sources ? sources(in) : files(in); }
    bool hasExtension(QStringView suffix) const;
    bool takesOption(QStringView option) const;
};

// The files of a format that keeps a drawing in one file: the name itself.
QStringList OneFile(const QString& path);

// How much of a file forPath reads to tell formats of one extension apart.
inline constexpr qsizetype kClaimBytes = 64 * 1024;

// True for bytes that begin as an XML document does (past a byte order mark and white space).
bool LooksLikeXml(QByteArrayView head);

// The formats of the graph alone, read by our own code: GraphML, the CSV pair, GEXF, node-link
// JSON, GML and Pajek (the first two written too).
std::span<const ExchangeFormat> GraphFormats();
// The GIS formats, field for field too, through the gis module (GeoJSON, GeoPackage, Shapefile,
// FlatGeobuf), then "gis": any other vector source GDAL reads, by extension or by name.
std::span<const ExchangeFormat> GisFormats();

// Formats looked up by name or by a file's extension, in the order they were given. The
// entries are not copied: they live in constant tables.
class FormatTable
{
public:
    FormatTable(std::initializer_list<std::span<const ExchangeFormat>> parts);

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
