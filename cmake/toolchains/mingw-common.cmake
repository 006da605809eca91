# What both mingw-w64 toolchains share; the including file sets CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)
set(quorvane_mingw_triple ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

# The posix-threads compilers, for the program and its tests alike: GoogleTest needs std::mutex,
# which GCC 12's win32-threads runtime lacks.
set(CMAKE_C_COMPILER ${quorvane_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quorvane_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${quorvane_mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${quorvane_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime linked in: the executables then need only DLLs that
# ship with Windows. No link time in the header, so that a build of one commit gives the same
# bytes each time (cmake/Reproducible.cmake). Release builds are stripped.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")
