// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The LV2 UI library's entry point: one X11 UI with the idle interface. Only
// lv2ui_descriptor leaves the library.

#include "plugin/lv2/Lv2Constants.h"
#include "plugin/lv2/Lv2Ui.h"

#include <cstring>

namespace {

using orvik::Lv2Ui;

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    if (pluginUri == nullptr || std::strcmp(pluginUri, orvik::ORVIK_LV2_URI) != 0) {
        return nullptr;
    }
    return Lv2Ui::create(write, controller, widget, features);
}

void cleanup(LV2UI_Handle ui) {
    delete static_cast<Lv2Ui*>(ui);
}

// The plug-in applies its ports and tells the open editor of every change itself.
void portEvent(LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {}

int idle(LV2UI_Handle ui) {
    return static_cast<Lv2Ui*>(ui)->idle();
}

const LV2UI_Idle_Interface IDLE_INTERFACE = {idle};

const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) {
        return &IDLE_INTERFACE;
    }
    return nullptr;
}

const LV2UI_Descriptor DESCRIPTOR = {orvik::ORVIK_LV2_UI_URI, instantiate, cleanup, portEvent,
                                     extensionData};

} // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor*
lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &DESCRIPTOR : nullptr;
}
