// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The library's entry point. Hosts look it up as VSTPluginMain (newer hosts)
// or main (older ones); both names lead to the same function.

#include "plugin/vst2/SamplerPlugin.h"

#include <new>

using orvik::AEffect;
using orvik::audioMasterCallback;

namespace {

AEffect* createEffect(audioMasterCallback host) {
    if (host == nullptr) {
        return nullptr;
    }
    // A host that answers version 0 cannot run the plug-in.
    if (host(nullptr, orvik::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    orvik::SamplerPlugin* plugin = nullptr;
    try {
        plugin = new orvik::SamplerPlugin(host);
    } catch (...) {
        // Any allocation failure while building means no plug-in.
        return nullptr;
    }
    if (plugin->isOutOfMemory()) {
        delete plugin;
        return nullptr;
    }
    return plugin->getAeffect();
}

} // namespace

#if defined(_WIN32)
// The module-definition file exports this function under both names.
#define ORVIK_ENTRY_VISIBILITY
#else
#define ORVIK_ENTRY_VISIBILITY __attribute__((visibility("default")))
#endif

extern "C" ORVIK_ENTRY_VISIBILITY AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host) {
    return createEffect(host);
}

#if !defined(_WIN32)
// A C++ function may not be called main, so the second name is given at the
// assembler level, as an alias of the same code.
extern "C" ORVIK_ENTRY_VISIBILITY AEffect* orvikMainEntry(audioMasterCallback host) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif
