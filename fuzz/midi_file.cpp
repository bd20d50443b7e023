// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Arbitrary bytes as a Standard MIDI File, read into the render's schedule. A file is either
// refused with a worded error or read into messages in playing order whose frames, through the
// tempo map, never go back in time.
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/render/MidiSchedule.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int RATES[] = {44100, 192000};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvik;
    try {
        MidiSchedule s = MidiSchedule::parse(data, size);
        for (int rate : RATES) {
            std::int64_t last = 0;
            for (const auto& m : s.messages()) {
                const std::int64_t frame = s.frameOf(m, rate);
                if (frame < last || m.length < 2 || m.length > 3 || m.bytes[0] < 0x80) {
                    std::abort();
                }
                last = frame;
            }
            if (s.lastMessageFrame(rate) != (s.messages().empty() ? -1 : last)) {
                std::abort();
            }
            (void)s.lastNoteOffFrame(rate);
        }
        std::array<int, 128> identity{};
        for (int n = 0; n < 128; ++n) {
            identity[static_cast<std::size_t>(n)] = 127 - n;
        }
        s.mapNotes(identity);
    } catch (const ToolError&) {
        // A refused file is the expected outcome for most inputs.
    }
    return 0;
}
