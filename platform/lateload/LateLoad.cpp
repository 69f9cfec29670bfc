/*
 * Opens shared libraries by name on demand and looks up functions in them, keeping each handle, or
 * the null of a failed attempt, in one process-wide map behind a mutex.
 */
#include "LateLoad.h"

#include <QtGlobal>

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace wc::lateload {

namespace {

struct TLateLibraries {
    std::mutex lock;
    std::map<std::string, void*> opened; // null for one that did not load
};

TLateLibraries& lateLibraries() {
    static auto* instance = new TLateLibraries; // lives to the end, as the libraries do
    return *instance;
}

} // namespace

void* Library(const char* soname) {
    TLateLibraries& l = lateLibraries();
    std::lock_guard guard(l.lock);
    const auto found = l.opened.find(soname);
    if (found != l.opened.end()) return found->second;
    // The lock is held during loading, so two threads cannot both open or log the same library.
    // RTLD_NOW makes unresolved functions fail here, not in a later call.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        qWarning("%s cannot be loaded (%s): the commands that need it fail", soname, why ? why : "?");
    }
    // Storing the null too keeps a failure from being retried or logged again.
    l.opened.emplace(soname, handle);
    return handle;
}

void* Symbol(const char* soname, const char* name) {
    void* handle = Library(soname);
    return handle ? dlsym(handle, name) : nullptr;
}

} // namespace wc::lateload
