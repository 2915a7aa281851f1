/*
 * Passes the proj module's spec to the shared loader and returns its table.
 */
#include "streets/ProjModule.h"

const ProjModuleTable* ProjModule(QString& problem)
{
    return LoadModuleTable<ProjModuleTable>(kProjModule, problem);
}
