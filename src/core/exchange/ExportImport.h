#pragma once

#include "exchange/ExchangeFormats.h"
#include "exchange/ImportedDrawing.h"
#include "model/DrawingFile.h"
#include "model/GraphModel.h"
#include "model/Result.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// Export and import through any format, the same for every front end: no output may be an
// input or another output, and the drawing is opened and written here; the format reads its
// inputs and writes its outputs (ByteFormat through the one bounded reader and the one atomic
// save, DatasetFormat through GDAL). Messages name the file and the reason, as the tool prints
// them.

// Export in two steps, so that a front end can use the drawing in between (to search the
// route a picture draws) and say what it noted before the files are written:
//   DrawingExport job(format, "net.xy", "net.svg");
//   if (Result opened = job.open(); !opened) ... opened.message
//   for (const QString& note : job.notes()) ...
//   if (Result written = job.write(size, route); !written) ... written.message
class DrawingExport
{
public:
    DrawingExport(const ExchangeFormat& format, const QString& drawing, const QString& out);

    // The files written: out itself, or the tables out stands for.
    QStringList outputs() const { return outputs_; }
    // Refuses an output that is the drawing or another output, reads the drawing, and refuses
    // a drawing with a text the format cannot hold; nothing is written.
    Result open();
    // Where a format that is Placed puts the drawing's coordinates (none: the local plane).
    void place(const GisPlacement& placement) { placement_ = placement; }
    // The drawing read by open.
    const GraphModel& model() const { return model_; }
    // What the format leaves out of the drawing opened (a line that joins no two live nodes
    // has no place in a graph); a picture draws everything and leaves nothing out.
    QStringList notes() const;
    // Writes every output whole, together; the old files stay as they were on failure. size
    // and route are a picture's.
    Result write(QSize size = QSize(800, 600), const PictureRoute* route = nullptr) const;
    // What the writing noted (a GeoJSON in drawing coordinates, texts a Shapefile shortens).
    QStringList writeNotes() const { return writeNotes_; }

private:
    const ExchangeFormat& format_;
    QString drawing_;
    QString out_;
    QStringList outputs_;
    GraphModel model_;
    DrawingRange range_;
    GisPlacement placement_;
    mutable QStringList writeNotes_;
};

// Reads the format's inputs for job.request.in and writes them as the drawing job.request.out;
// job then holds the drawing written and the notes on what the input held that the drawing has
// no place for. Refused, nothing written: the drawing is an input, the format refuses the
// inputs (see ByteFormat::read), the drawing cannot hold one of its texts. The format must
// read (canRead).
Result ImportDrawing(const ExchangeFormat& format, ImportJob& job);
