// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/ParamConstants.h"

#include <cstdint>

// Fixed sizes and limits of the sound engine.

namespace orvik {

constexpr int NOTE_LIST_COUNT = 160; // only notes 0..127 are used
constexpr int MIDI_NOTE_COUNT = 128;
constexpr int FRAME_CHANNELS = STEREO_CHANNELS + MONO_OUTPUT_COUNT; // the mix, then mono 1..4
constexpr int FIRST_PAD_NOTE = 36;                                  // note 36 + p plays pad p
constexpr int PATH_TEXT_SIZE = 1024; // last sample and kit file paths, terminator included

// Link pairs of a voice node: free list or pad list, and note list.
constexpr int VOICE_LINK_POOL = 0;
constexpr int VOICE_LINK_NOTE = 1;

// Host rates a voice accepts: every rate of the range, at each of which every table is valid,
// and two lower ones the filter table then refuses (its top cutoff lies above their Nyquist
// frequency), which keeps their failure code apart from that of any other rate.
constexpr int SUPPORTED_SAMPLE_RATES[] = {11025, 22050};
constexpr int LOWEST_RANGE_SAMPLE_RATE = 44100;
constexpr int HIGHEST_SAMPLE_RATE = 192000;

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
constexpr int INITIAL_VOICE_LIMIT = VOICE_COUNT;

// The block render works through runs of at most this many frames (its
// scratch buffers are this long); longer blocks are rendered run by run.
constexpr int RENDER_CHUNK_FRAMES = 256;

// The amplitude envelope's fixed release.
constexpr double AMP_RELEASE_MS = 10.0;

// ---- Envelopes, filter stages and the sample player ----

// Host rates the voices accept (the engine works at 44100 to 192000 Hz).
constexpr bool isSupportedRate(int rate) {
    if (rate >= LOWEST_RANGE_SAMPLE_RATE && rate <= HIGHEST_SAMPLE_RATE) {
        return true;
    }
    for (int r : SUPPORTED_SAMPLE_RATES) {
        if (r == rate) {
            return true;
        }
    }
    return false;
}

// Result codes of the per-voice units.
constexpr int RESULT_NO_TABLE = 8;
constexpr int RESULT_BAD_CUTOFF_STEP = 9;
constexpr int RESULT_BAD_Q_STEP = 10;
constexpr int RESULT_BAD_ATTACK = 12;
constexpr int RESULT_BAD_DECAY = 13;
constexpr int RESULT_BAD_SUSTAIN = 14;
constexpr int RESULT_BAD_RELEASE = 15;
constexpr int RESULT_BAD_PLAYBACK_RATE = 32;
constexpr int RESULT_BAD_LENGTH = 33;
constexpr int RESULT_NO_FRACTIONS = 34;

// Envelope stages.
constexpr int ENV_ATTACK = 0;
constexpr int ENV_DECAY = 1;
constexpr int ENV_SUSTAIN = 2;
constexpr int ENV_RELEASE = 3;
constexpr int ENV_IDLE = 4;

// Filter types and coefficient tables.
constexpr int FILTER_LOW_PASS = 0;
constexpr int FILTER_HIGH_PASS = 1;
constexpr int FILTER_TYPE_COUNT = 2;
constexpr int FILTER_COEFFICIENTS = 5; // c0..c4 per table entry
// Biquad state per stage: x1, x2, y1, y2.
constexpr int BIQUAD_STATE = 4;
// The three envelopes of a voice, in the order every frame ticks them.
constexpr int VOICE_ENVELOPES = 3;
// The most voices one vector kernel renders side by side (four doubles of
// AVX2; SSE2 uses the first two).
constexpr int LANE_COUNT_MAX = 4;
constexpr int LANES_NARROW = 2;
constexpr int LANES_WIDE = 4;
constexpr double FILTER_PI = 3.14159265358979;

// The one filter specification every voice uses.
constexpr double VOICE_FILTER_MIN_FREQUENCY = 16.3515978312874;
constexpr double VOICE_FILTER_MAX_FREQUENCY = 21096.1636424237;
constexpr int VOICE_FILTER_CUTOFF_STEPS = CUTOFF_STEPS + 1; // table entries
constexpr double VOICE_FILTER_MIN_Q = 0.707106781;
constexpr double VOICE_FILTER_MAX_Q = 800.0;
constexpr double VOICE_FILTER_Q_CURVE = 3.0;
constexpr int VOICE_FILTER_Q_STEPS = RESONANCE_STEPS + 1;
constexpr int FIRST_FILTER_STAGE_Q_STEP = 3; // the first section's fixed, low resonance
// Filter outputs smaller than this (in sample units, 1 = one 16-bit step) are
// stored as 0, so a decaying state never reaches the slow subnormal range.
constexpr double FILTER_SILENCE_FLOOR = 1e-20;

// Limits a specification must keep to.
constexpr double FILTER_LOWEST_Q = 0.1;
constexpr double FILTER_HIGHEST_Q = 1024.0;
constexpr double FILTER_FLATTEST_Q_CURVE = 1.0;
constexpr double FILTER_STEEPEST_Q_CURVE = 4.0;

// Sample player phase: chunks of 4096 frames, 12 fractional bits per frame.
constexpr int PLAYER_FRACTION_BITS = 12;
constexpr int PLAYER_FRACTION_ONE = 1 << PLAYER_FRACTION_BITS; // one frame in phase units
constexpr int PLAYER_FRACTION_MASK = PLAYER_FRACTION_ONE - 1;
constexpr int PLAYER_CHUNK_FRAMES = 4096;
constexpr int PLAYER_CHUNK_SPAN = PLAYER_CHUNK_FRAMES * PLAYER_FRACTION_ONE; // 16777216

} // namespace orvik

