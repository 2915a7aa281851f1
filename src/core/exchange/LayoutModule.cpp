#include "exchange/LayoutModule.h"

// The layout methods and the modules that serve them: each module gives one function that
// places components, called through its table.

namespace
{

struct LayoutMethod {
    const char* name;         // as --layout takes it
    const ModuleSpec* module; // the module whose library computes it
    const char* algorithm;    // for the import note
};

// The default first. Each library is seeded the same way every call.
constexpr LayoutMethod kMethods[] = {
    {"sfdp", &kLayoutModule, "Graphviz sfdp (multilevel force-directed layout, seed 1)"},
    {"fr", &kIgraphModule, "igraph Fruchterman-Reingold (force-directed layout, seed 1)"},
    {"kk", &kIgraphModule, "igraph Kamada-Kawai (spring layout, seed 1)"},
    {"drl", &kIgraphModule, "igraph DrL (distributed recursive layout, seed 1)"},
};

} // namespace

QStringList LayoutNames()
{
    QStringList names;
    for (const LayoutMethod& m : kMethods)
        names << QLatin1String(m.name);
    return names;
}

Result PlaceLayoutPartsBy(const QString& method, const std::vector<LayoutPart*>& parts,
                          QString& algorithm)
{
    const LayoutMethod* chosen = &kMethods[0];
    if (!method.isEmpty()) {
        chosen = nullptr;
        for (const LayoutMethod& m : kMethods)
            if (method.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
                chosen = &m;
        if (!chosen)
            return Result::Usage(QStringLiteral("There is no layout named \"%1\" (there are %2).")
                                     .arg(method, LayoutNames().join(QStringLiteral(", "))));
    }
    algorithm = QLatin1String(chosen->algorithm);
    QString problem;
    PlaceLayoutParts place = nullptr;
    if (chosen->module == &kLayoutModule) {
        if (const auto* table = LoadModuleTable<LayoutModuleTable>(kLayoutModule, problem))
            place = table->placeParts;
    } else if (const auto* table = LoadModuleTable<IgraphModuleTable>(kIgraphModule, problem)) {
        place = table->placeParts;
    }
    if (!place)
        return Result::MissingModule(problem);
    return place(chosen->name, parts);
}
