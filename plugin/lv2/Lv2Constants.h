// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/ParamConstants.h"
#include "plugin/PluginConstants.h"

// The LV2 build's identity, its port layout and the names only it shows. The .ttl
// generator, the plug-in and its UI read this one header.

namespace orvik {

// ORVIK's own URIs (the domain is the project's, not a lookup address).
constexpr const char* ORVIK_LV2_URI = "https://orvik.example/lv2/orvik";
constexpr const char* ORVIK_LV2_UI_URI = "https://orvik.example/lv2/orvik#ui";
// The state property holding the kit image (the VST 2 chunk's bytes).
constexpr const char* ORVIK_LV2_KIT_URI = "https://orvik.example/lv2/orvik#kit";
constexpr const char* ORVIK_LV2_MIX_GROUP_URI = "https://orvik.example/lv2/orvik#mix";
constexpr const char* ORVIK_LV2_MONO_GROUP_URI_FORMAT = "https://orvik.example/lv2/orvik#mono%d";

// Bundle files.
constexpr const char* LV2_BUNDLE_NAME = "ORVIK.lv2";
constexpr const char* LV2_PLUGIN_TTL = "ORVIK.ttl";
constexpr const char* LV2_PLUGIN_BINARY = "ORVIK_dsp.so";
constexpr const char* LV2_UI_BINARY = "ORVIK_ui.so";

// Ports: the 420 parameters first, so a control port's index is its parameter's; then the
// six audio outputs (the stereo mix, then the four mono outputs), the MIDI input and the
// notification output that carries the state-changed event.
constexpr int LV2_FIRST_AUDIO_PORT = PARAM_COUNT;
constexpr int LV2_MIDI_PORT = LV2_FIRST_AUDIO_PORT + OUTPUT_COUNT;
constexpr int LV2_NOTIFY_PORT = LV2_MIDI_PORT + 1;
constexpr int LV2_PORT_COUNT = LV2_NOTIFY_PORT + 1;

constexpr const char* LV2_MIX_PORT_NAMES[STEREO_OUTPUT_COUNT] = {"Mix Left", "Mix Right"};
constexpr const char* LV2_MIX_PORT_SYMBOLS[STEREO_OUTPUT_COUNT] = {"mix_left", "mix_right"};
constexpr const char* LV2_MONO_PORT_NAME_FORMAT = "Output %d";
constexpr const char* LV2_MONO_PORT_SYMBOL_FORMAT = "out_%d";
constexpr const char* LV2_MONO_GROUP_SYMBOL_FORMAT = "mono_%d";
constexpr const char* LV2_MIDI_PORT_SYMBOL = "midi_in";
constexpr const char* LV2_NOTIFY_PORT_SYMBOL = "notify";
// A pad's parameter is named "Pad 3 VCF Cutoff"; its symbol "pad3_vcf_cutoff".
constexpr const char* LV2_PAD_NAME_FORMAT = "Pad %d %s";
constexpr const char* LV2_PAD_SYMBOL_PREFIX_FORMAT = "pad%d_";

// Count parameters with at most this many steps get a scale point per position.
constexpr int LV2_MAX_SCALE_STEPS = 64;

// The MIDI port's buffer: hosts give at least this many bytes.
constexpr int LV2_MIDI_BUFFER_SIZE = 8192;

} // namespace orvik
