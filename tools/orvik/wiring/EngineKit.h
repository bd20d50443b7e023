// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EditorLink.h"
#include "engine/SoundEngine.h"
#include "params/Kit.h"
#include "tools/orvik/wiring/KitBuilder.h"
#include "tools/orvik/wiring/KitInspector.h"

#include <memory>

namespace orvik {

// The plug-in's own kit and sound engine, as the plug-in builds them (default
// parameters, 44100 Hz), without a host and without a window: the tool loads
// pads with the plug-in's loading rules and reads and writes kit images with
// the plug-in's own code. The pad names, which the editor keeps in the
// plug-in, are kept here.
class EngineKit : public KitBuilder, public KitInspector, private EditorLink {
public:
    // Throws ToolError when the engine cannot be initialised.
    EngineKit();
    ~EngineKit() override;

    int loadPad(int pad, const std::string& path, std::string& padName) override;
    int open(const std::vector<std::uint8_t>& image) override;
    void clearPad(int pad) override;
    void setPadName(int pad, const std::string& name) override;
    void setParameter(int index, float value) override;
    float parameter(int index) const override;
    std::string displayOf(int index, float value) override;
    std::vector<std::uint8_t> kitImage() override;
    int read(const std::vector<std::uint8_t>& image, KitContents& contents) override;

private:
    bool isOpen() const override { return false; }
    char* padName(int pad) override;
    void showPadName(int, const char*) override {}
    void setSelectedPad(int) override {}
    void refreshSelectedPad(int) override {}
    void refreshPadStrips() override {}
    void refreshGlobals() override {}
    void setPadLight(int, bool) override {}

    struct Engine {
        std::unique_ptr<Kit> kit;
        std::unique_ptr<SoundEngine> engine;
    };
    static Engine makeEngine();

    std::unique_ptr<Kit> kit_;
    std::unique_ptr<SoundEngine> engine_;
    // A second engine where display texts are worked out, so that probing a
    // value (a Global edit, say) never touches the kit itself.
    Engine probe_;
    char names_[PAD_COUNT][PAD_NAME_SIZE] = {};
};

} // namespace orvik
