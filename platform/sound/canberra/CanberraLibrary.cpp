#include "CanberraLibrary.h"

#include "LoadedLibrary.h"

#include <canberra.h>
#include <type_traits>

namespace Sound {
namespace {

// The entry points must have the library's own types, or they would be called wrongly.
template <typename Member, typename Declared>
constexpr bool Same = std::is_same_v<Member, Declared>;
static_assert(Same<decltype(CanberraLibrary::ContextCreate), decltype(&ca_context_create)>);
static_assert(Same<decltype(CanberraLibrary::ContextDestroy), decltype(&ca_context_destroy)>);
static_assert(Same<decltype(CanberraLibrary::ContextOpen), decltype(&ca_context_open)>);
static_assert(Same<decltype(CanberraLibrary::ContextPlayFull), decltype(&ca_context_play_full)>);
static_assert(Same<decltype(CanberraLibrary::ContextCancel), decltype(&ca_context_cancel)>);
static_assert(Same<decltype(CanberraLibrary::ProplistCreate), decltype(&ca_proplist_create)>);
static_assert(Same<decltype(CanberraLibrary::ProplistDestroy), decltype(&ca_proplist_destroy)>);
static_assert(Same<decltype(CanberraLibrary::ProplistSets), decltype(&ca_proplist_sets)>);

bool LoadInto(CanberraLibrary& canberra) {
    void* library = LoadLibrary("libcanberra.so.0");
    if (library == nullptr) {
        return false;
    }
    return Resolve(library, "ca_context_create", canberra.ContextCreate) &&
           Resolve(library, "ca_context_destroy", canberra.ContextDestroy) &&
           Resolve(library, "ca_context_open", canberra.ContextOpen) &&
           Resolve(library, "ca_context_change_props", canberra.ContextChangeProps) &&
           Resolve(library, "ca_context_play_full", canberra.ContextPlayFull) &&
           Resolve(library, "ca_context_cancel", canberra.ContextCancel) &&
           Resolve(library, "ca_proplist_create", canberra.ProplistCreate) &&
           Resolve(library, "ca_proplist_destroy", canberra.ProplistDestroy) &&
           Resolve(library, "ca_proplist_sets", canberra.ProplistSets);
}

} // namespace

const CanberraLibrary* LoadCanberra() {
    static const CanberraLibrary* const loaded = [] {
        static CanberraLibrary canberra{};
        return LoadInto(canberra) ? &canberra : nullptr;
    }();
    return loaded;
}

} // namespace Sound
