// The program's zov_sip_* functions when the engine is a loadable module.
//
// liblinphone and the hundred-odd libraries it pulls in take a noticeable part
// of a start, and nothing needs them until the user logs in. So the program
// links these forwarding functions instead of the engine, and the first call
// that needs the engine (in practice "initialize", at the first login) loads
// lib/zov_sip_engine.so from the program's folder. The event pump polls the
// engine on every tick from the start; its reads answer as a stopped engine
// does without loading anything.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine_functions.h"

namespace {

constexpr char kEngineModule[] = "lib/zov_sip_engine.so";

const EngineTable* g_table = nullptr;

std::string ProgramFolder() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, static_cast<size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

// Loads the engine once; a failed load is reported each time it is retried,
// so a missing module shows on standard error at every login.
const EngineTable* LoadedEngine() {
    if (g_table != nullptr) return g_table;
    const std::string module = ProgramFolder() + kEngineModule;
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "zov_softphone: the SIP engine could not be loaded: %s\n",
                     ::dlerror());
        return nullptr;
    }
    // Kept loaded to the end: liblinphone does not support being unloaded.
    auto table =
        reinterpret_cast<decltype(&zov_sip_engine_table)>(::dlsym(handle, kEngineTableSymbol));
    if (table == nullptr) {
        std::fprintf(stderr, "zov_softphone: %s has no engine table\n", module.c_str());
        return nullptr;
    }
    const EngineTable* loaded = table();
    if (loaded == nullptr || !MatchesThisProgram(*loaded)) {
        std::fprintf(stderr,
                     "zov_softphone: %s belongs to another version of the program; "
                     "start the program again\n",
                     module.c_str());
        return nullptr;
    }
    g_table = loaded;
    return g_table;
}

}  // namespace

#define ZOV_SIP_FORWARD_POLL(result, name, parameters, arguments, stopped) \
    result name parameters {                                               \
        if (g_table == nullptr) return stopped;                            \
        return g_table->name arguments;                                    \
    }

#define ZOV_SIP_FORWARD_ACTION(result, name, parameters, arguments, stopped) \
    result name parameters {                                                 \
        const EngineTable* engine = LoadedEngine();                          \
        if (engine == nullptr) return stopped;                               \
        return engine->name arguments;                                       \
    }

// Each definition keeps the linkage and visibility of its declaration: C and
// exported for the zov_sip_* interface, C++ for the pump's two extra reads.
ZOV_SIP_POLLS(ZOV_SIP_FORWARD_POLL)
ZOV_SIP_ACTIONS(ZOV_SIP_FORWARD_ACTION)

void zov_sip_stop(void) {
    if (g_table != nullptr) g_table->zov_sip_stop();
}

void zov_sip_iterate(void) {
    if (g_table != nullptr) g_table->zov_sip_iterate();
}
