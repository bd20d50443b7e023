// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <memory>

namespace orvik {

class Lv2EditorEffect;
class Lv2Plugin;
class SamplerEditor;

// The LV2 X11 UI: the same editor panel as the VST 2 build's, embedded in the host's window,
// on the plug-in instance it reaches through instance access. Its knob and switch writes go
// through the host's port writes; the host idles it through the idle interface.
class Lv2Ui {
public:
    // Null when the host offers no instance access, or the window cannot be made.
    static Lv2Ui* create(LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features);
    ~Lv2Ui();
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    // 0 while the UI stays; the editor handles its window's events and draws here.
    int idle();

private:
    Lv2Ui(Lv2Plugin& plugin, std::unique_ptr<Lv2EditorEffect> effect);

    Lv2Plugin& plugin;
    std::unique_ptr<Lv2EditorEffect> effect; // owns the editor
    SamplerEditor* editor = nullptr;
};

} // namespace orvik
