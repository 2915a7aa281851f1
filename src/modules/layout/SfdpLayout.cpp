#include "SfdpLayout.h"

#include <graphviz/gvc.h>

#include <dlfcn.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace
{

// The settings measured against the other candidates (bench/bench_layout.cpp): the fast
// quadtree keeps 32767 nodes within the time a user waits for an import, and the stronger
// short-range repulsion spreads leaves and rings more evenly, so fewer nodes have to move off
// their place onto the lattice. Nodes are points without labels, so the library measures no
// text and routes no edges.
constexpr const char* kSeed = "1";

struct ContextFree {
    void operator()(GVC_t* gvc) const { gvFreeContext(gvc); }
};
struct GraphClose {
    void operator()(Agraph_t* g) const { agclose(g); }
};

// Graphviz takes names and values as char* without writing them.
void SetDefault(Agraph_t* g, int kind, const char* name, const char* value)
{
    std::string n(name), v(value);
    agattr(g, kind, n.data(), v.data());
}

// The library prints warnings to stderr and keeps one error state for the whole process.
std::mutex& LibraryLock()
{
    static std::mutex lock;
    return lock;
}

// A context that knows only the layout plugin, loaded once for the process. The library's own
// gvContext() reads its plugin configuration file into memory that nothing frees, a few
// kilobytes lost with every context; a context built from the plugin directly reads no file.
// The plugin lives in the "graphviz" folder beside the library, where the library itself
// looks for it. Called with the library lock held.
GVC_t* NewContext()
{
    static void* const plugin = []() -> void* {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&gvContext), &info) == 0 || !info.dli_fname)
            return nullptr;
        std::string path(info.dli_fname);
        path.erase(path.rfind('/') + 1);
        path += "graphviz/libgvplugin_neato_layout.so.6";
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        return handle ? dlsym(handle, "gvplugin_neato_layout_LTX_library") : nullptr;
    }();
    if (!plugin)
        return gvContext();
    static std::array<lt_symlist_t, 2> builtins{
        {{"gvplugin_neato_layout_LTX_library", plugin}, {nullptr, nullptr}}};
    return gvContextPlugins(builtins.data(), 0);
}

// Positions for one component straight from the library, in its own units.
Result RunSfdp(GVC_t* gvc, LayoutPart& part)
{
    std::string graphName = "layout";
    std::unique_ptr<Agraph_t, GraphClose> g(agopen(graphName.data(), Agundirected, nullptr));
    SetDefault(g.get(), AGRAPH, "start", kSeed);
    SetDefault(g.get(), AGRAPH, "quadtree", "fast");
    SetDefault(g.get(), AGRAPH, "repulsiveforce", "2");
    SetDefault(g.get(), AGRAPH, "splines", "false");
    SetDefault(g.get(), AGRAPH, "pack", "false");
    SetDefault(g.get(), AGNODE, "shape", "point");
    SetDefault(g.get(), AGNODE, "label", "");

    std::vector<Agnode_t*> nodes(size_t(part.nodeCount), nullptr);
    std::array<char, 16> name{};
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto end = std::to_chars(name.data(), name.data() + name.size() - 1, i).ptr;
        *end = '\0';
        nodes[i] = agnode(g.get(), name.data(), 1);
    }
    for (const auto& [a, b] : part.edges)
        agedge(g.get(), nodes[size_t(a)], nodes[size_t(b)], nullptr, 1);

    // The library coarsens the graph with rand() before it seeds its own start from "start", so
    // without this a layout would depend on whatever the process drew before.
    std::srand(1);
    srand48(1);
    if (gvLayout(gvc, g.get(), "sfdp") != 0) {
        // The library hands over its last message in memory of its own allocation.
        std::unique_ptr<char, decltype(&free)> why(aglasterr(), &free);
        QString error = QStringLiteral("The graph could not be laid out by Graphviz sfdp");
        if (why && *why)
            error += QStringLiteral(": ") + QString::fromUtf8(why.get()).trimmed();
        if (!error.endsWith(u'.'))
            error += u'.';
        return Result::BadInput(error);
    }
    part.points.clear();
    part.points.reserve(nodes.size());
    for (Agnode_t* node : nodes)
        part.points.push_back({ND_coord(node).x, ND_coord(node).y});
    gvFreeLayout(gvc, g.get());
    return {};
}

} // namespace

Result PlaceBySfdp(const char* method, const std::vector<LayoutPart*>& parts)
{
    if (std::strcmp(method, "sfdp") != 0)
        return Result::Usage(
            QStringLiteral("Graphviz has no layout named \"%1\".").arg(QString::fromUtf8(method)));
    const std::lock_guard<std::mutex> guard(LibraryLock());
    const agerrlevel_t oldLevel = agseterr(AGMAX);
    std::unique_ptr<GVC_t, ContextFree> gvc(parts.empty() ? nullptr : NewContext());
    Result result;
    for (LayoutPart* part : parts)
        if (result = RunSfdp(gvc.get(), *part); !result)
            break;
    gvc.reset();
    agseterr(oldLevel);
    return result;
}
