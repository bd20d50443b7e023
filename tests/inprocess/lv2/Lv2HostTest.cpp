// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The built LV2 bundle in a lilv host, checked against the built VST 2 binary in the
// project's own host: the description against the parameter table and the VST 2 texts, the
// sound bit for bit, the state bytes against the chunk, a session round trip and bad state.

#include "Lv2TestHost.h"

#include "engine/SoundEngine.h"
#include "files/FileConstants.h"
#include "host/PluginHost.h"
#include "params/ParameterKind.h"
#include "plugin/InstrumentCore.h"
#include "plugin/lv2/Lv2Constants.h"
#include "plugin/lv2/Lv2Plugin.h"
#include "tests/support/SampleTestSupport.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/state/state.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace orvik::test {
namespace {

constexpr double RATE = 48000.0;
constexpr int MAX_FRAMES = 1024;
constexpr int BLOCK_SIZES[] = {256, 1, 37, 512, 1024, 64, 300};

using Bytes = std::vector<std::uint8_t>;

const ParameterKind& kindOf(int index) {
    return *findParameterKind(index < PAD_PARAM_COUNT ? index % PARAMS_PER_PAD : index);
}

std::string nodeText(const LilvNode* node) {
    return node != nullptr ? lilv_node_as_string(node) : "";
}

// The VST 2 build, opened and prepared as a host does: rate, block size, resume.
struct Vst2Plugin {
    PluginHost host;
    Vst2Plugin() {
        EXPECT_TRUE(host.open(ORVIK_PLUGIN_PATH)) << host.error();
        host.setSampleRate(static_cast<float>(RATE));
        host.setBlockSize(MAX_FRAMES);
        host.resume();
    }
};

class Lv2HostTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        world = std::make_unique<Lv2World>(ORVIK_LV2_BUNDLE);
        plugin = world->plugin(ORVIK_LV2_URI);
        ASSERT_NE(plugin, nullptr) << "no " << ORVIK_LV2_URI << " in " << ORVIK_LV2_BUNDLE;
    }

    std::unique_ptr<Lv2Instance> instance() {
        auto made = std::make_unique<Lv2Instance>(*world, plugin, RATE, MAX_FRAMES);
        EXPECT_TRUE(made->ok());
        return made;
    }

    // A random kit image, built by the instrument itself: random sounds at random rates
    // loaded from WAV files into random pads (named after their files), random values for
    // every sound parameter.
    Bytes randomKit(unsigned seed) {
        std::mt19937 random(seed);
        InstrumentCore core(nullptr);
        const std::uint32_t rates[] = {22050, 44100, 48000, 96000, 11025};
        for (int p = 0; p < PAD_COUNT; ++p) {
            if (random() % 4 == 0) {
                continue;
            }
            const int frames = 200 + static_cast<int>(random() % 20000);
            const std::uint32_t rate = rates[random() % 5];
            const std::string file = path("pad" + std::to_string(p) + ".wav");
            writeFile(file, riff("WAVE", {chunk("fmt ", wavFormat(1, rate, 2, 16), false),
                                          chunk("data", signal16(frames, random()), false)}));
            // The pad's name text, as the editor's L button passes it: the image carries it.
            SoundEngine* engine = core.getEngine();
            engine->loadPadSampleFromPath(p, file.c_str(), engine->editor->padName(p));
        }
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < PAD_PARAM_COUNT; ++i) {
            const int kind = i % PARAMS_PER_PAD;
            if (kind == KIND_MUTE || kind == KIND_SOLO) {
                continue;
            }
            core.setParameter(i, kind == KIND_LEVEL ? 0.5f + 0.5f * unit(random) : unit(random));
        }
        core.setParameter(PARAM_MAX_VOICES, unit(random));
        core.setParameter(PARAM_MASTER_VOL, 0.4f + 0.4f * unit(random));
        std::int32_t size = 0;
        const std::uint8_t* image = core.saveState(&size);
        return Bytes(image, image + size);
    }

    std::unique_ptr<Lv2World> world;
    const LilvPlugin* plugin = nullptr;
};

// A random block of notes on the pads and controllers the plug-in turns into its own
// parameter writes (master volume, pad levels and cutoffs, all notes off).
std::vector<MidiMessage> randomMidi(std::mt19937& random, int frames) {
    std::vector<MidiMessage> midi;
    for (int e = static_cast<int>(random() % 5); e > 0; --e) {
        const auto delta = static_cast<VstInt32>(random() % static_cast<unsigned>(frames));
        const unsigned pick = random() % 20;
        if (pick < 12) {
            midi.push_back({0x90, static_cast<std::uint8_t>(FIRST_PAD_NOTE + random() % 16),
                            static_cast<std::uint8_t>(1 + random() % 127), delta});
        } else if (pick < 17) {
            midi.push_back(
                {0x80, static_cast<std::uint8_t>(FIRST_PAD_NOTE + random() % 16), 0, delta});
        } else if (pick < 19) {
            const std::uint8_t controller = pick == 17 ? 7 : static_cast<std::uint8_t>(75 + 12);
            midi.push_back({static_cast<std::uint8_t>(0xB0 | (random() % 16)), controller,
                            static_cast<std::uint8_t>(random() % 128), delta});
        } else {
            midi.push_back({0xB0, 123, 0, delta});
        }
    }
    std::stable_sort(midi.begin(), midi.end(), [](const MidiMessage& a, const MidiMessage& b) {
        return a.deltaFrames < b.deltaFrames;
    });
    return midi;
}

