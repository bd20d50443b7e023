// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The plug-in driving its engine: the audio callbacks, the parameter pass at
// block start and on display requests, program and sample-rate changes.

#include "engine/SoundEngine.h"
#include "files/SampleSlot.h"
#include "plugin/vst2/SamplerPlugin.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace orvik {
namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

class AudioCallbackTest : public ::testing::Test {
protected:
    static constexpr int FRAMES = 64;

    void SetUp() override {
        setenv("ORVIK_NO_DIALOGS", "1", 1);
        plugin = std::make_unique<SamplerPlugin>(&quietHost);
        engine = plugin->getEngine();
        for (auto& channel : buffers) {
            channel.assign(FRAMES, 0.25f);
        }
        for (int k = 0; k < OUTPUT_COUNT; ++k) {
            outputs[k] = buffers[k].data();
        }
    }

    ParameterDescriptor& param(int index) { return *plugin->getKit()->getProgramParams(0)[index]; }

    std::unique_ptr<SamplerPlugin> plugin;
    SoundEngine* engine = nullptr;
    std::array<std::vector<float>, OUTPUT_COUNT> buffers;
    float* outputs[OUTPUT_COUNT] = {};
};

TEST_F(AudioCallbackTest, ConstructionLeavesTheEngineReadyWithProgramZeroApplied) {
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->isReady());
    EXPECT_EQ(engine->sampleRate, 44100);
    for (int i = 0; i < PARAM_COUNT; ++i) {
        EXPECT_EQ(param(i).changed, 0) << i;
    }
    EXPECT_STREQ(param(PARAM_MASTER_VOL).display, "50.0");
    EXPECT_EQ(engine->masterGain, static_cast<double>(engine->getGainCurve()[2048]));
}

TEST_F(AudioCallbackTest, NotReadyReplacingWritesZerosAndAccumulatingLeavesTheBuffers) {
    engine->setReady(false);
    plugin->setParameter(PARAM_MASTER_VOL, 1.0f);
    plugin->process(nullptr, outputs, FRAMES);
    for (const auto& channel : buffers) {
        for (float v : channel) {
            ASSERT_EQ(v, 0.25f);
        }
    }
    EXPECT_EQ(param(PARAM_MASTER_VOL).changed, 1); // no pass ran
    plugin->processReplacing(nullptr, outputs, FRAMES);
    for (const auto& channel : buffers) {
        for (float v : channel) {
            ASSERT_EQ(v, 0.0f);
        }
    }
    EXPECT_EQ(param(PARAM_MASTER_VOL).changed, 1);
}

TEST_F(AudioCallbackTest, WithNoVoiceReplacingWritesZerosAndAccumulatingAddsNothing) {
    plugin->process(nullptr, outputs, FRAMES);
    for (const auto& channel : buffers) {
        for (float v : channel) {
            ASSERT_EQ(v, 0.25f);
        }
    }
    plugin->processReplacing(nullptr, outputs, FRAMES);
    for (const auto& channel : buffers) {
        for (float v : channel) {
            ASSERT_EQ(v, 0.0f);
        }
    }
}

TEST_F(AudioCallbackTest, ChangesReachTheEngineAtTheNextBlockEvenAZeroFrameOne) {
    plugin->setParameter(PARAM_MASTER_VOL, 1.0f);
    plugin->setParameter(5, 1.0f);
    EXPECT_EQ(plugin->getParameter(5), 1.0f);
    EXPECT_NE(engine->masterGain, 1.0); // stored only, not applied
    plugin->processReplacing(nullptr, outputs, 0);
    EXPECT_EQ(engine->masterGain, 1.0);
    EXPECT_STREQ(param(5).display, "+24");
    EXPECT_EQ(param(5).mappedInt, 2400);
    EXPECT_EQ(param(5).changed, 0);
}

TEST_F(AudioCallbackTest, DisplayRequestsRunThePassFirst) {
    plugin->setParameter(26 * 3 + 0, 0.375f); // pad 4's Output: mono output 2
    char text[64];
    plugin->getParameterDisplay(26 * 3 + 0, text);
    EXPECT_STREQ(text, "2");
    EXPECT_EQ(engine->padOutput[3], 3);
    EXPECT_FALSE(plugin->getKit()->isLocked());
}

TEST_F(AudioCallbackTest, SampleRateChanges) {
    plugin->setParameter(PARAM_MASTER_VOL, 0.25f); // pending; a program re-apply clears it
    plugin->setSampleRate(44100.4f); // same whole rate: no engine change, program re-applied
    EXPECT_EQ(engine->sampleRate, 44100);
    EXPECT_EQ(param(PARAM_MASTER_VOL).changed, 0);

    plugin->setSampleRate(48000.0f);
    EXPECT_EQ(engine->sampleRate, 48000);
    EXPECT_TRUE(engine->isReady());
    // 1 ms at 48 kHz.
    EXPECT_EQ(param(7).mappedInt, 48);

    plugin->setParameter(PARAM_MASTER_VOL, 0.75f);
    plugin->setSampleRate(0.0f); // ignored, but the program is re-applied
    EXPECT_EQ(engine->sampleRate, 48000);
    EXPECT_EQ(param(PARAM_MASTER_VOL).changed, 0);

    plugin->setParameter(PARAM_MASTER_VOL, 0.5f);
    plugin->setSampleRate(32000.0f); // refused by the engine: the program is not re-applied
    EXPECT_EQ(param(PARAM_MASTER_VOL).changed, 1);
}

