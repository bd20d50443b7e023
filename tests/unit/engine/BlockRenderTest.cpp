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
            for (Player* p : all) {
                for (const Change& c : changes) {
                    apply(p->rig, c);
                }
            }
            const std::vector<Frame> want = reference.rig.block(frames, true);
            const std::string pool = poolState(*reference.rig.engine);
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                const std::vector<Frame> got = blocks[i]->rig.block(frames);
                ASSERT_EQ(firstDifference(want, got), "")
                    << "rate " << rate << ", lanes " << laneChoices[i] << ", block " << b << " of "
                    << frames;
                ASSERT_EQ(poolState(*blocks[i]->rig.engine), pool)
                    << "rate " << rate << ", lanes " << laneChoices[i] << ", block " << b;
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
