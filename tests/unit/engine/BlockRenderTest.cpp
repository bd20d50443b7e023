// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// The block render against the frame render: identical engines get the same
// random stream of notes, controllers and parameter writes; one renders frame
// by frame, the other block by block. Every output double and the whole pool
// must agree after every block.

#include "tests/unit/engine/EngineRig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::test;

namespace {

std::vector<std::int16_t> makeSample(int frames, std::uint32_t seed) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    Lcg random{seed};
    for (int i = 0; i < frames; ++i) {
        const int tone = ((i * 29) % 400) * 120 - 24000;
        s[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(tone / 2 + random.below(16001) - 8000);
    }
    return s;
}

// Controllers reach the kit as the plug-in's own writes do.
class RigWriter : public ParameterWriter {
public:
    explicit RigWriter(EngineRig& r) : rig(r) {}
    void setParameter(int index, float value) override { rig.set(index, value); }
    EngineRig& rig;
};

struct Player {
    explicit Player(int rate) : rig(rate), writer(rig) { rig.engine->setParameterWriter(&writer); }
    EngineRig rig;
    RigWriter writer;
};

// Everything of the pool and the voices that a later frame can depend on.
std::string poolState(const SoundEngine& e) {
    std::ostringstream s;
    auto list = [&s](const char* name, int id, const VoiceList& l) {
        if (l.isEmpty()) {
            return;
        }
        s << name << id << ":";
        for (const VoiceNode* n = l.head; n != nullptr; n = n->next[l.link]) {
            s << n->voice << ",";
        }
        s << " ";
    };
    list("free", 0, e.freeList);
    for (int p = 0; p < PAD_COUNT; ++p) {
        list("pad", p, e.padLists[p]);
    }
    for (int n = 0; n < MIDI_NOTE_COUNT; ++n) {
        list("note", n, e.noteLists[n]);
    }
    for (int g : e.chokeGroupVoice) {
        s << "choke " << g << " ";
    }
    s << "pending " << e.pendingEvent.type << "/" << e.pendingEvent.note << "/"
      << e.pendingEvent.deltaFrames << " queued " << e.eventQueue.size() << "\n";
    auto bits = [&s](double d) { s << std::bit_cast<std::uint64_t>(d) << " "; };
    bits(e.mixLeft);
    bits(e.mixRight);
    for (int v = 0; v < VOICE_COUNT; ++v) {
        const Voice& x = e.voices[v];
        const VoiceNode& node = e.voiceNodes[v];
        s << "\nvoice " << v << " pad " << node.pad << " note " << node.note << " active "
          << int(x.active) << " amp " << x.ampIndex << " play " << int(x.player.playing) << " "
          << x.player.position << " " << x.player.chunkBase << " " << x.player.chunkEnd << " "
          << x.player.step << " cut " << x.filterA.cutoffIndex << " " << x.filterB.cutoffIndex
          << " ";
        for (const Envelope* env : {&x.ampEnv, &x.filterEnv, &x.pitchEnv}) {
            s << env->stage << "/" << int(env->hold) << "/" << env->samplesLeft << "/"
              << env->elapsed << " ";
            bits(env->level);
            bits(env->slope);
        }
        for (const FilterStage* f : {&x.filterA, &x.filterB}) {
            bits(f->x1);
            bits(f->x2);
            bits(f->y1);
            bits(f->y2);
        }
        bits(x.monoSample);
        bits(x.ampEnvOut);
        bits(x.filterEnvOut);
        bits(x.pitchEnvOut);
        bits(x.player.playbackRate);
    }
    return s.str();
}

// One random change between blocks, the same for every engine.
struct Change {
    enum Kind { PARAM, NOTE, NOTE_OFF, CONTROLLER } kind;
    int a;
    int b;
    float value;
    int delta;
};

std::vector<Change> randomChanges(Lcg& random, int frames) {
    std::vector<Change> changes;
    const int count = random.below(9);
    for (int i = 0; i < count; ++i) {
        const int roll = random.below(100);
        // Some events wait for a later block (none beyond the longest block,
        // where it would hold back every event behind it for good).
        const int late = frames * 2 < 4096 ? frames * 2 : 4096;
        const int delta = random.below(8) == 0 ? random.below(late) : random.below(frames);
        const int note = FIRST_PAD_NOTE + random.below(13); // pads 11 and 12 have no sample
        if (roll < 55) {
            changes.push_back({Change::NOTE, note, 1 + random.below(127), 0.0f, delta});
        } else if (roll < 70) {
            changes.push_back({Change::NOTE_OFF, note, 0, 0.0f, delta});
        } else if (roll < 90) {
            const int pad = random.below(12);
            const int kind = random.below(PARAMS_PER_PAD);
            changes.push_back({Change::PARAM, PARAMS_PER_PAD * pad + kind, 0, random.unit(), 0});
        } else if (roll < 94) {
            const int globals[] = {PARAM_MAX_VOICES, PARAM_MASTER_VOL, PARAM_SELECTOR,
                                   PARAM_GLOBAL};
            const int g = globals[random.below(4)];
            float v = random.unit();
            if (g == PARAM_GLOBAL) {
                v = random.below(4) == 0 ? 1.0f : 0.0f;
            }
            changes.push_back({Change::PARAM, g, 0, v, 0});
        } else {
            const int controllers[] = {7, 75, 80, 87, 92, 97, 100, 123};
            changes.push_back({Change::CONTROLLER, random.below(12), controllers[random.below(8)],
                               random.unit(), 0});
        }
    }
    return changes;
}

void apply(EngineRig& rig, const Change& c) {
    switch (c.kind) {
    case Change::PARAM:
        rig.set(c.a, c.value);
        break;
    case Change::NOTE:
        rig.midi({{0x90, c.a, c.b, c.delta}});
        break;
    case Change::NOTE_OFF:
        rig.midi({{0x80, c.a, 0, c.delta}});
        break;
    case Change::CONTROLLER:
        rig.midi({{0xB0 | c.a, c.b, static_cast<int>(c.value * 127.0f)}});
        break;
    }
}

void configure(EngineRig& rig, Lcg& random) {
    const int lengths[] = {30000, 40000, 25000, 16384, 4096, 4097, 700, 300, 50, 8193, 1500, 64};
    const std::uint32_t rates[] = {44100, 22050, 48000, 96000, 44100, 11025,
                                   32000, 44100, 8000,  44100, 96000, 44100};
    for (int pad = 0; pad < 11; ++pad) {
        rig.load(pad, makeSample(lengths[pad], 7u + pad), rates[pad]);
    }
    // Start from varied settings: every pad gets a few random kinds.
    for (int pad = 0; pad < 11; ++pad) {
        for (int i = 0; i < 6; ++i) {
            rig.setPad(pad, random.below(PARAMS_PER_PAD), random.unit());
        }
    }
    // Many held voices: sustained, poly pads.
    for (int pad = 0; pad < 4; ++pad) {
        rig.setPad(pad, KIND_POLY_MODE, POLY);
        rig.setPad(pad, KIND_VCA_DECY, 1.0f);
    }
    rig.set(PARAM_MASTER_VOL, 0.7f);
}

std::string firstDifference(const std::vector<Frame>& want, const std::vector<Frame>& got) {
    for (std::size_t i = 0; i < want.size(); ++i) {
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            const double w = want[i][static_cast<std::size_t>(k)];
            const double g = got[i][static_cast<std::size_t>(k)];
            if (std::bit_cast<std::uint64_t>(w) != std::bit_cast<std::uint64_t>(g)) {
                std::ostringstream s;
                s.precision(17);
                s << "frame " << i << " output " << k << ": frame render " << w << ", block render "
                  << g;
                return s.str();
            }
        }
    }
    return {};
}

