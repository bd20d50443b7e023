// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "plugin/vst2/SamplerPlugin.h"

#include "editor/SamplerEditor.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace orvik {

// Builds in a fixed order: the base is told the plug-in's shape and identity, then the core is
// made with this object as its notifier, then the editor, which needs the core's engine. A failure
// while making the core throws out of the constructor, whereas a failed editor allocation only
// sets a flag the creator has to check.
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

    core = std::make_unique<InstrumentCore>(this);
    mirrorCore();

    // The editor installs itself (setEditor raises the HasEditor flag); the engine reaches
    // the pad names and the window through it.
    samplerEditor = new (std::nothrow) SamplerEditor(this, core->getEngine());
    if (samplerEditor == nullptr) {
        outOfMemory = true;
    } else {
        core->attachEditor(samplerEditor);
    }
}

SamplerPlugin::~SamplerPlugin() {
    // The core's engine and kit go first; the base destroys the editor.
    core.reset();
}

// Reads the rate back from the core instead of keeping the host's argument, so the base reports
// what the core really uses. It runs after construction, a program change, a rate change and a
// resume; a new path that can alter the core's rate needs the call too.
void SamplerPlugin::mirrorCore() {
    sampleRate = core->getSampleRate();
}

void SamplerPlugin::setParameter(int index, float value) {
    core->setParameter(index, value);
}

float SamplerPlugin::getParameter(int index) {
    return core->getParameter(index);
}

// The last argument of render is all that separates the two audio callbacks: true here adds to
// what the output buffers already hold, false in processReplacing overwrites them. The input
// buffers are ignored in both.
void SamplerPlugin::process(float**, float** outputs, VstInt32 sampleFrames) {
    core->render(outputs, sampleFrames, true);
}

void SamplerPlugin::processReplacing(float**, float** outputs, VstInt32 sampleFrames) {
    core->render(outputs, sampleFrames, false);
}

void SamplerPlugin::setProgram(VstInt32 program) {
    core->setProgram(program);
    mirrorCore();
}

VstInt32 SamplerPlugin::getProgram() {
    return core->getProgram();
}

void SamplerPlugin::setProgramName(char* name) {
    core->setProgramName(name);
}

void SamplerPlugin::getProgramName(char* name) {
    core->getProgramName(name);
}

void SamplerPlugin::getParameterLabel(int index, char* label) {
    core->getParameterLabel(index, label);
}

void SamplerPlugin::getParameterDisplay(int index, char* text) {
    core->getParameterDisplay(index, text);
}

void SamplerPlugin::getParameterName(int index, char* text) {
    core->getParameterName(index, text);
}

// The bank-or-program flag is ignored, so both requests get the same image. A null pointer returns
// before saveState is called and leaves the previous image alone.
VstInt32 SamplerPlugin::getChunk(void** data, bool) {
    // The image stays the core's until the next chunk call; the host copies it.
    if (data == nullptr) {
        return 0;
    }
    std::int32_t size = 0;
    *data = const_cast<std::uint8_t*>(core->saveState(&size));
    return size;
}

VstInt32 SamplerPlugin::setChunk(void* data, VstInt32 byteSize, bool) {
    return core->restoreState(data, byteSize);
}

void SamplerPlugin::setSampleRate(float rate) {
    core->setSampleRate(rate);
    mirrorCore();
}

void SamplerPlugin::setBlockSize(VstInt32 size) {
    // Only recorded for the base; each render call gets its own frame count.
    blockSize = size;
}

void SamplerPlugin::suspend() {}

// The core resumes first so that the rate copied afterwards is current. The request for events is
// repeated on every resume.
void SamplerPlugin::resume() {
    core->resume();
    mirrorCore();
    wantEvents(WANT_EVENTS_FILTER);
}

VstInt32 SamplerPlugin::processEvents(VstEvents* events) {
    if (events == nullptr) {
        return 1;
    }
    // The host allocates the pointers after the header; index them through a pointer, not
    // the two-element array the record declares. Only MIDI messages go on, in their order.
    VstEvent* const* list = events->events;
    int batched = 0;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = list[i];
        if (e == nullptr || e->type != kVstMidiType) {
            continue;
        }
        // The cast is valid only because the type was checked just above.
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(e);
        MidiEvent& m = midiBatch[batched++];
        m.deltaFrames = midi->deltaFrames;
        // The message bytes are plain chars, which may be signed: a note-on of 0x90 could read as
        // -112, and the cast makes it 144 again.
        m.status = static_cast<std::uint8_t>(midi->midiData[0]);
        m.data1 = static_cast<std::uint8_t>(midi->midiData[1]);
        m.data2 = static_cast<std::uint8_t>(midi->midiData[2]);
        // Sending a full batch at once keeps the next write inside the array. With a batch size of
        // 4, ten messages would go on as 4, 4 and 2.
        if (batched == MIDI_BATCH_SIZE) {
            core->processMidi(midiBatch, batched);
            batched = 0;
        }
    }
    // The count is zero here when the list held no MIDI or ended exactly on a full batch.
    core->processMidi(midiBatch, batched);
    return 1;
}

VstInt32 SamplerPlugin::getNumAutomatableParameters() {
    return PARAM_COUNT;
}

VstInt32 SamplerPlugin::getParameterQuantization() {
    return PARAMETER_QUANTIZATION;
}

bool SamplerPlugin::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    return core->getProgramNameIndexed(index, text);
}

bool SamplerPlugin::copyProgram(VstInt32 destination) {
    return core->copyProgram(destination);
}

bool SamplerPlugin::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    if (index < 0 || index >= OUTPUT_COUNT || properties == nullptr) {
        return false;
    }
    // Labels count from one, so output 0 is shown as 1, and the text is cut to fit the label
    // field.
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
        // A firm no, as for any unknown text; in VST 2 a zero would mean "don't know".
        return CAN_DO_NO;
    }
    if (std::strcmp(text, CAN_DO_RECEIVE_EVENTS) == 0 ||
        std::strcmp(text, CAN_DO_RECEIVE_MIDI) == 0) {
        return CAN_DO_YES;
    }
    return CAN_DO_NO;
}

} // namespace orvik
