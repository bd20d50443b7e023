# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers

# A GoogleTest case that runs longer than this has hung (the longest take well under a
# minute, under the sanitizers too); PROPERTIES TIMEOUT gives a program another.
set(ORVIK_GTEST_TIMEOUT 300)

# orvik_gtest(NAME name SOURCES ... LIBS ... [LABELS ...] [PROPERTIES ...])
# One GoogleTest program, its cases registered with CTest one by one.
function(orvik_gtest)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    orvik_warnings(${T_NAME})
    set(props TIMEOUT ${ORVIK_GTEST_TIMEOUT})
    if(T_LABELS)
        list(APPEND props LABELS "${T_LABELS}")
    endif()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ${props} ${T_PROPERTIES})
endfunction()

# orvik_add_children(): add every direct subfolder that has a CMakeLists.txt.
function(orvik_add_children)
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(child ${children})
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
