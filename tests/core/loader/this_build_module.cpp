// A module of this build with a table of one function, which answers only version 1.
#include "loader/ModuleEntry.h"

struct TestModuleTable : ModuleHeader {
    int (*answer)();
};

namespace
{
int Answer() { return 42; }
} // namespace

VECTRANA_MODULE_ENTRY
{
    static const TestModuleTable table{{1, VECTRANA_BUILD_KEY}, &Answer};
    return version == 1 ? &table : nullptr;
}
