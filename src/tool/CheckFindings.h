#pragma once

#include "analysis/GraphCheck.h"

#include <QString>

// The line the tool prints after the check's own message, naming what the check found, so that
// the user of a large drawing need not hunt for it: the isolated nodes, or the labels that more
// than one node carries, with their count and the first few of them. Each node is named by its
// label, or by its number where its label is empty. Reads the copies the check made in state.
// Empty for a pass.
QString CheckFindingDetail(CheckFinding finding, const AnalysisState& state);
