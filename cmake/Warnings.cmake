# Warnings are errors for our own targets; call quorvane_warnings(target) on each of them.
function(quorvane_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX /utf-8)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Werror)
    endif()
endfunction()
