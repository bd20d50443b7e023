// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/RenderSession.h"
#include "ToolTestSupport.h"
#include "tools/orvik/common/ToolError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvik {
namespace {

// Far shorter than the 22050 frames between the first two kicks, so silence precedes each kick and
// onsets() can tell them apart.
constexpr int BURST = 100; // frames each note sounds in the stand-in instrument

// A stand-in instrument: every note-on sounds a flat burst of 0.5 on the
// output chosen by its note (36 -> 0, 37 -> 1, ...), starting exactly at the
// event's frame, and records what the host told it.
class BurstInstrument : public PluginInstance {
public:
    // Holds the setup calls in the order they arrive. Event and audio calls are not logged here.
    std::vector<std::string> calls;
    std::vector<std::int64_t> noteOnFrames; // absolute
    // What setChunk() returns. The tests use 0 for an accepted kit and a nonzero value for a
    // refused one.
    int chunkResult = 0;
    float constantLevel = 0.0f; // > 0: never falls silent

    void setSampleRate(float rate) override {
        calls.push_back("rate " + std::to_string(static_cast<int>(rate)));
    }
    void setBlockSize(int frames) override { calls.push_back("block " + std::to_string(frames)); }
    void resume() override { calls.push_back("resume"); }
    int setChunk(const void*, int size) override {
        calls.push_back("chunk " + std::to_string(size));
        return chunkResult;
    }
    // Has to be called before processReplacing() for the same block: deltaFrames is added to
    // position_, which moves on only once the block has been rendered.
    void processEvents(const BlockMidiEvent* events, int count) override {
        for (int i = 0; i < count; ++i) {
            EXPECT_GE(events[i].deltaFrames, 0);
            EXPECT_LT(events[i].deltaFrames, blockSize_);
            // The mask drops the channel, so 0x99 and 0x90 both count as note-on. Velocity 0 is a
            // note-off and starts no burst.
            if ((events[i].bytes[0] & 0xF0) == 0x90 && events[i].bytes[2] != 0) {
                const std::int64_t at = position_ + events[i].deltaFrames;
                noteOnFrames.push_back(at);
                bursts_.push_back({at, (events[i].bytes[1] - 36) % 6});
            }
        }
    }
    void processReplacing(float** outputs, int frames) override {
        blockSize_ = frames;
        for (int c = 0; c < 6; ++c) {
            // Outputs are overwritten, not added to, so whatever the host left in the buffers does
            // not reach the result.
            std::fill(outputs[c], outputs[c] + frames, constantLevel);
        }
        for (const auto& b : bursts_) {
            for (int f = 0; f < frames; ++f) {
                const std::int64_t t = position_ + f;
                // Both sides are absolute frames, which lets a burst run on across blocks. With
                // blocks of 64, one that starts at 0 fills frames 0-63 of the first block and
                // 64-99 in the second.
                if (t >= b.start && t < b.start + BURST) {
                    // Assigned rather than summed, so overlapping bursts on one output still peak
                    // at 0.5.
                    outputs[b.output][f] = 0.5f;
                }
            }
        }
        position_ += frames;
    }
    int getOutputCount() const override { return 6; }

private:
    struct Burst {
        std::int64_t start;
        int output;
    };
    std::vector<Burst> bursts_;
    std::int64_t position_ = 0;
    // Holds the length of the block rendered last. The huge start value lets events before the
    // first block pass the upper check.
    int blockSize_ = 1 << 30;
};

// Keeps output 0 in memory and counts frames.
class MemorySink : public RenderSink {
public:
    std::vector<float> first;
    std::int64_t frames = 0;
    void write(const float* const* outputs, int count, std::int64_t n) override {
        EXPECT_EQ(count, 6);
        // The samples are copied at once and appended, so the blocks form one continuous signal
        // whatever their size.
        first.insert(first.end(), outputs[0], outputs[0] + n);
        frames += n;
    }
};

// Kick (note 36, output 0) at ticks 0, 480 and 1200; a note on another output
// between them. 120 BPM then 80 BPM from tick 960, 480 ticks per quarter.
const char* KICKS = R"PY(
t = mido.MidiTrack()
t.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
t.append(mido.Message('note_on', channel=9, note=36, velocity=100, time=0))
t.append(mido.Message('note_on', channel=9, note=36, velocity=0, time=60))
t.append(mido.Message('note_on', channel=9, note=37, velocity=100, time=60))
t.append(mido.Message('note_on', channel=9, note=37, velocity=0, time=60))
t.append(mido.Message('note_on', channel=9, note=36, velocity=100, time=300))
t.append(mido.Message('note_on', channel=9, note=36, velocity=0, time=60))
t.append(mido.MetaMessage('set_tempo', tempo=750000, time=420))
t.append(mido.Message('note_on', channel=9, note=36, velocity=100, time=240))
t.append(mido.Message('note_on', channel=9, note=36, velocity=0, time=60))
mid = mido.MidiFile(type=fmt, ticks_per_beat=480)
mid.tracks.append(t)
mid.save(path)
)PY";

// Kick onsets at 0, 0.5 s and 1.375 s; the last message (note-off) at tick
// 1260: 1.0 s + 300 ticks of 1562.5 us = 1.46875 s.
const std::int64_t KICK_FRAMES_44100[] = {0, 22050, 60638};
const std::int64_t LAST_MESSAGE_44100 = 64772; // round(1.46875 * 44100 = 64771.875)

