#pragma once

#include "tool/ToolRun.h"

#include <QStringList>

// vectrana-tool export DRAWING OUT [--format F] [--size WxH] [--path START END]
//                      [--crs EPSG:N [--origin X,Y] [--scale S]]
// vectrana-tool import IN OUT.xy [--format F] [--fit XMIN,YMIN,XMAX,YMAX] [--layer NAME]
//                      [--snap D] [--length-field F] [--oneway-field F] [--label-field F]
// Each takes the arguments after its command word and returns the exit code; kExitUsage after
// saying on err what was wrong with the command line (the caller adds the usage text).
int RunExportCommand(const QStringList& args, ToolOutput& io);
int RunImportCommand(const QStringList& args, ToolOutput& io);

// The formats export writes, import reads, and the pictures among them, as messages and the help
// list them: "svg, pdf, graphml, csv or geojson", "graphml or csv", "svg and pdf".
QString ExportFormatNames();
QString ImportFormatNames();
QString PictureFormatNames();
// The formats --crs places a drawing in, the sources the GIS import options are for, and the
// formats routes writes its layer in.
QString PlacedFormatNames();
QString SourceFormatNames();
QString RouteFormatNames();
