// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/EventQueue.h"

#include "engine/EngineConstants.h"

#include <new>

namespace orvik {

// Keeps waiting events in a linked chain from head to tail, with the unused nodes of the same pool
// stacked on spare. push and pop only relink nodes between the two chains, while setCapacity
// replaces the pool and rebuilds both. A pool has one node more than the capacity, so capacity 10
// holds 11 events.
EventQueue::EventQueue()
    : pool(new Node[EVENT_QUEUE_INITIAL_CAPACITY + 1]), capacity(EVENT_QUEUE_INITIAL_CAPACITY) {
    chainSpares(EVENT_QUEUE_INITIAL_CAPACITY + 1);
}

void EventQueue::chainSpares(int nodes) {
    spare = nullptr;
    for (int i = nodes - 1; i >= 0; --i) {
        pool[i].next = spare;
        spare = &pool[i];
    }
}

bool EventQueue::setCapacity(int newCapacity) {
    if (newCapacity < 0) {
        return false;
    }
    const int nodes = newCapacity + 1;
    std::unique_ptr<Node[]> fresh(new (std::nothrow) Node[nodes]);
    if (!fresh) {
        return false;
    }
    // Keep what is waiting, in order, as far as the new pool holds it.
    int kept = 0;
    // Stops when the new pool is full: capacity 2 keeps the three oldest events and drops the
    // rest. Copying must precede the pool swap, which frees the old nodes.
    for (const Node* n = head; n != nullptr && kept < nodes; n = n->next) {
        fresh[kept++].event = n->event;
    }
    pool = std::move(fresh);
    capacity = newCapacity;
    head = tail = nullptr;
    for (int i = 0; i < kept; ++i) {
        pool[i].next = (i + 1 < kept) ? &pool[i + 1] : nullptr;
    }
    if (kept > 0) {
        head = &pool[0];
        tail = &pool[kept - 1];
    }
    count = kept;
    spare = nullptr;
    // Nodes from kept upwards become spares, chained backwards so the lowest index is used first.
    for (int i = nodes - 1; i >= kept; --i) {
        pool[i].next = spare;
        spare = &pool[i];
    }
    return true;
}

bool EventQueue::push(const NoteEvent& event) {
    if (count > capacity || spare == nullptr) {
        return false;
    }
    Node* node = spare;
    spare = node->next;
    node->event = event;
    node->next = nullptr;
    if (tail != nullptr) {
        tail->next = node;
    } else {
        head = node;
    }
    tail = node;
    ++count;
    return true;
}

bool EventQueue::pop(NoteEvent& out) {
    if (head == nullptr) {
        return false;
    }
    Node* node = head;
    out = node->event;
    head = node->next;
    if (head == nullptr) {
        // Without this, the next push would link its event behind a node already returned to the
        // spares.
        tail = nullptr;
    }
    node->next = spare;
    spare = node;
    --count;
    return true;
}

void EventQueue::moveToFirstFrame() {
    for (Node* n = head; n != nullptr; n = n->next) {
        n->event.deltaFrames = 0;
    }
}

void EventQueue::clear() {
    NoteEvent dropped;
    // Popping hands each node back to the spares, so the pool stays whole.
    while (pop(dropped)) {
    }
}

} // namespace orvik
