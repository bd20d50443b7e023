// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "plugin/SamplerPlugin.h"

#include "params/ParameterTemplates.h"
#include "platform/os/OsServices.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace orvik {

namespace {

// A rate as a whole number of Hz; NaN, infinities and values beyond the int
// range count as 0 so that they change nothing.
int truncateRate(double rate) {
    if (!std::isfinite(rate) || rate >= static_cast<double>(std::numeric_limits<int>::max()) ||
        rate <= static_cast<double>(std::numeric_limits<int>::min())) {
        return 0;
    }
    return static_cast<int>(rate);
}

} // namespace

SamplerPlugin::SamplerPlugin(audioMasterCallback host)
    : AudioEffectX(host, PROGRAM_COUNT, PARAM_COUNT) {
    setNumInputs(INPUT_COUNT);
    setNumOutputs(OUTPUT_COUNT);
    canProcessReplacing(true);
    hasVu(false);
    hasClip(false);
    isSynth(true);
    programsAreChunks(true);
    setUniqueID(UNIQUE_ID);

    sampleRate = static_cast<float>(DEFAULT_SAMPLE_RATE);

    {
        // The kit copies the templates; they go when this scope ends.
        ParameterTemplates templates;
        kit = std::make_unique<Kit>(PROGRAM_COUNT, PARAM_COUNT, KIT_NAME, templates.table());
    }

    // Engine hook: build the sound engine with the kit, call its init with the
    // truncated sampleRate, then its setSampleRate; a non-zero code from either
    // shows INIT_FAILED_FORMAT with the code and skips to the editor, leaving
    // the engine untouched from then on.

    setProgram(curProgram);

    // Engine hook: build the SamplerEditor with this object (setEditor sets
    // the HasEditor flag), keep it in samplerEditor, hand it to the engine;
    // set outOfMemory when it cannot be allocated.
}

SamplerPlugin::~SamplerPlugin() {
    // Engine hook: destroy the engine first, before the kit it points into.
    kit.reset();
    // The base destroys the editor.
}

ParameterDescriptor* SamplerPlugin::descriptor(int index) const {
    if (index < 0 || index >= PARAM_COUNT) {
        return nullptr;
    }
    Program* program = kit->getProgram(curProgram);
    return program ? program->getParameter(index) : nullptr;
}

void SamplerPlugin::lockWithSleep() {
    while (!kit->tryLock()) {
        sleepMilliseconds(1);
    }
}

void SamplerPlugin::setParameter(int index, float value) {
    ParameterDescriptor* d = descriptor(index);
    if (d == nullptr) {
        return;
    }
    lockWithSleep();
    d->setValue(value);
    d->changed = 1;
    // Engine hook: when samplerEditor exists, call its setParameter(index, value)
    // so the bound control follows.
    kit->unlock();
}

float SamplerPlugin::getParameter(int index) {
    const ParameterDescriptor* d = descriptor(index);
    return d ? d->value : 0.0f;
}

void SamplerPlugin::process(float**, float** outputs, VstInt32 sampleFrames) {
    if (outputs == nullptr) {
        return;
    }
    for (int k = 0; k < OUTPUT_COUNT; ++k) {
        outputCursor[k] = outputs[k];
    }
    // Engine hook: when the engine is ready, take the flag spinning, run
    // applyParameterChanges(false) and add renderFrame's frames to the outputs.
    // Not ready: nothing is written, the cursors end one past the block.
    if (sampleFrames > 0) {
        for (int k = 0; k < OUTPUT_COUNT; ++k) {
            outputCursor[k] += sampleFrames;
        }
    }
}

void SamplerPlugin::processReplacing(float**, float** outputs, VstInt32 sampleFrames) {
    if (outputs == nullptr) {
        return;
    }
    for (int k = 0; k < OUTPUT_COUNT; ++k) {
        outputCursor[k] = outputs[k];
    }
    // Engine hook: when the engine is ready, take the flag spinning, run
    // applyParameterChanges(false) and store renderFrame's frames instead.
    // Not ready: silence.
    for (VstInt32 i = 0; i < sampleFrames; ++i) {
        for (int k = 0; k < OUTPUT_COUNT; ++k) {
            *outputCursor[k]++ = 0.0f;
        }
    }
}

void SamplerPlugin::setProgram(VstInt32 program) {
    // The kit has exactly numPrograms programs; any other index is ignored.
    if (program < 0 || program >= numPrograms) {
        return;
    }
    lockWithSleep();
    // Engine hook: releaseAllNotes() before the switch.
    curProgram = program;
    // Engine hook: selectProgram(program), then applyParameterChanges(true).
    kit->unlock();
    updateDisplay();
}

