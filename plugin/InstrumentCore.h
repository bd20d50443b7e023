// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/MidiEvent.h"
#include "engine/ParameterWriter.h"
#include "params/Kit.h"
#include "plugin/EditorRelay.h"
#include "plugin/PluginConstants.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace orvik {

class HostNotifier;
class SamplerEditor;
class SoundEngine;
struct ParameterDescriptor;

// The instrument without any plug-in format: the kit and the sound engine, parameters by
// index with their names, labels and display texts, the program, the kit image as state
// bytes, MIDI in as plain records, the two render calls and the link to an open editor.
// One wrapper per format (VST 2, LV2) translates its host's calls into these.
//
// Threads are the wrappers' hosts' own; each operation takes the locks the architecture
// notes give for its VST 2 counterpart.
class InstrumentCore : public ParameterWriter {
public:
    // host hears program changes (may be null). Builds the kit and the engine at the
    // default rate and selects program 0; a failed engine init is shown to the user and
    // leaves the core inert (silent, state refused).
    explicit InstrumentCore(HostNotifier* host);
    ~InstrumentCore() override;
    InstrumentCore(const InstrumentCore&) = delete;
    InstrumentCore& operator=(const InstrumentCore&) = delete;

    // ---- Parameters (0..PARAM_COUNT-1 of the current program; others are ignored) ----
    // Stores the value and raises its mark; the next pass applies it. Any thread, no lock.
    void setParameter(int index, float value) override;
    float getParameter(int index) const;
    // The descriptor's texts; empty outside the range.
    void getParameterName(int index, char* text) const;
    void getParameterLabel(int index, char* text) const;
    // Runs the pending pass first, so the text is current.
    void getParameterDisplay(int index, char* text);

    // ---- Programs ----
    // Releases the notes, binds the program and applies all its values; then tells the host.
    void setProgram(int program);
    int getProgram() const { return currentProgram.load(); }
    void setProgramName(const char* name);
    void getProgramName(char* name) const;
    bool getProgramNameIndexed(int index, char* text) const;
    bool copyProgram(int destination);

    // ---- State: the kit image, samples included ----
    // The image stays the core's until the next call; null (size 0) when none can be built.
    const std::uint8_t* saveState(std::int32_t* size);
    // 0 applied, KIT_REJECTED with nothing changed.
    int restoreState(const void* data, std::int32_t size);

    // ---- Set-up ----
    // A change of the whole-Hz rate rebuilds the voices; any call re-applies the program.
    void setSampleRate(float rate);
    float getSampleRate() const { return sampleRate; }
    // Processing (re)starts: the program is applied again.
    void resume() { setProgram(currentProgram.load()); }

    // ---- Audio thread ----
    void processMidi(const MidiEvent* events, int count);
    // One block into the six outputs: stored, or added to what they hold. Silence while the
    // engine cannot render.
    void render(float* const* outputs, int frames, bool accumulate);

    // ---- Editor ----
    // The editor hears every parameter write and the engine's pad names and lights through
    // the relay, which holds the names while no editor is attached; null detaches it (and
    // returns once no call is inside it).
    void attachEditor(SamplerEditor* editor);
    SamplerEditor* getEditor() const { return attachedEditor.load(); }

    Kit* getKit() const { return kit.get(); }
    SoundEngine* getEngine() const { return engine.get(); }
    // The engine once its init has succeeded; null before that and for the rest of the
    // core's life after a failed init, so nothing touches an engine without its tables.
    SoundEngine* usableEngine() const;

private:
    ParameterDescriptor* descriptor(int index) const;
    // A block without rendering: zeros stored, or nothing added.
    void silentBlock(int frames, bool accumulate);
    static void showInitFailure(int code);

    HostNotifier* host;
    float* outputCursor[OUTPUT_COUNT] = {};
    std::unique_ptr<SoundEngine> engine;
    std::unique_ptr<Kit> kit;
    EditorRelay relay;
    std::atomic<SamplerEditor*> attachedEditor{nullptr};
    std::atomic<int> currentProgram{0}; // read from any thread, written by setProgram
    float sampleRate = static_cast<float>(DEFAULT_SAMPLE_RATE);
};

} // namespace orvik
