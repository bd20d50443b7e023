// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Arbitrary bytes as a kit image (a host chunk or a kit file), then a few rendered frames and
// the image taken back. An accepted image must come back as one that is accepted again and
// written the same way a second time; a refused one must leave the kit exactly as it was.
#include "engine/EditorLink.h"
#include "engine/SoundEngine.h"
#include "params/BusyGuard.h"
#include "params/Kit.h"
#include "params/ParamConstants.h"
#include "params/ParameterTemplates.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace orvik;

class Names : public EditorLink {
public:
    bool isOpen() const override { return false; }
    char* padName(int pad) override { return names[pad]; }
    void showPadName(int, const char*) override {}
    void setSelectedPad(int) override {}
    void refreshSelectedPad(int) override {}
    void refreshPadStrips() override {}
    void refreshGlobals() override {}
    void setPadLight(int, bool) override {}

    char names[PAD_COUNT][PAD_NAME_SIZE] = {};
};

struct Rig {
    Rig() {
        ParameterTemplates templates;
        kit = std::make_unique<Kit>(PROGRAM_COUNT, PARAM_COUNT, "Kit", templates.table());
        engine = std::make_unique<SoundEngine>(kit.get());
        if (engine->init(44100) != 0 || engine->setSampleRate(44100) != 0) {
            std::abort();
        }
        engine->selectProgram(0);
        engine->applyParameterChanges(true);
        engine->editor = &names;
    }
    std::vector<std::uint8_t> image() {
        std::int32_t size = 0;
        const std::uint8_t* p = engine->serializeKit(&size);
        if (p == nullptr) {
            std::abort();
        }
        return std::vector<std::uint8_t>(p, p + size);
    }
    Names names;
    std::unique_ptr<Kit> kit;
    std::unique_ptr<SoundEngine> engine;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    if (size > 1 << 24) {
        return 0;
    }
    const std::vector<std::uint8_t> before = rig.image();
    const int result = rig.engine->deserializeKit(data, static_cast<std::int32_t>(size));
    if (result != 0 && result != 70) {
        std::abort();
    }

    {
        const BusyGuard busy(rig.kit.get(), BusyGuard::Wait::Spinning);
        rig.engine->applyParameterChanges(false);
        double frame[FRAME_CHANNELS];
        for (int i = 0; i < 256; ++i) {
            std::memset(frame, 0, sizeof frame);
            rig.engine->renderFrame(i, frame);
        }
    }

    const std::vector<std::uint8_t> after = rig.image();
    if (result != 0) {
        if (after != before) {
            std::abort();
        }
        return 0;
    }
    if (rig.engine->deserializeKit(after.data(), static_cast<std::int32_t>(after.size())) != 0 ||
        rig.image() != after) {
        std::abort();
    }
    return 0;
}
