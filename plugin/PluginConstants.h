// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"
#include "platform/vst/VstTypes.h"

// The plug-in's identity, its shape as the host sees it and its fixed texts.

namespace orvik {

constexpr const char* EFFECT_NAME = "ORVIK";
constexpr const char* PRODUCT_STRING = "ORVIK";
constexpr const char* VENDOR_STRING = "Veltrane Media";
constexpr VstInt32 VENDOR_VERSION = 1;
constexpr VstInt32 UNIQUE_ID = fourCharCode('N', 'q', '7', 'x');
constexpr const char* KIT_NAME = "ORVIK Kit";

constexpr int INPUT_COUNT = 0;
constexpr int OUTPUT_COUNT = FRAME_CHANNELS;
constexpr int STEREO_OUTPUT_COUNT = STEREO_CHANNELS; // outputs 0 and 1 form the stereo mix
constexpr const char* OUTPUT_LABEL_FORMAT = "ORVIK %d";

constexpr double DEFAULT_SAMPLE_RATE = 44100.0;
constexpr VstInt32 PARAMETER_QUANTIZATION = 1;

// Can-do texts answered with yes; everything else is answered no.
constexpr const char* CAN_DO_RECEIVE_EVENTS = "receiveVstEvents";
constexpr const char* CAN_DO_RECEIVE_MIDI = "receiveVstMidiEvent";
constexpr VstInt32 CAN_DO_YES = 1;
constexpr VstInt32 CAN_DO_NO = -1;

// MIDI filter asked for on resume.
constexpr VstInt32 WANT_EVENTS_FILTER = 1;

// Result of a rejected chunk.
constexpr VstInt32 CHUNK_REJECTED = 70;

// Failure messages.
constexpr const char* FATAL_ERROR_CAPTION = "Fatal Error!";
constexpr const char* INIT_FAILED_FORMAT =
    "ERROR: Initialisation Failed\n Return Code was %d\nPlease contact support@orvik.example";
constexpr const char* BAD_SAMPLE_RATE_TEXT = "ERROR: This sample rate cannot be supported!";
constexpr int MESSAGE_TEXT_SIZE = 256;

} // namespace orvik
