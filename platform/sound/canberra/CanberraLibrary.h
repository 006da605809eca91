// libcanberra's entry points, loaded on first use so that a program that never beeps never
// maps the library, its decoders and the sound server's client library.
#pragma once

#include <cstdint>

struct ca_context;
struct ca_proplist;

namespace Sound {

struct CanberraLibrary {
    int (*ContextCreate)(ca_context**);
    int (*ContextDestroy)(ca_context*);
    int (*ContextOpen)(ca_context*);
    int (*ContextChangeProps)(ca_context*, ...);
    int (*ContextPlayFull)(ca_context*, std::uint32_t, ca_proplist*,
                           void (*)(ca_context*, std::uint32_t, int, void*), void*);
    int (*ContextCancel)(ca_context*, std::uint32_t);
    int (*ProplistCreate)(ca_proplist**);
    int (*ProplistDestroy)(ca_proplist*);
    int (*ProplistSets)(ca_proplist*, const char*, const char*);
};

// The library, loaded by the first call; null when it is not installed. Never unloaded: the
// library's own threads may still be running when the process ends.
const CanberraLibrary* LoadCanberra();

} // namespace Sound
