// Libraries the sound worker needs only once it plays, loaded then (dlopen), each as a table of
// entry points declared with the library's own types (decltype of its functions), so that no
// entry point can be called with the wrong type.
#pragma once

#include <dlfcn.h>

namespace Sound {

// Looks a loaded library's symbols up by name.
class LibrarySymbols {
public:
    explicit LibrarySymbols(void* library) : library_(library) {}

    // Sets function to the symbol of that name; false when the library has none.
    template <typename Function> bool operator()(const char* name, Function*& function) const {
        function = reinterpret_cast<Function*>(dlsym(library_, name));
        return function != nullptr;
    }

private:
    void* library_;
};

// The table of the library soname, filled by resolve(symbols, table) on the first call; null
// when the library is not installed or lacks an entry point. Loaded for the rest of the process
// (never unloaded: its threads may still run at exit).
template <typename Table, typename Resolve>
const Table* LoadLibraryTable(const char* soname, Resolve resolve) {
    static const Table* const loaded = [&]() -> const Table* {
        void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        static Table table{};
        return library != nullptr && resolve(LibrarySymbols(library), table) ? &table : nullptr;
    }();
    return loaded;
}

} // namespace Sound
