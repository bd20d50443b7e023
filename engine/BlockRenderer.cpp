// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/BlockRenderer.h"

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
    // Insertion sort by frame; equal frames keep their pad and list order.
    for (int i = 1; i < retirementCount; ++i) {
        const Retirement r = retirements[i];
        int j = i;
        while (j > 0 && retirements[j - 1].frame > r.frame) {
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

void BlockRenderer::renderPiece(SoundEngine& e, int frames, double* const* out) {
    for (int k = 0; k < FRAME_CHANNELS; ++k) {
        for (int n = 0; n < frames; ++n) {
            out[k][n] = 0.0;
        }
    }
    retirementCount = 0;
    // The frame render leaves the last sounding pad's sums of its last
    // sounding frame in mixLeft and mixRight.
    int mixFrame = -1;
    double mixLeft = 0.0;
    double mixRight = 0.0;
    const double masterGain = e.masterGain;
    for (int p = 0; p < PAD_COUNT; ++p) {
        const VoiceList& list = e.padLists[p];
        if (list.isEmpty()) {
            continue;
        }
        const int output = e.padOutput[p];
        const bool mono = output != 0;
        for (int n = 0; n < frames; ++n) {
            padLeft[n] = 0.0;
        }
        if (!mono) {
            for (int n = 0; n < frames; ++n) {
                padRight[n] = 0.0;
            }
        }
        // Frames in which the pad's list still held a voice when they began.
        int sounding = 0;
        for (const VoiceNode* node = list.head; node != nullptr; node = node->next[list.link]) {
            bool ended = false;
            const int rendered = renderVoice(e.voices[node->voice], frames, padLeft,
                                             mono ? nullptr : padRight, ended);
            if (ended) {
                retirements[retirementCount++] = {rendered - 1, node->voice};
            }
            if (rendered > sounding) {
                sounding = rendered;
            }
        }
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
            silent[output] = 0;
            double* o = out[output];
            if (identity) {
                for (int n = 0; n < sounding; ++n) {
                    o[n] += masterGain * padLeft[n];
                }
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
                for (int n = 0; n < sounding; ++n) {
                    l[n] += masterGain * padLeft[n];
                    r[n] += masterGain * padRight[n];
                }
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
            } else if (accumulate) {
                for (int i = 0; i < n; ++i) {
                    o[i] = o[i] + static_cast<float>(c[i]);
                }
            } else {
                for (int i = 0; i < n; ++i) {
                    o[i] = static_cast<float>(c[i]);
                }
            }
        }
    }
}

} // namespace orvik
