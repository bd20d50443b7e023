// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>

namespace orvik {

// One short MIDI message for the plug-in, positioned inside the current block.
struct BlockMidiEvent {
    std::int32_t deltaFrames = 0;
    std::uint8_t bytes[3] = {};
};

// A loaded VST 2 instrument as the render loop drives it: the calls a
// sequencer makes, in the order it makes them. Implemented on the host
// library; tests substitute their own instruments.
class PluginInstance {
public:
    virtual ~PluginInstance() = default;

    virtual void setSampleRate(float rate) = 0;
    virtual void setBlockSize(int frames) = 0;
    // Switches the plug-in on (mains on) before the first block.
    virtual void resume() = 0;
    // Hands the plug-in a kit image as its chunk; the plug-in's result, 0 when accepted.
    virtual int setChunk(const void* data, int size) = 0;
    // The block's events, sorted by deltaFrames; only valid during the call.
    virtual void processEvents(const BlockMidiEvent* events, int count) = 0;
    // Renders frames into getOutputCount() buffers, replacing their contents.
    virtual void processReplacing(float** outputs, int frames) = 0;
    virtual int getOutputCount() const = 0;
};

} // namespace orvik
