// The end of a Linux process of ours once its work is done: nothing is destroyed and no
// library's exit handler or destructor runs, as a sound worker may still be inside the sound
// library and destroying the toolkit can wait for good. The sanitizer build checks for leaks
// first, as its own exit handler would.
#pragma once

#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_LEAK_CHECKED 1
#endif
#endif
#ifdef QUORVANE_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

[[noreturn]] inline void EndProcess(int status) {
    static_cast<void>(std::fflush(nullptr));
#ifdef QUORVANE_LEAK_CHECKED
    __lsan_do_leak_check();
#endif
    _exit(status);
}
