// libcanberra's entry points, loaded on first use so that a program that never beeps never
// maps the library, its decoders and the sound server's client library.
#pragma once

#include <canberra.h>

namespace Sound {

struct CanberraLibrary {
    decltype(&ca_context_create) ContextCreate;
    decltype(&ca_context_destroy) ContextDestroy;
    decltype(&ca_context_set_driver) ContextSetDriver;
    decltype(&ca_context_open) ContextOpen;
    decltype(&ca_context_change_props) ContextChangeProps;
    decltype(&ca_context_play_full) ContextPlayFull;
    decltype(&ca_context_cancel) ContextCancel;
    decltype(&ca_proplist_create) ProplistCreate;
    decltype(&ca_proplist_destroy) ProplistDestroy;
    decltype(&ca_proplist_sets) ProplistSets;
};

// The library, loaded by the first call; null when it is not installed.
const CanberraLibrary* LoadCanberra();

} // namespace Sound
