// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/BlockRenderer.h"

#include "engine/FrameRun.h"
#include "engine/SoundEngine.h"
#include "engine/Voice.h"

#include <cmath>

namespace orvik {

namespace {

// FilterStage::process on locals; the same operations in the same order.
struct Biquad {
    double c0, c1, c2, c3, c4;
    double x1, x2, y1, y2;

    explicit Biquad(const FilterStage& s, const double* c)
        : c0(c[0]), c1(c[1]), c2(c[2]), c3(c[3]), c4(c[4]), x1(s.x1), x2(s.x2), y1(s.y1), y2(s.y2) {
    }

    [[gnu::always_inline]] double run(double x) {
        double y = c0 * x + c1 * x1 + c2 * x2 + c3 * y1 + c4 * y2;
        if (std::fabs(y) < FILTER_SILENCE_FLOOR) {
            y = 0.0;
        }
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        return y;
    }

    void store(FilterStage& s) const {
        s.x1 = x1;
        s.x2 = x2;
        s.y1 = y1;
        s.y2 = y2;
        s.output = y1;
    }
};

} // namespace

template <bool FILTER, bool MONO>
int BlockRenderer::renderSteady(Voice& v, int n, int frames, double* left, double* right,
                                bool& stopped) {
    SamplePlayer& p = v.player;
    std::uint32_t position = p.position;
    std::int32_t chunkBase = p.chunkBase;
    std::uint32_t chunkEnd = p.chunkEnd;
    const std::uint32_t step = static_cast<std::uint32_t>(p.step);
    const std::uint32_t mask = static_cast<std::uint32_t>(p.fractionMask);
    const std::int16_t* const sampleFrames = p.frames;
    const float* const fractions = p.fractions;
    const double gain = v.steadyGain;
    const double gainLeft = v.gainLeft;
    const double gainRight = v.gainRight;
    Biquad a(v.filterA, v.filterA.entry);
    Biquad b(v.filterB, v.filterB.entry);
    double played = p.output;
    double g = 0.0;
    stopped = false;
    for (; n < frames; ++n) {
        const std::int32_t i = chunkBase + static_cast<std::int32_t>(position >> 12);
        const double f = fractions[position & mask];
        const double s0 = sampleFrames[i];
        const double s1 = sampleFrames[i + 1];
        position += step;
        played = s0 * (1.0 - f) + s1 * f;
        if (position >= chunkEnd) [[unlikely]] {
            if (p.lastChunk == 1) {
                stopped = true;
            } else {
                p.position = position;
                p.chunkBase = chunkBase;
                p.nextChunk();
                position = p.position;
                chunkBase = p.chunkBase;
                chunkEnd = p.chunkEnd;
                stopped = p.playing != 1;
            }
        }
        double s = played;
        if constexpr (FILTER) {
            s = b.run(a.run(s));
        }
        g = gain * s;
        if constexpr (MONO) {
            left[n] += g * SAMPLE_SCALE;
        } else {
            left[n] += g * gainLeft;
            right[n] += g * gainRight;
        }
        if (stopped) [[unlikely]] {
            p.playing = 0;
            ++n;
            break;
        }
    }
    p.position = position;
    p.chunkBase = chunkBase;
    p.chunkEnd = chunkEnd;
    p.output = played;
    if constexpr (FILTER) {
        a.store(v.filterA);
        b.store(v.filterB);
    }
    if constexpr (MONO) {
        v.monoSample = g;
    }
    return n;
}

int BlockRenderer::renderVoice(Voice& v, int frames, double* left, double* right, bool& ended) {
    const bool mono = right == nullptr;
    ended = false;
    int n = 0;
    while (n < frames) {
        if (v.steady == 1 && v.ampEnv.hold == 1 && v.player.playing == 1) {
            bool stopped = false;
            const bool filter = v.filterOn == 1;
            if (filter && (v.filterA.table == nullptr || v.filterB.table == nullptr)) {
                // A stage without a table passes its input: not worth a loop of its own.
            } else {
                if (filter) {
                    n = mono ? renderSteady<true, true>(v, n, frames, left, right, stopped)
                             : renderSteady<true, false>(v, n, frames, left, right, stopped);
                } else {
                    n = mono ? renderSteady<false, true>(v, n, frames, left, right, stopped)
                             : renderSteady<false, false>(v, n, frames, left, right, stopped);
                }
                if (stopped && v.active == 1) {
                    ended = true;
                    return n;
                }
                continue;
            }
        }
        // Frames up to the next steady one, into a buffer of this frame's own:
        // stores to the pad's buffers could alias the voice's members and
        // would make every frame reload them.
        double played[RENDER_CHUNK_FRAMES];
        const int first = n;
        bool last = false;
        do {
            played[n - first] = v.computeSample(last);
            ++n;
        } while (n < frames && !last && !(v.steady == 1 && v.ampEnv.hold == 1));
        const int count = n - first;
        if (mono) {
            for (int i = 0; i < count; ++i) {
                left[first + i] += played[i] * SAMPLE_SCALE;
            }
            v.monoSample = played[count - 1];
        } else {
            const double gainLeft = v.gainLeft;
            const double gainRight = v.gainRight;
            for (int i = 0; i < count; ++i) {
                left[first + i] += played[i] * gainLeft;
                right[first + i] += played[i] * gainRight;
            }
        }
        if (last) {
            ended = true;
            return n;
        }
    }
    return n;
}

void BlockRenderer::retireEnded(SoundEngine& engine) {
    // Insertion sort by frame, then walk order (pad, then list position).
    auto before = [](const Retirement& a, const Retirement& b) {
        return a.frame < b.frame || (a.frame == b.frame && a.order < b.order);
    };
    for (int i = 1; i < retirementCount; ++i) {
        const Retirement r = retirements[i];
        int j = i;
        while (j > 0 && before(r, retirements[j - 1])) {
            retirements[j] = retirements[j - 1];
            --j;
        }
        retirements[j] = r;
    }
    for (int i = 0; i < retirementCount; ++i) {
        engine.voices[retirements[i].voice].retire();
    }
    retirementCount = 0;
}

BlockRenderer::BlockRenderer() {
    setLanes(LANES_WIDE);
}

void BlockRenderer::setLanes(int count) {
    wide = count == LANES_WIDE && wideLanesSupported();
    if (wide) {
        lanes = LANES_WIDE;
    } else if (count >= LANES_NARROW) {
        lanes = LANES_NARROW;
    } else {
        lanes = 0;
    }
}

bool BlockRenderer::fitsLane(const Voice& v, const float* fractions) {
    // The kernels share one fraction table (whose first entry, 0, the empty
    // lanes read) and the player's usual phase layout.
    return v.steady == 1 && v.ampEnv.hold == 1 && v.player.playing == 1 && v.active == 1 &&
           v.player.fractions == fractions && v.player.fractionMask == PLAYER_FRACTION_MASK &&
           (v.filterOn == 0 || (v.filterA.table != nullptr && v.filterB.table != nullptr));
}

namespace {

// Two doubles (SSE2, which every build has) for the loops over frames that
// the compiler leaves scalar; each element gets the scalar operations.
typedef double Pair __attribute__((vector_size(16)));
typedef float FloatPair __attribute__((vector_size(8)));

// o[n] += gain * in[n].
void addScaled(double* __restrict o, const double* __restrict in, double gain, int count) {
    const Pair g = Pair{} + gain;
    int n = 0;
    for (; n + 2 <= count; n += 2) {
        Pair a;
        Pair b;
        __builtin_memcpy(&a, o + n, sizeof a);
        __builtin_memcpy(&b, in + n, sizeof b);
        a += g * b;
        __builtin_memcpy(o + n, &a, sizeof a);
    }
    for (; n < count; ++n) {
        o[n] += gain * in[n];
    }
}

// o[i] = float(c[i]), or o[i] + float(c[i]).
void convertToFloats(float* __restrict o, const double* __restrict c, int count, bool accumulate) {
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        Pair d;
        __builtin_memcpy(&d, c + i, sizeof d);
        FloatPair f = __builtin_convertvector(d, FloatPair);
        if (accumulate) {
            FloatPair before;
            __builtin_memcpy(&before, o + i, sizeof before);
            f = before + f;
        }
        __builtin_memcpy(o + i, &f, sizeof f);
    }
    for (; i < count; ++i) {
        o[i] = accumulate ? o[i] + static_cast<float>(c[i]) : static_cast<float>(c[i]);
    }
}

// What an empty lane plays: one zero frame and its partner, forever.
const std::int16_t ZERO_FRAMES[2] = {0, 0};

// Frames from n until the one whose step reaches the chunk's end, inclusive.
int framesToChunkEnd(std::uint32_t position, std::uint32_t step, std::uint32_t chunkEnd) {
    if (step == 0) {
        return RENDER_CHUNK_FRAMES + 1;
    }
    const std::uint32_t frames = (chunkEnd - position + step - 1) / step;
    return frames > RENDER_CHUNK_FRAMES ? RENDER_CHUNK_FRAMES + 1 : static_cast<int>(frames);
}

} // namespace

