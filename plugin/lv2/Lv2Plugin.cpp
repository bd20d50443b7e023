// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "plugin/lv2/Lv2Plugin.h"

#include "files/FileConstants.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace orvik {

namespace {

// Connects one instrument core to an LV2 host. create() builds the instance, connectPort() stores
// the host's buffers, and each run() applies changed control ports, passes on MIDI, renders and
// then writes notifications. Two atomic flags are taken and cleared inside run(): portsToBeSeen,
// set by restore(), and stateChangedPending, which asks for a state-changed event. lastSeen holds
// each port's previous value, so a port acts only when it moves.
LV2_URID_Map* findMap(const LV2_Feature* const* features) {
    if (features == nullptr) {
        return nullptr;
    }
    for (const LV2_Feature* const* f = features; *f != nullptr; ++f) {
        if (std::strcmp((*f)->URI, LV2_URID__map) == 0) {
            return static_cast<LV2_URID_Map*>((*f)->data);
        }
    }
    return nullptr;
}

// Bit for bit, so that a NaN written once counts as one change, not one per block.
bool sameValue(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Event times have 64 bits and the core's offsets 32, so values are clamped, not wrapped: -5
// becomes 0.
std::int32_t frameOffset(std::int64_t frames) {
    if (frames < 0) {
        return 0;
    }
    return frames > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(frames);
}

} // namespace

// Null means the host offers no URID map or construction threw; exceptions must not cross into the
// host's C code. The caller owns the result.
Lv2Plugin* Lv2Plugin::create(double rate, const LV2_Feature* const* features) {
    LV2_URID_Map* map = findMap(features);
    if (map == nullptr) {
        return nullptr;
    }
    Lv2Plugin* plugin = nullptr;
    try {
        plugin = new Lv2Plugin(map);
    } catch (...) {
        return nullptr;
    }
    plugin->core->setSampleRate(static_cast<float>(rate));
    return plugin;
}

// URIs become integers once here, so the audio callback only compares numbers. lastSeen starts
// from the core's own values: a port that already rests on its parameter's value causes no write
// in the first block.
Lv2Plugin::Lv2Plugin(LV2_URID_Map* map) {
    core = std::make_unique<InstrumentCore>(this);
    lv2_atom_forge_init(&forge, map);
    midiEventType = map->map(map->handle, LV2_MIDI__MidiEvent);
    chunkType = map->map(map->handle, LV2_ATOM__Chunk);
    kitProperty = map->map(map->handle, ORVIK_LV2_KIT_URI);
    stateChangedType = map->map(map->handle, LV2_STATE__StateChanged);
    for (int i = 0; i < PARAM_COUNT; ++i) {
        lastSeen[i] = core->getParameter(i);
    }
}

Lv2Plugin::~Lv2Plugin() = default;

// Only stores the pointer; a null disconnects the port. With 420 parameters and six outputs, port
// 420 is outputs[0], 426 the MIDI input and 427 the notifications. Higher numbers are ignored.
void Lv2Plugin::connectPort(std::uint32_t port, void* data) {
    if (port < static_cast<std::uint32_t>(PARAM_COUNT)) {
        controls[port] = static_cast<const float*>(data);
    } else if (port < static_cast<std::uint32_t>(LV2_MIDI_PORT)) {
        outputs[port - LV2_FIRST_AUDIO_PORT] = static_cast<float*>(data);
    } else if (port == static_cast<std::uint32_t>(LV2_MIDI_PORT)) {
        midiIn = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port == static_cast<std::uint32_t>(LV2_NOTIFY_PORT)) {
        notify = static_cast<LV2_Atom_Sequence*>(data);
    }
}

void Lv2Plugin::activate() {
    core->resume();
}

// Compares each port with its last value, not with the core. If a port rests at 0.5 while the
// editor moves the parameter to 0.7, nothing is written and 0.7 stays.
void Lv2Plugin::applyControlPorts() {
    // In the first block after a restore the port values are recorded but not applied, so they
    // cannot overwrite the restored kit.
    const bool takeAsSeen = portsToBeSeen.exchange(false, std::memory_order_acq_rel);
    for (int i = 0; i < PARAM_COUNT; ++i) {
        if (controls[i] == nullptr) {
            continue;
        }
        const float v = *controls[i];
        if (sameValue(v, lastSeen[i])) {
            continue;
        }
        lastSeen[i] = v;
        if (!takeAsSeen) {
            core->setParameter(i, v);
        }
    }
}

void Lv2Plugin::takeMidi() {
    if (midiIn == nullptr) {
        return;
    }
    int batched = 0;
    LV2_ATOM_SEQUENCE_FOREACH(midiIn, ev) {
        if (ev->body.type != midiEventType || ev->body.size == 0) {
            continue;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&ev->body));
        MidiEvent& m = midiBatch[batched++];
        m.deltaFrames = frameOffset(ev->time.frames);
        m.status = bytes[0];
        // Short messages are filled up with zeros; a program change, for one, has no second data
        // byte.
        m.data1 = ev->body.size > 1 ? bytes[1] : 0;
        m.data2 = ev->body.size > 2 ? bytes[2] : 0;
        // Sending a full batch at once keeps the next event inside the array.
        if (batched == MIDI_BATCH_SIZE) {
            core->processMidi(midiBatch, batched);
            batched = 0;
        }
    }
    core->processMidi(midiBatch, batched);
}

