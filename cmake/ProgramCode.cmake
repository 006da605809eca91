# How the program's own code is compiled: the program and each library it is made of link
# quorvane_program_code (PRIVATE), so the program and the tests that link those libraries get
# that code built one way, by the same compilers.
#
# The MinGW program carries the C++ runtime statically. It throws and catches nothing and runs
# one thread, so its code is built without exceptions, RTTI and thread-safe statics, and for size
# in Release, each function and datum in a section of its own for the program's --gc-sections
# (shell/). Where the runtime itself throws (allocation failure, a container's length error)
# nothing catches it and the program ends, as it would anyway.
add_library(quorvane_program_code INTERFACE)
if(MINGW)
    target_compile_options(quorvane_program_code INTERFACE
        -fno-exceptions -fno-rtti -fno-threadsafe-statics
        $<$<CONFIG:Release,MinSizeRel>:-Os -ffunction-sections -fdata-sections>)
endif()
