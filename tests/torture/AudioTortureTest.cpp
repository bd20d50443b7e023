// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Audio calls a careless host makes: empty, one-frame, odd and oversized blocks through both
// audio entry points, and rate changes while notes sound, refused rates among them.

#include "tests/torture/TortureSupport.h"
#include "tests/torture/Workouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orvik::torture {
namespace {

// Drives the plugin's two audio entry points with block sizes and sample rates a host should not
// use, and checks that the output stays finite and within its block. The two workouts take a
// running host, so they can be called on one that has already been through other things; the tests
// below start a fresh host for them. A further test renders the same strikes cut into blocks in
// different ways and demands identical samples.
constexpr VstInt32 ANNOUNCED = 64;
// Frames added behind each block to catch writes past its end.
constexpr VstInt32 GUARD = 32;
// A quarter is exact in binary, so an untouched guard sample can be compared with ==.
constexpr float SENTINEL = 0.25f;
// Larger than announced, up to far larger.
const VstInt32 BLOCK_SIZES[] = {0, 1, 2, 3, 17, 63, 64, 65, 127, 511, 1000, 4096, 8193};

} // namespace

void renderOddBlocks(PluginHost& host) {
    host.setBlockSize(ANNOUNCED);
    for (bool accumulate : {false, true}) {
        for (VstInt32 frames : BLOCK_SIZES) {
            SCOPED_TRACE(testing::Message() << frames << (accumulate ? " process" : " replacing"));
            // Struck anew before each block, so that every size is tried with notes starting in it
            // or waiting for the next.
            host.processEvents({{0x90, FIRST_PAD_NOTE, 127, 0}, {0x90, FIRST_PAD_NOTE + 3, 80, 0}});
            // The buffers are longer than the block the plugin is told of; an overrun lands in the
            // guard and shows as a changed value instead of damaging other memory.
            host.prepareBuffers(frames + GUARD);
            host.fillOutputs(SENTINEL);
            if (accumulate) {
                host.process(frames);
            } else {
                host.processReplacing(frames);
            }
            EXPECT_TRUE(outputsFinite(host, frames));
            bool guarded = true;
            for (int ch = 0; ch < host.outputCount(); ++ch) {
                // For an empty block the guard starts at index 0, so a call with no frames must
                // leave the outputs alone. The result is gathered in one flag to report a bad
                // block once, not once per sample.
                for (VstInt32 i = frames; i < frames + GUARD; ++i) {
                    guarded = guarded && host.output(ch)[static_cast<std::size_t>(i)] == SENTINEL;
                }
            }
            EXPECT_TRUE(guarded) << "a sample past the block was written";
        }
    }
    // Puts back the usual block size and buffers for whatever the caller does next with this host.
    host.setBlockSize(BLOCK);
    host.prepareBuffers(BLOCK);
}

void changeRatesWhileNotesSound(PluginHost& host) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Rate {
        float rate;
        bool taken; // a rate the engine works at: a note struck afterwards sounds
    };
    // Refused rates stand between accepted ones, so the engine has to carry on from a working rate
    // after each refusal. 48000.4 checks that a rate slightly off a whole number is still taken.
    const Rate rates[] = {{48000.0f, true}, {96000.0f, true},  {-1.0f, false},
                          {44100.0f, true}, {32000.0f, false}, {192000.0f, false},
                          {96000.0f, true}, {0.0f, false},     {nan, false},
                          {48000.4f, true}, {1.0f, false},     {44100.0f, true}};
    for (const Rate& r : rates) {
        SCOPED_TRACE(r.rate);
        host.processEvents({{0x90, FIRST_PAD_NOTE, 127, 0},
                            {0x90, FIRST_PAD_NOTE + 1, 100, 5},
                            {0x90, FIRST_PAD_NOTE + 3, 60, 300}});
        // Renders before the change, so the new rate meets voices that are already playing.
        EXPECT_TRUE(renderFinite(host, 2));
        host.setSampleRate(r.rate);
        EXPECT_TRUE(renderFinite(host, 2));
        // After a refused rate just finite output is asked for; whether a new note sounds is left
        // open.
        if (r.taken) {
            EXPECT_TRUE(padSounds(host, 2));
        }
    }
}

