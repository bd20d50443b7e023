// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/VoiceList.h"

namespace orvik {

void VoiceList::clear(int linkPair) {
    link = linkPair;
    head = nullptr;
    tail = nullptr;
    cursor = nullptr;
    cursorAdvanced = 0;
}

int VoiceList::size() const {
    int n = 0;
    for (const VoiceNode* node = head; node != nullptr; node = node->next[link]) {
        ++n;
    }
    return n;
}

void VoiceList::append(VoiceNode* node) {
    const int l = link;
    if (tail != nullptr) {
        tail->next[l] = node;
        node->prev[l] = tail;
    } else {
        head = node;
        node->prev[l] = nullptr;
    }
    node->next[l] = nullptr;
    tail = node;
}

void VoiceList::remove(VoiceNode* node) {
    if (node == nullptr || head == nullptr) {
        return;
    }
    const int l = link;
    if (node == tail) {
        tail = node->prev[l];
        if (tail != nullptr) {
            tail->next[l] = nullptr;
            if (cursor == node) {
                cursor = tail; // the walk steps from here onto null and ends
            }
        } else {
            head = nullptr;
            tail = nullptr;
            cursor = nullptr;
        }
    } else if (node == head) {
        head = node->next[l];
        head->prev[l] = nullptr;
        if (cursor == node) {
            // There is no node before the head to step from: move on now and
            // tell the walk not to step again.
            cursor = head;
            cursorAdvanced = 1;
        }
    } else {
        VoiceNode* before = node->prev[l];
        VoiceNode* after = node->next[l];
        before->next[l] = after;
        after->prev[l] = before;
        if (cursor == node) {
            cursor = before;
        }
    }
    node->next[l] = nullptr;
    node->prev[l] = nullptr;
}

} // namespace orvik
