#pragma once

#include "analysis/AnalysisState.h"
#include "model/GraphModel.h"

#include <QString>

// The texts the graph check shows.
inline const QString kIsolatedNodeMessage = QStringLiteral("There have some Isolated Node ");
inline const QString kRepeatedLabelMessage = QStringLiteral("repeat");

// Rebuild the copies from the live entries of the model, in table order; return their number.
int16_t CopyLiveLines(const GraphModel& model, AnalysisState& state);
int16_t CopyLiveNodes(const GraphModel& model, AnalysisState& state);

// True when some live node of the model is touched by no live line, in either role.
bool HasIsolatedNode(const GraphModel& model);
// True when two node copies carry the same label once leading and trailing spaces are removed.
bool HasRepeatedLabel(const AnalysisState& state);
// Fills gDisMatrix from the copies: for each ordered pair of distinct node indices the weight of
// the first live line between their numbers, in line order.
void BuildDisMatrix(AnalysisState& state);

// "Lines:7 Nodes: 5".
QString CheckStatusText(const AnalysisState& state);

enum class CheckFinding { None, IsolatedNode, RepeatedLabel };

// The check up to and including the matrix, without the file: replaces the copies, stops at the
// first finding, and on a pass builds the matrix. snapshotComplete ends up true only on a pass.
CheckFinding RunGraphCheck(const GraphModel& model, AnalysisState& state);
// The same for a model that is not needed afterwards: its live entries move into the copies
// instead of being copied, so the labels exist once. The model is left empty.
CheckFinding RunGraphCheck(GraphModel&& model, AnalysisState& state);