// The changes into every player, then one block: frame by frame on the
// reference, block by block on each of `blocks`, whose doubles and pool
// must be the reference's. Returns the reference's frames.
std::vector<Frame> playAndCompare(Player& reference, const std::vector<Player*>& all,
                                  const std::vector<std::unique_ptr<Player>>& blocks,
                                  const int* laneChoices, const std::vector<Change>& changes,
                                  int frames, const std::string& where) {
    for (Player* p : all) {
        for (const Change& c : changes) {
            apply(p->rig, c);
        }
    }
    const std::vector<Frame> want = reference.rig.block(frames, true);
    const std::string pool = poolState(*reference.rig.engine);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(firstDifference(want, blocks[i]->rig.block(frames)), "")
            << where << ", lanes " << laneChoices[i] << ", " << frames << " frames";
        EXPECT_EQ(poolState(*blocks[i]->rig.engine), pool) << where << ", lanes " << laneChoices[i];
    }
    return want;
}

} // namespace

TEST(BlockRender, RandomStreamsGiveTheFrameRendersDoublesAndPool) {
    const int fixedSizes[] = {1, 2, 3, 37, 64, 255, 256, 257, 511, 1000, 4096};
    // Every kernel in the same run: voices alone, two lanes, four lanes
    // (where the processor has them; otherwise the two-lane kernel again).
    const int laneChoices[] = {0, LANES_NARROW, LANES_WIDE};
    for (int rate : {44100, 48000, 96000}) {
        Player reference(rate);
        std::vector<std::unique_ptr<Player>> blocks;
        for (int lanes : laneChoices) {
            blocks.push_back(std::make_unique<Player>(rate));
            blocks.back()->rig.engine->blockRenderer.setLanes(lanes);
        }
        std::vector<Player*> all = {&reference};
        for (auto& p : blocks) {
            all.push_back(p.get());
        }
        Lcg setup{static_cast<std::uint32_t>(rate)};
        for (Player* p : all) {
            Lcg same = setup;
            configure(p->rig, same);
        }
        Lcg random{99u + static_cast<std::uint32_t>(rate)};
        long sounding = 0;
        for (int b = 0; b < 400; ++b) {
            const int frames =
                random.below(3) == 0 ? 1 + random.below(4096) : fixedSizes[random.below(11)];
            const std::vector<Change> changes = randomChanges(random, frames);
            playAndCompare(reference, all, blocks, laneChoices, changes, frames,
                           "rate " + std::to_string(rate) + ", block " + std::to_string(b));
            if (::testing::Test::HasFailure()) {
                return;
            }
            // As the audio callback does: what is still queued moves to the next block's start.
            for (Player* p : all) {
                p->rig.engine->endBlock();
            }
            for (const VoiceList& l : reference.rig.engine->padLists) {
                sounding += l.size();
            }
        }
        // The stream must keep voices busy, or the comparison proves little.
        EXPECT_GT(sounding, 400 * 3) << "rate " << rate;
    }
}

