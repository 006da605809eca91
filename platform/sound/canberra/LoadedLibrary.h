// Entry points of a library loaded at run time (dlopen), for the libraries the sound worker
// needs only once it plays.
#pragma once

#include <dlfcn.h>

namespace Sound {

// Sets function to the library's symbol of that name; false when it has none.
template <typename Function> bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loads a library for the rest of the process (never unloaded: its threads may still run at
// exit); null when it is not installed.
inline void* LoadLibrary(const char* soname) {
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

} // namespace Sound
