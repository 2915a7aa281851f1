#pragma once

#include <cstdint>

// What every module gives the loader: one extern "C" function, VECTRANA_MODULE_ENTRY, that
// returns the module's table for the interface version asked, or nullptr for any other. A table
// derives from this header, so that the loader can tell a module of another build from one it
// can use: the modules pass the core's own types (QString, the records) back and forth, which
// only a module built with the program may do.
struct ModuleHeader {
    uint32_t version;  // of the module's interface, as its header in the core declares it
    const char* build; // the build key the module was compiled with (VECTRANA_BUILD_KEY)
};

using ModuleEntry = const ModuleHeader* (*)(uint32_t version);

#define VECTRANA_MODULE_ENTRY_NAME "vectrana_module_entry"

// The one symbol a module exports; everything else in it is hidden.
#define VECTRANA_MODULE_ENTRY                                                                      \
    extern "C" __attribute__((visibility("default"))) const ModuleHeader* vectrana_module_entry(   \
        uint32_t version)
