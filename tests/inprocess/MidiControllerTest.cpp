// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// MIDI controllers sent to the built plug-in binary move the parameters a
// host reads back: 7 the master volume, 75..100 the parameters of the pad the
// channel chooses; other controllers and all-notes-off leave them alone.

#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvik {
namespace {

constexpr float CONTROL_STEP = 0.007874016f; // one controller step, 1/127

TEST(MidiControllers, MoveTheParametersTheHostReads) {
    PluginHost host;
    ASSERT_TRUE(host.open(ORVIK_PLUGIN_PATH)) << host.error();
    host.openEffect();
    host.resume();

    struct Case {
        MidiMessage message;
        int parameter;
    };
    const Case cases[] = {
        {{0xB0, 7, 64, 0}, 418},  // master volume, any channel
        {{0xB9, 7, 127, 5}, 418}, // the later write wins
        {{0xB2, 75, 100, 0}, 52}, // channel 3: pad 3's Output
        {{0xB2, 97, 33, 0}, 74},  // pad 3's Level
        {{0xBF, 100, 1, 0}, 415}, // channel 16, last controller: pad 16's Solo
        {{0xB0, 85, 0, 0}, 10},   // pad 1's VSO EG down to 0
    };
    std::vector<MidiMessage> messages;
    for (const Case& c : cases) {
        messages.push_back(c.message);
    }
    const float solo = host.getParameter(415);
    EXPECT_EQ(host.processEvents(messages), 1);
    EXPECT_FLOAT_EQ(host.getParameter(418), 127 * CONTROL_STEP);
    EXPECT_FLOAT_EQ(host.getParameter(52), 100 * CONTROL_STEP);
    EXPECT_FLOAT_EQ(host.getParameter(74), 33 * CONTROL_STEP);
    EXPECT_FLOAT_EQ(host.getParameter(415), 1 * CONTROL_STEP);
    EXPECT_NE(host.getParameter(415), solo);
    EXPECT_FLOAT_EQ(host.getParameter(10), 0.0f);

    // Controllers outside 7 and 75..100 write nothing; all-notes-off neither.
    std::vector<float> before;
    for (int i = 0; i < 420; ++i) {
        before.push_back(host.getParameter(i));
    }
    EXPECT_EQ(host.processEvents({{0xB0, 74, 90, 0},
                                  {0xB3, 101, 90, 0},
                                  {0xB0, 123, 0, 0},
                                  {0xE0, 0, 90, 0},
                                  {0x90, 36, 100, 0},
                                  {0x80, 36, 0, 3}}),
              1);
    for (int i = 0; i < 420; ++i) {
        EXPECT_EQ(host.getParameter(i), before[static_cast<std::size_t>(i)]) << i;
    }
    // The engine renders the block (no sample loaded: silence).
    host.processReplacing(64);
    for (int k = 0; k < host.outputCount(); ++k) {
        for (float v : host.output(k)) {
            ASSERT_EQ(v, 0.0f);
        }
    }
    EXPECT_EQ(host.paramDisplay(418), "100.0");
    host.closeEffect();
}

} // namespace
} // namespace orvik
