// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// A test fixture holding the built plug-in loaded as a sequencer loads it: opened,
// at 44100 Hz with the given block size, resumed; unloaded after each test.

#include "host/PluginHost.h"

#include <gtest/gtest.h>

namespace orvik {

class LoadedPluginTest : public ::testing::Test {
protected:
    explicit LoadedPluginTest(int blockSize = 256) : blockSize_(blockSize) {}
    void SetUp() override {
        ASSERT_TRUE(host.open(ORVIK_PLUGIN_PATH)) << host.error();
        host.openEffect();
        host.setSampleRate(44100.0f);
        host.setBlockSize(blockSize_);
        host.resume();
    }
    void TearDown() override { host.unload(); }

    PluginHost host;

private:
    int blockSize_;
};

} // namespace orvik
