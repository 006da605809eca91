# Cross-builds the 32-bit Windows program, the default Windows target, with mingw-w64. No
# emulator: this machine runs no 32-bit Windows code, so that build is inspected, not run.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
