// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "plugin/SamplerPlugin.h"

#include "editor/SamplerEditor.h"
#include "engine/SoundEngine.h"
#include "params/ParameterTemplates.h"
#include "platform/os/OsServices.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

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

    // MIDI controllers reach the parameters through this object's setParameter.
    engine = std::make_unique<SoundEngine>(kit.get(), this);
    const int rate = truncateRate(sampleRate);
    int code = engine->init(rate);
    if (code == 0) {
        code = engine->setSampleRate(rate);
    }
    if (code != 0) {
        showInitFailure(code);
    } else {
        setProgram(curProgram);
    }

    // The editor installs itself (setEditor raises the HasEditor flag); the engine reaches
    // the pad names and the window through it.
    samplerEditor = new (std::nothrow) SamplerEditor(this, engine.get());
    if (samplerEditor == nullptr) {
        outOfMemory = true;
    } else if (engine) {
        engine->editor = samplerEditor;
    }
}

SamplerPlugin::~SamplerPlugin() {
    // The engine points into the kit, so it goes first.
    engine.reset();
    kit.reset();
    // The base destroys the editor.
}

SoundEngine* SamplerPlugin::usableEngine() const {
    return engine && engine->isInitialised() ? engine.get() : nullptr;
}

void SamplerPlugin::showInitFailure(int code) {
    char text[MESSAGE_TEXT_SIZE];
    std::snprintf(text, sizeof text, INIT_FAILED_FORMAT, code);
    showMessageBox(FATAL_ERROR_CAPTION, text);
}

ParameterDescriptor* SamplerPlugin::descriptor(int index) const {
    if (index < 0 || index >= PARAM_COUNT) {
        return nullptr;
    }
    Program* program = kit->getProgram(curProgram);
    return program ? program->getParameter(index) : nullptr;
}

void SamplerPlugin::setParameter(int index, float value) {
    ParameterDescriptor* d = descriptor(index);
    if (d == nullptr) {
        return;
    }
    // No lock: the value and its mark are atomic and the next parameter pass applies them,
    // so a write from any thread (MIDI controllers on the audio thread too) never waits.
    d->setValue(value);
    d->mark();
    if (samplerEditor != nullptr) {
        // The bound control follows; the editor only stores values atomically and draws them
        // at its next idle.
        samplerEditor->setParameter(index, value);
    }
}

float SamplerPlugin::getParameter(int index) {
    const ParameterDescriptor* d = descriptor(index);
    return d ? d->loadValue() : 0.0f;
}

void SamplerPlugin::process(float**, float** outputs, VstInt32 sampleFrames) {
    renderBlock(outputs, sampleFrames, true);
}

void SamplerPlugin::processReplacing(float**, float** outputs, VstInt32 sampleFrames) {
    renderBlock(outputs, sampleFrames, false);
}

void SamplerPlugin::silentBlock(VstInt32 sampleFrames, bool accumulate) {
    // Silence, or nothing added; the cursors end one past the block.
    for (VstInt32 i = 0; i < sampleFrames; ++i) {
        for (int k = 0; k < OUTPUT_COUNT; ++k) {
            if (!accumulate) {
                *outputCursor[k] = 0.0f;
            }
            ++outputCursor[k];
        }
    }
}

void SamplerPlugin::renderBlock(float** outputs, VstInt32 sampleFrames, bool accumulate) {
    if (outputs == nullptr) {
        return;
    }
    for (int k = 0; k < OUTPUT_COUNT; ++k) {
        outputCursor[k] = outputs[k];
    }
    SoundEngine* e = usableEngine();
    if (e == nullptr || !e->isReady()) {
        silentBlock(sampleFrames, accumulate);
        return;
    }
    kit->lockSpinning();
    // A rate change that failed while this block waited for the flag has left the engine
    // without voices to render with (and not ready).
    if (!e->isReady()) {
        kit->unlock();
        silentBlock(sampleFrames, accumulate);
        return;
    }
    e->applyParameterChanges(false);
    e->renderBlock(outputCursor, sampleFrames, accumulate);
    for (int k = 0; k < OUTPUT_COUNT; ++k) {
        outputCursor[k] += sampleFrames > 0 ? sampleFrames : 0;
    }
    e->endBlock();
    kit->unlock();
}

void SamplerPlugin::setProgram(VstInt32 program) {
    // The kit has exactly numPrograms programs; any other index is ignored.
    if (program < 0 || program >= numPrograms) {
        return;
    }
    SoundEngine* e = usableEngine();
    {
        // A save reads the program's descriptors under the kit operations' lock.
        std::unique_lock<std::mutex> operations;
        if (e != nullptr) {
            operations = std::unique_lock<std::mutex>(e->kitOperations);
        }
        kit->lockYielding();
        // Written only on a real switch: parameter writes and display requests look the
        // program up without any lock.
        if (curProgram != program) {
            curProgram = program;
        }
        if (e != nullptr) {
            e->releaseAllNotes();
            e->selectProgram(program);
            e->applyParameterChanges(true);
        }
        kit->unlock();
    }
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
    // The pass refreshes the texts of every changed parameter first. The flag is fair, so
    // this waits for at most the audio block under way, never for a train of them.
    kit->lockYielding();
    if (SoundEngine* e = usableEngine()) {
        e->applyParameterChanges(false);
    }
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
    // The image stays the engine's until the next chunk call; the host copies it.
    if (data == nullptr) {
        return 0;
    }
    *data = nullptr;
    SoundEngine* e = usableEngine();
    if (e == nullptr) {
        return 0;
    }
    std::int32_t size = 0;
    *data = e->serializeKit(&size);
    return size;
}

VstInt32 SamplerPlugin::setChunk(void* data, VstInt32 byteSize, bool) {
    SoundEngine* e = usableEngine();
    return e != nullptr ? e->deserializeKit(data, byteSize) : CHUNK_REJECTED;
}

void SamplerPlugin::setSampleRate(float rate) {
    const int n = truncateRate(rate);
    const int current = truncateRate(sampleRate);
    if (n != current && n != 0) {
        sampleRate = rate;
        if (SoundEngine* e = usableEngine()) {
            // The engine builds the new rate's tables first and holds the busy flag only to
            // swap them in and set the voices up.
            const int code = e->setSampleRate(n);
            if (code != 0) {
                showMessageBox(FATAL_ERROR_CAPTION, BAD_SAMPLE_RATE_TEXT);
                return;
            }
        }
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

VstInt32 SamplerPlugin::processEvents(VstEvents* events) {
    if (SoundEngine* e = usableEngine()) {
        return e->processEvents(events);
    }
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
