// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/VoiceNode.h"

#include <cstdint>

namespace orvik {

// An intrusive doubly linked list of voice nodes, oldest first, threaded
// through one of the nodes' two link pairs. Appending and removing are
// constant time and never allocate. The list keeps the position of a walk in
// progress, so the visited voice may leave the list (it retires during its own
// render) without breaking the walk.
class VoiceList {
public:
    std::int32_t link = 0; // which link pair of the nodes this list uses
    VoiceNode* head = nullptr;
    VoiceNode* tail = nullptr;
    VoiceNode* cursor = nullptr;
    std::uint8_t cursorAdvanced = 0; // remove() already moved the cursor on

    // Empties the list (nodes are not touched) and sets its link pair.
    void clear(int linkPair);
    bool isEmpty() const { return head == nullptr; }
    // Number of nodes, by walking the links.
    int size() const;

    void append(VoiceNode* node);
    // The node must be in this list, or null; a null node or an empty list
    // leaves everything as it is. Clears the node's links of this list's pair.
    void remove(VoiceNode* node);

    // Visits every node from head to tail. `visit(node)` may remove the
    // visited node from this list.
    template <class Visit> void walk(Visit&& visit) {
        cursorAdvanced = 0;
        cursor = head;
        while (cursor != nullptr) {
            visit(*cursor);
            if (cursorAdvanced != 0) {
                cursorAdvanced = 0; // remove() has already stepped to the next node
            } else if (cursor != nullptr) {
                // Null here when the visit removed the list's only node.
                cursor = cursor->next[link];
            }
        }
    }
};

} // namespace orvik
