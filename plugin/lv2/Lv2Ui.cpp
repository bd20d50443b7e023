// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "plugin/lv2/Lv2Ui.h"

#include "editor/SamplerEditor.h"
#include "plugin/InstrumentCore.h"
#include "plugin/lv2/Lv2EditorEffect.h"
#include "plugin/lv2/Lv2Plugin.h"

#include <lv2/instance-access/instance-access.h>

#include <cstring>
#include <new>

namespace orvik {

namespace {

const void* featureData(const LV2_Feature* const* features, const char* uri) {
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        if (std::strcmp((*f)->URI, uri) == 0) {
            return (*f)->data;
        }
    }
    return nullptr;
}

} // namespace

Lv2Ui* Lv2Ui::create(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                     const LV2_Feature* const* features) {
    auto* plugin =
        static_cast<Lv2Plugin*>(const_cast<void*>(featureData(features, LV2_INSTANCE_ACCESS_URI)));
    if (plugin == nullptr || widget == nullptr) {
        return nullptr;
    }
    void* parent = const_cast<void*>(featureData(features, LV2_UI__parent));
    const auto* touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
    const auto* resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));

    std::unique_ptr<Lv2Ui> ui;
    try {
        ui.reset(new Lv2Ui(*plugin,
                           std::make_unique<Lv2EditorEffect>(*plugin, write, controller, touch)));
    } catch (...) {
        return nullptr;
    }
    if (ui->editor == nullptr || !ui->editor->open(parent) ||
        ui->editor->getNativeWindow() == nullptr) {
        return nullptr;
    }
    *widget = ui->editor->getNativeWindow();
    ERect* rect = nullptr;
    if (resize != nullptr && ui->editor->getRect(&rect) && rect != nullptr) {
        resize->ui_resize(resize->handle, rect->right - rect->left, rect->bottom - rect->top);
    }
    return ui.release();
}

Lv2Ui::Lv2Ui(Lv2Plugin& dsp, std::unique_ptr<Lv2EditorEffect> editorEffect)
    : plugin(dsp), effect(std::move(editorEffect)) {
    // The editor installs itself as the effect's, which then owns it.
    editor = new (std::nothrow) SamplerEditor(effect.get(), plugin.getCore().getEngine());
    if (editor != nullptr) {
        plugin.getCore().attachEditor(editor);
    }
}

Lv2Ui::~Lv2Ui() {
    // No call from the plug-in reaches the editor once this returns; then it closes and goes.
    // (A second UI the host opened meanwhile has taken the relay over already.)
    if (plugin.getCore().getEditor() == editor) {
        plugin.getCore().attachEditor(nullptr);
    }
    if (editor != nullptr) {
        editor->close();
    }
    effect.reset();
}

int Lv2Ui::idle() {
    if (editor != nullptr) {
        editor->idle();
    }
    return 0;
}

} // namespace orvik
