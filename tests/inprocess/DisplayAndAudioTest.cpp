// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Display texts and silent audio of the built plug-in, as a host sees them.

#include "host/PluginHost.h"
#include "tests/inprocess/LoadedPluginTest.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik {
namespace {

// Checks the loaded plug-in from the host's side: parameter texts at their defaults, texts after a
// write, and both audio calls with nothing playing. The base fixture loads the plug-in afresh for
// each test, so values written by one test do not reach another.
class DisplayAndAudioTest : public LoadedPluginTest {};

TEST_F(DisplayAndAudioTest, EveryParameterOfANewKitShowsItsDefaultText) {
    const char* padTexts[26] = {"Stereo", "None",    "Ignore", "Mono", "Off", "+0",      "+0",
                                "1",      "Sustain", "0.0",    "+0.0", "LP",  "100.0",   "0.0",
                                "1",      "Sustain", "0.0",    "+0.0", "1",   "Sustain", "0.0",
                                "Off",    "100.0",   "+0.0",   "off",  "off"};
    // 416 is 16 pads of 26 parameters, and every pad starts with the same texts, so parameter 27
    // must show padTexts[1], "None".
    for (int i = 0; i < 416; ++i) {
        EXPECT_EQ(host.paramDisplay(i), padTexts[i % 26]) << "parameter " << i;
    }
    EXPECT_EQ(host.paramDisplay(416), "64");
    EXPECT_EQ(host.paramDisplay(417), "0");
    EXPECT_EQ(host.paramDisplay(418), "50.0");
    EXPECT_EQ(host.paramDisplay(419), "off");
    // Indices just outside 0 to 419 answer an empty text.
    EXPECT_EQ(host.paramDisplay(420), "");
    EXPECT_EQ(host.paramDisplay(-1), "");
}

TEST_F(DisplayAndAudioTest, AWrittenValueShowsTheTextItMapsTo) {
    struct Case {
        int index;
        float value;
        const char* text;
    };
    // Values are normalized: 0.5 of 64 voices shows 32, and index 5 spans -24 to +24. Switches are
    // also tried at 0.5, which still reads off for 419.
    const Case cases[] = {
        {5, 1.0f, "+24"},      {5, 0.0f, "-24"},
        {26 + 0, 0.375f, "2"}, {26 + 0, 0.125f, "Stereo"},
        {19, 0.5f, "1251"},    {19, 1.0f, "Sustain"},
        {12, 0.5f, "50.0"},    {23, 0.0f, "-100.0"},
        {21, 1.0f, "100.0"},   {21, 0.0f, "Off"},
        {4, 0.0f, "1"},        {1, 0.05f, "None"},
        {1, 1.0f, "5"},        {416, 0.5f, "32"},
        {417, 1.0f, "15"},     {418, 0.25f, "25.0"},
        {419, 0.5f, "off"},    {419, 1.0f, "on"},
        {24, 1.0f, "on"},      {11, 1.0f, "HP"},
        {3, 0.5f, "Mono"},
    };
    // Each text is read right after its write, because several cases reuse an index.
    for (const Case& c : cases) {
        host.setParameter(c.index, c.value);
        EXPECT_EQ(host.paramDisplay(c.index), c.text) << c.index << " = " << c.value;
    }
}

TEST_F(DisplayAndAudioTest, SixSilentOutputs) {
    constexpr int frames = 256;
    host.prepareBuffers(frames);
    // Filling with 0.5 tells written silence from untouched buffers: processReplacing must
    // overwrite it with zeros.
    host.fillOutputs(0.5f);
    host.processReplacing(frames);
    for (int ch = 0; ch < 6; ++ch) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(host.output(ch)[i], 0.0f) << ch;
        }
    }
    // The buffers hold zeros by now, so they are refilled. process adds to the output, so adding
    // silence must leave 0.5 exactly.
    host.fillOutputs(0.5f);
    host.process(frames);
    for (int ch = 0; ch < 6; ++ch) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(host.output(ch)[i], 0.5f) << ch;
        }
    }
}

} // namespace
} // namespace orvik
