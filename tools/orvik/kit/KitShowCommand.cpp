// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/KitShowCommand.h"

#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/ResultText.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/kit/ParameterLookup.h"
#include "tools/orvik/wiring/Wiring.h"

#include <climits>
#include <memory>

namespace orvik {

namespace {

// Reads a kit through the inspector and prints its pads and then the parameters moved from their
// defaults. Reading fills a plain contents structure before any printing starts, so a rejected kit
// gives an error and no partial listing. Printing needs only that structure and an open stream,
// which keeps it usable without a file on disk. Loop modes outside 0 to 3 print as unknown instead
// of failing.
const char* loopModeName(std::int32_t mode) {
    switch (mode) {
    case 0:
        return "none";
    case 1:
        return "forward";
    case 2:
        return "backward";
    case 3:
        return "alternating";
    default:
        return "unknown";
    }
}

} // namespace

void KitShowCommand::print(const KitContents& contents, std::FILE* out) {
    std::fprintf(out, "Pads:\n");
    for (std::size_t p = 0; p < contents.pads.size(); ++p) {
        const KitContents::Pad& pad = contents.pads[p];
        const int number = static_cast<int>(p) + FIRST_PAD_NUMBER;
        // An empty pad can still carry a name, which is shown after the marker; the separating
        // blanks appear only with it.
        if (!pad.loaded) {
            std::fprintf(out, "  %2d  (empty)%s%s\n", number, pad.name.empty() ? "" : "  ",
                         pad.name.c_str());
            continue;
        }
        // The cast avoids integer division: 22050 frames at 44100 Hz give 0.500 s. A rate of 0
        // gives 0 s instead of a division by zero.
        const double seconds = pad.rate ? static_cast<double>(pad.frames) / pad.rate : 0.0;
        std::fprintf(out, "  %2d  %-24s %6u Hz %9d frames %7.3f s  root %3d  loop %s", number,
                     pad.name.c_str(), pad.rate, pad.frames, seconds, pad.rootNote,
                     loopModeName(pad.loopMode));
        // Loop points are printed for any mode but 0, unknown ones included.
        if (pad.loopMode != 0) {
            std::fprintf(out, " %d-%d", pad.loopStart, pad.loopEnd);
        }
        std::fprintf(out, "\n");
    }

    const ParameterLookup lookup;
    std::fprintf(out, "Parameters that differ from their defaults:\n");
    int shown = 0;
    // Both bounds are needed, since the kit's list and the lookup's may differ in length. Position
    // is the only link between them, so the contents must keep the lookup's parameter order.
    for (std::size_t i = 0; i < contents.parameters.size() && static_cast<int>(i) < lookup.count();
         ++i) {
        const KitContents::Parameter& param = contents.parameters[i];
        const int index = static_cast<int>(i);
        // The comparison is exact, so even a tiny deviation is listed; the six-digit value may
        // then look the same as the default.
        if (param.value == lookup.defaultOf(index)) {
            continue;
        }
        std::fprintf(out, "  %-16s %s%s%s  (%.6g)\n", lookup.nameOf(index).c_str(),
                     param.display.c_str(), param.label.empty() ? "" : " ", param.label.c_str(),
                     static_cast<double>(param.value));
        ++shown;
    }
    if (shown == 0) {
        std::fprintf(out, "  (none)\n");
    }
}

void KitShowCommand::run(const std::string& kitPath) {
    const std::vector<std::uint8_t> image =
        FileBytes::read(kitPath, "kit file", static_cast<std::uint64_t>(INT_MAX));
    std::unique_ptr<KitInspector> inspector = Wiring::makeKitInspector();
    KitContents contents;
    const int result = inspector->read(image, contents);
    if (result != 0) {
        throw ToolError("the plug-in rejected kit file '" + kitPath +
                            "': " + ResultText::kitRejection(result),
                        ExitCode::Input);
    }
    print(contents, stdout);
}

} // namespace orvik
