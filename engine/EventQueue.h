// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/NoteEvent.h"

#include <cstdint>
#include <memory>

namespace orvik {

// First-in first-out queue of the note events waiting to be rendered. A push
// is refused once more than `capacity` events wait, so at most capacity + 1
// are held. The nodes come from a pool of capacity + 1 nodes made when the
// capacity is set, so pushing and popping on the audio thread never allocate.
class EventQueue {
public:
    EventQueue(); // capacity EVENT_QUEUE_INITIAL_CAPACITY
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Makes a pool for the new capacity and moves the waiting events into it
    // (the oldest capacity + 1 of them). False, with nothing changed, when the
    // pool cannot be allocated.
    bool setCapacity(int newCapacity);

    // Queues a copy of the event; false when it is dropped.
    bool push(const NoteEvent& event);
    // Copies the oldest event into `out` and removes it; false when empty.
    bool pop(NoteEvent& out);
    // Drops every waiting event.
    void clear();
    // Moves every waiting event to frame 0, keeping their order.
    void moveToFirstFrame();

    int size() const { return count; }
    int getCapacity() const { return capacity; }
    bool isEmpty() const { return count == 0; }

private:
    struct Node {
        NoteEvent event;
        Node* next = nullptr;
    };

    // Chains every node of the current pool into the spare list.
    void chainSpares(int nodes);

    std::unique_ptr<Node[]> pool;
    Node* spare = nullptr; // unused nodes
    Node* head = nullptr;  // oldest waiting event
    Node* tail = nullptr;  // newest waiting event
    std::int32_t count = 0;
    std::int32_t capacity = 0;
};

} // namespace orvik
