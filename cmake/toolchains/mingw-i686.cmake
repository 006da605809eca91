# Cross-builds the 32-bit Windows program, the default Windows target, with mingw-w64. Its tests
# run where CMAKE_CROSSCOMPILING_EMULATOR names a 32-bit Wine: scripts/stages/windows-x86.sh
# gives tests/windows/wine32.sh. Without one, only the binary's checks run.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
