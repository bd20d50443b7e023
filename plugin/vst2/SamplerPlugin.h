// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/vst/AudioEffectX.h"
#include "plugin/HostNotifier.h"
#include "plugin/InstrumentCore.h"
#include "plugin/vst2/Vst2Constants.h"

#include <memory>

namespace orvik {

class Kit;
class SoundEngine;
class SamplerEditor;

// The VST 2 wrapper: the object the host talks to. It answers identity and capabilities
// itself and hands the program and parameter requests, lifecycle, chunks, MIDI and the
// audio callbacks to the instrument core, which it owns; it owns the editor through the base.
class SamplerPlugin : public AudioEffectX, public HostNotifier {
public:
    explicit SamplerPlugin(audioMasterCallback host);
    ~SamplerPlugin() override;

    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setProgram(VstInt32 program) override;
    // The core's program, which any thread may read.
    VstInt32 getProgram() override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int index, char* label) override;
    void getParameterDisplay(int index, char* text) override;
    void getParameterName(int index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    void suspend() override;
    void resume() override;
    VstInt32 processEvents(VstEvents* events) override;
    VstInt32 getNumAutomatableParameters() override;
    VstInt32 getParameterQuantization() override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool copyProgram(VstInt32 destination) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstInt32 canDo(char* text) override;

    // HostNotifier
    void updateDisplay() override { AudioEffectX::updateDisplay(); }

    InstrumentCore* getCore() const { return core.get(); }
    Kit* getKit() const { return core->getKit(); }
    SoundEngine* getEngine() const { return core->getEngine(); }
    SamplerEditor* getSamplerEditor() const { return samplerEditor; }
    // Set when the editor could not be allocated; the entry point then
    // destroys the object and answers null.
    bool isOutOfMemory() const { return outOfMemory; }

private:
    // The base's rate field follows the core's, which the base answers from.
    void mirrorCore();

    std::unique_ptr<InstrumentCore> core;
    MidiEvent midiBatch[MIDI_BATCH_SIZE] = {};
    SamplerEditor* samplerEditor = nullptr; // owned by the base as its editor
    bool outOfMemory = false;
};

} // namespace orvik
