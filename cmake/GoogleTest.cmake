# GoogleTest is built from the system's source package, with this build's compiler and flags,
# so the same tests build natively, cross-compiled and under sanitizers.
set(QUORVANE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
if(NOT TARGET GTest::gtest_main)
    if(NOT EXISTS ${QUORVANE_GOOGLETEST_SOURCE}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest's source, which the tests build, is not in "
                            "${QUORVANE_GOOGLETEST_SOURCE}. On Debian, install googletest; "
                            "elsewhere set QUORVANE_GOOGLETEST_SOURCE to a GoogleTest source "
                            "tree. For the program alone, configure with -DBUILD_TESTING=OFF "
                            "(preset app).")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    add_subdirectory(${QUORVANE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
include(GoogleTest)

# A Windows test program carries the program's manifest (resources/windows/), so that it runs
# with the common controls and the density behaviour the program has.
function(quorvane_carry_manifest target)
    get_target_property(carries ${target} QUORVANE_CARRIES_MANIFEST)
    if(TARGET quorvane_manifest AND NOT carries)
        target_link_libraries(${target} PRIVATE quorvane_manifest)
        set_target_properties(${target} PROPERTIES QUORVANE_CARRIES_MANIFEST TRUE)
    endif()
endfunction()

# Registers a test executable with CTest: case by case natively; as one run per executable when
# an emulator runs it, since every start of the emulator costs far more than the cases do.
function(quorvane_add_gtest target)
    quorvane_carry_manifest(${target})
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${target} COMMAND ${target})
    else()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST ${ARGN})
    endif()
endfunction()

# Registers a test executable run under Wine a second time, with the Wine prefix's screen
# density set to DPI for the run (tests/windows/at-dpi.sh).
function(quorvane_add_gtest_at_dpi target dpi)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        add_test(NAME ${target}.${dpi}dpi
                 COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/at-dpi.sh
                         ${CMAKE_CROSSCOMPILING_EMULATOR} ${dpi} $<TARGET_FILE:${target}>)
        set_tests_properties(${target}.${dpi}dpi PROPERTIES RUN_SERIAL TRUE)
    endif()
endfunction()
