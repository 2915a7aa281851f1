#pragma once

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"

#include <QByteArray>
#include <QString>

// Reads a Pajek network (.net, as igraph and networkx write it): *Vertices N, then a line per
// vertex with its number, its label (quoted or a word) and its coordinates, then *Arcs
// (directed), *Edges (a line each way) or their list forms *Arcslist and *Edgeslist, each arc
// with its weight. Keys after the coordinates or the weight: "l" is a label, "c" a colour, and
// the fields by their names (networkx writes a node's attributes as key and value pairs); shapes
// and Pajek's other drawing keys are passed over. Vertices not listed are nodes of their number,
// laid out. Sections a drawing has no place for (*Matrix, *Partition, ...) are left out with a
// note; a vertex beyond the count, an arc to a vertex that is not there, and the node or line
// past the 32767 a drawing holds are refused with the line.
//
// Written here rather than read through igraph: igraph's reader refuses the key and value pairs
// that networkx writes after a vertex's coordinates.
Result ReadPajek(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                 ImportNotes& notes);
