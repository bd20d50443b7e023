// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"

#include <cstddef>
#include <cstdint>

// Fixed limits and defaults of the command-line companion.

namespace orvik {

// The common session rates (the plug-in runs at any rate from 44100 to 192000 Hz);
// render accepts exactly these.
constexpr int TOOL_RATES[] = {44100, 48000, 88200, 96000, 176400, 192000};
constexpr int DEFAULT_RENDER_RATE = 44100;
constexpr int DEFAULT_BLOCK_SIZE = 512;
constexpr int MIN_BLOCK_SIZE = 1;
constexpr int MAX_BLOCK_SIZE = 8192;

// Automatic render length: after the last MIDI event, render until every
// output has stayed below the silence level for this long; never render a
// tail longer than the cap (a sustaining instrument would never fall silent).
constexpr double SILENCE_TAIL_SECONDS = 0.5;
constexpr float SILENCE_LEVEL = 1.0f / 32768.0f; // below one 16-bit step
constexpr double MAX_TAIL_SECONDS = 60.0;

// A WAV file's sizes are 32-bit: its RIFF chunk holds at most this many bytes.
constexpr std::uint64_t MAX_RIFF_BYTES = 0xFFFFFFFFull;
// Float WAV samples are written to the file in blocks of this many bytes.
constexpr std::size_t WAV_WRITE_BLOCK_BYTES = std::size_t{256} * 1024;
// Room left in that for the header chunks before the audio.
constexpr std::uint64_t WAV_HEADER_ALLOWANCE = 4096;

// Pads as the user numbers them (the engine counts from 0), and the last note
// that plays a pad.
constexpr int FIRST_PAD_NUMBER = 1;
constexpr int LAST_PAD_NUMBER = FIRST_PAD_NUMBER + PAD_COUNT - 1;
constexpr int LAST_PAD_NOTE = FIRST_PAD_NOTE + PAD_COUNT - 1;

// Conversion of samples for the plug-in: 16-bit mono at the file's own rate,
// unless that rate is above what the engine handles, then resampled.
constexpr int CONVERT_MAX_RATE = 96000;
constexpr int CONVERT_TARGET_RATE = 96000;
constexpr int CONVERT_TARGET_RATE_44K_FAMILY = 88200;
constexpr int CONVERT_CHUNK_FRAMES = 8192;
constexpr std::uint64_t DITHER_SEED = 0x4f52'5649'4b44'4954ULL;

// Sample shaping: what counts as silence for --trim-silence, the most samples
// (frames times channels) held in memory while shaping.
constexpr double TRIM_SILENCE_DB = -60.0;
constexpr std::int64_t SHAPE_MAX_SAMPLES = std::int64_t{32} * 1024 * 1024;

// Kit import: the velocity whose layer is taken by default and the largest
// drumkit.xml read.
constexpr double DEFAULT_LAYER_VELOCITY = 0.8;
constexpr std::uint64_t MAX_DRUMKIT_XML_BYTES = std::uint64_t{16} * 1024 * 1024;

// Kit import's loudness fit: the velocities it matches (every third from the
// lowest, and the top), the velocity depths it tries (steps of 1 %), the
// bisection of Level, and the headroom below the kit's own levels it may take
// for the whole kit (steps of half a dB), which MasterVol gives back.
constexpr int MIDI_TOP_VELOCITY = 127;
constexpr int FIT_LOWEST_VELOCITY = 32;
constexpr int FIT_VELOCITY_STEP = 3;
constexpr int FIT_DEPTH_STEPS = 100;
constexpr int FIT_LEVEL_BISECTIONS = 30;
constexpr double FIT_MAX_HEADROOM_DB = 24.0;
constexpr double FIT_HEADROOM_STEP_DB = 0.5;
constexpr double FIT_SILENCE_DB = -120.0; // what the fit counts silence as
// Depths and headrooms are searched at every fifth step first, then at each
// step around the best of those.
constexpr int FIT_COARSE_STRIDE = 5;

// The largest MIDI file read (a dense hour-long groove is a few megabytes).
constexpr std::uint64_t MAX_MIDI_FILE_BYTES = std::uint64_t{64} * 1024 * 1024;
// The latest tick a MIDI event may have: times through the tempo map (ticks
// times the slowest tempo's 2^24 microseconds) stay inside 64 bits. At 96
// ticks per quarter and 120 BPM that is over forty years.
constexpr std::int64_t MAX_MIDI_TICK = std::int64_t{1} << 38;

// The largest plug-in binary read to check that it is whole.
constexpr std::uint64_t MAX_PLUGIN_BYTES = std::uint64_t{1} << 30;

// Display-form values are found among the texts the plug-in shows at this
// many evenly spaced values (fine enough for every distinct text).
constexpr int DISPLAY_PROBE_STEPS = 16384;

// Progress bar width in characters.
constexpr int PROGRESS_BAR_WIDTH = 40;

} // namespace orvik
