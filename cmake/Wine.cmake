# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers

# Runs the Windows builds' programs under wine from the native build's CTest.
# A fixture test makes one quiet wine prefix inside the build folder per run;
# every wine test requires it.
include_guard(GLOBAL)

option(ORVIK_WINE_TESTS "Run the Windows test programs under wine" OFF)

set(ORVIK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(ORVIK_WINE_ENVIRONMENT
    "WINEPREFIX=${ORVIK_WINE_PREFIX}"
    "WINEDEBUG=-all,err+module"
    "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"
    "ORVIK_NO_DIALOGS=1")

if(ORVIK_WINE_TESTS)
    # Looked up now when present, else by name when the tests run: the build
    # does not need wine, the test command installs it.
    foreach(tool wine wineboot wineserver)
        string(TOUPPER ${tool} var)
        find_program(ORVIK_${var} ${tool})
        if(NOT ORVIK_${var})
            set(ORVIK_${var} ${tool})
        endif()
    endforeach()
    add_test(NAME wine_prefix
        COMMAND sh -c "\"$0\" -i && \"$1\" -w" ${ORVIK_WINEBOOT} ${ORVIK_WINESERVER})
    add_test(NAME wine_shutdown COMMAND ${ORVIK_WINESERVER} -w)
    set_tests_properties(wine_prefix PROPERTIES ENVIRONMENT "${ORVIK_WINE_ENVIRONMENT}"
        FIXTURES_SETUP orvik_wine LABELS windows TIMEOUT 300)
    set_tests_properties(wine_shutdown PROPERTIES ENVIRONMENT "${ORVIK_WINE_ENVIRONMENT}"
        FIXTURES_CLEANUP orvik_wine LABELS windows TIMEOUT 120)
endif()

# orvik_wine_test(NAME n WIDTH 32|64 PROGRAM <path relative to that width's
#                 build dir> [XVFB] [ARGS ...])
# Registers a test running the program under wine, when wine tests are on and
# that width's Windows build folder (build/win32 or build/win64) exists. XVFB
# runs it on a virtual X display (programs that open windows), waiting for the
# wine server inside it before the display goes away. Wine tests share one
# prefix and run one at a time.
function(orvik_wine_test)
    cmake_parse_arguments(W "XVFB" "NAME;WIDTH;PROGRAM" "ARGS" ${ARGN})
    if(NOT ORVIK_WINE_TESTS)
        return()
    endif()
    if(NOT W_WIDTH STREQUAL "32" AND NOT W_WIDTH STREQUAL "64")
        message(FATAL_ERROR "orvik_wine_test(${W_NAME}): WIDTH must be 32 or 64")
    endif()
    set(dir ${CMAKE_SOURCE_DIR}/build/win${W_WIDTH})
    if(NOT EXISTS ${dir})
        return()
    endif()
    if(W_XVFB)
        find_program(ORVIK_XVFB_RUN xvfb-run)
        if(NOT ORVIK_XVFB_RUN)
            set(ORVIK_XVFB_RUN xvfb-run)
        endif()
        add_test(NAME ${W_NAME}
            COMMAND ${ORVIK_XVFB_RUN} -a -s "-screen 0 1024x768x24 -noreset"
                sh -c "\"$0\" \"$@\"; rc=$?; \"${ORVIK_WINESERVER}\" -w; exit $rc"
                ${ORVIK_WINE} ${dir}/${W_PROGRAM} ${W_ARGS})
    else()
        add_test(NAME ${W_NAME} COMMAND ${ORVIK_WINE} ${dir}/${W_PROGRAM} ${W_ARGS})
    endif()
    # xvfb-run -a can hand two servers started at the same moment one display, so the
    # tests that start one never run beside each other.
    set(locks orvik_wine)
    if(W_XVFB)
        list(APPEND locks xdisplay)
    endif()
    set_tests_properties(${W_NAME} PROPERTIES ENVIRONMENT "${ORVIK_WINE_ENVIRONMENT}"
        FIXTURES_REQUIRED orvik_wine RESOURCE_LOCK "${locks}" LABELS windows TIMEOUT 300)
endfunction()