namespace orvik {

// ---- Voices ----

constexpr double VELOCITY_SCALE = 1.0 / 127.0; // MIDI velocity to 0..1
constexpr double SAMPLE_SCALE = 1.0 / 32768.0; // 16-bit sample units to +-1
constexpr int AUDITION_VELOCITY = 64;          // an editor pad press plays this hard
constexpr int PITCH_ENV_RANGE_CENTS = 2400;    // the pitch envelope bends up to two octaves
constexpr int NOTE_OFF_IGNORE = 0;
constexpr int NOTE_OFF_RELEASE = 1;
// Seeds of every envelope before its first note: attack, decay, sustain, release.
constexpr int ENV_INITIAL_TIME = 1;
constexpr double ENV_INITIAL_SUSTAIN = 0.0;
constexpr double MS_PER_HZ = 0.001; // samples per millisecond = rate * 0.001

// ---- MIDI intake ----

constexpr int MIDI_STATUS_KIND_MASK = 0xF0;
constexpr int MIDI_CHANNEL_MASK = 0x0F;
constexpr int MIDI_DATA_MASK = 0x7F;
constexpr int MIDI_NOTE_OFF = 0x80;
constexpr int MIDI_NOTE_ON = 0x90;
constexpr int MIDI_CONTROL_CHANGE = 0xB0;
constexpr float MIDI_CONTROL_SCALE = 0.007874016f; // 1/127 as the intake has always used it
constexpr int CC_MASTER_VOLUME = 7;
constexpr int CC_FIRST_PAD_PARAMETER = 75; // 75..100: the 26 parameters of the channel's pad
constexpr int CC_LAST_PAD_PARAMETER = CC_FIRST_PAD_PARAMETER + PARAMS_PER_PAD - 1;
constexpr int CC_ALL_NOTES_OFF = 123;

// Crunch works through a 32-bit signed integer; products beyond it saturate.
constexpr double CRUNCH_INT_MAX = 2147483647.0;
constexpr double CRUNCH_INT_MIN = -2147483648.0;

} // namespace orvik
