// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/wiring/EngineKit.h"

#include "files/FileConstants.h"
#include "files/SampleSlot.h"
#include "params/BusyGuard.h"
#include "params/ParameterTemplates.h"
#include "tools/orvik/common/ToolError.h"

#include <cstring>

namespace orvik {

namespace {
// Runs the plug-in's kit and sound engine without a host, to load pads, set parameters and convert
// kit images. Edits go to program 0 of the main kit, and kitImage applies pending parameter
// changes before it serialises. The engine reaches the pad names through the editor link, while a
// separate probe engine works out display texts. open and read both deserialise into the main
// engine, so reading an image also replaces the kit being built.
constexpr int KIT_SAMPLE_RATE = 44100;
constexpr const char* KIT_NAME = "ORVIK Kit";
} // namespace

EngineKit::Engine EngineKit::makeEngine() {
    ParameterTemplates templates;
    Engine e;
    // The engine is built on a raw pointer to the kit, so the kit must be created first and
    // outlive it.
    e.kit = std::make_unique<Kit>(PROGRAM_COUNT, PARAM_COUNT, KIT_NAME, templates.table());
    e.engine = std::make_unique<SoundEngine>(e.kit.get());
    int code = e.engine->init(KIT_SAMPLE_RATE);
    if (code == 0) {
        code = e.engine->setSampleRate(KIT_SAMPLE_RATE);
    }
    if (code != 0) {
        throw ToolError("the sound engine could not be initialised (code " + std::to_string(code) +
                        ")");
    }
    e.engine->selectProgram(0);
    e.engine->applyParameterChanges(true);
    return e;
}

EngineKit::EngineKit() {
    Engine e = makeEngine();
    kit_ = std::move(e.kit);
    engine_ = std::move(e.engine);
    // Only the main engine gets this link; the probe engine is left without it, so it cannot reach
    // names_ this way.
    engine_->editor = this;
}

EngineKit::~EngineKit() {
    // Each engine goes before its kit. Resetting them here, in the destructor body, means names_
    // and the editor link still exist while the engines shut down.
    probe_.engine.reset();
    probe_.kit.reset();
    engine_.reset();
    kit_.reset();
}

int EngineKit::open(const std::vector<std::uint8_t>& image) {
    return engine_->deserializeKit(image.data(), static_cast<std::int32_t>(image.size()));
}

void EngineKit::clearPad(int pad) {
    if (pad < 0 || pad >= PAD_COUNT) {
        return;
    }
    engine_->clearPadSample(pad);
    // Names are C strings, so a zero first byte is enough to empty one.
    names_[pad][0] = '\0';
}

void EngineKit::setPadName(int pad, const std::string& name) {
    if (pad < 0 || pad >= PAD_COUNT) {
        return;
    }
    copyText(names_[pad], name.c_str(), PAD_NAME_SIZE);
}

float EngineKit::parameter(int index) const {
    // An unknown index reads as 0, the same as a parameter that holds 0.
    const ParameterDescriptor* d = kit_->getProgram(0)->getParameter(index);
    return d != nullptr ? d->value : 0.0f;
}

std::string EngineKit::displayOf(int index, float value) {
    // The probe engine is built on the first call and reused after that.
    if (!probe_.engine) {
        probe_ = makeEngine();
    }
    ParameterDescriptor* d = probe_.kit->getProgram(0)->getParameter(index);
    if (d == nullptr) {
        return "";
    }
    const float before = d->value;
    d->setValue(value);
    d->changed = 1;
    probe_.engine->applyParameterChanges(false);
    // The text is copied before the old value is put back, because applying that value can rewrite
    // the display. Restoring it keeps every probe starting from the default parameters.
    std::string text = d->display;
    d->setValue(before);
    d->changed = 1;
    probe_.engine->applyParameterChanges(false);
    return text;
}

char* EngineKit::padName(int pad) {
    return pad >= 0 && pad < PAD_COUNT ? names_[pad] : nullptr;
}

int EngineKit::loadPad(int pad, const std::string& path, std::string& name) {
    // The pad must be in range, since names_ is indexed directly. Any refusal returns
    // READ_BAD_FILE, so the cause is found only in the name text.
    engine_->loadPadSampleFromPath(pad, path.c_str(), names_[pad]);
    name = names_[pad];
    // The loader reports only through the name; a pad without frames refused the file.
    return engine_->getPadSampleData(pad) != nullptr ? 0 : READ_BAD_FILE;
}

void EngineKit::setParameter(int index, float value) {
    ParameterDescriptor* d = kit_->getProgram(0)->getParameter(index);
    if (d == nullptr) {
        return;
    }
    d->setValue(value);
    // The flag leaves the change pending until the next applyParameterChanges, which kitImage
    // calls.
    d->changed = 1;
}

std::vector<std::uint8_t> EngineKit::kitImage() {
    {
        // The inner scope releases the guard before serializeKit runs.
        const BusyGuard busy(kit_.get(), BusyGuard::Wait::Spinning);
        engine_->applyParameterChanges(false);
    }
    std::int32_t size = 0;
    const std::uint8_t* image = engine_->serializeKit(&size);
    if (image == nullptr || size <= 0) {
        throw ToolError("the kit image could not be built");
    }
    // The caller gets its own copy, which does not depend on how long the engine keeps its buffer.
    return std::vector<std::uint8_t>(image, image + size);
}

int EngineKit::read(const std::vector<std::uint8_t>& image, KitContents& contents) {
    const int result =
        engine_->deserializeKit(image.data(), static_cast<std::int32_t>(image.size()));
    // A rejected image leaves contents untouched.
    if (result != 0) {
        return result;
    }
    contents.pads.assign(PAD_COUNT, {});
    for (int p = 0; p < PAD_COUNT; ++p) {
        const SampleSlot& slot = engine_->sampleSlots[p];
        KitContents::Pad& pad = contents.pads[p];
        pad.loaded = slot.frames != nullptr;
        pad.name = names_[p];
        pad.rate = slot.rate;
        pad.frames = slot.frameCount;
        pad.rootNote = slot.rootNote;
        pad.loopStart = slot.loopStart;
        pad.loopEnd = slot.loopEnd;
        pad.loopMode = slot.loopMode;
    }
    contents.parameters.assign(PARAM_COUNT, {});
    for (int i = 0; i < PARAM_COUNT; ++i) {
        const ParameterDescriptor* d = kit_->getProgram(0)->getParameter(i);
        contents.parameters[i].value = d->value;
        contents.parameters[i].display = d->display;
        contents.parameters[i].label = d->label;
    }
    return 0;
}

} // namespace orvik
