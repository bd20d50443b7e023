// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The LV2 library's entry point: one plug-in, its instance functions and the state
// interface. Only lv2_descriptor leaves the library.

#include "plugin/lv2/Lv2Plugin.h"

#include <cstring>

namespace {

using orvik::Lv2Plugin;

// Adapts the C function table of LV2 to the methods of Lv2Plugin. The handle a host carries from
// call to call is the object's own pointer: instantiate() creates it, the functions in between
// cast it back here, and cleanup() deletes it, after which it must not be used.
Lv2Plugin* self(LV2_Handle instance) {
    return static_cast<Lv2Plugin*>(instance);
}

// A null answer tells the host that no instance could be made.
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*,
                       const LV2_Feature* const* features) {
    return Lv2Plugin::create(rate, features);
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) {
    self(instance)->connectPort(port, data);
}

void activate(LV2_Handle instance) {
    self(instance)->activate();
}

void run(LV2_Handle instance, uint32_t frames) {
    self(instance)->run(frames);
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle instance) {
    delete self(instance);
}

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle,
                      uint32_t, const LV2_Feature* const*) {
    return self(instance)->save(store, handle);
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle handle, uint32_t, const LV2_Feature* const*) {
    return self(instance)->restore(retrieve, handle);
}

const LV2_State_Interface STATE_INTERFACE = {save, restore};

// Hosts ask by URI text, not by address, hence strcmp. An unknown interface gets null.
const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_STATE__interface) == 0) {
        return &STATE_INTERFACE;
    }
    return nullptr;
}

// The fields are filled by position, in the order LV2_Descriptor declares them.
const LV2_Descriptor DESCRIPTOR = {orvik::ORVIK_LV2_URI, instantiate, connectPort,  activate, run,
                                   deactivate,           cleanup,     extensionData};

} // namespace

// A host counts the index up from 0 until it gets null, so index 1 ends the list. C linkage keeps
// the name findable in the library.
extern "C" __attribute__((visibility("default"))) const LV2_Descriptor*
lv2_descriptor(uint32_t index) {
    return index == 0 ? &DESCRIPTOR : nullptr;
}
