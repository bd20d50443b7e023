// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Build-time program: writes manifest.ttl and the plug-in's .ttl into the bundle folder
// given as its argument.

#include "plugin/InstrumentCore.h"
#include "plugin/lv2/Lv2Constants.h"
#include "plugin/lv2/Lv2Description.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BUNDLE-FOLDER\n", argv[0]);
        return 2;
    }
    orvik::InstrumentCore core(nullptr);
    if (core.usableEngine() == nullptr) {
        return 1;
    }
    const orvik::Lv2Description description(core);
    const std::string folder = argv[1];
    const bool written = writeFile(folder + "/manifest.ttl", description.manifest()) &&
                         writeFile(folder + "/" + orvik::LV2_PLUGIN_TTL, description.plugin());
    return written ? 0 : 1;
}
