// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/EventQueue.h"

#include "engine/EngineConstants.h"
#include "engine/SoundEngine.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orvik;

namespace {

NoteEvent noteOn(int note, int delta) {
    NoteEvent e;
    e.type = EVENT_NOTE_ON;
    e.note = note;
    e.velocity = 100;
    e.deltaFrames = delta;
    return e;
}

// Pushes until a push is refused; returns how many were taken.
int fill(EventQueue& q, int attempts) {
    int taken = 0;
    for (int i = 0; i < attempts; ++i) {
        taken += q.push(noteOn(i % 128, i)) ? 1 : 0;
    }
    return taken;
}

} // namespace

// The queue refuses a push only once more than its capacity waits, so it holds
// one event beyond the capacity.
TEST(EventQueue, HoldsOneEventBeyondItsCapacity) {
    EventQueue q;
    EXPECT_EQ(q.getCapacity(), EVENT_QUEUE_INITIAL_CAPACITY);
    EXPECT_EQ(fill(q, 20), EVENT_QUEUE_INITIAL_CAPACITY + 1);

    // A pop makes room for exactly one more.
    NoteEvent e;
    ASSERT_TRUE(q.pop(e));
    EXPECT_EQ(e.deltaFrames, 0);
    EXPECT_TRUE(q.push(noteOn(1, 99)));
    EXPECT_FALSE(q.push(noteOn(1, 100)));

    // Raising the capacity keeps the waiting events in order.
    ASSERT_TRUE(q.setCapacity(EVENT_QUEUE_CAPACITY));
    EXPECT_EQ(q.size(), EVENT_QUEUE_INITIAL_CAPACITY + 1);
    EXPECT_EQ(fill(q, 1000), EVENT_QUEUE_CAPACITY - EVENT_QUEUE_INITIAL_CAPACITY);
    EXPECT_EQ(q.size(), EVENT_QUEUE_CAPACITY + 1);
    for (int expected = 1; expected <= EVENT_QUEUE_INITIAL_CAPACITY; ++expected) {
        ASSERT_TRUE(q.pop(e));
        EXPECT_EQ(e.deltaFrames, expected);
    }
    ASSERT_TRUE(q.pop(e));
    EXPECT_EQ(e.deltaFrames, 99);

    q.clear();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_FALSE(q.pop(e));
    EXPECT_EQ(fill(q, 1000), EVENT_QUEUE_CAPACITY + 1);
}

TEST(EventQueue, EngineQueueGrowsAtInit) {
    ParameterTemplates templates;
    Kit kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table());
    auto engine = std::make_unique<SoundEngine>(&kit);
    int taken = 0;
    for (int i = 0; i < 20; ++i) {
        taken += engine->queueEvent(EVENT_NOTE_ON, 36, 100, i) ? 1 : 0;
    }
    EXPECT_EQ(taken, EVENT_QUEUE_INITIAL_CAPACITY + 1);

    ASSERT_EQ(engine->init(44100), RESULT_OK);
    for (int i = 0; i < 1000; ++i) {
        taken += engine->queueEvent(EVENT_NOTE_OFF, 36, 0, i) ? 1 : 0;
    }
    EXPECT_EQ(taken, EVENT_QUEUE_CAPACITY + 1);
}
