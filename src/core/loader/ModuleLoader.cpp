/*
 * Finds, opens and checks modules on demand, and records each outcome by module name for the rest
 * of the process. Both LoadModule overloads go through Find, which calls Load the first time a
 * name is asked for and answers from the record afterwards. They differ in whether the caller will
 * tell the user of a failure, and UntoldModuleProblems reports those nobody took on. One mutex
 * guards the record.
 */
#include "loader/ModuleLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace
{

struct Loaded {
    const ModuleHeader* table = nullptr;
    QString problem;
    // Set once a caller has taken on telling the problem, and never cleared.
    bool told = false;
};

// What was loaded, by module name. dlopen keeps its libraries for the whole process, so this is
// the process's own record of them rather than state of any one command.
struct Registry {
    std::mutex lock;
    std::map<std::string, Loaded> modules;
    // Names in the order first asked for, which the sorted map does not keep.
    std::vector<std::string> order;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

QString ModuleName(const ModuleSpec& wanted)
{
    return QStringLiteral("vectrana-%1.so").arg(QLatin1String(wanted.name));
}

QString Problem(const ModuleSpec& wanted, const QString& why)
{
    // One call fills every place at once, so a "%1" inside a path or a system message is not taken
    // for a place to fill.
    return QStringLiteral("The %1 module cannot be loaded: %2. It %3 through %4 (%5).")
        .arg(QLatin1String(wanted.name), why, QLatin1String(wanted.serves),
             QLatin1String(wanted.libraries), QLatin1String(wanted.packages));
}

Loaded Load(const ModuleSpec& wanted)
{
    const QString file = ModuleName(wanted);
    QString path;
    const QStringList folders = ModuleFolders();
    for (const QString& folder : folders)
        if (QFileInfo::exists(folder + QLatin1Char('/') + file)) {
            path = folder + QLatin1Char('/') + file;
            break;
        }
    if (path.isEmpty()) {
        QStringList quoted;
        // Only folders that exist are named in the message.
        for (const QString& folder : folders)
            if (QFileInfo(folder).isDir())
                quoted << QStringLiteral("\"%1\"").arg(folder);
        return {nullptr,
                Problem(wanted,
                        QStringLiteral("%1 is not in %2")
                            .arg(file, quoted.isEmpty() ? QStringLiteral("the program's folder")
                                                        : quoted.join(QStringLiteral(" or "))))};
    }
    // Never closed: the libraries behind a module keep state (drivers, handlers at exit) that
    // outlives any one call.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes an unresolved symbol fail here, with a reason from dlerror, instead of at
    // some later call into the module.
    if (!handle)
        return {nullptr, Problem(wanted, QString::fromLocal8Bit(dlerror()))};
    const auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, VECTRANA_MODULE_ENTRY_NAME));
    const ModuleHeader* table = entry ? entry(wanted.version) : nullptr;
    // A missing entry function, a refused version and a different build key all end here; the key
    // is read only once there is a table.
    if (!table || std::strcmp(table->build, VECTRANA_BUILD_KEY) != 0)
        return {nullptr,
                Problem(wanted,
                        QStringLiteral("\"%1\" is from another build of the program").arg(path))};
    return {table, {}};
}

Loaded& Find(const ModuleSpec& wanted, bool telling)
{
    Registry& registry = TheRegistry();
    // Held through Load, so two threads cannot load the same module twice. The module's entry
    // function runs under this lock and must not call LoadModule, which would wait on itself.
    const std::lock_guard<std::mutex> guard(registry.lock);
    auto [it, fresh] = registry.modules.try_emplace(wanted.name);
    // Failures are recorded too: a module that failed once is not tried again in this process.
    if (fresh) {
        it->second = Load(wanted);
        registry.order.emplace_back(wanted.name);
    }
    it->second.told = it->second.told || telling;
    // Usable after the lock is released: map entries do not move, none is erased, and table and
    // problem stay as first set.
    return it->second;
}

} // namespace

const ModuleHeader* LoadModule(const ModuleSpec& wanted, QString& problem)
{
    const Loaded& loaded = Find(wanted, true);
    problem = loaded.problem;
    return loaded.table;
}

const ModuleHeader* LoadModule(const ModuleSpec& wanted) { return Find(wanted, false).table; }

bool ModuleMissing()
{
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> guard(registry.lock);
    // Counts failures already told as well; a module nobody asked for has no entry.
    for (const auto& [name, loaded] : registry.modules)
        if (!loaded.table)
            return true;
    return false;
}

QStringList UntoldModuleProblems()
{
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> guard(registry.lock);
    QStringList problems;
    // Reading does not mark a problem as told, so a second call lists it again.
    for (const std::string& name : registry.order)
        if (const Loaded& loaded = registry.modules[name]; !loaded.table && !loaded.told)
            problems << loaded.problem;
    return problems;
}

QStringList ModuleFolders()
{
    // The executable itself, whoever started it and from where.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (exe.isEmpty())
        return {};
    // For /opt/app/bin/tool these are /opt/app/bin and then /opt/app/lib/vectrana; Load takes the
    // first that has the file.
    const QDir dir = QFileInfo(exe).dir();
    // An install keeps them beside the executables; a build tree in lib/vectrana beside bin.
    return {dir.path(), QDir::cleanPath(dir.filePath(QStringLiteral("../lib/vectrana")))};
}
