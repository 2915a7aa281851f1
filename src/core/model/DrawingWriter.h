#pragma once

#include "model/DrawingFile.h"

#include <QByteArray>
#include <QString>

// The bytes of the drawing file for the model's live entries and the given range: "*range",
// the range line, the line records, then the node records, every line ended by CR LF.
// A text holding a CR cannot be stored (the CR would end its line and shift every record after
// it), nor can one GB18030 has no bytes for; problem then names the entry and out is unusable.
// A lone LF is stored as it is: the reader keeps it inside its line.
bool EncodeDrawing(const GraphModel& model, const DrawingRange& range, QByteArray& out,
                   QString& problem);
