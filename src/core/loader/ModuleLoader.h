#pragma once

#include "loader/ModuleEntry.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The modules: shared objects named vectrana-NAME.so beside the executables of an install
// (lib/vectrana), or in lib/vectrana of a build tree beside its bin. Each holds one big library
// (GDAL, Graphviz, qpdf, ...) behind a table of functions, so that a command that never uses it
// never pays for loading it.
//
// Adding a module: a folder src/modules/NAME whose CMakeLists.txt calls vectrana_add_module; a
// header in the core room that uses it with the table struct (a ModuleHeader first), its
// ModuleSpec and forwarders that call LoadModule; VECTRANA_MODULE_ENTRY in the module returning
// the table. See src/modules/igraph for the smallest.

// What a module is, for loading it and for telling the user what is missing.
struct ModuleSpec {
    const char* name;      // "gis": the file vectrana-gis.so
    const char* serves;    // what it does: "reads and writes the GIS formats"
    const char* libraries; // "GDAL and PROJ"
    const char* packages;  // what brings those: "Debian packages libgdal32 and libproj25"
    uint32_t version;      // of the module's table
};

// The module's table, loaded on the first call and kept for the life of the process, or nullptr
// with problem set to the sentence that says which module is missing, why, and the Debian
// package it needs. The caller takes on telling problem to the user. Safe from any thread.
const ModuleHeader* LoadModule(const ModuleSpec& wanted, QString& problem);

// The same for a caller that cannot pass the problem on (a list of extensions): it is kept for
// UntoldModuleProblems.
const ModuleHeader* LoadModule(const ModuleSpec& wanted);

// A module's table derives from ModuleHeader.
template <typename Table> const Table* LoadModuleTable(const ModuleSpec& wanted, QString& problem)
{
    return static_cast<const Table*>(LoadModule(wanted, problem));
}

template <typename Table> const Table* LoadModuleTable(const ModuleSpec& wanted)
{
    return static_cast<const Table*>(LoadModule(wanted));
}

// Whether a module asked for in this process could not be loaded; a front end's command that
// then fails failed for want of it.
bool ModuleMissing();

// The problems of the modules that could not be loaded and whose callers could not tell them.
QStringList UntoldModuleProblems();

// The folders a module is looked for in, in order.
QStringList ModuleFolders();
