// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/vst/AudioEffect.h"

namespace orvik {

// Connects the C record a host calls to a C++ plug-in object. The constructor fills the record
// with static entry points and stores this in its object field; each entry point casts that field
// back and calls the matching virtual method. Host requests pass through dispatcher, which answers
// 0 to opcodes it does not know. Calls in the other direction go through callHost, which sends the
// same record so the host can tell which instance is calling.
AudioEffect::AudioEffect(audioMasterCallback host, VstInt32 programs, VstInt32 params)
    : audioMaster(host), numPrograms(programs), numParams(params) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = &AudioEffect::dispatchEffectClass;
    cEffect.process = &AudioEffect::processClass;
    cEffect.setParameter = &AudioEffect::setParameterClass;
    cEffect.getParameter = &AudioEffect::getParameterClass;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = 0;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.user = nullptr;
    cEffect.uniqueID = kDefaultUniqueId;
    cEffect.version = 1;
    cEffect.processReplacing = &AudioEffect::processClassReplacing;
    // Null, matching the flags: the CanDoubleReplacing bit is not set here either.
    cEffect.processDoubleReplacing = nullptr;
}

AudioEffect::~AudioEffect() {
    // By now the derived effect's destructor has run, so the editor's destructor must not call
    // back into the effect's overridden methods.
    delete editor;
    editor = nullptr;
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
    if (state) {
        cEffect.flags |= flag;
    } else {
        // Clears the given bit and keeps the others: flags 0x11 without 0x10 become 0x01.
        cEffect.flags &= ~flag;
    }
}

void AudioEffect::setEditor(AEffEditor* e) {
    editor = e;
    setFlag(effFlagsHasEditor, e != nullptr);
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion() {
    return static_cast<VstInt32>(callHost(audioMasterVersion));
}

void AudioEffect::setParameterAutomated(int index, float value) {
    // Applied before the host is told, so setParameter has finished when the automation callback
    // runs.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool AudioEffect::beginEdit(int index) {
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffect::endEdit(int index) {
    return callHost(audioMasterEndEdit, index) != 0;
}

void AudioEffect::masterIdle() {
    callHost(audioMasterIdle);
}

// The default audio methods leave the output buffers untouched; a plug-in has to override them to
// produce sound.
void AudioEffect::process(float**, float**, VstInt32) {}

void AudioEffect::processReplacing(float**, float**, VstInt32) {}

void AudioEffect::getProgramName(char* name) {
    if (name != nullptr) {
        name[0] = '\0';
    }
}

// A null address together with size 0 reports that there is no state to save.
VstInt32 AudioEffect::getChunk(void** data, bool) {
    if (data != nullptr) {
        *data = nullptr;
    }
    return 0;
}

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) {
    return 0;
}

// What index, value, ptr and opt carry depends on the opcode: a program number comes in value, a
// parameter number in index, the sample rate in opt, and text buffers in ptr.
VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        // The AEffect record is a member, so it is freed along with the object, and neither may be
        // touched afterwards. The object must have been created with new.
        delete this;
        return 1;
    case effSetProgram:
        // Numbers run from 0 to numPrograms - 1: with 16 programs, 15 is accepted and 16 is
        // ignored, and the answer is 0 in both cases.
        if (value >= 0 && value < numPrograms) {
            setProgram(static_cast<VstInt32>(value));
        }
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr != nullptr) {
            setProgramName(static_cast<char*>(ptr));
        }
        return 0;
    case effGetProgramName:
        if (ptr != nullptr) {
            getProgramName(static_cast<char*>(ptr));
        }
        return 0;
    case effGetParamLabel:
        if (ptr != nullptr) {
            getParameterLabel(index, static_cast<char*>(ptr));
        }
        return 0;
    case effGetParamDisplay:
        if (ptr != nullptr) {
            getParameterDisplay(index, static_cast<char*>(ptr));
        }
        return 0;
    case effGetParamName:
        if (ptr != nullptr) {
            getParameterName(index, static_cast<char*>(ptr));
        }
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        // Zero switches processing off; any other value switches it on.
        if (value == 0) {
            suspend();
        } else {
            resume();
        }
        return 0;
    case effEditGetRect:
        if (editor != nullptr && ptr != nullptr) {
            return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        }
        return 0;
    case effEditOpen:
        if (editor != nullptr) {
            return editor->open(ptr) ? 1 : 0;
        }
        return 0;
    case effEditClose:
        if (editor != nullptr) {
            editor->close();
            return 1;
        }
        return 0;
    case effEditIdle:
        if (editor != nullptr) {
            editor->idle();
            return 1;
        }
        return 0;
    case effIdentify:
        return kEffectIdentify;
    case effGetChunk:
        if (ptr == nullptr) {
            return 0;
        }
        // A nonzero index becomes isPreset, here and in effSetChunk.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

VstIntPtr VSTCALLBACK AudioEffect::dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index,
                                                       VstIntPtr value, void* ptr, float opt) {
    if (e == nullptr || e->object == nullptr) {
        return 0;
    }
    // The cast back from void* is valid because the constructor stored this as an AudioEffect
    // pointer; a derived pointer must not be put in object instead.
    return static_cast<AudioEffect*>(e->object)->dispatcher(opcode, index, value, ptr, opt);
}

// This and the entry points below use the record without a null test, so they need a live effect
// whose object field is set.
void VSTCALLBACK AudioEffect::processClass(AEffect* e, float** inputs, float** outputs,
                                           VstInt32 sampleFrames) {
    static_cast<AudioEffect*>(e->object)->process(inputs, outputs, sampleFrames);
}

void VSTCALLBACK AudioEffect::processClassReplacing(AEffect* e, float** inputs, float** outputs,
                                                    VstInt32 sampleFrames) {
    static_cast<AudioEffect*>(e->object)->processReplacing(inputs, outputs, sampleFrames);
}

void VSTCALLBACK AudioEffect::setParameterClass(AEffect* e, VstInt32 index, float value) {
    static_cast<AudioEffect*>(e->object)->setParameter(index, value);
}

float VSTCALLBACK AudioEffect::getParameterClass(AEffect* e, VstInt32 index) {
    return static_cast<AudioEffect*>(e->object)->getParameter(index);
}

} // namespace orvik