class RenderSessionTest : public ::testing::Test {
protected:
    test::ScratchFolder dir;
    MidiSchedule schedule;
    void SetUp() override {
        const std::string path = dir.file("kicks.mid");
        test::writeMidiWithMido(path, 0, KICKS);
        schedule = MidiSchedule::load(path);
    }
};

// An onset is a nonzero sample at the very start or right after a zero one. Comparing with exactly
// 0 works because the instrument writes exact zeros between bursts. Two bursts that touch would
// count as one.
std::vector<std::int64_t> onsets(const std::vector<float>& v) {
    std::vector<std::int64_t> at;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != 0.0f && (i == 0 || v[i - 1] == 0.0f)) {
            at.push_back(static_cast<std::int64_t>(i));
        }
    }
    return at;
}

// The last message decides the length here: 64772 + 1 is later than 60638 + 100, so each run must
// give 64773 + 22050 = 86823 frames.
TEST_F(RenderSessionTest, OnsetsAreSampleAccurateAndLengthIsTheSameForEveryBlockSize) {
    // The last sound ends at the last kick + BURST; then 0.5 s of silence.
    const std::int64_t expectedFrames =
        std::max(LAST_MESSAGE_44100 + 1, KICK_FRAMES_44100[2] + BURST) + 22050;
    // The sizes put the kicks at different places within a block. The one at 22050 has delta 0
    // with blocks of 1 or 7, 34 with 64, and 1570 with 4096.
    for (int block : {1, 7, 64, 512, 4096}) {
        SCOPED_TRACE(block);
        // A new instrument each round, since its position, bursts and call log carry over from one
        // render to the next.
        BurstInstrument synth;
        RenderSession::Options o;
        o.sampleRate = 44100;
        o.blockSize = block;
        RenderSession session(synth, schedule, o);
        const std::vector<std::uint8_t> kit(6192, 0);
        session.prepare(&kit);
        MemorySink sink;
        const RenderSession::Result r = session.run(sink);

        // Comparing the whole list fixes the order as well: rate and block size first, then
        // resume, and the kit last.
        EXPECT_EQ(synth.calls,
                  (std::vector<std::string>{"rate 44100", "block " + std::to_string(block),
                                            "resume", "chunk 6192"}));
        EXPECT_EQ(onsets(sink.first), std::vector<std::int64_t>(std::begin(KICK_FRAMES_44100),
                                                                std::end(KICK_FRAMES_44100)));
        EXPECT_EQ(r.frames, expectedFrames);
        EXPECT_EQ(sink.frames, expectedFrames);
        EXPECT_FALSE(r.tailCapped);
        EXPECT_FLOAT_EQ(r.peaks[0], 0.5f);
        EXPECT_FLOAT_EQ(r.peaks[1], 0.5f);
        // No note in the schedule maps to output 2.
        EXPECT_FLOAT_EQ(r.peaks[2], 0.0f);
    }
}

TEST_F(RenderSessionTest, FixedLengthCutsTheRenderAndDropsLaterEvents) {
    BurstInstrument synth;
    RenderSession::Options o;
    o.sampleRate = 48000;
    o.blockSize = 100;
    o.seconds = 1.0; // the third kick (1.375 s) is outside
    RenderSession session(synth, schedule, o);
    session.prepare(nullptr);
    MemorySink sink;
    EXPECT_EQ(session.run(sink).frames, 48000);
    EXPECT_EQ(sink.frames, 48000);
    // Note 37 at tick 120 is 0.125 s, or frame 6000, and the second kick at 0.5 s is frame 24000.
    // The third would be at 66000, past the 48000 frames asked for, so it must never reach the
    // instrument.
    EXPECT_EQ(synth.noteOnFrames, (std::vector<std::int64_t>{0, 6000, 24000}));
    EXPECT_EQ(synth.calls.size(), 3u) << "no chunk without a kit";
}

TEST_F(RenderSessionTest, AnInstrumentThatNeverFallsSilentIsCutAfterTheTailCap) {
    BurstInstrument synth;
    // Keeps each output above zero for good, so the render cannot end by finding silence.
    synth.constantLevel = 0.25f;
    RenderSession::Options o;
    o.blockSize = 4096;
    RenderSession session(synth, schedule, o);
    MemorySink sink;
    const RenderSession::Result r = session.run(sink);
    EXPECT_TRUE(r.tailCapped);
    // The cap counts from the frame after the last message. The total is exact and not rounded up
    // to whole blocks, even with blocks of 4096.
    EXPECT_EQ(r.frames,
              LAST_MESSAGE_44100 + 1 + static_cast<std::int64_t>(MAX_TAIL_SECONDS * 44100));
}

TEST_F(RenderSessionTest, ARejectedKitIsAnError) {
    BurstInstrument synth;
    // A nonzero result from setChunk() must make prepare() throw, before anything is rendered.
    synth.chunkResult = 70;
    RenderSession session(synth, schedule, RenderSession::Options{});
    const std::vector<std::uint8_t> kit(16, 0);
    try {
        session.prepare(&kit);
        FAIL() << "accepted";
    } catch (const ToolError& e) {
        EXPECT_NE(std::string(e.what()).find("rejected the kit"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace orvik
