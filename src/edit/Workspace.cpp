#include "edit/Workspace.h"