// A one-second 441 Hz sample lasts one second and keeps its 441 cycles at every accepted
// rate; rates outside the range stay refused and silent.
TEST_F(AudioCallbackTest, AOneSecondSampleLastsOneSecondAtEveryAcceptedRate) {
    constexpr int SAMPLE_RATE = 44100;
    constexpr int CYCLES = 441;
    SampleSlot sample;
    sample.rate = SAMPLE_RATE;
    sample.bitsPerSample = 16;
    sample.channels = 1;
    sample.frameCount = SAMPLE_RATE;
    sample.loopEnd = sample.frameCount - 1;
    ASSERT_TRUE(sample.allocateFrames(sample.dataBytes()));
    for (int i = 0; i < sample.frameCount; ++i) {
        sample.frames[i] = static_cast<std::int16_t>(
            std::lround(12000.0 * std::sin(2.0 * 3.14159265358979 * CYCLES * i / SAMPLE_RATE)));
    }
    engine->swapPadSample(0, sample);

    struct Case {
        int rate;
        bool plays;
    };
    const Case cases[] = {{44100, true},  {48000, true},  {88200, true},  {96000, true},
                          {176400, true}, {192000, true}, {61234, true},  {32000, false},
                          {22050, false}, {11025, false}, {200000, false}};
    for (const Case& c : cases) {
        plugin->setSampleRate(48000.0f); // a working rate first, so each case is a real change
        plugin->setSampleRate(static_cast<float>(c.rate));
        EXPECT_EQ(engine->isReady(), c.plays) << c.rate;
        engine->queueEvent(EVENT_NOTE_ON, FIRST_PAD_NOTE, 127, 0);
        std::vector<float> left;
        std::array<std::vector<float>, OUTPUT_COUNT> block;
        float* out[OUTPUT_COUNT] = {};
        for (int k = 0; k < OUTPUT_COUNT; ++k) {
            block[k].assign(512, 0.0f);
            out[k] = block[k].data();
        }
        while (left.size() < std::size_t(c.rate) * 3 / 2) {
            plugin->processReplacing(nullptr, out, 512);
            left.insert(left.end(), block[0].begin(), block[0].end());
        }
        std::size_t last = 0;
        int upward = 0;
        for (std::size_t i = 1; i < left.size(); ++i) {
            if (left[i] != 0.0f) {
                last = i;
            }
            if (left[i - 1] < 0.0f && left[i] >= 0.0f) {
                ++upward;
            }
        }
        if (!c.plays) {
            EXPECT_EQ(last, 0u) << c.rate;
            continue;
        }
        // One second, give or take the release and a frame of interpolation.
        EXPECT_NEAR(double(last), double(c.rate), c.rate * 0.002) << c.rate;
        EXPECT_NEAR(upward, CYCLES, 1) << c.rate;
    }
}

// A failed rate change leaves the voices without filter tables; a chunk transfer (or any
// sample or kit operation) raises `ready` again afterwards, yet the blocks stay silent and
// touch no voice until a rate change succeeds.
TEST_F(AudioCallbackTest, AFailedRateChangeStaysSilentAfterAChunkTransfer) {
    SampleSlot sample;
    sample.rate = 44100;
    sample.bitsPerSample = 16;
    sample.channels = 1;
    sample.frameCount = 4 * FRAMES;
    sample.loopEnd = sample.frameCount - 1;
    ASSERT_TRUE(sample.allocateFrames(sample.dataBytes()));
    for (int i = 0; i < sample.frameCount; ++i) {
        sample.frames[i] = 12000;
    }
    engine->swapPadSample(0, sample);

    plugin->setSampleRate(32000.0f); // refused by the engine
    void* chunk = nullptr;
    ASSERT_GT(plugin->getChunk(&chunk, false), 0);
    // The chunk transfer must not make the engine ready again.
    EXPECT_FALSE(engine->isReady());

    const auto playNote = [&] {
        engine->queueEvent(EVENT_NOTE_ON, FIRST_PAD_NOTE, 127, 0);
        plugin->processReplacing(nullptr, outputs, FRAMES);
        double sum = 0.0;
        for (const auto& channel : buffers) {
            for (float v : channel) {
                sum += v < 0.0f ? -v : v;
            }
        }
        return sum;
    };
    EXPECT_EQ(playNote(), 0.0);
    EXPECT_FALSE(plugin->getKit()->isLocked());

    plugin->setSampleRate(48000.0f);
    EXPECT_GT(playNote(), 0.0);
}

} // namespace
} // namespace orvik