void BlockRenderer::storeLane(int j) {
    Voice& v = *waiting[j].voice;
    SamplePlayer& p = v.player;
    p.position = group.position[j];
    p.output = group.played[j];
    if (v.filterOn == 1) {
        FilterStage* stages[2] = {&v.filterA, &v.filterB};
        double(*states[2])[LANE_COUNT_MAX] = {group.stateA, group.stateB};
        for (int k = 0; k < 2; ++k) {
            stages[k]->x1 = states[k][0][j];
            stages[k]->x2 = states[k][1][j];
            stages[k]->y1 = states[k][2][j];
            stages[k]->y2 = states[k][3][j];
            stages[k]->output = states[k][2][j];
        }
    }
    if (group.right[j] == discard) {
        v.monoSample = group.value[j];
    }
}

void BlockRenderer::renderLanes(int frames) {
    const int count = laneCount;
    laneCount = 0;
    if (count == 1) {
        // Alone, the voice's filter is as fast in the scalar loop, which
        // runs no empty lanes beside it.
        const Lane& lane = waiting[0];
        double* right = padMono[lane.pad] != 0 ? nullptr : padSums[lane.pad][1];
        bool ended = false;
        const int rendered = renderVoice(*lane.voice, frames, padSums[lane.pad][0], right, ended);
        if (ended) {
            retirements[retirementCount++] = {rendered - 1, lane.order, lane.voice->index};
        }
        if (rendered > padSounding[lane.pad]) {
            padSounding[lane.pad] = rendered;
        }
        return;
    }
    bool filter = false;
    int end[LANE_COUNT_MAX];
    for (int j = 0; j < lanes; ++j) {
        end[j] = RENDER_CHUNK_FRAMES + 1;
        group.gain[j] = 0.0;
        group.gainLeft[j] = 0.0;
        group.gainRight[j] = 0.0;
        group.played[j] = 0.0;
        group.value[j] = 0.0;
        group.filtered[j] = 0;
        for (int k = 0; k < FILTER_COEFFICIENTS; ++k) {
            group.coeffA[k][j] = 0.0;
            group.coeffB[k][j] = 0.0;
        }
        for (int k = 0; k < BIQUAD_STATE; ++k) {
            group.stateA[k][j] = 0.0;
            group.stateB[k][j] = 0.0;
        }
        group.source[j] = ZERO_FRAMES;
        group.position[j] = 0;
        group.step[j] = 0;
        group.left[j] = discard;
        group.right[j] = discard;
        if (j >= count) {
            continue;
        }
        const Voice& v = *waiting[j].voice;
        const SamplePlayer& p = v.player;
        group.gain[j] = v.steadyGain;
        group.played[j] = p.output;
        double* sums = padSums[waiting[j].pad][0];
        group.left[j] = sums;
        if (padMono[waiting[j].pad] != 0) {
            group.gainLeft[j] = SAMPLE_SCALE;
            group.value[j] = v.monoSample;
        } else {
            group.gainLeft[j] = v.gainLeft;
            group.gainRight[j] = v.gainRight;
            group.right[j] = padSums[waiting[j].pad][1];
        }
        if (v.filterOn == 1) {
            filter = true;
            group.filtered[j] = -1;
            const FilterStage* stages[2] = {&v.filterA, &v.filterB};
            double(*coeffs[2])[LANE_COUNT_MAX] = {group.coeffA, group.coeffB};
            double(*states[2])[LANE_COUNT_MAX] = {group.stateA, group.stateB};
            for (int k = 0; k < 2; ++k) {
                for (int c = 0; c < FILTER_COEFFICIENTS; ++c) {
                    coeffs[k][c][j] = stages[k]->entry[c];
                }
                states[k][0][j] = stages[k]->x1;
                states[k][1][j] = stages[k]->x2;
                states[k][2][j] = stages[k]->y1;
                states[k][3][j] = stages[k]->y2;
            }
        }
        group.source[j] = p.frames + p.chunkBase;
        group.position[j] = p.position;
        group.step[j] = static_cast<std::uint32_t>(p.step);
        end[j] = framesToChunkEnd(p.position, group.step[j], p.chunkEnd);
    }
    int rendered[LANE_COUNT_MAX] = {};
    bool live[LANE_COUNT_MAX] = {};
    int alive = count;
    for (int j = 0; j < count; ++j) {
        live[j] = true;
        rendered[j] = frames;
    }
    int n = 0;
    while (n < frames && alive > 0) {
        int stop = frames;
        for (int j = 0; j < count; ++j) {
            if (live[j] && end[j] < stop - n) {
                stop = n + end[j];
            }
        }
        if (wide) {
            runLanesWide(group, n, stop, filter);
        } else {
            runLanesNarrow(group, n, stop, filter);
        }
        for (int j = 0; j < count; ++j) {
            if (!live[j]) {
                continue;
            }
            end[j] -= stop - n;
            if (end[j] != 0) {
                continue;
            }
            // The step of frame stop - 1 reached the chunk's end: as the
            // player's own tick goes on from there.
            Voice& v = *waiting[j].voice;
            SamplePlayer& p = v.player;
            bool stopped = true;
            if (p.lastChunk != 1) {
                p.position = group.position[j];
                p.nextChunk();
                group.position[j] = p.position;
                group.source[j] = p.frames + p.chunkBase;
                stopped = p.playing != 1;
            }
            if (stopped) {
                p.playing = 0;
                storeLane(j);
                rendered[j] = stop;
                retirements[retirementCount++] = {stop - 1, waiting[j].order, v.index};
                live[j] = false;
                --alive;
                // Its lane goes on silently.
                group.source[j] = ZERO_FRAMES;
                group.position[j] = 0;
                group.step[j] = 0;
                group.left[j] = discard;
                group.right[j] = discard;
                end[j] = RENDER_CHUNK_FRAMES + 1;
            } else {
                end[j] = framesToChunkEnd(p.position, group.step[j], p.chunkEnd);
            }
        }
        n = stop;
    }
    for (int j = 0; j < count; ++j) {
        if (live[j]) {
            storeLane(j);
        }
        const int pad = waiting[j].pad;
        if (rendered[j] > padSounding[pad]) {
            padSounding[pad] = rendered[j];
        }
    }
}

