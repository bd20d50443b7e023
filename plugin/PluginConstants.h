// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"

// The instrument's identity, its shape as every plug-in format shows it and its fixed texts.

namespace orvik {

constexpr const char* EFFECT_NAME = "ORVIK";
constexpr const char* PRODUCT_STRING = "ORVIK";
constexpr const char* VENDOR_STRING = "Veltrane Media";
constexpr int VENDOR_VERSION = 1;
constexpr const char* KIT_NAME = "ORVIK Kit";

constexpr int INPUT_COUNT = 0;
constexpr int OUTPUT_COUNT = FRAME_CHANNELS;
constexpr int STEREO_OUTPUT_COUNT = STEREO_CHANNELS; // outputs 0 and 1 form the stereo mix
constexpr const char* OUTPUT_LABEL_FORMAT = "ORVIK %d";

constexpr double DEFAULT_SAMPLE_RATE = 44100.0;

// How many MIDI messages a wrapper converts and hands to the core at a time (a host's longer
// list goes in several runs, in its order).
constexpr int MIDI_BATCH_SIZE = 256;

// Failure messages.
constexpr const char* FATAL_ERROR_CAPTION = "Fatal Error!";
constexpr const char* INIT_FAILED_FORMAT =
    "ERROR: Initialisation Failed\n Return Code was %d\nPlease contact support@orvik.example";
constexpr const char* BAD_SAMPLE_RATE_TEXT = "ERROR: This sample rate cannot be supported!";
constexpr int MESSAGE_TEXT_SIZE = 256;

} // namespace orvik
