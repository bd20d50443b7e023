// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/RenderSession.h"

#include "tools/orvik/common/Interruption.h"
#include "tools/orvik/common/ResultText.h"
#include "tools/orvik/common/ToolError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace orvik {

namespace {

// Renders a MIDI schedule through a plug-in offline, block by block, and passes the finished
// frames to a sink. prepare comes before run, because run takes the rate and block size to be set
// and the plug-in to be switched on. Each pass of run's loop sends the block's messages, renders
// the audio, moves the end of an open-ended render while sound is still ringing, and hands over
// the frames before that end. Positions are absolute frame numbers from 0 and become block offsets
// on their way to the plug-in.
constexpr int PEAK_LANES = 8;

// The largest magnitude among n samples, in independent lanes so that the
// compiler can keep them in one vector register.
float peakOf(const float* p, std::int64_t n) {
    // With n = 20 the lanes take samples 0 to 15 in two rounds, and the last four go through the
    // scalar loop below. A NaN sample compares false and leaves its lane as it was.
    float lanes[PEAK_LANES] = {};
    std::int64_t i = 0;
    for (; i + PEAK_LANES <= n; i += PEAK_LANES) {
        for (int l = 0; l < PEAK_LANES; ++l) {
            const float a = std::fabs(p[i + l]);
            lanes[l] = lanes[l] < a ? a : lanes[l];
        }
    }
    float peak = 0.0f;
    for (; i < n; ++i) {
        peak = std::max(peak, std::fabs(p[i]));
    }
    for (float l : lanes) {
        peak = std::max(peak, l);
    }
    return peak;
}

// The last of frames [0, n) at or above the silence level, above `after`;
// `after` when there is none.
int lastLoudAfter(const float* p, int n, int after) {
    // Stopping at `after` lets run chain the outputs: if one was loud at frame 300 of a 512-frame
    // block, the next is searched from 511 down to 301 only.
    for (int f = n - 1; f > after; --f) {
        if (std::fabs(p[f]) >= SILENCE_LEVEL) {
            return f;
        }
    }
    return after;
}

} // namespace

// The plug-in and the schedule are held by reference and must outlive the session; the options are
// copied.
RenderSession::RenderSession(PluginInstance& plugin, const MidiSchedule& schedule,
                             const Options& options)
    : plugin_(plugin), schedule_(schedule), options_(options) {}

std::int64_t RenderSession::longestFrames(const MidiSchedule& schedule, const Options& options) {
    // A fixed length is rounded to the nearest frame: 1.5 s at 44100 Hz gives 66150.
    if (options.seconds > 0.0) {
        return std::llround(options.seconds * options.sampleRate);
    }
    // The + 1 turns a frame index into a count: 1000 for a last message at frame 999, and 0 for an
    // empty schedule, whose last frame is -1.
    return schedule.lastMessageFrame(options.sampleRate) + 1 +
           std::llround(MAX_TAIL_SECONDS * options.sampleRate);
}

void RenderSession::prepare(const std::vector<std::uint8_t>* kitImage) {
    // Rate and block size go first because VST 2 plug-ins expect them to change only while
    // switched off.
    plugin_.setSampleRate(static_cast<float>(options_.sampleRate));
    plugin_.setBlockSize(options_.blockSize);
    plugin_.resume();
    // Without an image the plug-in keeps the kit it already has. The size is checked first because
    // setChunk takes an int, and the cast could otherwise change the length.
    if (kitImage) {
        if (kitImage->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            throw ToolError("the kit is too large to hand to the plug-in", ExitCode::Input);
        }
        const int result = plugin_.setChunk(kitImage->data(), static_cast<int>(kitImage->size()));
        if (result != 0) {
            throw ToolError("the plug-in rejected the kit: " + ResultText::kitRejection(result),
                            ExitCode::Input);
        }
    }
}

