// A module as another build of the program makes it: its entry answers version 1 with a table
// whose build key is not this build's.
#include "loader/ModuleEntry.h"

VECTRANA_MODULE_ENTRY
{
    static const ModuleHeader table{1, "another build"};
    return version == 1 ? &table : nullptr;
}
