// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/wiring/HostedPlugin.h"

#include "tools/orvik/common/ToolError.h"

namespace orvik {

// Drives a VST 2 binary through the host library, turning the render loop's calls into host calls.
// Construction loads and opens the plug-in and sets up one input pointer per plug-in input; an
// empty inputs_ later means that no input buffers are passed. Events are sent ahead of the block
// they belong to, and the destructor suspends the plug-in before unloading it.
HostedPlugin::HostedPlugin(const std::string& path) {
    if (!host_.open(path)) {
        throw ToolError("cannot load the plug-in '" + path + "': " + host_.error());
    }
    host_.openEffect();
    const AEffect* effect = host_.effect();
    if (effect->numInputs > 0) {
        // An instrument with inputs gets silence on them; the buffers are
        // grown on the first block.
        inputs_.assign(static_cast<std::size_t>(effect->numInputs), nullptr);
    }
}

HostedPlugin::~HostedPlugin() {
    if (host_.effect() != nullptr) {
        host_.suspend();
    }
    host_.unload();
}

int HostedPlugin::setChunk(const void* data, int size) {
    return static_cast<int>(host_.setChunk(data, size));
}

void HostedPlugin::processEvents(const BlockMidiEvent* events, int count) {
    // The list is a member so that its storage is reused from block to block.
    messages_.clear();
    for (int i = 0; i < count; ++i) {
        MidiMessage m;
        m.status = events[i].bytes[0];
        m.data1 = events[i].bytes[1];
        m.data2 = events[i].bytes[2];
        m.deltaFrames = events[i].deltaFrames;
        messages_.push_back(m);
    }
    if (!messages_.empty()) {
        host_.processEvents(messages_);
    }
}

void HostedPlugin::processReplacing(float** outputs, int frames) {
    AEffect* effect = host_.effect();
    float** inputs = nullptr;
    if (!inputs_.empty()) {
        // Preparing the buffers can move them, so the input pointers are fetched again for each
        // block.
        host_.prepareBuffers(frames);
        for (std::size_t i = 0; i < inputs_.size(); ++i) {
            inputs_[i] = host_.input(static_cast<int>(i)).data();
        }
        inputs = inputs_.data();
    }
    effect->processReplacing(effect, inputs, outputs, frames);
}

int HostedPlugin::getOutputCount() const {
    // Without an effect the count is 0, which RenderSession::run reports as an error.
    return host_.effect() ? host_.effect()->numOutputs : 0;
}

} // namespace orvik