int BlockRenderer::renderFrameRun(Voice& v, int frames, double* left, double* right, bool& ended) {
    SamplePlayer& p = v.player;
    FrameRun run;
    run.source = p.frames + p.chunkBase;
    run.fractions = p.fractions;
    run.position = p.position;
    run.step = static_cast<std::uint32_t>(p.step);
    run.gain = v.steadyGain;
    run.gainLeft = right == nullptr ? SAMPLE_SCALE : v.gainLeft;
    run.gainRight = v.gainRight;
    run.left = left;
    run.right = right;
    run.played = p.output;
    run.value = v.monoSample;
    ended = false;
    int n = 0;
    while (n < frames) {
        const int toEnd = framesToChunkEnd(run.position, run.step, p.chunkEnd);
        const bool reaches = toEnd <= frames - n;
        const int stop = reaches ? n + toEnd : frames;
        if (wide) {
            runFramesWide(run, n, stop);
        } else {
            runFramesNarrow(run, n, stop);
        }
        n = stop;
        if (!reaches) {
            break;
        }
        // The step of frame n - 1 reached the chunk's end.
        bool stopped = true;
        if (p.lastChunk != 1) {
            p.position = run.position;
            p.nextChunk();
            run.position = p.position;
            run.source = p.frames + p.chunkBase;
            stopped = p.playing != 1;
        }
        if (stopped) {
            p.playing = 0;
            ended = true;
            break;
        }
    }
    p.position = run.position;
    p.output = run.played;
    if (right == nullptr) {
        v.monoSample = run.value;
    }
    return n;
}

