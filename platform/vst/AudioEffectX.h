// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/vst/AudioEffect.h"

namespace orvik {

// The extended plug-in base: MIDI events, program names by index, pin
// properties, identity texts, can-do queries and the other requests of the
// second interface generation, each with a neutral default answer.
class AudioEffectX : public AudioEffect {
public:
    explicit AudioEffectX(audioMasterCallback host = nullptr, VstInt32 numPrograms = 0,
                          VstInt32 numParams = 0);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;

    // Events for the next audio block; answers 1 when they were taken.
    virtual VstInt32 processEvents(VstEvents* events);

    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    virtual bool string2parameter(VstInt32, char*) { return false; }
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text);
    virtual bool copyProgram(VstInt32) { return false; }
    virtual bool getInputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(VstInt32, VstPinProperties*) { return false; }
    // Synth when the IsSynth flag is set, else unknown.
    virtual VstPlugCategory getPlugCategory();
    virtual bool setBypass(bool) { return false; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstIntPtr vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
    // 1 yes, -1 no, 0 don't know.
    virtual VstInt32 canDo(char*) { return 0; }
    virtual VstInt32 getTailSize() { return 0; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }

    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    void noTail(bool state = true) { setFlag(effFlagsNoSoundInStop, state); }

    // Host notifications.
    bool wantEvents(VstInt32 filter = 1);
    bool updateDisplay();
    bool ioChanged();
    bool sizeWindow(VstInt32 width, VstInt32 height);
};

} // namespace orvik
