// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/Wiring.h"

#include "tools/orvik/HostedPlugin.h"
#include "tools/orvik/ToolError.h"

namespace orvik {

std::unique_ptr<PluginInstance> Wiring::openPlugin(const std::string& path) {
    return std::make_unique<HostedPlugin>(path);
}

// Wiring: implement KitBuilder on a SoundEngine built with the plug-in's
// parameter templates and kit (as SamplerPlugin builds them, at 44100 Hz, no
// editor): loadPad reads the file with readSampleFile and the pad-loading
// rules (name from the file title, failure words, rate halving) and returns
// the reader's result with the pad's name text; setParameter stores the value
// in the descriptor and marks it changed; kitImage returns a copy of
// serializeKit's image.
std::unique_ptr<KitBuilder> Wiring::makeKitBuilder() {
    throw ToolError("building kits is not available yet");
}

// Wiring: implement KitInspector on the same engine: read passes the image to
// deserializeKit and returns its result; when it is 0, fill one
// KitContents::Pad per slot (name text, rate, frameCount, rootNote, loop
// fields; loaded when the slot has frames) and, after the forced parameter
// pass, one KitContents::Parameter per descriptor (value, display, label).
std::unique_ptr<KitInspector> Wiring::makeKitInspector() {
    throw ToolError("reading kits is not available yet");
}

} // namespace orvik
