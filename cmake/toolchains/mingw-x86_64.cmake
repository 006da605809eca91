# Cross-builds the 64-bit Windows program with mingw-w64; its tests run under Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# ctest runs each test executable under Wine; exit codes pass through.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
