// The MinGW Windows program links the C++ runtime statically and is built without exceptions
// (shell/CMakeLists.txt). Two runtime entry points still lead into the runtime's exception
// support, and with it its verbose terminate handler, name demangler, printf and exception
// strings, 170 KB (64-bit) to 230 KB (32-bit): the allocation functions, which throw
// std::bad_alloc, and the helpers through which the standard library's templates throw. Their
// replacements here end the program instead. The program catches nothing, so a throw would have
// ended in std::terminate and std::abort as well; the terminate handler's message went to a GUI
// program's absent stderr.
#include <cstddef>
#include <cstdlib>
#include <new>

// The replaceable allocation functions: allocation failure aborts.
void* operator new(std::size_t size) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    std::abort();
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

// libstdc++'s throw helpers (bits/functexcept.h), which no standard mechanism replaces: those
// its functexcept.o defines, through which std::vector, std::string and std::string_view
// throw. Helpers defined elsewhere in the library (std::function's __throw_bad_function_call,
// called where an empty std::function is invoked unchecked) are not replaced here: one of
// those, or any other path into the runtime's exceptions, brings them back whole, and the
// binary check of the build (tests/windows/check-binary.sh, "size") then fails on the
// executable's size and on the runtime's own strings.
namespace std {
[[noreturn]] void __throw_bad_exception() {
    std::abort();
}
[[noreturn]] void __throw_bad_alloc() {
    std::abort();
}
[[noreturn]] void __throw_bad_array_new_length() {
    std::abort();
}
[[noreturn]] void __throw_bad_cast() {
    std::abort();
}
[[noreturn]] void __throw_bad_typeid() {
    std::abort();
}
[[noreturn]] void __throw_logic_error(const char*) {
    std::abort();
}
[[noreturn]] void __throw_domain_error(const char*) {
    std::abort();
}
[[noreturn]] void __throw_invalid_argument(const char*) {
    std::abort();
}
[[noreturn]] void __throw_length_error(const char*) {
    std::abort();
}
[[noreturn]] void __throw_out_of_range(const char*) {
    std::abort();
}
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
    std::abort();
}
[[noreturn]] void __throw_runtime_error(const char*) {
    std::abort();
}
[[noreturn]] void __throw_range_error(const char*) {
    std::abort();
}
[[noreturn]] void __throw_overflow_error(const char*) {
    std::abort();
}
[[noreturn]] void __throw_underflow_error(const char*) {
    std::abort();
}
} // namespace std
