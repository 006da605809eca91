# The Debian package, made with `cpack -G DEB` from an install of the Linux build. Its
# dependencies are computed from the binary (dpkg-shlibdeps) plus what the program loads or
# shows without linking it: the sound theme and libcanberra's PulseAudio backend it plays
# through, the faces its window names, and the toolkit's Wayland platform plugin.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane developers")
set(CPACK_PACKAGE_CONTACT "Quorvane developers <developers@quorvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hear the system alert sounds a program can ask for")
# The long description under the summary, in lines short enough for the control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Quorvane lists the six kinds of system alert sound a program can request,"
       "each with the name of its constant, its 32-bit value, the sound event it"
       "plays and a description in Japanese. Select a row and press MessageBeep to"
       "hear that alert from the desktop's sound theme.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound service loads libcanberra at run time (dlopen), so dpkg-shlibdeps cannot see it: it
# is named here. GIO, loaded the same way, comes in the package of GLib, which the program links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcanberra0, sound-theme-freedesktop, libcanberra-pulse, fonts-wine, fonts-ipafont-gothic, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Only what an install of the program places; the build's other targets install nothing.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR OFF)
# The same bytes from the same commit: dates from its last commit (PackageDate.cmake), and the
# modes Debian's, not the packager's umask's: the folders' (PackageModes.cmake) and those of the
# three members of the outer archive (PackageMemberModes.cmake). CPack itself sorts the files,
# makes them root's and writes its archives without times of their own.
set(CPACK_QUORVANE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageDate.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageModes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageMemberModes.cmake)

# A Debian package carries its copyright and, compressed the same way each time, its changelog
# and the program's manual page.
include(GNUInstallDirs)
set(debian_sources ${PROJECT_SOURCE_DIR}/resources/linux/debian)
set(compressed ${PROJECT_BINARY_DIR}/debian)
foreach(file IN ITEMS changelog quorvane.1)
    add_custom_command(
        OUTPUT ${compressed}/${file}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
        COMMAND gzip -n -9 -c ${debian_sources}/${file} > ${compressed}/${file}.gz
        DEPENDS ${debian_sources}/${file}
        VERBATIM)
endforeach()
add_custom_target(quorvane_debian_docs ALL
                  DEPENDS ${compressed}/changelog.gz ${compressed}/quorvane.1.gz)
# The program built alone (--target quorvane) is ready to install: its install places these.
add_dependencies(quorvane quorvane_debian_docs)
install(FILES ${debian_sources}/copyright ${compressed}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
install(FILES ${compressed}/quorvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(CPack)
