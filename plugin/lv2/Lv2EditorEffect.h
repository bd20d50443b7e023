// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/vst/AudioEffectX.h"

#include <lv2/ui/ui.h>

namespace orvik {

class InstrumentCore;
class Lv2Plugin;

// What the editor takes for its plug-in inside the LV2 UI. The editor is written against
// the VST 2 effect's calls; here each goes where an LV2 host expects it: values and texts to
// the instrument core, automated writes also to the host's port (so the host records them),
// gestures to the host's touch feature, and the display update that follows a kit change
// to the plug-in's state-changed notification.
class Lv2EditorEffect : public AudioEffectX {
public:
    Lv2EditorEffect(Lv2Plugin& plugin, LV2UI_Write_Function write, LV2UI_Controller controller,
                    const LV2UI_Touch* touch);

    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    void setParameterAutomated(int index, float value) override;
    void getParameterLabel(int index, char* label) override;
    void getParameterDisplay(int index, char* text) override;
    void getParameterName(int index, char* text) override;
    bool beginEdit(int index) override;
    bool endEdit(int index) override;
    void masterIdle() override {}

private:
    // The editor's host calls: only the display update means anything here.
    static VstIntPtr VSTCALLBACK hostCall(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);

    Lv2Plugin& plugin;
    InstrumentCore& core;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
};

} // namespace orvik