std::vector<Lv2Midi> asLv2(const std::vector<MidiMessage>& midi) {
    std::vector<Lv2Midi> out;
    for (const MidiMessage& m : midi) {
        out.push_back({m.status, m.data1, m.data2, m.deltaFrames});
    }
    return out;
}

bool sameOutputs(PluginHost& vst, const Lv2Instance& lv2, int frames) {
    for (int ch = 0; ch < OUTPUT_COUNT; ++ch) {
        if (std::memcmp(vst.output(ch).data(), lv2.output(ch).data(),
                        sizeof(float) * static_cast<std::size_t>(frames)) != 0) {
            return false;
        }
    }
    return true;
}

TEST_F(Lv2HostTest, DescriptionMatchesTheParameterTableAndTheVst2Texts) {
    EXPECT_EQ(nodeText(lilv_plugin_class_get_uri(lilv_plugin_get_class(plugin))),
              LV2_CORE__InstrumentPlugin);
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), std::uint32_t(LV2_PORT_COUNT));
    Vst2Plugin vst;
    LilvNode* controlClass = world->uri(LILV_URI_CONTROL_PORT);
    LilvNode* input = world->uri(LILV_URI_INPUT_PORT);
    LilvNode* enumeration = world->uri(LV2_CORE__enumeration);
    std::set<std::string> symbols;
    std::set<std::string> names;
    for (int i = 0; i < PARAM_COUNT; ++i) {
        SCOPED_TRACE("parameter " + std::to_string(i));
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, std::uint32_t(i));
        ASSERT_TRUE(lilv_port_is_a(plugin, port, controlClass));
        EXPECT_TRUE(lilv_port_is_a(plugin, port, input));
        const ParameterKind& kind = kindOf(i);

        // Names in full, with the pad they belong to; symbols unique C identifiers.
        LilvNode* name = lilv_port_get_name(plugin, port);
        const std::string expected =
            i < PAD_PARAM_COUNT ? "Pad " + std::to_string(i / PARAMS_PER_PAD + 1) + " " + kind.title
                                : std::string(kind.title);
        EXPECT_EQ(nodeText(name), expected);
        EXPECT_TRUE(names.insert(nodeText(name)).second);
        lilv_node_free(name);
        const std::string symbol = nodeText(lilv_port_get_symbol(plugin, port));
        EXPECT_TRUE(symbols.insert(symbol).second) << symbol;
        EXPECT_FALSE(symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol[0])));
        for (const char c : symbol) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << symbol;
        }

        // The VST 2 value range and default.
        LilvNode* def = nullptr;
        LilvNode* min = nullptr;
        LilvNode* max = nullptr;
        lilv_port_get_range(plugin, port, &def, &min, &max);
        EXPECT_EQ(lilv_node_as_float(def), kind.defaultValue);
        EXPECT_EQ(lilv_node_as_float(min), 0.0f);
        EXPECT_EQ(lilv_node_as_float(max), 1.0f);
        EXPECT_EQ(vst.host.getParameter(i), kind.defaultValue);
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);

        // Every position of a counted setting of up to 64 steps is a scale point, labelled
        // with the text the VST 2 build displays for that value.
        const bool counted = kind.mapping == KindMapping::Count && !kind.centred &&
                             kind.steps <= LV2_MAX_SCALE_STEPS;
        LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
        EXPECT_EQ(points != nullptr ? int(lilv_scale_points_size(points)) : 0,
                  counted ? kind.steps + 1 : 0);
        EXPECT_EQ(lilv_port_has_property(plugin, port, enumeration), counted);
        LILV_FOREACH(scale_points, it, points) {
            const LilvScalePoint* point = lilv_scale_points_get(points, it);
            const float value = lilv_node_as_float(lilv_scale_point_get_value(point));
            vst.host.setParameter(i, value);
            EXPECT_EQ(nodeText(lilv_scale_point_get_label(point)), vst.host.paramDisplay(i))
                << "at " << value;
        }
        lilv_scale_points_free(points);
        vst.host.setParameter(i, kind.defaultValue);
    }
    lilv_node_free(controlClass);
    lilv_node_free(input);
    lilv_node_free(enumeration);

    // Six audio outputs, the stereo mix as a pair and four mono outputs; MIDI in.
    LilvNode* group = world->uri(LV2_PORT_GROUPS__group);
    LilvNode* designation = world->uri(LV2_CORE__designation);
    const char* sides[OUTPUT_COUNT] = {LV2_PORT_GROUPS__left,   LV2_PORT_GROUPS__right,
                                       LV2_PORT_GROUPS__center, LV2_PORT_GROUPS__center,
                                       LV2_PORT_GROUPS__center, LV2_PORT_GROUPS__center};
    std::set<std::string> groups;
    for (int c = 0; c < OUTPUT_COUNT; ++c) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, LV2_FIRST_AUDIO_PORT + c);
        LilvNode* audio = world->uri(LILV_URI_AUDIO_PORT);
        EXPECT_TRUE(lilv_port_is_a(plugin, port, audio));
        lilv_node_free(audio);
        LilvNodes* inGroup = lilv_port_get_value(plugin, port, group);
        LilvNodes* side = lilv_port_get_value(plugin, port, designation);
        ASSERT_EQ(lilv_nodes_size(inGroup), 1u);
        groups.insert(nodeText(lilv_nodes_get_first(inGroup)));
        EXPECT_EQ(nodeText(lilv_nodes_get_first(side)), sides[c]);
        lilv_nodes_free(inGroup);
        lilv_nodes_free(side);
    }
    EXPECT_EQ(groups.size(), std::size_t(1 + MONO_OUTPUT_COUNT));
    lilv_node_free(group);
    lilv_node_free(designation);
    const LilvPort* midi = lilv_plugin_get_port_by_index(plugin, LV2_MIDI_PORT);
    LilvNode* midiEvent = world->uri(LV2_MIDI__MidiEvent);
    EXPECT_TRUE(lilv_port_supports_event(plugin, midi, midiEvent));
    lilv_node_free(midiEvent);
}

