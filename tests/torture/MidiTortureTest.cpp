// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Event lists no sequencer should send: thousands of events per block, frame offsets before,
// inside, at and far beyond the block, status bytes that are no MIDI, SysEx and unknown event
// types, null event pointers. The instance renders finite audio throughout and, once the
// storm is over, a restored kit plays again.

#include "tests/torture/TortureSupport.h"
#include "tests/torture/Workouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <random>

namespace orvik::torture {
namespace {

// The SysEx event record: the header every event shares, then the dump's size and address.
struct SysexEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr reserved1;
    char* sysexDump;
    VstIntPtr reserved2;
};

// An event list the host owns: events of any type and null entries.
class Storm {
public:
    void midi(std::uint8_t status, std::uint8_t d1, std::uint8_t d2, VstInt32 delta) {
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = kVstMidiEventByteSize;
        e.deltaFrames = delta;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(d1);
        e.midiData[2] = static_cast<char>(d2);
        add(&e, sizeof e);
    }
    void sysex(VstInt32 delta, bool withDump) {
        SysexEvent e{};
        e.type = kVstSysExType;
        e.byteSize = static_cast<VstInt32>(sizeof e) - 8;
        e.deltaFrames = delta;
        e.dumpBytes = withDump ? static_cast<VstInt32>(sizeof DUMP) : 0x7fffffff;
        e.sysexDump = withDump ? const_cast<char*>(DUMP) : nullptr;
        add(&e, sizeof e);
    }
    void other(VstInt32 type, VstInt32 byteSize, VstInt32 delta) {
        VstEvent e{};
        e.type = type;
        e.byteSize = byteSize;
        e.deltaFrames = delta;
        std::memset(e.data, 0x90, sizeof e.data);
        add(&e, sizeof e);
    }
    void null() { pointers.push_back(nullptr); }

