# Cross-builds the 64-bit Windows program with mingw-w64; its tests run under Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# ctest runs each test executable under the 64-bit Wine loader; exit codes pass through.
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/wine64-loader.sh
                OUTPUT_VARIABLE quorvane_wine64 OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE quorvane_wine64_missing)
if(NOT quorvane_wine64_missing)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${quorvane_wine64})
endif()
