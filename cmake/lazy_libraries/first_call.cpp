// The first call of a function from a library loaded on first call: opens
// the library and binds all of its entries (see cmake/LazyLibraries.cmake).
//
// The slots and the open libraries are the process's own, as the loader's
// tables are: a library is opened once however many games the process runs.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "first_call.h"

namespace {

[[noreturn]] void cannotGoOn(const char* what, const char* library, const char* why) {
    std::fprintf(stderr, "clockhop: %s %s: %s\n", what, library, why ? why : "unknown error");
    std::fflush(stderr);
    _exit(127);
}

}  // namespace

extern "C" void* clockhop_lazy_resolve(unsigned index) {
    // Two threads may make a library's first call at once (the game thread and
    // a sound thread): the second waits, then finds its slot bound.
    static std::mutex binding;
    std::lock_guard<std::mutex> hold(binding);
    if (index >= clockhop_lazy_count) cannotGoOn("no entry", "of that number", "the tables do not match");
    const unsigned owner = clockhop_lazy_owner[index];
    const char* library = clockhop_lazy_libraries[owner];
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) cannotGoOn("cannot load", library, dlerror());
    void* wanted = nullptr;
    for (unsigned i = 0; i < clockhop_lazy_count; ++i) {
        if (clockhop_lazy_owner[i] != owner) continue;
        // A function this version of the library lacks keeps its first-call
        // stub: only calling it ends the program.
        if (void* fn = dlsym(handle, clockhop_lazy_names[i])) {
            __atomic_store_n(&clockhop_lazy_slots[i], fn, __ATOMIC_RELEASE);
            if (i == index) wanted = fn;
        }
    }
    if (!wanted) cannotGoOn("cannot find the function in", library, clockhop_lazy_names[index]);
    return wanted;
}
