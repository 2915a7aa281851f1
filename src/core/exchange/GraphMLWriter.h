#pragma once

#include "model/DrawingFile.h"
#include "model/GraphModel.h"

#include <QByteArray>

#include <optional>

// The drawing as a directed GraphML graph in UTF-8: every field of every live node and every
// line that joins two of them, declared as typed <key>s. Node ids are "n" and the node number,
// edge ids "e" and the line number (made unique where lines share a number), the number itself in
// num. Labels are written even when empty, other texts only when not. The range, when given, is
// the graph's data xmin, ymin, xmax and ymax, so that the drawing comes back with it. The caller
// has made sure that every text fits XML (FirstTextUnfitForXml).
QByteArray GraphMLDocument(const GraphModel& model,
                           const std::optional<DrawingRange>& range = std::nullopt);
