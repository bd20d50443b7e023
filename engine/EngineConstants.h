// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>

// Fixed sizes and limits of the sound engine.

namespace orvik {

constexpr int ENGINE_PAD_COUNT = 16;
constexpr int VOICE_COUNT = 64;
constexpr int NOTE_LIST_COUNT = 160; // only notes 0..127 are used
constexpr int MIDI_NOTE_COUNT = 128;
constexpr int CHOKE_GROUP_COUNT = 5;
constexpr int FRAME_CHANNELS = 6; // stereo mix left/right, then mono outputs 1..4
constexpr int FIRST_PAD_NOTE = 36; // note 36 + p plays pad p

// Event queue.
constexpr int EVENT_QUEUE_INITIAL_CAPACITY = 10;
constexpr int EVENT_QUEUE_CAPACITY = 512;

// Result codes of the engine and its voices.
constexpr int RESULT_OK = 0;
constexpr int RESULT_BAD_RATE = 3;
constexpr int RESULT_FILTER_TABLE = 11;
constexpr int RESULT_OUT_OF_MEMORY = 70;
constexpr int RESULT_NO_ENGINE = 71;

// Lookup curves.
constexpr int GAIN_CURVE_SIZE = 4097; // indexed by round(x * 4096)
constexpr int GAIN_CURVE_TOP = 4096;
constexpr int PITCH_CURVE_SIZE = 38400;
constexpr int PITCH_CURVE_CENTRE = 19200; // entry of 0 cents
constexpr int FRACTION_TABLE_SIZE = 4096;

// Time parameters: 1..5000 ms; the maximum decay means Sustain.
constexpr double MAX_TIME_MS = 5000.0;
constexpr double AMP_RELEASE_MS = 10.0;

} // namespace orvik