    VstEvents* list() {
        block.assign(offsetof(VstEvents, events) + (pointers.size() + 2) * sizeof(VstEvent*), 0);
        auto* events = reinterpret_cast<VstEvents*>(block.data());
        events->numEvents = static_cast<VstInt32>(pointers.size());
        for (std::size_t i = 0; i < pointers.size(); ++i) {
            events->events[i] = pointers[i];
        }
        return events;
    }

private:
    static constexpr char DUMP[] = "\xf0\x7e\x7f\x09\x01\xf7";
    struct alignas(16) Slot {
        unsigned char bytes[64];
    };
    void add(const void* event, std::size_t size) {
        slots.emplace_back();
        std::memcpy(slots.back().bytes, event, size);
        pointers.push_back(reinterpret_cast<VstEvent*>(slots.back().bytes));
    }
    std::deque<Slot> slots; // addresses stay put as the list grows
    std::vector<VstEvent*> pointers;
    std::vector<unsigned char> block;
};

constexpr int EVENTS_PER_BLOCK = 3000;
constexpr int STORM_BLOCKS = 3;
constexpr VstInt32 I32_MAX = std::numeric_limits<VstInt32>::max();
constexpr VstInt32 I32_MIN = std::numeric_limits<VstInt32>::min();

using Rng = std::mt19937;
std::uint8_t byte(Rng& rng) {
    return static_cast<std::uint8_t>(rng());
}
std::uint8_t padNote(Rng& rng) {
    return static_cast<std::uint8_t>(FIRST_PAD_NOTE + rng() % PAD_COUNT);
}
VstInt32 inside(Rng& rng) {
    return static_cast<VstInt32>(rng() % BLOCK);
}

struct StormCase {
    const char* what;
    std::function<void(Storm&, Rng&)> fill;
    // Every event falls before the block's end, so nothing is left waiting afterwards.
    bool drained;
};

const StormCase STORMS[] = {
    {"notes inside the block",
     [](Storm& s, Rng& r) {
         for (int i = 0; i < EVENTS_PER_BLOCK; ++i) {
             s.midi(i % 3 ? 0x90 : 0x80, padNote(r), byte(r) & 0x7f, inside(r));
         }
     },
     true},
    {"offsets before the block",
     [](Storm& s, Rng& r) {
         const VstInt32 early[] = {-1, -BLOCK, -100000, I32_MIN};
         for (int i = 0; i < EVENTS_PER_BLOCK; ++i) {
             s.midi(0x90, padNote(r), 100, early[i % 4]);
         }
     },
     true},
    {"offsets in falling order",
     [](Storm& s, Rng& r) {
         for (int i = 0; i < EVENTS_PER_BLOCK; ++i) {
             s.midi(0x90 | (i & 0x0f), padNote(r), 90, BLOCK - 1 - i % BLOCK);
         }
     },
     true},
    {"status bytes that are no MIDI",
     [](Storm& s, Rng& r) {
         for (int i = 0; i < EVENTS_PER_BLOCK; ++i) {
             s.midi(byte(r), byte(r), byte(r), inside(r));
         }
     },
     true},
    {"SysEx, unknown types and null pointers among notes",
     [](Storm& s, Rng& r) {
         const VstInt32 types[] = {0, 2, 3, 4, 5, 7, -1, I32_MAX};
         for (int i = 0; i < EVENTS_PER_BLOCK; ++i) {
             switch (i % 5) {
             case 0:
                 s.sysex(inside(r), i % 2 == 0);
                 break;
             case 1:
                 s.other(types[r() % 8], static_cast<VstInt32>(r()), inside(r));
                 break;
             case 2:
                 s.null();
                 break;
             default:
                 s.midi(0x90, padNote(r), 127, inside(r));
             }
         }
     },
     true},
    {"controller flood",
     [](Storm& s, Rng& r) {
         const std::uint8_t controllers[] = {7, 75, 86, 99, 100, 120, 121, 123, 0, 127};
         for (int i = 0; i < EVENTS_PER_BLOCK; ++i) {
             s.midi(0xB0 | (i & 0x0f), controllers[r() % 10], byte(r) & 0x7f, inside(r));
         }
     },
     true},
    {"offsets at and beyond the block",
     [](Storm& s, Rng& r) {
         const VstInt32 late[] = {BLOCK, BLOCK + 1, 100000, I32_MAX};
         for (int i = 0; i < EVENTS_PER_BLOCK; ++i) {
             s.midi(i % 2 ? 0x90 : 0x80, padNote(r), 100, i % 3 ? late[i % 4] : inside(r));
         }
     },
     false},
};

void sendStorm(PluginHost& host, const StormCase& c) {
    Rng rng(7);
    for (int b = 0; b < STORM_BLOCKS; ++b) {
        Storm storm;
        c.fill(storm, rng);
        EXPECT_EQ(host.processEvents(storm.list()), 1);
        EXPECT_TRUE(renderFinite(host, 1));
    }
    // An empty list, and counts no list can have.
    for (VstInt32 count : {0, -1, I32_MIN}) {
        Storm empty;
        VstEvents* list = empty.list();
        list->numEvents = count;
        EXPECT_EQ(host.processEvents(list), 1);
    }
    EXPECT_TRUE(renderFinite(host, 2));
    expectTextsWellFormed(host);
}

} // namespace

void sendEveryStorm(PluginHost& host) {
    for (const StormCase& c : STORMS) {
        SCOPED_TRACE(c.what);
        sendStorm(host, c);
    }
}

namespace {

TEST(MidiStorms, LeaveTheInstanceSound) {
    const Bytes kit = playableKit();
    for (const StormCase& c : STORMS) {
        SCOPED_TRACE(c.what);
        PluginHost host;
        ASSERT_TRUE(startPlugin(host));
        ASSERT_EQ(host.setChunk(kit.data(), static_cast<VstIntPtr>(kit.size())), CHUNK_APPLIED);
        sendStorm(host, c);
        if (c.drained) {
            // The storm may have muted pads or turned the volume down; a restored kit plays.
            ASSERT_EQ(host.setChunk(kit.data(), static_cast<VstIntPtr>(kit.size())), CHUNK_APPLIED);
            EXPECT_TRUE(padSounds(host));
        }
        host.setParameter(PARAM_GLOBAL, 0.0f);
        expectRoundTripExact(host);
    }
}

} // namespace
} // namespace orvik::torture