// For random kits and note streams (controllers included, and a host's own port moves), the
// LV2 instrument sounds exactly as the VST 2 one, block for block, and saves the same bytes.
TEST_F(Lv2HostTest, OutputAndStateEqualTheVst2BuildBitForBit) {
    for (const unsigned seed : {11u, 2026u, 90210u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Bytes kit = randomKit(seed);
        // The pads' names travel in the image, with no editor open in either build.
        ASSERT_NE(std::string(kit.begin(), kit.end()).find("pad1"), std::string::npos);
        Vst2Plugin vst;
        ASSERT_EQ(vst.host.setChunk(kit.data(), VstIntPtr(kit.size())), 0);
        auto lv2 = instance();
        ASSERT_EQ(lv2->restore({{ORVIK_LV2_KIT_URI, LV2_ATOM__Chunk, kit, 0}}), LV2_STATE_SUCCESS);
        ASSERT_EQ(lv2->kitBytes(), kit);

        std::mt19937 random(seed);
        long heard = 0;
        for (int block = 0; block < 300; ++block) {
            const int frames = BLOCK_SIZES[block % 7];
            const std::vector<MidiMessage> midi = randomMidi(random, frames);
            if (block % 40 == 39) {
                // A host moves a port: the same write reaches the VST 2 build.
                const int index = static_cast<int>(random() % PAD_PARAM_COUNT);
                const float value = static_cast<float>(random() % 1000) / 999.0f;
                lv2->control(index) = value;
                vst.host.setParameter(index, value);
            }
            if (!midi.empty()) {
                vst.host.processEvents(midi);
            }
            vst.host.prepareBuffers(frames);
            vst.host.processReplacing(frames);
            lv2->run(frames, asLv2(midi));
            ASSERT_TRUE(sameOutputs(vst.host, *lv2, frames)) << "block " << block;
            for (int ch = 0; ch < OUTPUT_COUNT; ++ch) {
                for (int i = 0; i < frames; ++i) {
                    heard += vst.host.output(ch)[std::size_t(i)] != 0.0f ? 1 : 0;
                }
            }
        }
        EXPECT_GT(heard, 1000);
        Bytes chunk;
        vst.host.getChunk(chunk);
        EXPECT_EQ(lv2->kitBytes(), chunk);
    }
}

// A session keeps the kit, samples included: saved through lilv's state text (port values
// and the kit) and applied to a fresh instance, which then saves and plays as the first. The
// controller-changed master volume is not undone by the saved, unmoved port value.
TEST_F(Lv2HostTest, StateRoundTripThroughASessionText) {
    const Bytes kit = randomKit(7);
    auto first = instance();
    ASSERT_EQ(first->restore({{ORVIK_LV2_KIT_URI, LV2_ATOM__Chunk, kit, 0}}), LV2_STATE_SUCCESS);
    first->run(64, {{0xB0, 7, 99, 0}, {0x90, FIRST_PAD_NOTE + 1, 120, 3}});
    const Bytes saved = first->kitBytes();
    ASSERT_FALSE(saved.empty());
    ASSERT_NE(saved, kit);
    const std::string text = first->stateText();
    ASSERT_NE(text.find(ORVIK_LV2_KIT_URI), std::string::npos);

    auto second = instance();
    ASSERT_TRUE(second->applyStateText(text));
    const std::vector<Lv2Midi> notes = {{0x90, FIRST_PAD_NOTE + 2, 100, 0},
                                        {0x90, FIRST_PAD_NOTE + 5, 60, 17}};
    first->run(512, {{0xB0, 123, 0, 0}});
    second->run(512, {{0xB0, 123, 0, 0}});
    first->run(512, notes);
    second->run(512, notes);
    for (int ch = 0; ch < OUTPUT_COUNT; ++ch) {
        EXPECT_EQ(first->output(ch), second->output(ch)) << "output " << ch;
    }
    EXPECT_EQ(second->kitBytes(), saved);
}

// State the plug-in cannot use is refused: it saves the same bytes as before and plays on
// exactly as the VST 2 build does after refusing the same bytes as a chunk.
TEST_F(Lv2HostTest, BadStateIsRefusedWithThePluginUnchanged) {
    const Bytes kit = randomKit(3);
    const Bytes truncated(kit.begin(), kit.begin() + std::ptrdiff_t(kit.size() / 2));
    const Bytes random = noiseBytes(static_cast<int>(kit.size()), 5);
    // A pad record that claims more sample bytes than the image holds.
    Bytes oversized = kit;
    oversized[KIT_SIZES_OFFSET + 3] = 0x7f;
    struct Case {
        const char* what;
        std::vector<Lv2Instance::Property> state;
        const Bytes* chunk; // what the VST 2 build is given for the same state, if anything
    };
    const Case cases[] = {
        {"truncated", {{ORVIK_LV2_KIT_URI, LV2_ATOM__Chunk, truncated, 0}}, &truncated},
        {"random bytes", {{ORVIK_LV2_KIT_URI, LV2_ATOM__Chunk, random, 0}}, &random},
        {"pad beyond the image", {{ORVIK_LV2_KIT_URI, LV2_ATOM__Chunk, oversized, 0}}, &oversized},
        {"foreign type", {{ORVIK_LV2_KIT_URI, LV2_ATOM__String, kit, 0}}, nullptr},
        {"no kit", {{"https://orvik.example/lv2/orvik#other", LV2_ATOM__Chunk, kit, 0}}, nullptr},
        {"empty", {{ORVIK_LV2_KIT_URI, LV2_ATOM__Chunk, {}, 0}}, nullptr},
    };
    Vst2Plugin vst;
    ASSERT_EQ(vst.host.setChunk(kit.data(), VstIntPtr(kit.size())), 0);
    auto lv2 = instance();
    ASSERT_EQ(lv2->restore({{ORVIK_LV2_KIT_URI, LV2_ATOM__Chunk, kit, 0}}), LV2_STATE_SUCCESS);
    const Bytes before = lv2->kitBytes();
    int note = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(lv2->restore(c.state), LV2_STATE_SUCCESS);
        EXPECT_EQ(lv2->kitBytes(), before);
        if (c.chunk != nullptr) {
            EXPECT_NE(vst.host.setChunk(c.chunk->data(), VstIntPtr(c.chunk->size())), 0);
        }
        const std::vector<MidiMessage> midi = {
            {0x90, static_cast<std::uint8_t>(FIRST_PAD_NOTE + note++ % 16), 110, 5}};
        vst.host.processEvents(midi);
        vst.host.prepareBuffers(300);
        vst.host.processReplacing(300);
        lv2->run(300, asLv2(midi));
        EXPECT_TRUE(sameOutputs(vst.host, *lv2, 300));
    }
    Bytes chunk;
    vst.host.getChunk(chunk);
    EXPECT_EQ(chunk, before);
}

// A kit change the editor makes reaches the host as the state-changed event on the
// notification output, once.
TEST_F(Lv2HostTest, NotificationOutputCarriesStateChangedOnce) {
    auto lv2 = instance();
    lv2->run(64);
    EXPECT_TRUE(lv2->notifications().empty());
    // The UI reaches the plug-in object through instance access; so does this test.
    auto* handle = static_cast<Lv2Plugin*>(lilv_instance_get_handle(lv2->lilvInstance()));
    handle->kitChangedByEditor();
    lv2->run(64);
    EXPECT_EQ(lv2->notifications(), std::vector<std::string>{LV2_STATE__StateChanged});
    lv2->run(64);
    EXPECT_TRUE(lv2->notifications().empty());
}

} // namespace
} // namespace orvik::test
