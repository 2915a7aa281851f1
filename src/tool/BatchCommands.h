#pragma once

#include "tool/ToolRun.h"

#include <QStringList>

// vectrana-tool routes and distances: many searches of one drawing on every core. args are
// the command's own arguments, after its name.
int RunRoutes(const QStringList& args, ToolOutput& io);
int RunDistances(const QStringList& args, ToolOutput& io);
