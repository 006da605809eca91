/*
 * Fills a table of function pointers by symbol name, so that callers reach libcanberra through the
 * table and not through linked symbols.
 */
#include "CanberraLibrary.h"

#include "LoadedLibrary.h"

namespace Sound {

const CanberraLibrary* LoadCanberra() {
    return LoadLibraryTable<CanberraLibrary>(
        "libcanberra.so.0", [](const LibrarySymbols& symbol, CanberraLibrary& canberra) {
            // The chain stops at the first lookup that answers false, and that is then the answer
            // for the whole table. A pointer added to the table needs its own lookup here.
            return symbol("ca_context_create", canberra.ContextCreate) &&
                   symbol("ca_context_destroy", canberra.ContextDestroy) &&
                   symbol("ca_context_set_driver", canberra.ContextSetDriver) &&
                   symbol("ca_context_open", canberra.ContextOpen) &&
                   symbol("ca_context_change_props", canberra.ContextChangeProps) &&
                   symbol("ca_context_play_full", canberra.ContextPlayFull) &&
                   symbol("ca_context_cancel", canberra.ContextCancel) &&
                   symbol("ca_proplist_create", canberra.ProplistCreate) &&
                   symbol("ca_proplist_destroy", canberra.ProplistDestroy) &&
                   symbol("ca_proplist_sets", canberra.ProplistSets);
        });
}

} // namespace Sound
