// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/vst/AEffEditor.h"
#include "platform/vst/VstTypes.h"

namespace orvik {

// Base of a VST 2 plug-in object. It fills the AEffect record the host holds,
// routes the record's function pointers to its virtual operations and answers
// the basic dispatcher requests; a plug-in overrides the operations it needs.
// The object owns its editor.
class AudioEffect {
public:
    explicit AudioEffect(audioMasterCallback host = nullptr, VstInt32 numPrograms = 0,
                         VstInt32 numParams = 0);
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The record handed to the host; its object field points back here.
    AEffect* getAeffect() { return &cEffect; }

    // Host requests; effClose destroys the object.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt);

    virtual void open() {}
    virtual void close() {}

    virtual void setParameter(int index, float value) = 0;
    virtual float getParameter(int index) = 0;
    // setParameter, then tells the host (audioMasterAutomate).
    virtual void setParameterAutomated(int index, float value);
    virtual void getParameterLabel(int index, char* label) = 0;
    virtual void getParameterDisplay(int index, char* text) = 0;
    virtual void getParameterName(int index, char* text) = 0;

    // Audio: process adds into the outputs, processReplacing overwrites them.
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames);

    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name);

    // Chunks: getChunk stores the data address in *data and returns its size.
    virtual VstInt32 getChunk(void** data, bool isPreset);
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset);

    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }
    virtual void suspend() {}
    virtual void resume() {}

    virtual VstInt32 getNumAutomatableParameters() { return numParams; }
    virtual VstInt32 getParameterQuantization() { return 0; }
    virtual VstInt32 getVendorVersion() { return 0; }

    // Host gesture bracketing and idle (audioMasterBeginEdit/EndEdit/Idle).
    virtual bool beginEdit(int index);
    virtual bool endEdit(int index);
    virtual void masterIdle();

    // Installs the editor (sets or clears the HasEditor flag); the effect owns it.
    virtual void setEditor(AEffEditor* e);
    AEffEditor* getEditor() const { return editor; }

    // Record setters.
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 n) { cEffect.numInputs = n; }
    void setNumOutputs(VstInt32 n) { cEffect.numOutputs = n; }
    void setInitialDelay(VstInt32 frames) { cEffect.initialDelay = frames; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    void hasVu(bool state = true) { setFlag(effFlagsHasVu, state); }
    void hasClip(bool state = true) { setFlag(effFlagsHasClip, state); }
    void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }

    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

    // The host's interface version (audioMasterVersion); 0 without a host.
    VstInt32 getMasterVersion();

    // Calls the host, or answers 0 when there is none.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);

protected:
    void setFlag(VstInt32 flag, bool state);

    float sampleRate = 44100.0f;
    AEffEditor* editor = nullptr;
    audioMasterCallback audioMaster = nullptr;
    VstInt32 numPrograms = 0;
    VstInt32 numParams = 0;
    VstInt32 curProgram = 0;
    VstInt32 blockSize = 1024;
    AEffect cEffect{};

private:
    // The record's entry points: they find the object and call its operations.
    static VstIntPtr VSTCALLBACK dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index,
                                                     VstIntPtr value, void* ptr, float opt);
    static void VSTCALLBACK processClass(AEffect* e, float** inputs, float** outputs,
                                         VstInt32 sampleFrames);
    static void VSTCALLBACK processClassReplacing(AEffect* e, float** inputs, float** outputs,
                                                  VstInt32 sampleFrames);
    static void VSTCALLBACK setParameterClass(AEffect* e, VstInt32 index, float value);
    static float VSTCALLBACK getParameterClass(AEffect* e, VstInt32 index);
};

} // namespace orvik
