# Cross-builds the 64-bit Windows program with mingw-w64; its tests run under the machine's Wine
# (tests/CMakeLists.txt).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
