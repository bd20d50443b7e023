// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/MidiEvent.h"
#include "plugin/HostNotifier.h"
#include "plugin/InstrumentCore.h"
#include "plugin/lv2/Lv2Constants.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace orvik {

// The LV2 wrapper: one instance of the instrument core behind the plug-in's ports and the
// state interface.
//
// A control port is applied to its parameter only when its value differs from the last one
// this object saw there, so a value the plug-in changed itself (a MIDI controller, a Global
// copy, a kit or sample load) stays until the host really moves that port. After a restore
// the next run takes every port's value as seen without applying it: a host may set the
// saved port values before or after restoring, and the kit's values stand either way.
class Lv2Plugin : public HostNotifier {
public:
    // Null when the host does not offer urid:map (the host then refuses the plug-in).
    static Lv2Plugin* create(double rate, const LV2_Feature* const* features);
    ~Lv2Plugin() override;
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    void connectPort(std::uint32_t port, void* data);
    void activate();
    // The audio path: changed control ports, the MIDI sequence, the render, the notification.
    void run(std::uint32_t frames);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    // The UI (through instance access) reached the core directly and changed the kit: the
    // next run sends the state-changed notification.
    void kitChangedByEditor() { stateChangedPending.store(true, std::memory_order_release); }
    InstrumentCore& getCore() { return *core; }

    // HostNotifier: an LV2 host reads the ports and texts when it needs them.
    void updateDisplay() override {}

private:
    explicit Lv2Plugin(LV2_URID_Map* map);
    void applyControlPorts();
    void takeMidi();
    void writeNotifications();

    std::unique_ptr<InstrumentCore> core;
    const float* controls[PARAM_COUNT] = {};
    float lastSeen[PARAM_COUNT] = {};
    float* outputs[OUTPUT_COUNT] = {};
    const LV2_Atom_Sequence* midiIn = nullptr;
    LV2_Atom_Sequence* notify = nullptr;
    MidiEvent midiBatch[MIDI_BATCH_SIZE] = {};
    std::atomic<bool> portsToBeSeen{false};
    std::atomic<bool> stateChangedPending{false};

    LV2_Atom_Forge forge{};
    LV2_URID midiEventType = 0;
    LV2_URID chunkType = 0;
    LV2_URID kitProperty = 0;
    LV2_URID stateChangedType = 0;
};

} // namespace orvik
