# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the package's file and archive
# times become the time of the source's last commit, which CPack takes from SOURCE_DATE_EPOCH,
# so that two packagings of one commit give the same bytes. A date the caller sets wins; a
# source tree outside git takes the date of its changelog's newest entry.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
endif()
find_program(quorvane_git git)
if(quorvane_git AND EXISTS ${CPACK_QUORVANE_SOURCE_DIR}/.git)
    execute_process(COMMAND ${quorvane_git} log -1 --format=%ct
                    WORKING_DIRECTORY ${CPACK_QUORVANE_SOURCE_DIR}
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    file(STRINGS ${CPACK_QUORVANE_SOURCE_DIR}/resources/linux/debian/changelog trailer
         REGEX "^ -- " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- [^>]*>  " "" changelog_date "${trailer}")
    execute_process(COMMAND date -u -d "${changelog_date}" +%s
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No date for the package: neither git nor the changelog gave one")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