namespace {

// A random sample: noise, a loud square, near silence or a short click, of
// a random length (sometimes a single frame) and rate.
std::vector<std::int16_t> randomSample(Lcg& random) {
    const int lengths[] = {1, 2, 63, 64, 65, 4095, 4096, 4097, 8193, 20000, 60000};
    const int frames = random.below(2) == 0 ? lengths[random.below(11)] : 1 + random.below(50000);
    const int kind = random.below(4);
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        int v = 0;
        if (kind == 0) {
            v = random.below(65536) - 32768;
        } else if (kind == 1) {
            v = (i / 37) % 2 == 0 ? 32767 : -32768;
        } else if (kind == 2) {
            v = random.below(5) - 2;
        } else {
            v = i < 40 ? 30000 - i * 700 : 0;
        }
        s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v);
    }
    return s;
}

// Every pad with a random sample (or none) and every pad parameter random;
// the busiest pad always has a sample and is heard plainly (no mute, no
// crunch), and `perturbed` flips one bit of each of its frames.
void randomKit(EngineRig& rig, std::uint32_t seed, int busiest, bool perturbed) {
    Lcg random{seed};
    const std::uint32_t rates[] = {8000, 11025, 22050, 32000, 44100, 48000, 88200, 96000, 37000};
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        std::vector<std::int16_t> s = randomSample(random);
        const std::uint32_t rate = rates[random.below(9)];
        if (perturbed && pad == busiest) {
            for (std::int16_t& frame : s) {
                frame = static_cast<std::int16_t>(frame ^ 0x1000);
            }
        }
        if (random.below(8) != 0 || pad == busiest) {
            rig.load(pad, s, rate);
        }
        for (int kind = 0; kind < PARAMS_PER_PAD; ++kind) {
            rig.setPad(pad, kind, random.unit());
        }
        // Mostly heard: a solo or a mute on every other pad would hide them.
        rig.setPad(pad, KIND_SOLO, 0.0f);
        if (random.below(6) != 0 || pad == busiest) {
            rig.setPad(pad, KIND_MUTE, 0.0f);
        }
        if (pad == busiest) {
            rig.setPad(pad, KIND_CRUNCH, 1.0f);
            rig.setPad(pad, KIND_LEVEL, 0.8f);
            rig.setPad(pad, KIND_VCA_ATTK, 0.0f);
        }
    }
    rig.set(PARAM_MASTER_VOL, 0.3f + random.unit() * 0.7f);
}

