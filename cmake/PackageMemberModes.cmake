# Run by cpack on each package it made, before it puts it in place (CPACK_POST_BUILD_SCRIPTS):
# the members of the package's outer ar archive (debian-binary, control.tar.gz, data.tar.gz)
# carry the modes that the umask of the cpack run gave the files it packed, the one thing of the
# package that umask decides. Each member's mode becomes Debian's 0644, written in place in its
# header: name (16 bytes), time (12), owner (6), group (6), mode (8), size (10), "`\n".
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(SIZE ${package} size)
    file(READ ${package} magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${package} is not an ar archive")
    endif()
    set(header_at 8)
    while(header_at LESS size)
        file(READ ${package} header OFFSET ${header_at} LIMIT 60)
        string(SUBSTRING "${header}" 58 2 header_end)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        if(NOT header_end STREQUAL "`\n" OR NOT member_size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no member header at byte ${header_at}")
        endif()
        math(EXPR mode_at "${header_at} + 40")
        execute_process(
            COMMAND sh -c [[printf '%-8s' 100644 | dd of="$0" bs=1 seek="$1" conv=notrunc status=none]]
                    ${package} ${mode_at}
            RESULT_VARIABLE written)
        if(NOT written EQUAL 0)
            message(FATAL_ERROR "${package}: cannot set the mode of the member at byte ${header_at}")
        endif()
        # Members start at even offsets.
        math(EXPR header_at "${header_at} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
