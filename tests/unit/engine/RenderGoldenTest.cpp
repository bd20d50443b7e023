// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// A long, busy render whose every output double is hashed and compared with
// the hash the render gave when it was last known good. Pads carry varied
// settings (filter types with envelopes, pitch envelopes, velocity
// sensitivities, crunch, drive, pan, mono outputs, a choke group, mono and
// poly pads, both note-off modes); a note stream with steals, retriggers,
// note-offs, an all-notes-off and parameter changes while voices sound is
// played over blocks of varied sizes. Any change to the arithmetic of the
// voice render or the output stage changes the hash: a rewrite for speed must
// keep it.

#include "VoiceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

using namespace orvik;
using namespace orvik::test;

namespace {

// Small deterministic generator, the same on every platform.
struct Lcg {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

// A sample with a pitched part and some noise, from integer arithmetic only.
std::vector<std::int16_t> makeSample(int frames, int period, std::uint32_t seed) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    Lcg random{seed};
    for (int i = 0; i < frames; ++i) {
        const int phase = i % period;
        const int triangle = phase < period / 2 ? phase : period - phase; // 0 .. period/2
        const int tone = (triangle * 4 * 24000) / period - 24000;
        const int noise = random.below(8001) - 4000;
        const int decay = frames - i;
        s[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>((tone + noise) * (decay / 2 + frames / 2) / frames);
    }
    return s;
}

// FNV-1a over the bit patterns of the doubles.
struct Hash {
    std::uint64_t value = 14695981039346656037ull;
    void add(double d) {
        std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
        for (int b = 0; b < 8; ++b) {
            value ^= bits & 0xFF;
            value *= 1099511628211ull;
            bits >>= 8;
        }
    }
};

constexpr int LONGEST_BLOCK = 500;

struct Rendered {
    std::uint64_t hash = 0;
    double energy[FRAME_CHANNELS] = {};
    long frames = 0;
};

void configurePads(EngineRig& rig) {
    // 0: defaults (stereo, mono mode, sustain).
    // 1: low-pass swept up by its envelope, velocity on the filter, panned left, NoteOff, poly.
    rig.setPad(1, KIND_POLY_MODE, POLY);
    rig.setPad(1, KIND_NOTE_OFF_MODE, NOTE_OFF_MODE);
    rig.setPad(1, KIND_VCF_CUT, 0.45f);
    rig.setPad(1, KIND_VCF_Q, 0.4f);
    rig.setPad(1, KIND_VCF_EG, 0.9f);
    rig.setPad(1, KIND_VCF_ATTK, 0.05f);
    rig.setPad(1, KIND_VCF_DECY, 0.3f);
    rig.setPad(1, KIND_VCF_VEL, 0.7f);
    rig.setPad(1, KIND_PAN, 0.2f);
    rig.setPad(1, KIND_VCA_VEL, 0.5f);
    // 2: high-pass swept down, pitch envelope with velocity, transpose and detune,
    //    mono output 2, crunch at 9 bits, mono mode.
    rig.setPad(2, KIND_VCF_TYPE, 1.0f);
    rig.setPad(2, KIND_VCF_CUT, 0.2f);
    rig.setPad(2, KIND_VCF_Q, 0.8f);
    rig.setPad(2, KIND_VCF_EG, 0.2f);
    rig.setPad(2, KIND_VSO_EG, 0.85f);
    rig.setPad(2, KIND_VSO_ATTK, 0.03f);
    rig.setPad(2, KIND_VSO_DECY, 0.4f);
    rig.setPad(2, KIND_VSO_VEL, 0.5f);
    rig.setPad(2, KIND_VSO_TRN, 0.6f);
    rig.setPad(2, KIND_VSO_DET, 0.3f);
    rig.setPad(2, KIND_OUTPUT, 0.5f);
    rig.setPad(2, KIND_CRUNCH, 0.25f);
    // 3 and 4: one choke group; crunch and drive, full amplitude velocity,
    //    a decaying, NoteOff amplitude envelope with a slow attack.
    rig.setPad(3, KIND_CHOKE_GROUP, chokeGroupValue(1));
    rig.setPad(3, KIND_CRUNCH, 0.1f);
    rig.setPad(3, KIND_DRIVE, 0.4f);
    rig.setPad(3, KIND_VCA_VEL, 1.0f);
    rig.setPad(3, KIND_LEVEL, 0.7f);
    rig.setPad(4, KIND_CHOKE_GROUP, chokeGroupValue(1));
    rig.setPad(4, KIND_DRIVE, 0.8f);
    rig.setPad(4, KIND_NOTE_OFF_MODE, NOTE_OFF_MODE);
    rig.setPad(4, KIND_VCA_DECY, 0.3f);
    rig.setPad(4, KIND_VCA_ATTK, 0.1f);
    rig.setPad(4, KIND_PAN, 0.65f);
    // 5: mono output 4, pitch envelope bending down and sustaining, poly.
    rig.setPad(5, KIND_OUTPUT, 1.0f);
    rig.setPad(5, KIND_VSO_EG, 0.1f);
    rig.setPad(5, KIND_VSO_ATTK, 0.08f);
    rig.setPad(5, KIND_POLY_MODE, POLY);
    rig.setPad(5, KIND_VCF_EG, 0.35f);
    rig.setPad(5, KIND_VCF_DECY, 1.0f);
    // 6: muted; its voices still run.
    rig.setPad(6, KIND_MUTE, 1.0f);
    rig.setPad(6, KIND_POLY_MODE, POLY);
    // 7: hard right, quiet, a long pitch attack, NoteOff mono.
    rig.setPad(7, KIND_PAN, 1.0f);
    rig.setPad(7, KIND_LEVEL, 0.3f);
    rig.setPad(7, KIND_VSO_EG, 0.6f);
    rig.setPad(7, KIND_VSO_ATTK, 0.3f);
    rig.setPad(7, KIND_NOTE_OFF_MODE, NOTE_OFF_MODE);
    // 8: mono output 1, lowest transpose with a full upward bend, crunch at 1 bit.
    rig.setPad(8, KIND_OUTPUT, 0.25f);
    rig.setPad(8, KIND_VSO_TRN, 0.0f);
    rig.setPad(8, KIND_VSO_EG, 1.0f);
    rig.setPad(8, KIND_VSO_DECY, 0.2f);
    rig.setPad(8, KIND_CRUNCH, 0.0f);
    rig.setPad(8, KIND_POLY_MODE, POLY);
    // 9: mono output 3, highest transpose, resonant low-pass without envelope, drive.
    rig.setPad(9, KIND_OUTPUT, 0.75f);
    rig.setPad(9, KIND_VSO_TRN, 1.0f);
    rig.setPad(9, KIND_VCF_CUT, 0.7f);
    rig.setPad(9, KIND_VCF_Q, 1.0f);
    rig.setPad(9, KIND_DRIVE, 0.2f);
    rig.setPad(9, KIND_VCA_VEL, 0.25f);
    rig.setPad(9, KIND_POLY_MODE, POLY);
    rig.set(PARAM_MAX_VOICES, maxVoicesValue(12));
    rig.set(PARAM_MASTER_VOL, 0.8f);
}

Rendered renderStream(int rate) {
    EngineRig rig(rate);
    const int lengths[] = {3000, 9000, 5000, 700, 4097, 12000, 2500, 6000, 300, 4096};
    const std::uint32_t rates[] = {44100, 22050, 48000, 32000, 44100,
                                   22050, 96000, 44100, 11025, 44100};
    for (int pad = 0; pad < 10; ++pad) {
        rig.load(pad, makeSample(lengths[pad], 40 + 17 * pad, 100u + pad), rates[pad]);
    }
    configurePads(rig);

    Rendered result;
    Hash hash;
    Lcg random{12345u};
    const int blockSizes[] = {64, 128, 37, 256, 1, LONGEST_BLOCK, 96};
    constexpr int BLOCKS = 220;
    for (int b = 0; b < BLOCKS; ++b) {
        const int frames = blockSizes[b % 7];
        const int events = random.below(4);
        for (int e = 0; e < events; ++e) {
            const int note = FIRST_PAD_NOTE + random.below(11); // pad 10 has no sample
            // Some wait for a later block; none beyond the longest block, where
            // it would hold back every event behind it for good.
            const int delta = random.below(std::min(frames + 20, LONGEST_BLOCK));
            if (random.below(10) < 3) {
                rig.noteOff(note, delta);
            } else {
                rig.note(note, 1 + random.below(127), delta);
            }
        }
        // Changes that reach sounding voices.
        if (b == 60) {
            rig.setPad(1, KIND_VCF_CUT, 0.8f);
            rig.setPad(4, KIND_VCA_DECY, 0.1f);
            rig.setPad(2, KIND_VSO_TRN, 0.4f);
            rig.setPad(9, KIND_VSO_DET, 0.9f);
        }
        if (b == 90) {
            rig.midi({{0xB0, 123, 0}});
        }
        if (b == 120) {
            rig.setPad(0, KIND_VCF_TYPE, 1.0f);
            rig.setPad(0, KIND_VCF_CUT, 0.1f);
            rig.setPad(3, KIND_PAN, 0.9f);
            rig.setPad(5, KIND_VSO_EG, 0.5f); // depth back to zero: the pitch stays
            rig.setPad(7, KIND_VCA_ATTK, 0.6f);
        }
        if (b == 150) {
            rig.set(PARAM_MAX_VOICES, maxVoicesValue(64));
            rig.set(PARAM_MASTER_VOL, 0.6f);
        }
        if (b == 180) {
            rig.set(PARAM_MAX_VOICES, maxVoicesValue(1)); // one voice for every pad
        }
        for (const Frame& frame : rig.block(frames)) {
            for (int k = 0; k < FRAME_CHANNELS; ++k) {
                hash.add(frame[static_cast<std::size_t>(k)]);
                result.energy[k] +=
                    frame[static_cast<std::size_t>(k)] * frame[static_cast<std::size_t>(k)];
            }
            ++result.frames;
        }
        EXPECT_TRUE(poolIsConsistent(*rig.engine)) << "block " << b;
    }
    result.hash = hash.value;
    return result;
}

} // namespace

TEST(RenderGolden, EveryOutputSampleMatchesTheKnownRender) {
    struct Case {
        int rate;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {44100, 0x48e3677019d499d0ull},
        {96000, 0x9620460e5a222214ull},
    };
    for (const Case& c : cases) {
        const Rendered r = renderStream(c.rate);
        // The stream must sound on every output, or the hash proves little.
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            EXPECT_GT(r.energy[k], 1e-3) << "rate " << c.rate << " output " << k;
        }
        EXPECT_EQ(r.hash, c.expected) << "rate " << c.rate << ": got 0x" << std::hex << r.hash;
    }
}