// Notes and note-offs only: the kit stays what randomKit made it.
std::vector<Change> randomNotes(Lcg& random, int frames) {
    std::vector<Change> changes;
    const int count = random.below(12);
    for (int i = 0; i < count; ++i) {
        const int note = FIRST_PAD_NOTE + random.below(PAD_COUNT);
        const int delta = random.below(frames);
        if (random.below(4) != 0) {
            changes.push_back({Change::NOTE, note, 1 + random.below(127), 0.0f, delta});
        } else {
            changes.push_back({Change::NOTE_OFF, note, 0, 0.0f, delta});
        }
    }
    return changes;
}

// The callback's block as floats, written or added onto what is there.
std::vector<float> floatBlock(EngineRig& rig, int frames, bool accumulate,
                              const std::vector<float>& before) {
    std::vector<float> channels = before;
    float* outputs[FRAME_CHANNELS];
    for (int k = 0; k < FRAME_CHANNELS; ++k) {
        outputs[k] = channels.data() + static_cast<std::size_t>(k) * frames;
    }
    const BusyGuard busy(rig.kit, BusyGuard::Wait::Spinning);
    rig.engine->applyParameterChanges(false);
    rig.engine->renderBlock(outputs, frames, accumulate);
    return channels;
}

} // namespace

// Random kits: every pad parameter and every sample random, random notes in
// random blocks. The frame render is the reference; the block render at
// every lane count must give its doubles (and, through the callback's float
// outputs, its floats) and its pool. A kit that differs from the reference
// in one bit of each frame of one sample must be caught by the same comparison.
TEST(BlockRender, RandomKitsGiveTheFrameRendersDoublesAndFloats) {
    const int laneChoices[] = {0, LANES_NARROW, LANES_WIDE};
    for (std::uint32_t kit = 1; kit <= 6; ++kit) {
        const int rate = kit % 2 == 0 ? 44100 : 96000;
        Lcg random{1000u + kit};
        // The pad played most: its sample is the perturbed one.
        const int busiest = random.below(PAD_COUNT);
        Player reference(rate);
        randomKit(reference.rig, kit, busiest, false);
        std::vector<std::unique_ptr<Player>> blocks;
        for (int lanes : laneChoices) {
            blocks.push_back(std::make_unique<Player>(rate));
            blocks.back()->rig.engine->blockRenderer.setLanes(lanes);
            randomKit(blocks.back()->rig, kit, busiest, false);
        }
        Player floats(rate);
        randomKit(floats.rig, kit, busiest, false);
        Player perturbed(rate);
        randomKit(perturbed.rig, kit, busiest, true);
        std::vector<Player*> all = {&reference, &floats, &perturbed};
        for (auto& p : blocks) {
            all.push_back(p.get());
        }
        bool perturbationSeen = false;
        long sounding = 0;
        for (int b = 0; b < 150; ++b) {
            const int frames =
                random.below(4) == 0 ? 1 + random.below(2048) : 1 + random.below(300);
            std::vector<Change> changes = randomNotes(random, frames);
            if (random.below(3) == 0) {
                changes.push_back({Change::NOTE, FIRST_PAD_NOTE + busiest, 100, 0.0f, 0});
            }
            const std::vector<Frame> want =
                playAndCompare(reference, all, blocks, laneChoices, changes, frames,
                               "kit " + std::to_string(kit) + ", block " + std::to_string(b));
            if (::testing::Test::HasFailure()) {
                return;
            }
            const bool accumulate = b % 2 == 1;
            std::vector<float> before(static_cast<std::size_t>(frames) * FRAME_CHANNELS);
            for (std::size_t i = 0; i < before.size(); ++i) {
                before[i] = static_cast<float>(static_cast<int>(i % 7) - 3) * 0.125f;
            }
            const std::vector<float> got = floatBlock(floats.rig, frames, accumulate, before);
            for (int k = 0; k < FRAME_CHANNELS; ++k) {
                for (int n = 0; n < frames; ++n) {
                    const std::size_t at = static_cast<std::size_t>(k) * frames + n;
                    const float one = static_cast<float>(want[static_cast<std::size_t>(n)][k]);
                    const float expected = accumulate ? before[at] + one : one;
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(got[at]),
                              std::bit_cast<std::uint32_t>(expected))
                        << "kit " << kit << ", block " << b << ", frame " << n << ", output " << k;
                }
            }
            if (!firstDifference(want, perturbed.rig.block(frames)).empty()) {
                perturbationSeen = true;
            }
            for (Player* p : all) {
                p->rig.engine->endBlock();
            }
            for (const VoiceList& l : reference.rig.engine->padLists) {
                sounding += l.size();
            }
        }
        EXPECT_TRUE(perturbationSeen)
            << "kit " << kit << ": one bit of pad " << busiest << "'s sample went unnoticed";
        EXPECT_GT(sounding, 150 * 2) << "kit " << kit;
    }
}

