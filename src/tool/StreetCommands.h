#pragma once

#include "tool/ToolRun.h"

#include <QStringList>

// routes over a street file: positions in, routes along the streets out. True when the
// arguments of routes name a street file rather than a drawing.
bool IsStreetRoutes(const QStringList& args);
int RunStreetRoutes(const QStringList& args, ToolOutput& io);
