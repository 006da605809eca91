# A dependency the build needs is there, or the configuration stops and says what to install:
# a build never quietly leaves out a part it cannot make.
#
#   quorvane_require(FOUND_VARIABLE "what is missing" "Debian packages that provide it")
function(quorvane_require found what packages)
    if(NOT ${found})
        message(FATAL_ERROR "${what} not found. On Debian, install ${packages}; "
                            "scripts/install-deps.sh build test installs all that the build and "
                            "its tests need.")
    endif()
endfunction()