// The loudness index rounds half to even. Attacks of 8192 frames at full
// level put every other frame's index on an exact half (level 2^-13 k times
// 4096 is k / 2): the frame render must round those as the general rounding
// does, and the block render, whose vector kernels round four voices at a
// time, must give the same doubles. Index 0 is silence, so rounding 0.5 up
// is heard at once.
TEST(BlockRender, LoudnessIndexRoundsExactHalvesToEven) {
    constexpr int ATTACK = 8192;
    constexpr int VOICES = 4;
    const int laneChoices[] = {-1, 0, LANES_NARROW, LANES_WIDE}; // -1: the frame render
    std::vector<std::vector<Frame>> outputs;
    int halves = 0;
    for (int lanes : laneChoices) {
        EngineRig rig(44100);
        if (lanes >= 0) {
            rig.engine->blockRenderer.setLanes(lanes);
        }
        std::vector<std::int16_t> loud(40000, 20000);
        for (int pad = 0; pad < VOICES; ++pad) {
            rig.load(pad, loud);
            rig.setPad(pad, KIND_LEVEL, 1.0f);
            rig.setPad(pad, KIND_VCA_VEL, 0.0f);
            rig.note(FIRST_PAD_NOTE + pad);
        }
        rig.block(1, lanes < 0);
        for (int pad = 0; pad < VOICES; ++pad) {
            for (int v : rig.padVoices(pad)) {
                Envelope& amp = rig.voice(v).ampEnv;
                ASSERT_EQ(amp.setup(ATTACK, amp.decay, amp.sustain, amp.release), RESULT_OK);
                amp.start();
            }
        }
        std::vector<Frame> all;
        const int blockFrames = lanes < 0 ? 1 : 50;
        for (int b = 0; b < 2000 / blockFrames; ++b) {
            const int frames = blockFrames;
            for (const Frame& f : rig.block(frames, lanes < 0)) {
                all.push_back(f);
            }
            if (lanes < 0) {
                const Voice& v = rig.voice(rig.padVoices(0).front());
                const double amp = v.level * v.ampEnvOut * GAIN_CURVE_TOP;
                halves += amp - static_cast<int>(amp) == 0.5 ? 1 : 0;
                ASSERT_EQ(v.ampIndex, roundHalfEvenToInt(amp)) << "frame " << b << ": " << amp;
            }
        }
        outputs.push_back(all);
    }
    EXPECT_GE(halves, 500);
    for (std::size_t i = 1; i < outputs.size(); ++i) {
        EXPECT_EQ(firstDifference(outputs[0], outputs[i]), "") << "lanes " << laneChoices[i];
    }
}
