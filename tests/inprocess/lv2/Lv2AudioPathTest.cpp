// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The LV2 plug-in's run() keeps the audio-path rule: with a kit loaded, notes, controllers
// (all notes off among them), port moves and the editor's state-changed notification, no
// block calls the allocator. The probe replaces this program's allocation functions, which
// the loaded plug-in library calls too.

#include "Lv2TestHost.h"

#include "engine/SoundEngine.h"
#include "plugin/InstrumentCore.h"
#include "plugin/lv2/Lv2Constants.h"
#include "plugin/lv2/Lv2Plugin.h"
#include "tests/support/SampleTestSupport.h"
#include "tests/unit/plugin/AudioAllocationProbe.h"

#include <lv2/atom/atom.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik::test {
namespace {

class Lv2AudioPathTest : public ScratchTest {};

TEST_F(Lv2AudioPathTest, RunNeverCallsTheAllocator) {
    InstrumentCore builder(nullptr);
    for (int p = 0; p < 4; ++p) {
        const std::string file = path("pad" + std::to_string(p) + ".wav");
        writeFile(file, riff("WAVE", {chunk("fmt ", wavFormat(1, 44100, 2, 16), false),
                                      chunk("data", signal16(30000, unsigned(p + 1)), false)}));
        SoundEngine* engine = builder.getEngine();
        engine->loadPadSampleFromPath(p, file.c_str(), engine->editor->padName(p));
    }
    std::int32_t size = 0;
    const std::uint8_t* image = builder.saveState(&size);
    const std::vector<std::uint8_t> kit(image, image + size);

    Lv2World world(ORVIK_LV2_BUNDLE);
    const LilvPlugin* plugin = world.plugin(ORVIK_LV2_URI);
    ASSERT_NE(plugin, nullptr);
    Lv2Instance lv2(world, plugin, 48000.0, 512);
    ASSERT_TRUE(lv2.ok());
    ASSERT_EQ(lv2.restore({{ORVIK_LV2_KIT_URI, LV2_ATOM__Chunk, kit, 0}}), LV2_STATE_SUCCESS);
    auto* handle = static_cast<Lv2Plugin*>(lilv_instance_get_handle(lv2.lilvInstance()));

    const std::vector<std::vector<Lv2Midi>> blocks = {
        {{0x90, FIRST_PAD_NOTE, 127, 0}, {0x90, FIRST_PAD_NOTE + 1, 90, 100}},
        {{0xB0, 7, 64, 3}, {0xB1, 87, 20, 9}, {0x90, FIRST_PAD_NOTE + 2, 110, 400}},
        {{0x80, FIRST_PAD_NOTE, 0, 0}, {0x90, FIRST_PAD_NOTE + 3, 70, 511}},
        {{0xB0, 123, 0, 10}},
    };
    float peak = 0.0f;
    for (int block = 0; block < 400; ++block) {
        lv2.prepare(blocks[std::size_t(block) % blocks.size()]);
        if (block % 7 == 3) {
            lv2.control(block % PAD_PARAM_COUNT) = float(block % 10) / 9.0f;
        }
        if (block % 50 == 25) {
            handle->kitChangedByEditor();
        }
        markAudioThread(true);
        lv2.runPrepared(512);
        markAudioThread(false);
        ASSERT_EQ(audioThreadAllocatorCalls(), 0u) << "block " << block;
        for (int ch = 0; ch < lv2.outputCount(); ++ch) {
            for (const float v : lv2.output(ch)) {
                peak = v > peak ? v : peak;
            }
        }
    }
    // The blocks did the work: the kit sounded.
    EXPECT_GT(peak, 0.01f);
}

} // namespace
} // namespace orvik::test
