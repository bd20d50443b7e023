// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Drives the Windows plug-in DLL through the host library and prints one line
// per check: "PASS name" or "FAIL name: why", then "N passed, N failed".
// Usage: orvik_windows_tests [path of ORVIK.dll]

#include "tests/inprocess/PluginChecks.h"

#include <cstdio>

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "ORVIK.dll";
    int passed = 0;
    int failed = 0;
    for (const orvik::checks::PluginCheck& check : orvik::checks::pluginChecks()) {
        orvik::PluginHost host;
        if (!host.load(path)) {
            std::printf("FAIL %s: %s\n", check.name, host.error().c_str());
            ++failed;
            continue;
        }
        const std::vector<std::string> failures = check.run(host);
        if (failures.empty()) {
            std::printf("PASS %s\n", check.name);
            ++passed;
        } else {
            for (const std::string& why : failures) {
                std::printf("FAIL %s: %s\n", check.name, why.c_str());
            }
            ++failed;
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
