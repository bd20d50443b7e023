// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/ParameterWriter.h"
#include "params/Kit.h"
#include "platform/vst/AudioEffectX.h"
#include "plugin/PluginConstants.h"

#include <memory>

namespace orvik {

class SoundEngine;
class SamplerEditor;

// The object the host talks to: identity and capabilities, the program and
// parameter requests, lifecycle and the audio callbacks. It owns the kit, the
// sound engine and (through the base) the editor. MIDI controllers arrive
// through the engine as parameter writes (ParameterWriter).
class SamplerPlugin : public AudioEffectX, public ParameterWriter {
public:
    explicit SamplerPlugin(audioMasterCallback host);
    ~SamplerPlugin() override;

    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setProgram(VstInt32 program) override;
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

    Kit* getKit() const { return kit.get(); }
    SoundEngine* getEngine() const { return engine.get(); }
    SamplerEditor* getSamplerEditor() const { return samplerEditor; }
    // Set when the editor could not be allocated; the entry point then
    // destroys the object and answers null.
    bool isOutOfMemory() const { return outOfMemory; }

private:
    // The current program's descriptor of a parameter, or null outside 0..419.
    ParameterDescriptor* descriptor(int index) const;
    // One audio block into the six outputs: stored, or added to what they hold.
    void renderBlock(float** outputs, VstInt32 sampleFrames, bool accumulate);
    // A block without rendering: zeros stored, or nothing added.
    void silentBlock(VstInt32 sampleFrames, bool accumulate);

    // The engine once its init has succeeded; null before that and for the
    // rest of the object's life after a failed init, so nothing touches an
    // engine without its tables and voices.
    SoundEngine* usableEngine() const;
    // Shows the initialisation-failure message with the engine's code.
    static void showInitFailure(int code);

    float* outputCursor[OUTPUT_COUNT] = {};
    std::unique_ptr<SoundEngine> engine;
    std::unique_ptr<Kit> kit;
    SamplerEditor* samplerEditor = nullptr; // owned by the base as its editor
    bool outOfMemory = false;
};

} // namespace orvik
