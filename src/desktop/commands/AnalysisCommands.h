#pragma once

struct Workspace;

// The menu commands of "解算": the graph check and the shortest path.
void mnuCal(Workspace& ws);
void mnuCalDis(Workspace& ws);
