// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/BlockRenderer.h"

#include "engine/FrameRun.h"
#include "engine/MovingGroup.h"
#include "engine/SoundEngine.h"
#include "engine/Voice.h"

#include <cstdint>

namespace orvik {

namespace {

// True when the processor runs the AVX2 kernels.
bool wideLanesSupported() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

// Two doubles (SSE2, which every build has) for the loops over frames that
// the compiler leaves scalar; each element gets the scalar operations.
typedef double Pair __attribute__((vector_size(16)));
typedef float FloatPair __attribute__((vector_size(8)));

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

} // namespace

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

BlockRenderer::Path BlockRenderer::pathOf(const Voice& v, const float* fractions) const {
    // The paths, the first that applies taken:
    //   steady, filter on      -> PATH_STEADY     (lanes on)
    //   steady, no filter      -> PATH_FRAME_RUN  (lanes on)
    //   envelopes moving       -> PATH_MOVING     (four lanes)
    //   anything else          -> PATH_ALONE
    if (lanes != 0 && v.fitsSteadyLane(fractions)) {
        return v.filterOn == 1 ? PATH_STEADY : PATH_FRAME_RUN;
    }
    if (wide && v.fitsMovingLane(fractions)) {
        return PATH_MOVING;
    }
    return PATH_ALONE;
}

void BlockRenderer::renderAlone(const Lane& lane, int frames) {
    double* right = padMono[lane.pad] != 0 ? nullptr : padSums[lane.pad][1];
    bool ended = false;
    const int rendered = lane.voice->renderRun(frames, padSums[lane.pad][0], right, ended);
    if (ended) {
        retirements[retirementCount++] = {rendered - 1, lane.order, lane.voice->index};
    }
    if (rendered > padSounding[lane.pad]) {
        padSounding[lane.pad] = rendered;
    }
}

void BlockRenderer::addLaneSums(const Waiting& w, int count, const int* rendered) {
    LaneSums sums;
    for (int j = 0; j < lanes; ++j) {
        sums.left[j] = discard;
        sums.right[j] = discard;
        if (j < count) {
            const Lane& lane = w.lanes[j];
            lane.voice->loadLaneSums(sums, j, padSums[lane.pad][0],
                                     padMono[lane.pad] != 0 ? nullptr : padSums[lane.pad][1]);
            if (rendered[j] > padSounding[lane.pad]) {
                padSounding[lane.pad] = rendered[j];
            }
        }
    }
    // A lane adds only the frames it rendered: the frames are cut where one
    // ends, and an ended lane adds into the discard.
    int from = 0;
    for (;;) {
        int to = RENDER_CHUNK_FRAMES + 1;
        for (int j = 0; j < count; ++j) {
            if (rendered[j] > from && rendered[j] < to) {
                to = rendered[j];
            }
        }
        if (to > RENDER_CHUNK_FRAMES) {
            break;
        }
        for (int j = 0; j < count; ++j) {
            if (rendered[j] <= from) {
                sums.left[j] = discard;
                sums.right[j] = discard;
            }
        }
        if (wide) {
            sumLanesWide(laneValues, from, to, sums);
        } else {
            sumLanesNarrow(laneValues, from, to, sums);
        }
        from = to;
    }
}

void BlockRenderer::repitchLane(void* owner, int lane, int cents) {
    BlockRenderer& r = *static_cast<BlockRenderer*>(owner);
    r.waiting[PATH_MOVING - PATH_STEADY].lanes[lane].voice->repitchLane(r.moving, lane, cents);
}

void BlockRenderer::recutLane(void* owner, int lane, int step) {
    BlockRenderer& r = *static_cast<BlockRenderer*>(owner);
    r.waiting[PATH_MOVING - PATH_STEADY].lanes[lane].voice->recutLane(r.moving, lane, step);
}

// The steady-lane group: its record is LaneGroup, its kernel runLanes; a
// run stops only at chunk ends, which the kind counts down itself.
struct BlockRenderer::SteadyKind {
    static constexpr int PATH = PATH_STEADY;
    static constexpr bool HALTS = false; // never needs the scalar voice mid-piece
    BlockRenderer& r;
    bool filter = false;          // some lane runs its filter
    int end[LANE_COUNT_MAX] = {}; // frames to each lane's chunk end

