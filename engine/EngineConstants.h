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
constexpr int FRAME_CHANNELS = 6;    // stereo mix left/right, then mono outputs 1..4
constexpr int FIRST_PAD_NOTE = 36;   // note 36 + p plays pad p
constexpr int PATH_TEXT_SIZE = 1024; // last sample and kit file paths, terminator included

// Link pairs of a voice node: free list or pad list, and note list.
constexpr int VOICE_LINK_POOL = 0;
constexpr int VOICE_LINK_NOTE = 1;

// Sample rates a voice accepts.
constexpr int SUPPORTED_SAMPLE_RATES[] = {11025, 22050, 44100, 48000, 96000};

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
constexpr double PITCH_CENTS_PER_OCTAVE = 1200.0;
constexpr double GAIN_CURVE_BASE = 101.0;    // shape of the -100..0 dB loudness curve
constexpr double GAIN_CURVE_DB_SCALE = 0.05; // dB / 20
// Powers of ten for the drive gain: 10^(i / DECADE_CURVE_STEPS), i = 0..DECADE_CURVE_STEPS.
constexpr int DECADE_CURVE_STEPS = 4096;
constexpr int DECADE_CURVE_SIZE = DECADE_CURVE_STEPS + 1;

// Pad output stage.
constexpr int CRUNCH_MAX_BITS = 32; // 33 means off
constexpr int CRUNCH_OFF_BITS = 33;
constexpr int INITIAL_VOICE_LIMIT = VOICE_COUNT;

// Time parameters: 1..5000 ms; the maximum decay means Sustain.
constexpr double MAX_TIME_MS = 5000.0;
constexpr double AMP_RELEASE_MS = 10.0;

} // namespace orvik
