// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "plugin/InstrumentCore.h"

#include "editor/SamplerEditor.h"
#include "engine/SoundEngine.h"
#include "files/FileConstants.h"
#include "params/BusyGuard.h"
#include "params/ParameterTemplates.h"
#include "platform/os/OsServices.h"
#include "plugin/HostNotifier.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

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

InstrumentCore::InstrumentCore(HostNotifier* notifier) : host(notifier) {
    {
        // The kit copies the templates; they go when this scope ends.
        ParameterTemplates templates;
        kit = std::make_unique<Kit>(PROGRAM_COUNT, PARAM_COUNT, KIT_NAME, templates.table());
    }

    // MIDI controllers reach the parameters through this object's setParameter.
    engine = std::make_unique<SoundEngine>(kit.get(), this);
    engine->editor = &relay;
    const int rate = truncateRate(sampleRate);
    int code = engine->init(rate);
    if (code == 0) {
        code = engine->setSampleRate(rate);
    }
    if (code != 0) {
        showInitFailure(code);
    } else {
        setProgram(currentProgram.load());
    }
}

InstrumentCore::~InstrumentCore() {
    // The engine points into the kit, so it goes first; no editor hears anything after.
    relay.detach();
    engine.reset();
    kit.reset();
}

SoundEngine* InstrumentCore::usableEngine() const {
    return engine && engine->isInitialised() ? engine.get() : nullptr;
}

void InstrumentCore::showInitFailure(int code) {
    char text[MESSAGE_TEXT_SIZE];
    std::snprintf(text, sizeof text, INIT_FAILED_FORMAT, code);
    showMessageBox(FATAL_ERROR_CAPTION, text);
}

void InstrumentCore::attachEditor(SamplerEditor* e) {
    if (e == nullptr) {
        relay.detach();
    } else {
        relay.attach(e, e);
    }
    attachedEditor.store(e);
}

ParameterDescriptor* InstrumentCore::descriptor(int index) const {
    if (index < 0 || index >= PARAM_COUNT) {
        return nullptr;
    }
    Program* program = kit->getProgram(currentProgram.load());
    return program ? program->getParameter(index) : nullptr;
}

void InstrumentCore::setParameter(int index, float value) {
    ParameterDescriptor* d = descriptor(index);
    if (d == nullptr) {
        return;
    }
    // No lock: the value and its mark are atomic and the next parameter pass applies them,
    // so a write from any thread (MIDI controllers on the audio thread too) never waits.
    d->setValue(value);
    d->mark();
    // The bound control follows; the editor only stores values atomically and draws them at
    // its next idle.
    relay.parameterChanged(index, value);
}

float InstrumentCore::getParameter(int index) const {
    const ParameterDescriptor* d = descriptor(index);
    return d ? d->loadValue() : 0.0f;
}

void InstrumentCore::getParameterLabel(int index, char* label) const {
    if (label == nullptr) {
        return;
    }
    if (const ParameterDescriptor* d = descriptor(index)) {
        d->getLabel(label);
    } else {
        label[0] = '\0';
    }
}

void InstrumentCore::getParameterDisplay(int index, char* text) {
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
    const BusyGuard busy(kit.get(), BusyGuard::Wait::Yielding);
    if (SoundEngine* e = usableEngine()) {
        e->applyParameterChanges(false);
    }
    d->getDisplay(text);
}

void InstrumentCore::getParameterName(int index, char* text) const {
    if (text == nullptr) {
        return;
    }
    if (const ParameterDescriptor* d = descriptor(index)) {
        d->getName(text);
    } else {
        text[0] = '\0';
    }
}

void InstrumentCore::silentBlock(int frames, bool accumulate) {
    // Silence, or nothing added; the cursors end one past the block.
    for (int i = 0; i < frames; ++i) {
        for (int k = 0; k < OUTPUT_COUNT; ++k) {
            if (!accumulate) {
                *outputCursor[k] = 0.0f;
            }
            ++outputCursor[k];
        }
    }
}

void InstrumentCore::render(float* const* outputs, int frames, bool accumulate) {
    if (outputs == nullptr) {
        return;
    }
    for (int k = 0; k < OUTPUT_COUNT; ++k) {
        outputCursor[k] = outputs[k];
    }
    SoundEngine* e = usableEngine();
    if (e == nullptr || !e->isReady()) {
        silentBlock(frames, accumulate);
        return;
    }
    const BusyGuard busy(kit.get(), BusyGuard::Wait::Spinning);
    // A rate change that failed while this block waited for the flag has left the engine
    // without voices to render with (and not ready).
    if (!e->isReady()) {
        silentBlock(frames, accumulate);
        return;
    }
    e->applyParameterChanges(false);
    e->renderBlock(outputCursor, frames, accumulate);
    for (int k = 0; k < OUTPUT_COUNT; ++k) {
        outputCursor[k] += frames > 0 ? frames : 0;
    }
    e->endBlock();
}

void InstrumentCore::processMidi(const MidiEvent* events, int count) {
    if (SoundEngine* e = usableEngine()) {
        e->processEvents(events, count);
    }
}

void InstrumentCore::setProgram(int program) {
    // The kit has exactly PROGRAM_COUNT programs; any other index is ignored.
    if (program < 0 || program >= PROGRAM_COUNT) {
        return;
    }
    SoundEngine* e = usableEngine();
    {
        // A save reads the program's descriptors under the kit operations' lock.
        std::unique_lock<std::mutex> operations;
        if (e != nullptr) {
            operations = std::unique_lock<std::mutex>(e->kitOperations);
        }
        const BusyGuard busy(kit.get(), BusyGuard::Wait::Yielding);
        // Atomic: parameter writes and display requests look the program up from any thread
        // without a lock.
        currentProgram.store(program);
        if (e != nullptr) {
            e->releaseAllNotes();
            e->selectProgram(program);
            e->applyParameterChanges(true);
        }
    }
    if (host != nullptr) {
        host->updateDisplay();
    }
}

void InstrumentCore::setProgramName(const char* name) {
    if (Program* p = kit->getProgram(currentProgram.load())) {
        p->setName(name);
    }
}

void InstrumentCore::getProgramName(char* name) const {
    if (name == nullptr) {
        return;
    }
    if (const Program* p = kit->getProgram(currentProgram.load())) {
        p->getName(name);
    } else {
        name[0] = '\0';
    }
}

bool InstrumentCore::getProgramNameIndexed(int index, char* text) const {
    const Program* p = kit->getProgram(index);
    if (index != 0 || p == nullptr) {
        return false;
    }
    if (text != nullptr) {
        p->getName(text);
    }
    return true;
}

bool InstrumentCore::copyProgram(int destination) {
    if (destination != 0) {
        return false;
    }
    kit->copyProgram(currentProgram.load(), destination);
    return true;
}

const std::uint8_t* InstrumentCore::saveState(std::int32_t* size) {
    *size = 0;
    SoundEngine* e = usableEngine();
    return e != nullptr ? e->serializeKit(size) : nullptr;
}

int InstrumentCore::restoreState(const void* data, std::int32_t size) {
    SoundEngine* e = usableEngine();
    return e != nullptr ? e->deserializeKit(data, size) : KIT_REJECTED;
}

void InstrumentCore::setSampleRate(float rate) {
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
    setProgram(currentProgram.load());
}

} // namespace orvik
