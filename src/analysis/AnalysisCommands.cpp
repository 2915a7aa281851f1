/*
 * Two commands that accept a workspace and leave it unchanged.
 */
#include "analysis/AnalysisCommands.h"

#include "edit/Workspace.h"

void mnuCal(Workspace&) {}
void mnuCalDis(Workspace&) {}