RenderSession::Result RenderSession::run(RenderSink& sink, const Progress& progress) {
    const int rate = options_.sampleRate;
    const int block = options_.blockSize;
    const int outputs = plugin_.getOutputCount();
    if (outputs < 1) {
        throw ToolError("the plug-in has no audio outputs", ExitCode::Failure);
    }

    // Every message with its frame, computed once.
    const auto& messages = schedule_.messages();
    std::vector<std::int64_t> frames(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        frames[i] = schedule_.frameOf(messages[i], rate);
    }

    const bool fixedLength = options_.seconds > 0.0;
    const std::int64_t fixedEnd = fixedLength ? std::llround(options_.seconds * rate) : 0;
    const std::int64_t silenceFrames = std::llround(SILENCE_TAIL_SECONDS * rate);
    const std::int64_t lastEvent = schedule_.lastMessageFrame(rate); // -1 when none
    const std::int64_t tailCap = longestFrames(schedule_, options_);
    const double estimate =
        static_cast<double>(fixedLength ? fixedEnd : lastEvent + 1 + silenceFrames);

    // Channel buffers hold one block plus frames rendered but not yet known
    // to belong to the render (at most one block of them).
    std::vector<std::vector<float>> pending(static_cast<std::size_t>(outputs));
    std::vector<std::vector<float>> blockBuffers(
        static_cast<std::size_t>(outputs), std::vector<float>(static_cast<std::size_t>(block)));
    std::vector<float*> blockPointers(static_cast<std::size_t>(outputs));
    std::vector<const float*> pendingPointers(static_cast<std::size_t>(outputs));
    // These pointers are taken once, which holds as long as the block buffers are not resized.
    // pendingPointers are fetched anew before each write, since growing pending can move its data.
    for (int c = 0; c < outputs; ++c) {
        blockPointers[static_cast<std::size_t>(c)] =
            blockBuffers[static_cast<std::size_t>(c)].data();
    }
    std::vector<BlockMidiEvent> events;
    events.reserve(messages.size() < 1024 ? messages.size() : 1024);

    Result result;
    result.peaks.assign(static_cast<std::size_t>(outputs), 0.0f);

    std::int64_t position = 0;  // frames rendered
    std::int64_t written = 0;   // frames handed to the sink
    std::int64_t lastLoud = -1; // last frame at or above the silence level
    std::size_t nextMessage = 0;
    // An open-ended render first aims at one silence tail after the last message, so an empty
    // schedule still renders that tail.
    std::int64_t end =
        fixedLength ? fixedEnd : std::max<std::int64_t>(lastEvent + 1, 0) + silenceFrames;

    const auto started = std::chrono::steady_clock::now();
    while (position < end) {
        Interruption::check();
        // The block's messages, each at its offset inside the block.
        events.clear();
        const std::int64_t blockEnd = position + block;
        // This relies on frames being in ascending order. With 512-frame blocks, a message at
        // frame 700 goes out with the second block at offset 700 - 512 = 188.
        while (nextMessage < messages.size() && frames[nextMessage] < blockEnd) {
            const auto& m = messages[nextMessage];
            BlockMidiEvent e;
            e.deltaFrames = static_cast<std::int32_t>(frames[nextMessage] - position);
            std::copy(m.bytes, m.bytes + 3, e.bytes);
            events.push_back(e);
            ++nextMessage;
        }
        // Events must reach the plug-in before the block they belong to is rendered, or they would
        // sound late.
        if (!events.empty()) {
            plugin_.processEvents(events.data(), static_cast<int>(events.size()));
        }
        plugin_.processReplacing(blockPointers.data(), block);

        for (int c = 0; c < outputs; ++c) {
            const auto& buf = blockBuffers[static_cast<std::size_t>(c)];
            pending[static_cast<std::size_t>(c)].insert(pending[static_cast<std::size_t>(c)].end(),
                                                        buf.begin(), buf.end());
        }
        if (!fixedLength) {
            int loudest = -1; // last loud frame of the block on any output
            for (int c = 0; c < outputs; ++c) {
                loudest =
                    lastLoudAfter(blockBuffers[static_cast<std::size_t>(c)].data(), block, loudest);
            }
            if (loudest >= 0) {
                lastLoud = position + loudest;
            }
            position = blockEnd;
            // The maximum keeps a silent block from pulling the end back. A loud frame 5000 asks
            // for an end of 5001 + silenceFrames, but the cap wins over that.
            end = std::max(end, lastLoud + 1 + silenceFrames);
            if (end > tailCap) {
                end = tailCap;
                result.tailCapped = true;
            }
        } else {
            position = blockEnd;
        }

        // Hand over what surely belongs to the render.
        const std::int64_t ready = std::min(position, end) - written;
        if (ready > 0) {
            for (int c = 0; c < outputs; ++c) {
                pendingPointers[static_cast<std::size_t>(c)] =
                    pending[static_cast<std::size_t>(c)].data();
            }
            for (int c = 0; c < outputs; ++c) {
                float& peak = result.peaks[static_cast<std::size_t>(c)];
                peak = std::max(peak, peakOf(pendingPointers[static_cast<std::size_t>(c)], ready));
            }
            sink.write(pendingPointers.data(), outputs, ready);
            for (int c = 0; c < outputs; ++c) {
                // Erasing what was written keeps the first pending frame equal to the absolute
                // frame `written`.
                auto& p = pending[static_cast<std::size_t>(c)];
                p.erase(p.begin(), p.begin() + ready);
            }
            written += ready;
        }
        // Position can overshoot the end in the last block, so the fraction is held at 0.999 and
        // 1.0 is reported once, after the loop.
        if (progress && estimate > 0.0) {
            progress(std::min(0.999, static_cast<double>(position) /
                                         std::max(estimate, static_cast<double>(end))));
        }
    }
    // The time includes the sink's writes and the progress calls, not just the plug-in's work.
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.frames = written;
    if (progress) {
        progress(1.0);
    }
    return result;
}

} // namespace orvik
