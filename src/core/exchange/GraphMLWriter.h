#pragma once

#include "model/GraphModel.h"

#include <QByteArray>

// The drawing as a directed GraphML graph in UTF-8: every field of every live node and every
// line that joins two of them, declared as typed <key>s. Node ids are "n" and the node number,
// edge ids "e" and the line number. Texts are written only when not empty. The caller has made
// sure that every text fits XML (FirstTextUnfitForXml).
QByteArray GraphMLDocument(const GraphModel& model);
