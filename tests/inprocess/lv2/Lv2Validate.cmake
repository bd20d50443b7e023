# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
# Runs lv2_validate over the bundle's Turtle files and fails on any reported error.
file(GLOB turtle ${BUNDLE}/*.ttl)
execute_process(COMMAND ${VALIDATE} ${turtle} OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE rc)
set(report "${out}${err}")
message("${report}")
if(NOT rc EQUAL 0 OR report MATCHES "(^|\n)error" OR NOT report MATCHES "Found 0 errors")
    message(FATAL_ERROR "lv2_validate reported errors")
endif()
