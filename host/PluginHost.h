// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/os/SharedLibrary.h"
#include "platform/vst/VstTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace orvik {

// One call the plug-in made into the host callback. text holds a copy of the
// query text of audioMasterCanDo (empty otherwise).
struct HostCall {
    VstInt32 opcode = 0;
    VstInt32 index = 0;
    VstIntPtr value = 0;
    float opt = 0.0f;
    std::string text;
};

// A short MIDI message for processEvents: up to three bytes and the frame
// offset inside the next block.
struct MidiMessage {
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    VstInt32 deltaFrames = 0;
};

// A small VST 2 host: loads a plug-in binary, calls its entry point with a
// callback that records every call the plug-in makes, and drives the
// plug-in's dispatcher, parameters, chunks, events and audio calls with
// buffers it owns. Used by the host tests, the Windows tests, the benchmarks
// and the command-line tool.
class PluginHost {
public:
    static constexpr VstIntPtr DEFAULT_HOST_VERSION = 2400;
    static constexpr double DEFAULT_SAMPLE_RATE = 44100.0;
    static constexpr VstInt32 DEFAULT_BLOCK_SIZE = 512;
    // Size of the buffer handed to every text request.
    static constexpr std::size_t TEXT_BUFFER_SIZE = 256;

    PluginHost();
    ~PluginHost();

    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Loads the binary and finds its entry point (VSTPluginMain, then main).
    bool load(const std::string& path);
    // Calls the entry point; the plug-in's record, or null when it refused.
    AEffect* instantiate();
    // load, then instantiate; false with error() set when either fails.
    bool open(const std::string& path);
    // Closes the plug-in (effClose) if there is one and unloads the binary.
    void unload();

    AEffect* effect() const { return effect_; }
    const std::string& error() const { return error_; }
    // Whether the loaded binary exports a symbol of exactly this name.
    bool hasSymbol(const char* name) const { return library_.symbol(name) != nullptr; }
    void* symbol(const char* name) const { return library_.symbol(name); }

    // What the host answers the plug-in.
    void setHostVersion(VstIntPtr version) { hostVersion_ = version; }
    void setHostSampleRate(double rate) { hostSampleRate_ = rate; }
    void setHostBlockSize(VstInt32 frames) { hostBlockSize_ = frames; }
    // Answer to audioMasterCanDo for a text (default: 1 for "sendVstEvents"
    // and "sendVstMidiEvent", 0 for anything else).
    void setHostCanDo(const std::string& text, VstIntPtr answer);

    // The calls the plug-in made, oldest first.
    std::vector<HostCall> calls() const;
    std::size_t countCalls(VstInt32 opcode) const;
    void clearCalls();

    // Dispatcher, raw and wrapped.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);
    VstIntPtr openEffect() { return dispatch(effOpen); }
    // effClose; the plug-in destroys itself and effect() becomes null.
    void closeEffect();
    void setSampleRate(float rate) { dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
    void setBlockSize(VstInt32 frames) { dispatch(effSetBlockSize, 0, frames); }
    void resume() { dispatch(effMainsChanged, 0, 1); }
    void suspend() { dispatch(effMainsChanged, 0, 0); }

    std::string effectName() { return textRequest(effGetEffectName, 0, 0); }
    std::string vendorString() { return textRequest(effGetVendorString, 0, 0); }
    std::string productString() { return textRequest(effGetProductString, 0, 0); }
    VstIntPtr vendorVersion() { return dispatch(effGetVendorVersion); }
    VstIntPtr vstVersion() { return dispatch(effGetVstVersion); }
    VstIntPtr plugCategory() { return dispatch(effGetPlugCategory); }
    VstIntPtr canDo(const std::string& text);

    std::string paramName(VstInt32 index) { return textRequest(effGetParamName, index, 0); }
    std::string paramLabel(VstInt32 index) { return textRequest(effGetParamLabel, index, 0); }
    std::string paramDisplay(VstInt32 index) { return textRequest(effGetParamDisplay, index, 0); }
    bool canBeAutomated(VstInt32 index) { return dispatch(effCanBeAutomated, index) == 1; }

    VstIntPtr setProgram(VstInt32 program) { return dispatch(effSetProgram, 0, program); }
    VstIntPtr getProgram() { return dispatch(effGetProgram); }
    std::string programName() { return textRequest(effGetProgramName, 0, 0); }
    void setProgramName(const std::string& name);
    // effGetProgramNameIndexed; name receives the text when the answer is 1.
    bool programNameIndexed(VstInt32 index, VstInt32 category, std::string* name);
    bool copyProgram(VstInt32 destination) { return dispatch(effCopyProgram, destination) == 1; }

    bool outputProperties(VstInt32 index, VstPinProperties* properties);
    bool inputProperties(VstInt32 index, VstPinProperties* properties);

    // effGetChunk: data receives a copy of the plug-in's bytes; returns the
    // size the plug-in answered.
    VstIntPtr getChunk(std::vector<std::uint8_t>& data, bool isPreset = false);
    VstIntPtr setChunk(const void* data, VstIntPtr size, bool isPreset = false);

    // effProcessEvents with one MIDI event per message.
    VstIntPtr processEvents(const std::vector<MidiMessage>& messages);
    VstIntPtr processEvents(VstEvents* events) { return dispatch(effProcessEvents, 0, 0, events); }

    // Editor requests. editGetRect copies the plug-in's rectangle.
    bool editGetRect(ERect* rect);
    VstIntPtr editOpen(void* parent) { return dispatch(effEditOpen, 0, 0, parent); }
    VstIntPtr editClose() { return dispatch(effEditClose); }
    VstIntPtr editIdle() { return dispatch(effEditIdle); }

    void setParameter(VstInt32 index, float value);
    float getParameter(VstInt32 index);

    // Audio with owned buffers sized from numInputs and numOutputs.
    void prepareBuffers(VstInt32 frames);
    // Both grow the buffers when needed; neither clears them first, so a test
    // can see what the plug-in added or overwrote.
    void process(VstInt32 frames);
    void processReplacing(VstInt32 frames);
    void fillOutputs(float value);
    int outputCount() const { return static_cast<int>(outputs_.size()); }
    std::vector<float>& output(int channel) { return outputs_.at(channel); }
    std::vector<float>& input(int channel) { return inputs_.at(channel); }

    // How many bytes of its buffer the last text request wrote (the buffer is
    // pre-filled, so a write past the terminator shows too).
    std::size_t lastTextExtent() const { return lastTextExtent_; }

private:
    static VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                              VstIntPtr value, void* ptr, float opt);
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    std::string textRequest(VstInt32 opcode, VstInt32 index, VstIntPtr value);
    void ensureBuffers(VstInt32 frames);

    using EntryPoint = AEffect*(VSTCALLBACK*)(audioMasterCallback);

    SharedLibrary library_;
    EntryPoint entry_ = nullptr;
    AEffect* effect_ = nullptr;
    std::string error_;

    VstIntPtr hostVersion_ = DEFAULT_HOST_VERSION;
    double hostSampleRate_ = DEFAULT_SAMPLE_RATE;
    VstInt32 hostBlockSize_ = DEFAULT_BLOCK_SIZE;
    std::map<std::string, VstIntPtr> hostCanDo_;

    mutable std::mutex callsMutex_;
    std::vector<HostCall> calls_;

    std::vector<std::vector<float>> inputs_;
    std::vector<std::vector<float>> outputs_;
    std::vector<float*> inputPointers_;
    std::vector<float*> outputPointers_;
    VstInt32 bufferFrames_ = 0;

    std::size_t lastTextExtent_ = 0;
};

} // namespace orvik