namespace {

TEST(Audio, BlockSizesWriteTheirFramesAndNoMore) {
    PluginHost host;
    ASSERT_TRUE(startWithKit(host));
    renderOddBlocks(host);
}

// Renders `total` frames after one strike of pads 0 and 2, cutting the time into blocks of the
// given sizes in turn; the outputs are concatenated, channel after channel.
std::vector<float> render(const std::vector<VstInt32>& sizes, bool accumulate, VstInt32 total) {
    // A new instance for each rendering, so no voice or position from an earlier one can affect
    // the comparison.
    PluginHost host;
    if (!startWithKit(host)) {
        return {};
    }
    host.setBlockSize(ANNOUNCED);
    host.processEvents({{0x90, FIRST_PAD_NOTE, 127, 0}, {0x90, FIRST_PAD_NOTE + 2, 100, 0}});
    std::vector<std::vector<float>> channels(OUTPUT_COUNT);
    VstInt32 done = 0;
    // k moves on with every block but done does not move for an empty one, so sizes must hold at
    // least one positive number or the loop would not end.
    for (std::size_t k = 0; done < total; ++k) {
        // The last block is cut to fit: blocks of 64 reach 19968 of 20000 frames after 312 turns,
        // and 32 remain.
        const VstInt32 frames = std::min(sizes[k % sizes.size()], total - done);
        host.prepareBuffers(frames);
        if (accumulate) {
            host.process(frames);
        } else {
            host.processReplacing(frames);
        }
        for (int ch = 0; ch < OUTPUT_COUNT; ++ch) {
            // Takes just the frames of this block, as the buffer need not be exactly that long.
            channels[ch].insert(channels[ch].end(), host.output(ch).begin(),
                                host.output(ch).begin() + frames);
        }
        done += frames;
    }
    std::vector<float> all;
    for (const auto& c : channels) {
        all.insert(all.end(), c.begin(), c.end());
    }
    return all;
}

TEST(Audio, TheSoundDoesNotDependOnHowTheHostCutsItIntoBlocks) {
    constexpr VstInt32 total = 20000;
    const std::vector<float> even = render({ANNOUNCED}, false, total);
    // Also catches a rendering that failed to start, which comes back empty.
    ASSERT_EQ(even.size(), static_cast<std::size_t>(total * OUTPUT_COUNT));
    double energy = 0.0;
    for (float v : even) {
        energy += static_cast<double>(v) * v;
    }
    // Without this, renderings that were all silent would be equal and prove nothing.
    ASSERT_GT(energy, 0.0);
    struct Cut {
        const char* what;
        std::vector<VstInt32> sizes;
        bool accumulate;
    };
    // The second row passes 4096, 65, 8193, 4096 and 65 frames, then a last block cut from 8193 to
    // 3485.
    const Cut cuts[] = {
        {"odd sizes, empty blocks between", {1, 0, 3, 17, 0, 511, 2}, false},
        {"larger than announced", {4096, 65, 8193}, false},
        {"accumulating, odd sizes", {7, 1000, 1, 0, 129}, true},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        // Exact equality, not a tolerance: where a block ends must not change a single sample.
        // Compared inside EXPECT_TRUE, a failure does not print thousands of floats.
        EXPECT_TRUE(render(c.sizes, c.accumulate, total) == even);
    }
}

TEST(Audio, RateChangesWhileNotesSound) {
    PluginHost host;
    ASSERT_TRUE(startWithKit(host));
    changeRatesWhileNotesSound(host);
    // Rate changes must not have altered the kit itself, so it still has to save and load back
    // unchanged.
    expectRoundTripExact(host);
}

} // namespace
} // namespace orvik::torture
