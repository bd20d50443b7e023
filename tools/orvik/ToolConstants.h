// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>

// Fixed limits and defaults of the command-line companion.

namespace orvik {

// Engine rates the plug-in runs at; render accepts exactly these.
constexpr int TOOL_RATES[] = {44100, 48000, 96000};
constexpr int DEFAULT_RENDER_RATE = 44100;
constexpr int DEFAULT_BLOCK_SIZE = 512;
constexpr int MIN_BLOCK_SIZE = 1;
constexpr int MAX_BLOCK_SIZE = 8192;

// The plug-in's outputs: 0/1 the stereo mix, 2..5 the mono outputs (host outputs 3..6).
constexpr int PLUGIN_OUTPUTS = 6;
constexpr int STEREO_OUTPUTS = 2;
constexpr int FIRST_STEM_OUTPUT = 2;

// Automatic render length: after the last MIDI event, render until every
// output has stayed below the silence level for this long; never render a
// tail longer than the cap (a sustaining instrument would never fall silent).
constexpr double SILENCE_TAIL_SECONDS = 0.5;
constexpr float SILENCE_LEVEL = 1.0f / 32768.0f; // below one 16-bit step
constexpr double MAX_TAIL_SECONDS = 60.0;

// Pads as the user numbers them.
constexpr int FIRST_PAD_NUMBER = 1;
constexpr int LAST_PAD_NUMBER = 16;

// Conversion of samples for the plug-in: 16-bit mono at the file's own rate,
// unless that rate is above what the engine handles, then resampled.
constexpr int CONVERT_MAX_RATE = 96000;
constexpr int CONVERT_TARGET_RATE = 96000;
constexpr int CONVERT_TARGET_RATE_44K_FAMILY = 88200;
constexpr int CONVERT_CHUNK_FRAMES = 8192;
constexpr std::uint64_t DITHER_SEED = 0x4f52'5649'4b44'4954ULL;

// Progress bar width in characters.
constexpr int PROGRESS_BAR_WIDTH = 40;

} // namespace orvik