void BlockRenderer::renderPiece(SoundEngine& e, int frames, double* const* out) {
    for (int k = 0; k < FRAME_CHANNELS; ++k) {
        for (int n = 0; n < frames; ++n) {
            out[k][n] = 0.0;
        }
    }
    retirementCount = 0;
    laneCount = 0;
    group.fractions = e.getFractionTable();
    int order = 0;
    for (int p = 0; p < PAD_COUNT; ++p) {
        const VoiceList& list = e.padLists[p];
        if (list.isEmpty()) {
            continue;
        }
        const bool mono = e.padOutput[p] != 0;
        padMono[p] = mono ? 1 : 0;
        double* left = padSums[p][0];
        double* right = mono ? nullptr : padSums[p][1];
        for (int n = 0; n < frames; ++n) {
            left[n] = 0.0;
        }
        if (!mono) {
            for (int n = 0; n < frames; ++n) {
                right[n] = 0.0;
            }
        }
        // Frames in which the pad's list still held a voice when they began.
        padSounding[p] = 0;
        for (const VoiceNode* node = list.head; node != nullptr; node = node->next[list.link]) {
            Voice& v = e.voices[node->voice];
            const bool fits = lanes != 0 && fitsLane(v, group.fractions);
            if (fits && v.filterOn == 1) {
                waiting[laneCount++] = {&v, p, order++};
                if (laneCount == lanes) {
                    renderLanes(frames);
                }
                continue;
            }
            // The pad's earlier voices add first.
            if (laneCount > 0 && waiting[laneCount - 1].pad == p) {
                renderLanes(frames);
            }
            bool ended = false;
            const int rendered = fits ? renderFrameRun(v, frames, left, right, ended)
                                      : renderVoice(v, frames, left, right, ended);
            if (ended) {
                retirements[retirementCount++] = {rendered - 1, order, node->voice};
            }
            ++order;
            if (rendered > padSounding[p]) {
                padSounding[p] = rendered;
            }
        }
    }
    if (laneCount > 0) {
        renderLanes(frames);
    }
    // The frame render leaves the last sounding pad's sums of its last
    // sounding frame in mixLeft and mixRight.
    int mixFrame = -1;
    double mixLeft = 0.0;
    double mixRight = 0.0;
    const double masterGain = e.masterGain;
    for (int p = 0; p < PAD_COUNT; ++p) {
        if (e.padLists[p].isEmpty()) {
            continue;
        }
        const double* padLeft = padSums[p][0];
        const double* padRight = padSums[p][1];
        const bool mono = padMono[p] != 0;
        const int sounding = padSounding[p];
        if (sounding - 1 >= mixFrame) {
            mixFrame = sounding - 1;
            mixLeft = padLeft[mixFrame];
            mixRight = mono ? 0.0 : padRight[mixFrame];
        }
        if (e.padMute[p] != 0) {
            continue; // the voices have still advanced
        }
        const bool identity = e.padCrunchOn[p] == 0 && e.padDriveOn[p] == 0;
        if (mono) {
            const int output = e.padOutput[p];
            silent[output] = 0;
            double* o = out[output];
            if (identity) {
                addScaled(o, padLeft, masterGain, sounding);
            } else {
                for (int n = 0; n < sounding; ++n) {
                    o[n] += masterGain * e.padOutputStage(p, padLeft[n]);
                }
            }
        } else {
            silent[0] = 0;
            silent[1] = 0;
            double* l = out[0];
            double* r = out[1];
            if (identity) {
                addScaled(l, padLeft, masterGain, sounding);
                addScaled(r, padRight, masterGain, sounding);
            } else {
                for (int n = 0; n < sounding; ++n) {
                    l[n] += masterGain * e.padOutputStage(p, padLeft[n]);
                    r[n] += masterGain * e.padOutputStage(p, padRight[n]);
                }
            }
        }
    }
    if (mixFrame >= 0) {
        e.mixLeft = mixLeft;
        e.mixRight = mixRight;
    }
    retireEnded(e);
}

