#pragma once

#include "model/GraphModel.h"

#include <cstdint>

// Where a line leaves the circles of its nodes (node positions Fnode, Snode), in world units.
// False when either number designates no node entry.
bool GetLineEndPoints(const GraphModel& model, int16_t Fnode, int16_t Snode, double& x1, double& y1,
                      double& x2, double& y2);
