// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "host/PluginHost.h"
#include "tools/orvik/wiring/PluginInstance.h"

#include <string>
#include <vector>

namespace orvik {

// A VST 2 instrument binary loaded through the host library and driven the
// way a sequencer drives it. The editor is never opened.
class HostedPlugin : public PluginInstance {
public:
    // Loads the binary, calls its entry point and opens it; throws ToolError
    // with the loader's reason when any of that fails.
    explicit HostedPlugin(const std::string& path);
    ~HostedPlugin() override;

    void setSampleRate(float rate) override { host_.setSampleRate(rate); }
    void setBlockSize(int frames) override { host_.setBlockSize(frames); }
    void resume() override { host_.resume(); }
    int setChunk(const void* data, int size) override;
    void processEvents(const BlockMidiEvent* events, int count) override;
    void processReplacing(float** outputs, int frames) override;
    int getOutputCount() const override;

private:
    PluginHost host_;
    std::vector<MidiMessage> messages_;
    std::vector<float*> inputs_;
};

} // namespace orvik