    void prepare(const GroupRun& /*run*/, int /*frames*/) { r.group.values = r.laneValues; }
    void clear(int j) {
        end[j] = RENDER_CHUNK_FRAMES + 1;
        r.group.clearLane(j);
    }
    void load(const Lane& lane, int j) {
        const Voice& v = *lane.voice;
        v.loadLane(r.group, j, r.padMono[lane.pad] != 0);
        filter = filter || v.filterOn == 1;
        end[j] = v.framesToChunkEnd();
    }
    int limit(const GroupRun& run, int n, int frames) const {
        int stop = frames;
        for (int j = 0; j < run.count; ++j) {
            if (run.live[j] && end[j] < stop - n) {
                stop = n + end[j];
            }
        }
        return stop;
    }
    int runKernel(const GroupRun& run, int n, int stop, int& how) {
        // Two voices fill the narrow kernel, which does less per frame.
        if (r.wide && run.count > LANES_NARROW) {
            runLanesWide(r.group, n, stop, filter);
        } else {
            runLanesNarrow(r.group, n, stop, filter);
        }
        how = LANES_RAN;
        for (int j = 0; j < run.count; ++j) {
            if (run.live[j]) {
                end[j] -= stop - n;
                if (end[j] == 0) {
                    how = LANES_CHUNKED;
                }
            }
        }
        return stop;
    }
    bool reachedChunk(int j) const { return end[j] == 0; }
    // The step of the run's last frame reached the chunk's end: as the
    // player's own tick goes on from there; false when the voice ends.
    bool crossChunk(const Lane& lane, int j) {
        Voice& v = *lane.voice;
        if (v.crossLaneChunk(r.group.position[j], r.group.source[j])) {
            end[j] = v.framesToChunkEnd();
            return true;
        }
        store(lane, j);
        return false;
    }
    void store(const Lane& lane, int j) {
        lane.voice->storeLane(r.group, j, r.padMono[lane.pad] != 0);
    }
    void halt(GroupRun& /*run*/, int /*n*/, int /*frames*/) {}
    void close(const GroupRun& /*run*/) {}
};

// The moving-lane group: its record is MovingGroup, its kernel runMoving,
// which also stops before a frame that needs the scalar voice.
struct BlockRenderer::MovingKind {
    static constexpr int PATH = PATH_MOVING;
    static constexpr bool HALTS = true;
    BlockRenderer& r;
    int ran[LANE_COUNT_MAX] = {}; // frames run since the lane was last stored

