// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "plugin/lv2/Lv2EditorEffect.h"

#include "plugin/InstrumentCore.h"
#include "plugin/lv2/Lv2Plugin.h"

namespace orvik {

// Lets the editor work on the running plug-in's own core, so an edit is heard without waiting for
// the host. Parameter calls go straight to that core, and automated edits and gestures are also
// reported through the host's write and touch functions, either of which may be null. The plug-in,
// its core and the touch feature are only referred to, so they must outlive this object.
Lv2EditorEffect::Lv2EditorEffect(Lv2Plugin& dsp, LV2UI_Write_Function writeFunction,
                                 LV2UI_Controller hostController, const LV2UI_Touch* hostTouch)
    : AudioEffectX(&Lv2EditorEffect::hostCall, PROGRAM_COUNT, PARAM_COUNT), plugin(dsp),
      core(dsp.getCore()), write(writeFunction), controller(hostController), touch(hostTouch) {}

VstIntPtr VSTCALLBACK Lv2EditorEffect::hostCall(AEffect* effect, VstInt32 opcode, VstInt32,
                                                VstIntPtr, void*, float) {
    if (effect == nullptr || effect->object == nullptr) {
        return 0;
    }
    // The void pointer holds an AudioEffect address, so it is cast back to that type first and
    // only then down to this class.
    auto* self = static_cast<Lv2EditorEffect*>(static_cast<AudioEffect*>(effect->object));
    if (opcode == audioMasterUpdateDisplay) {
        self->plugin.kitChangedByEditor();
        return 1;
    }
    return 0;
}

void Lv2EditorEffect::setParameter(int index, float value) {
    core.setParameter(index, value);
}

float Lv2EditorEffect::getParameter(int index) {
    return core.getParameter(index);
}

// The core changes first, so the editor reads the new value at once. The host later brings the
// same value back through the control port.
void Lv2EditorEffect::setParameterAutomated(int index, float value) {
    core.setParameter(index, value);
    // The index doubles as the port number, so an index of 420 would address the first audio
    // output.
    if (write != nullptr && index >= 0 && index < PARAM_COUNT) {
        // Format 0: one float for a control port.
        write(controller, static_cast<std::uint32_t>(index), sizeof value, 0, &value);
    }
}

void Lv2EditorEffect::getParameterLabel(int index, char* label) {
    core.getParameterLabel(index, label);
}

void Lv2EditorEffect::getParameterDisplay(int index, char* text) {
    core.getParameterDisplay(index, text);
}

void Lv2EditorEffect::getParameterName(int index, char* text) {
    core.getParameterName(index, text);
}

// Reports true even when the host has no touch feature. Each call needs its endEdit(), or the host
// goes on treating the control as held.
bool Lv2EditorEffect::beginEdit(int index) {
    if (touch != nullptr && index >= 0 && index < PARAM_COUNT) {
        touch->touch(touch->handle, static_cast<std::uint32_t>(index), true);
    }
    return true;
}

bool Lv2EditorEffect::endEdit(int index) {
    if (touch != nullptr && index >= 0 && index < PARAM_COUNT) {
        touch->touch(touch->handle, static_cast<std::uint32_t>(index), false);
    }
    return true;
}

} // namespace orvik
