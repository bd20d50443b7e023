// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>

namespace orvik {

// The list node of one voice. It carries two independent link pairs, so a
// sounding voice can sit in its pad's list (link 0; the free list uses the
// same pair) and in the list of the note that holds it (link 1) at once.
struct VoiceNode {
    std::int32_t voice = 0;
    VoiceNode* next[2] = {nullptr, nullptr};
    VoiceNode* prev[2] = {nullptr, nullptr};
    std::int32_t note = -1; // note list holding the node, -1 none
    std::int32_t pad = -1;  // pad list holding the node, -1 none

    // Detached from every list, belonging to voice `index`.
    void reset(int index) {
        voice = index;
        next[0] = next[1] = nullptr;
        prev[0] = prev[1] = nullptr;
        note = -1;
        pad = -1;
    }
};

} // namespace orvik
