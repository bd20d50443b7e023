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
//
// Beside the total, each output is hashed per group of blocks so that a
// failing run names where the render first diverged. After a deliberate
// change of the render, print the new table with
//   ORVIK_GOLDEN_PRINT=1 build/linux/tests/unit/engine/unit_engine --gtest_filter='RenderGolden.*'
// and paste it over GROUP_HASHES below (and the totals from the failure).

#include "tests/unit/engine/EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::test;

namespace {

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
    // Enough bits to tell groups apart; the 64-bit total stays the authority.
    std::uint32_t folded() const { return static_cast<std::uint32_t>(value ^ (value >> 32)); }
};

constexpr int LONGEST_BLOCK = 500;
constexpr int BLOCKS = 220;
constexpr int GROUP_BLOCKS = 10;
constexpr int GROUPS = BLOCKS / GROUP_BLOCKS;
static_assert(BLOCKS % GROUP_BLOCKS == 0);

using GroupHashes = std::array<std::uint32_t, FRAME_CHANNELS>;

struct Rendered {
    std::uint64_t hash = 0;
    double energy[FRAME_CHANNELS] = {};
    long frames = 0;
    std::vector<GroupHashes> groups;   // per group of blocks, one hash per output
    std::vector<long> groupFirstFrame; // where each group starts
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
    Hash outputHash[FRAME_CHANNELS];
    Lcg random{12345u};
    const int blockSizes[] = {64, 128, 37, 256, 1, LONGEST_BLOCK, 96};
    for (int b = 0; b < BLOCKS; ++b) {
        if (b % GROUP_BLOCKS == 0) {
            result.groupFirstFrame.push_back(result.frames);
        }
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
                outputHash[k].add(frame[static_cast<std::size_t>(k)]);
                result.energy[k] +=
                    frame[static_cast<std::size_t>(k)] * frame[static_cast<std::size_t>(k)];
            }
            ++result.frames;
        }
        EXPECT_TRUE(poolIsConsistent(*rig.engine)) << "block " << b;
        if (b % GROUP_BLOCKS == GROUP_BLOCKS - 1) {
            GroupHashes& g = result.groups.emplace_back();
            for (int k = 0; k < FRAME_CHANNELS; ++k) {
                g[static_cast<std::size_t>(k)] = outputHash[k].folded();
                outputHash[k] = Hash{};
            }
        }
    }
    result.hash = hash.value;
    return result;
}

const char* outputName(int k) {
    static const char* const NAMES[FRAME_CHANNELS] = {"mix left", "mix right", "mono 1",
                                                      "mono 2",   "mono 3",    "mono 4"};
    return NAMES[k];
}

// Where the render first left the known one: the earliest group of blocks
// with any output whose hash differs, and those outputs. Empty when none.
std::string firstDivergence(const Rendered& r, const std::array<GroupHashes, GROUPS>& expected) {
    for (int g = 0; g < GROUPS; ++g) {
        const GroupHashes& got = r.groups[static_cast<std::size_t>(g)];
        const GroupHashes& want = expected[static_cast<std::size_t>(g)];
        if (got == want) {
            continue;
        }
        std::ostringstream out;
        out << "first divergence in blocks " << g * GROUP_BLOCKS << ".."
            << g * GROUP_BLOCKS + GROUP_BLOCKS - 1 << " (from frame "
            << r.groupFirstFrame[static_cast<std::size_t>(g)] << "), output";
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            if (got[static_cast<std::size_t>(k)] != want[static_cast<std::size_t>(k)]) {
                out << " " << k << " (" << outputName(k) << ")";
            }
        }
        return out.str();
    }
    return {};
}

void printGroupTable(int rate, const Rendered& r) {
    std::printf("    // %d Hz\n    {{\n", rate);
    for (const GroupHashes& g : r.groups) {
        std::printf("        {");
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            std::printf("%s0x%08xu", k == 0 ? "" : ", ",
                        static_cast<unsigned>(g[static_cast<std::size_t>(k)]));
        }
        std::printf("},\n");
    }
    std::printf("    }},\n");
}