void SamplerPlugin::setProgramName(char* name) {
    if (Program* p = kit->getProgram(curProgram)) {
        p->setName(name);
    }
}

void SamplerPlugin::getProgramName(char* name) {
    if (name == nullptr) {
        return;
    }
    if (Program* p = kit->getProgram(curProgram)) {
        p->getName(name);
    } else {
        name[0] = '\0';
    }
}

void SamplerPlugin::getParameterLabel(int index, char* label) {
    if (label == nullptr) {
        return;
    }
    if (const ParameterDescriptor* d = descriptor(index)) {
        d->getLabel(label);
    } else {
        label[0] = '\0';
    }
}

void SamplerPlugin::getParameterDisplay(int index, char* text) {
    if (text == nullptr) {
        return;
    }
    const ParameterDescriptor* d = descriptor(index);
    if (d == nullptr) {
        text[0] = '\0';
        return;
    }
    lockWithSleep();
    // Engine hook: applyParameterChanges(false) refreshes the display texts
    // of every changed parameter before the copy.
    d->getDisplay(text);
    kit->unlock();
}

void SamplerPlugin::getParameterName(int index, char* text) {
    if (text == nullptr) {
        return;
    }
    if (const ParameterDescriptor* d = descriptor(index)) {
        d->getName(text);
    } else {
        text[0] = '\0';
    }
}

VstInt32 SamplerPlugin::getChunk(void** data, bool) {
    // Engine hook: serializeKit builds the image; store its address in *data
    // and answer its size. The image stays the engine's.
    if (data != nullptr) {
        *data = nullptr;
    }
    return 0;
}

VstInt32 SamplerPlugin::setChunk(void*, VstInt32, bool) {
    // Engine hook: answer deserializeKit(data, byteSize).
    return CHUNK_REJECTED;
}

void SamplerPlugin::setSampleRate(float rate) {
    const int n = truncateRate(rate);
    const int current = truncateRate(sampleRate);
    if (n != current && n != 0) {
        sampleRate = rate;
        // Engine hook: engine setSampleRate(n); a non-zero result shows
        // BAD_SAMPLE_RATE_TEXT under FATAL_ERROR_CAPTION and returns here,
        // without re-applying the program.
    }
    setProgram(curProgram);
}

void SamplerPlugin::setBlockSize(VstInt32 size) {
    blockSize = size;
}

void SamplerPlugin::suspend() {}

void SamplerPlugin::resume() {
    setProgram(curProgram);
    wantEvents(WANT_EVENTS_FILTER);
}

VstInt32 SamplerPlugin::processEvents(VstEvents*) {
    // Engine hook: hand the block's events to the engine's MIDI intake.
    return 1;
}

VstInt32 SamplerPlugin::getNumAutomatableParameters() {
    return PARAM_COUNT;
}

VstInt32 SamplerPlugin::getParameterQuantization() {
    return PARAMETER_QUANTIZATION;
}

bool SamplerPlugin::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    Program* p = kit->getProgram(index);
    if (index != 0 || p == nullptr) {
        return false;
    }
    if (text != nullptr) {
        p->getName(text);
    }
    return true;
}

bool SamplerPlugin::copyProgram(VstInt32 destination) {
    if (destination != 0) {
        return false;
    }
    kit->copyProgram(curProgram, destination);
    return true;
}

bool SamplerPlugin::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    if (index < 0 || index >= OUTPUT_COUNT || properties == nullptr) {
        return false;
    }
    std::snprintf(properties->label, sizeof properties->label, OUTPUT_LABEL_FORMAT, index + 1);
    properties->flags = kVstPinIsActive;
    if (index < STEREO_OUTPUT_COUNT) {
        properties->flags |= kVstPinIsStereo;
    }
    return true;
}

bool SamplerPlugin::getEffectName(char* name) {
    copyText(name, EFFECT_NAME, kVstMaxEffectNameLen);
    return true;
}

bool SamplerPlugin::getVendorString(char* text) {
    copyText(text, VENDOR_STRING, kVstMaxVendorStrLen);
    return true;
}

bool SamplerPlugin::getProductString(char* text) {
    copyText(text, PRODUCT_STRING, kVstMaxProductStrLen);
    return true;
}

VstInt32 SamplerPlugin::getVendorVersion() {
    return VENDOR_VERSION;
}

VstInt32 SamplerPlugin::canDo(char* text) {
    if (text == nullptr) {
        return CAN_DO_NO;
    }
    if (std::strcmp(text, CAN_DO_RECEIVE_EVENTS) == 0 ||
        std::strcmp(text, CAN_DO_RECEIVE_MIDI) == 0) {
        return CAN_DO_YES;
    }
    return CAN_DO_NO;
}

} // namespace orvik
