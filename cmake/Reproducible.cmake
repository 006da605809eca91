# Two builds of one commit give the same bytes, in whatever folder and at whatever time they run.
# The compilers record the source and build folders (debug information, __FILE__) by the names
# mapped here instead of where the trees happen to lie; the Windows linker's time stamp is left
# out by the toolchain (cmake/toolchains/mingw-common.cmake), the toolkit's resources are written
# without file times (resources/), and the Debian package takes its dates from the last commit
# (cmake/DebianPackage.cmake).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # GCC and Clang take the last matching map, so the build folder, which may lie inside the
    # source folder, comes second.
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
                        "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
endif()