// Per rate, per group of blocks, per output (generated, see the top of the file).
const std::array<GroupHashes, GROUPS> GROUP_HASHES[] = {
    // 44100 Hz
    {{
        {0xed16a994u, 0x0527c92eu, 0xed16a994u, 0xed16a994u, 0x4f277775u, 0xed16a994u},
        {0x356dfc35u, 0xf8e4f20au, 0xedda6849u, 0xedda6849u, 0x0c2dabb5u, 0xedda6849u},
        {0xcd5cd6d4u, 0xcd92fbc7u, 0xab506cc4u, 0xc19b6cc7u, 0xcda567d6u, 0x59cd589eu},
        {0x25c6cd9eu, 0x25c6efdfu, 0xcd140b82u, 0x543f077bu, 0x305140dcu, 0x87f8ba37u},
        {0xcfe0758au, 0x1cd40175u, 0x4877146au, 0x55d92903u, 0xc503a269u, 0x38e7b895u},
        {0xded13855u, 0x7592d0aau, 0xfb561d1cu, 0x12979ec6u, 0x950013c6u, 0xa7eb0c1bu},
        {0x45f326cdu, 0xcd448e67u, 0x64731353u, 0x6f094849u, 0x501870b8u, 0x74ace9d0u},
        {0x1c638e5fu, 0x8d86ffedu, 0xb9addcffu, 0x4185d8deu, 0x3a736fe7u, 0x00a480bfu},
        {0xf1a285dcu, 0x37665fc3u, 0xedda6849u, 0xe985aed7u, 0xedda6849u, 0x162bb225u},
        {0xa05a4598u, 0x7a47167du, 0x5202f748u, 0x851c1e25u, 0xab506cc4u, 0x86fb0cb9u},
        {0xd100f69cu, 0x624a1b25u, 0x7ac9d7a3u, 0x37cdb4e3u, 0x3417e99eu, 0x71514012u},
        {0x8fee8587u, 0x422f0cecu, 0x55d92903u, 0xcad9d858u, 0xa8193e97u, 0x0403a225u},
        {0xdb60845au, 0xb1989588u, 0x0f6f6f36u, 0xc694dd4bu, 0x12979ec6u, 0xe71fcd3bu},
        {0x3de0fe2cu, 0xbb07ac61u, 0x6f094849u, 0xff45634bu, 0xc6335a9bu, 0x4272b03au},
        {0x27e4470eu, 0xee68633au, 0x65a98b94u, 0x5aa5d899u, 0x66ab45a5u, 0xac7a2da2u},
        {0x3e595578u, 0x3321cf19u, 0xedda6849u, 0x9d61d155u, 0xe5c4fd5au, 0x21328aa2u},
        {0xe596309cu, 0x43a6c709u, 0xfa6d43b7u, 0x8b538994u, 0xa4e7368fu, 0xe34220a4u},
        {0xec520906u, 0x76784d34u, 0xf6e02d61u, 0xab3d744eu, 0x2dc3b251u, 0x40f5f279u},
        {0x25596288u, 0x0703da42u, 0x339c6f49u, 0x858c2e33u, 0x55d92903u, 0x55d92903u},
        {0x5a03bfa0u, 0x9136d1cfu, 0x0efe6e8eu, 0x7a7cb3cbu, 0x12979ec6u, 0x498d656fu},
        {0x140a9e74u, 0x851eb2bcu, 0xcd849f07u, 0x6f094849u, 0x6f094849u, 0x6f094849u},
        {0xe5f8da1bu, 0x3041ab87u, 0xed16a994u, 0xed16a994u, 0x207ad606u, 0xed16a994u},
    }},
    // 96000 Hz
    {{
        {0xed16a994u, 0xc37154c9u, 0xed16a994u, 0xed16a994u, 0x8152e307u, 0xed16a994u},
        {0x6b21d31bu, 0xf94d047du, 0xedda6849u, 0xedda6849u, 0x1ea3abeau, 0xedda6849u},
        {0xb9f450aau, 0x925d5c8bu, 0xab506cc4u, 0x5f847925u, 0x64164901u, 0xa246ea51u},
        {0x58ff3717u, 0x1d3a6875u, 0x2ce7a0b7u, 0xec849e53u, 0xf5b6946cu, 0x4b6e66e8u},
        {0x872b737fu, 0x9a55fcedu, 0x3e2542edu, 0xf6270f72u, 0x9c75301fu, 0x51931a52u},
        {0x18704da8u, 0xb8f7cd46u, 0x76b5f4c3u, 0x12979ec6u, 0x6a56a371u, 0xd2c6a9cdu},
        {0x48ba0ee0u, 0x5c3a83c2u, 0xeba3f212u, 0x6f094849u, 0xccce804bu, 0x8c599577u},
        {0x01f9a6e4u, 0x64ce8204u, 0x97fb1f30u, 0x9b325cd9u, 0x83ce7c68u, 0xb59727c7u},
        {0x4308b885u, 0x86ccbd3au, 0xedda6849u, 0x3b49c120u, 0xedda6849u, 0xb7bb1a1cu},
        {0x305d60f2u, 0xdaf420a7u, 0xe95244e8u, 0x4d5f8b1eu, 0xab506cc4u, 0xdb97c95eu},
        {0x3a6c8bf4u, 0xfb4cb7bdu, 0x08d4cd59u, 0xbd4af3f0u, 0xd114973au, 0x2e7c05fcu},
        {0xf10db8a8u, 0xa3689485u, 0xf6196632u, 0x32bd8243u, 0x6d1e3993u, 0xa610296fu},
        {0x4b4fbfebu, 0x4667a7d3u, 0x1a70237au, 0xefa9f7a5u, 0xafb4011du, 0x0bc94b91u},
        {0xaff79724u, 0x5ac0d410u, 0x84cc350bu, 0xd800e3edu, 0x0b2e48a4u, 0xa684991cu},
        {0x02e012e6u, 0x6dee5fdcu, 0xe0e8ce3du, 0x3493697bu, 0x4577f4edu, 0xcaf5c5fdu},
        {0xc55b3bf8u, 0x2513e0aau, 0xedda6849u, 0x91e915c4u, 0xed494492u, 0x95766bcfu},
        {0xaca01c25u, 0x7d866234u, 0x53c8a126u, 0x40677c53u, 0xb8709eb9u, 0x13c1c307u},
        {0x9b01e656u, 0x42ea4a39u, 0x95f44daau, 0x11edaba5u, 0x2d0a299cu, 0xf23e28c2u},
        {0x9dddcf7fu, 0x0d7be4b2u, 0x380fd247u, 0xcbba6c0bu, 0x55d92903u, 0x55d92903u},
        {0x5c357c76u, 0x54b202ffu, 0x4672d10du, 0x291facabu, 0x12979ec6u, 0xcd096f8cu},
        {0x5bde26eeu, 0xf8f30ed2u, 0xfa993b0au, 0x6f094849u, 0x6f094849u, 0x6f094849u},
        {0xbcb8e53fu, 0xf3a2ca32u, 0xed16a994u, 0xed16a994u, 0x0af92351u, 0xed16a994u},
    }},
};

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
    static_assert(std::size(cases) == std::size(GROUP_HASHES));
    const bool print = std::getenv("ORVIK_GOLDEN_PRINT") != nullptr;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Rendered r = renderStream(c.rate);
        if (print) {
            printGroupTable(c.rate, r);
        }
        // The stream must sound on every output, or the hash proves little.
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            EXPECT_GT(r.energy[k], 1e-3) << "rate " << c.rate << " output " << k;
        }
        EXPECT_EQ(r.hash, c.expected) << "rate " << c.rate << ": got 0x" << std::hex << r.hash;
        const std::string divergence = firstDivergence(r, GROUP_HASHES[i]);
        EXPECT_TRUE(divergence.empty()) << "rate " << c.rate << ": " << divergence;
    }
}