void Lv2Plugin::writeNotifications() {
    if (notify == nullptr) {
        return;
    }
    // The host gives the buffer's capacity in the sequence's size; what is written replaces it.
    const std::uint32_t capacity = notify->atom.size;
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(notify), capacity);
    LV2_Atom_Forge_Frame sequence;
    // Without room for the header nothing is sent, and the pending flag stays set for a later
    // block.
    if (lv2_atom_forge_sequence_head(&forge, &sequence, 0) == 0) {
        return;
    }
    // Several changes before one block merge into a single event.
    if (stateChangedPending.exchange(false, std::memory_order_acq_rel)) {
        LV2_Atom_Forge_Frame object;
        if (lv2_atom_forge_frame_time(&forge, 0) != 0 &&
            lv2_atom_forge_object(&forge, &object, 0, stateChangedType) != 0) {
            lv2_atom_forge_pop(&forge, &object);
        }
    }
    // Closed even when no event was added, so the host finds a valid empty sequence.
    lv2_atom_forge_pop(&forge, &sequence);
}

void Lv2Plugin::run(std::uint32_t frames) {
    applyControlPorts();
    takeMidi();
    const int n = frames > static_cast<std::uint32_t>(std::numeric_limits<int>::max())
                      ? std::numeric_limits<int>::max()
                      : static_cast<int>(frames);
    // One missing output skips rendering for the whole block, but ports, MIDI and notifications
    // are still handled.
    bool connected = true;
    for (const float* out : outputs) {
        connected = connected && out != nullptr;
    }
    if (connected) {
        core->render(outputs, n, false);
    }
    writeNotifications();
}

LV2_State_Status Lv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    std::int32_t size = 0;
    const std::uint8_t* image = core->saveState(&size);
    if (image == nullptr || size <= 0) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    // The flags tell the host that it may copy the image as plain bytes and move it to another
    // kind of machine.
    return store(handle, kitProperty, image, static_cast<std::size_t>(size), chunkType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// The checks on presence, type and size all come before the core is touched.
LV2_State_Status Lv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    std::size_t size = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    const void* image = retrieve(handle, kitProperty, &size, &type, &flags);
    if (image == nullptr) {
        return LV2_STATE_ERR_NO_PROPERTY;
    }
    if (type != chunkType) {
        return LV2_STATE_ERR_BAD_TYPE;
    }
    // The core takes a signed 32-bit size; 3,000,000,000 bytes would turn negative in the cast.
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    if (core->restoreState(image, static_cast<std::int32_t>(size)) != KIT_APPLIED) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    // Set only once the kit is applied, so after a failed restore the ports go on working as
    // before.
    portsToBeSeen.store(true, std::memory_order_release);
    return LV2_STATE_SUCCESS;
}

} // namespace orvik