void BlockRenderer::render(SoundEngine& engine, int firstFrame, int frames, double* const* out) {
    for (std::uint8_t& s : silent) {
        s = 1;
    }
    const int last = firstFrame + frames;
    int frame = firstFrame;
    while (frame < last) {
        engine.handleDueEvents(frame);
        int end = engine.nextEventFrame(frame, last);
        if (end - frame > RENDER_CHUNK_FRAMES) {
            end = frame + RENDER_CHUNK_FRAMES;
        }
        double* piece[FRAME_CHANNELS];
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            piece[k] = out[k] + (frame - firstFrame);
        }
        renderPiece(engine, end - frame, piece);
        frame = end;
    }
}

void BlockRenderer::renderToOutputs(SoundEngine& engine, float* const* outputs, int frames,
                                    bool accumulate) {
    double* buffers[FRAME_CHANNELS];
    for (int k = 0; k < FRAME_CHANNELS; ++k) {
        buffers[k] = chunk[k];
    }
    for (int start = 0; start < frames; start += RENDER_CHUNK_FRAMES) {
        const int n = frames - start < RENDER_CHUNK_FRAMES ? frames - start : RENDER_CHUNK_FRAMES;
        render(engine, start, n, buffers);
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            float* __restrict o = outputs[k] + start;
            const double* __restrict c = chunk[k];
            if (silent[k] != 0) {
                // Every double is +0.0, which converts to +0.0f.
                if (accumulate) {
                    for (int i = 0; i < n; ++i) {
                        o[i] = o[i] + 0.0f;
                    }
                } else {
                    for (int i = 0; i < n; ++i) {
                        o[i] = 0.0f;
                    }
                }
            } else {
                convertToFloats(o, c, n, accumulate);
            }
        }
    }
}

} // namespace orvik
