// Linked into the program of the sanitizer build alone (the asan preset sets
// QUORVANE_KEEP_MODULES_MAPPED): no library the program loads is ever unloaded. LeakSanitizer
// checks at exit, after the libraries' own dlclose() calls: under Wayland, EGL has unloaded its
// graphics driver by then (libEGL_mesa.so.0 and swrast_dri.so with libgbm, libglapi, libdrm and
// others: "destroying link map" under LD_DEBUG=files). A frame in an unloaded module shows as
// "<unknown module>", which no suppression can name, and what only such a module's data held
// counts as lost. With every module mapped to the end, each report names its library, and
// tests/sanitizers/lsan.supp suppresses a system library's by that name.
//
// It is in the program because the check runs in its process: a library preloaded by the tests
// would have to follow the sanitizer runtime, whose path changes with the compiler. The
// executable's definition comes first in symbol lookup, before the runtime's own dlclose().
#include <dlfcn.h>

extern "C" int dlclose(void*) {
    return 0;
}