    void prepare(const GroupRun& run, int frames) {
        MovingGroup& m = r.moving;
        m.fractions = r.group.fractions;
        m.gainCurve = run.w->lanes[0].voice->gainCurve;
        m.values = r.laneValues;
        m.repitch = &BlockRenderer::repitchLane;
        m.recut = &BlockRenderer::recutLane;
        m.owner = &r;
        for (int j = 0; j < r.lanes; ++j) {
            r.scalarFrom[j] = frames;
        }
    }
    void clear(int j) {
        r.moving.clearLane(j);
        ran[j] = 0;
    }
    void load(const Lane& lane, int j) { lane.voice->loadMovingLane(r.moving, j); }
    int limit(const GroupRun& run, int n, int frames) const {
        int stop = frames;
        for (int j = 0; j < run.count; ++j) {
            if (run.live[j]) {
                const int left = run.w->lanes[j].voice->rampFramesLeft(ran[j]);
                if (n + left - 1 < stop) {
                    stop = n + left - 1;
                }
            }
        }
        return stop;
    }
    int runKernel(const GroupRun& run, int n, int stop, int& how) {
        how = LANES_RAN;
        int m = n;
        if (stop > n) {
            m = runMovingWide(r.moving, n, stop, how);
        }
        for (int j = 0; j < run.count; ++j) {
            if (run.live[j]) {
                ran[j] += m - n;
            }
        }
        return m;
    }
    bool reachedChunk(int j) const { return r.moving.chunkReached[j] != 0; }
    bool crossChunk(const Lane& lane, int j) {
        store(lane, j);
        return lane.voice->crossMovingChunk(r.moving, j);
    }
    // The lane's frames so far back into its voice.
    void store(const Lane& lane, int j) {
        if (ran[j] != 0) {
            lane.voice->storeMovingLane(r.moving, j, ran[j]);
            ran[j] = 0;
        }
    }
    // Frame n needs the scalar voice: a stage ends, a level reached zero or
    // a step left the short rounding's range.
    void halt(GroupRun& run, int n, int frames) {
        for (int j = 0; j < run.count; ++j) {
            if (!run.live[j]) {
                continue;
            }
            const Lane& lane = run.w->lanes[j];
            store(lane, j);
            Voice& v = *lane.voice;
            bool ended = false;
            r.laneValues[n][j] = v.computeSample(ended);
            if (ended) {
                r.endLane(*this, run, j, n, true);
            } else if (v.fitsMovingLane(r.group.fractions)) {
                v.loadMovingLane(r.moving, j);
            } else {
                // The rest of the piece as the scalar voice, into a buffer
                // of its own: the kernel goes on writing every lane's values.
                int k = n + 1;
                r.scalarFrom[j] = k;
                for (; k < frames && !ended; ++k) {
                    r.scalarValues[j][k] = v.computeSample(ended);
                }
                r.endLane(*this, run, j, k - 1, ended);
            }
        }
    }
    // The scalar voices' frames into the lanes' values; a mono pad's voice
    // keeps its last value.
    void close(const GroupRun& run) {
        for (int j = 0; j < run.count; ++j) {
            const int last = run.rendered[j];
            for (int k = r.scalarFrom[j] < last ? r.scalarFrom[j] : last; k < last; ++k) {
                r.laneValues[k][j] = r.scalarValues[j][k];
            }
            const Lane& lane = run.w->lanes[j];
            if (r.padMono[lane.pad] != 0) {
                lane.voice->monoSample = r.laneValues[last - 1][j];
            }
        }
    }
};

template <class Kind>
void BlockRenderer::endLane(Kind& kind, GroupRun& run, int j, int n, bool ended) {
    run.rendered[j] = n + 1;
    if (ended) {
        retirements[retirementCount++] = {n, run.w->lanes[j].order, run.w->lanes[j].voice->index};
    }
    run.live[j] = false;
    --run.alive;
    // Its lane goes on silently.
    kind.clear(j);
}

template <class Kind> void BlockRenderer::driveGroup(int frames) {
    Waiting& w = waiting[Kind::PATH - PATH_STEADY];
    GroupRun run;
    run.w = &w;
    run.count = w.count;
    w.count = 0;
    if (run.count == 1) {
        // Alone, the voice is as fast in the scalar loop, which runs no
        // empty lanes beside it.
        renderAlone(w.lanes[0], frames);
        return;
    }
    Kind kind{*this};
    kind.prepare(run, frames);
    run.alive = run.count;
    for (int j = 0; j < lanes; ++j) {
        kind.clear(j);
        run.live[j] = false;
        run.rendered[j] = 0;
        if (j < run.count) {
            kind.load(w.lanes[j], j);
            run.live[j] = true;
        }
    }
    int n = 0;
    while (n < frames && run.alive > 0) {
        int how = LANES_RAN;
        n = kind.runKernel(run, n, kind.limit(run, n, frames), how);
        if (how == LANES_CHUNKED) {
            for (int j = 0; j < run.count; ++j) {
                if (run.live[j] && kind.reachedChunk(j) && !kind.crossChunk(w.lanes[j], j)) {
                    endLane(kind, run, j, n - 1, true);
                }
            }
            continue;
        }
        if (n >= frames) {
            break;
        }
        // A kind that never halts ran to its limit, which falls short of
        // the piece only at a chunk end; so only a halting kind gets here.
        if constexpr (Kind::HALTS) {
            kind.halt(run, n, frames);
            ++n;
        }
    }
    for (int j = 0; j < run.count; ++j) {
        if (run.live[j]) {
            kind.store(w.lanes[j], j);
            run.rendered[j] = frames;
        }
    }
    kind.close(run);
    addLaneSums(w, run.count, run.rendered);
}

// The lane groups by path - PATH_STEADY: a group kind (its record, loads,
// stores and kernel entry) per row, one driver for all.
// Plain function pointers rather than pointers to members: GCC's bounds check
// misreads an index into an array of member pointers.
void (*const BlockRenderer::GROUP_DRIVERS[GROUPS])(BlockRenderer&, int) = {
    [](BlockRenderer& r, int frames) { r.driveGroup<SteadyKind>(frames); },
    [](BlockRenderer& r, int frames) { r.driveGroup<MovingKind>(frames); },
};

void BlockRenderer::renderGroup(int path, int frames) {
    GROUP_DRIVERS[path - PATH_STEADY](*this, frames);
}

void BlockRenderer::renderPiece(SoundEngine& e, int frames, double* const* out) {
    for (int k = 0; k < FRAME_CHANNELS; ++k) {
        for (int n = 0; n < frames; ++n) {
            out[k][n] = 0.0;
        }
    }
    retirementCount = 0;
    for (Waiting& w : waiting) {
        w.count = 0;
    }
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
            const Path path = pathOf(v, group.fractions);
            // A pad's voices add in list order: a voice joins a group, or
            // renders now, only after the other group has rendered the pad's
            // earlier voices.
            for (int g = 0; g < GROUPS; ++g) {
                const Waiting& other = waiting[g];
                if (g + PATH_STEADY != path && other.count > 0 &&
                    other.lanes[other.count - 1].pad == p) {
                    renderGroup(g + PATH_STEADY, frames);
                }
            }
            if (path == PATH_STEADY || path == PATH_MOVING) {
                Waiting& w = waiting[path - PATH_STEADY];
                w.lanes[w.count++] = {&v, p, order++};
                if (w.count == lanes) {
                    renderGroup(path, frames);
                }
                continue;
            }
            bool ended = false;
            const int rendered = path == PATH_FRAME_RUN
                                     ? v.renderFrameRun(frames, left, right, wide, ended)
                                     : v.renderRun(frames, left, right, ended);
            if (ended) {
                retirements[retirementCount++] = {rendered - 1, order, node->voice};
            }
            ++order;
            if (rendered > padSounding[p]) {
                padSounding[p] = rendered;
            }
        }
    }
    for (int g = 0; g < GROUPS; ++g) {
        if (waiting[g].count > 0) {
            renderGroup(g + PATH_STEADY, frames);
        }
    }
    mixPads(e, out);
    retireEnded(e);
}

void BlockRenderer::mixPads(SoundEngine& e, double* const* out) {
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
        const PadStageSettings stage = e.padStageSettings(p);
        auto* const mix = wide ? mixPadWide : mixPadNarrow;
        if (mono) {
            const int output = e.padOutput[p];
            silent[output] = 0;
            mix(out[output], padLeft, sounding, masterGain, stage);
        } else {
            silent[0] = 0;
            silent[1] = 0;
            mix(out[0], padLeft, sounding, masterGain, stage);
            mix(out[1], padRight, sounding, masterGain, stage);
        }
    }
    if (mixFrame >= 0) {
        e.mixLeft = mixLeft;
        e.mixRight = mixRight;
    }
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
