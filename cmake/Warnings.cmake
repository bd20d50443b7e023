# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers

# orvik_warnings(target): the project's warning set on one of its own targets.
function(orvik_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
        -Wno-missing-field-initializers)
    if(ORVIK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
