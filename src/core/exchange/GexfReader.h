#pragma once

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"

#include <QByteArray>
#include <QString>

// Reads a GEXF document (as graph editors and networkx write it) into nodes and lines. A node's
// position is its viz:position, else its attributes titled x and y; viz:size is its diameter,
// viz:color its fill; label is the node's label, else its id. An edge's weight and label follow
// the weight rule of every import; type, else the graph's defaultedgetype, says whether it is
// directed (undirected and mutual give a line each way). Attributes are matched to the fields by
// their titles, in any case; the others, dynamic spells, nested nodes and further graphs are left
// out with a note. The XML is expat's to parse; a document type or an entity is refused, and so
// is a node or line past the 32767 a drawing holds, with the line.
Result ReadGexf(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                ImportNotes& notes);
