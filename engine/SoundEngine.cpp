// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/SoundEngine.h"

#include "engine/FilterSpec.h"
#include "engine/FilterTableBuilder.h"

#include "engine/Rounding.h"
#include "engine/VoiceOperations.h"
#include "files/SampleSlot.h"
#include "params/BusyGuard.h"
#include "params/Kit.h"

#include <cmath>
#include <new>

namespace orvik {

namespace {

// Crunch settings of a pad before its parameter is first applied: 32 bits.
constexpr double INITIAL_CRUNCH_SCALE = 2147483648.0; // 2^31

template <class T> std::unique_ptr<T[]> allocateTable(int size) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[size]);
}

} // namespace

SoundEngine::SoundEngine(Kit* owner, ParameterWriter* writer)
    : kit(owner), parameterWriter(writer) {
    pendingEvent.type = EVENT_NONE;
    for (int v = 0; v < VOICE_COUNT; ++v) {
        voiceNodes[v].reset(v);
    }
    emptyLists();
    for (int& voice : chokeGroupVoice) {
        voice = -1;
    }
    for (int p = 0; p < PAD_COUNT; ++p) {
        padChokeGroup[p] = -1;
    }
}

SoundEngine::~SoundEngine() = default;

void SoundEngine::emptyLists() {
    freeList.clear(VOICE_LINK_POOL);
    for (VoiceList& list : padLists) {
        list.clear(VOICE_LINK_POOL);
    }
    for (VoiceList& list : noteLists) {
        list.clear(VOICE_LINK_NOTE);
    }
}

int SoundEngine::init(int rate) {
    initialised = false;
    sampleRate = rate;
    voiceLimit = INITIAL_VOICE_LIMIT;

    sampleSlots.reset(new (std::nothrow) SampleSlot[PAD_COUNT]);
    if (!sampleSlots) {
        return RESULT_OUT_OF_MEMORY;
    }
    for (int p = 0; p < PAD_COUNT; ++p) {
        padSampleData[p] = nullptr;
        padSampleFormat[p] = nullptr;
        padCrunch[p] = {INITIAL_CRUNCH_SCALE, 1.0 / INITIAL_CRUNCH_SCALE};
        padCrunchOn[p] = 0;
        padDrive[p] = {1.0};
        padDriveOn[p] = 0;
        padOutput[p] = 0;
        padPoly[p] = 0;
        padChokeGroup[p] = -1;
        padMute[p] = 0;
        padSolo[p] = 0;
    }
    selectedPad.store(0, std::memory_order_relaxed);
    globalEdit = 0;
    filterTables[0].reset();
    filterTables[1].reset();

    // Period multipliers: stepping i from 1 to 38400 raises the multiplier by
    // one cent each time; entry 38400 - i holds the i-th power.
    pitchCurve = allocateTable<float>(PITCH_CURVE_SIZE);
    if (!pitchCurve) {
        return RESULT_OUT_OF_MEMORY;
    }
    const double cent = std::pow(2.0, 1.0 / PITCH_CENTS_PER_OCTAVE);
    for (int i = 1; i <= PITCH_CURVE_SIZE; ++i) {
        pitchCurve[PITCH_CURVE_SIZE - i] =
            static_cast<float>(std::pow(cent, static_cast<double>(i - PITCH_CURVE_CENTRE)));
    }

    // Loudness from -100 dB (entry 1) to 0 dB (entry 4096); entry 0 is silence.
    gainCurve = allocateTable<float>(GAIN_CURVE_SIZE);
    if (!gainCurve) {
        return RESULT_OUT_OF_MEMORY;
    }
    gainCurve[0] = 0.0f;
    for (int i = 1; i <= GAIN_CURVE_TOP; ++i) {
        const double shape =
            std::pow(GAIN_CURVE_BASE, (GAIN_CURVE_TOP - i) / double(GAIN_CURVE_TOP));
        gainCurve[i] = static_cast<float>(std::pow(10.0, (1.0 - shape) * GAIN_CURVE_DB_SCALE));
    }

    fractionTable = allocateTable<float>(FRACTION_TABLE_SIZE);
    if (!fractionTable) {
        return RESULT_OUT_OF_MEMORY;
    }
    for (int i = 0; i < FRACTION_TABLE_SIZE; ++i) {
        fractionTable[i] = static_cast<float>(fractionValue<double>(i));
    }

    for (int i = 0; i < DECADE_CURVE_SIZE; ++i) {
        decadeCurve[i] = std::pow(10.0, i / double(DECADE_CURVE_STEPS));
    }

    for (int& voice : chokeGroupVoice) {
        voice = -1;
    }
    if (!eventQueue.setCapacity(EVENT_QUEUE_CAPACITY)) {
        return RESULT_OUT_OF_MEMORY;
    }
    kitImage.reset();
    kitImageSize = 0;
    initialised = true;
    return RESULT_OK;
}

int SoundEngine::setSampleRate(int rate) {
    if (!initialised) {
        // Without its tables the engine cannot host voices.
        return RESULT_OUT_OF_MEMORY;
    }
    // One rate change at a time, and none beside a kit operation; the audio thread never
    // takes this lock, so the tables are built under it.
    const std::lock_guard<std::mutex> hold(kitOperations);
    FilterTables tables;
    prepareFilterTables(rate, tables);
    const BusyGuard busy(kit, BusyGuard::Wait::Yielding);
    for (int type = 0; type < FILTER_TYPE_COUNT; ++type) {
        if (tables.replace[type]) {
            // The old table goes out with `tables`, freed once the flag is free again.
            filterTables[type].swap(tables.table[type]);
            filterTableRate[type] = filterTables[type] ? rate : 0;
        }
    }
    return setUpVoices(rate);
}

void SoundEngine::prepareFilterTables(int rate, FilterTables& tables) const {
    // The voices refuse any other rate before they look for a table.
    if (!isSupportedRate(rate)) {
        return;
    }
    const FilterSpec spec = FilterSpec::voiceSpec();
    for (int type = 0; type < FILTER_TYPE_COUNT; ++type) {
        if (filterTables[type] && filterTableRate[type] == rate) {
            continue; // already the rate's
        }
        tables.replace[type] = true;
        const std::size_t floats = filterTableFloatCount(spec);
        if (floats != 0) {
            tables.table[type].reset(new (std::nothrow) float[floats]);
        }
        if (tables.table[type] && !fillFilterTable(tables.table[type].get(), type, spec, rate)) {
            tables.table[type].reset();
        }
        if (!tables.table[type]) {
            // The voices' set-up stops at the first table it cannot have.
            return;
        }
    }
}

int SoundEngine::setUpVoices(int rate) {
    sampleRate = rate;
    voicesUsable = false;
    emptyLists();
    for (int& voice : chokeGroupVoice) {
        voice = -1;
    }
    for (int v = 0; v < VOICE_COUNT; ++v) {
        voiceNodes[v].reset(v);
        if (v < voiceLimit) {
            freeList.append(&voiceNodes[v]);
        }
        // Every voice, not only those in use: each keeps pointers to the shared
        // filter tables, which a voice's set-up may rebuild for the new rate.
        const int result = voices[v].init(rate, this, v);
        if (result != RESULT_OK) {
            // The voices after the failing one still point at filter tables that
            // the failed set-up may have freed, so nothing renders until a rate
            // change succeeds.
            setReady(false);
            return result;
        }
    }
    voicesUsable = true;
    setReady(true);
    return RESULT_OK;
}

void SoundEngine::selectProgram(int index) {
    if (!initialised) {
        return;
    }
    programIndex = index;
    params = kit != nullptr ? kit->getProgramParams(index) : nullptr;
    for (Voice& voice : voices) {
        voice.programIndex = programIndex;
        voice.params = params;
    }
}

bool SoundEngine::queueEvent(int type, int note, int velocity, int deltaFrames) {
    NoteEvent event;
    event.type = type;
    event.note = note;
    event.velocity = velocity;
    event.deltaFrames = deltaFrames;
    return eventQueue.push(event);
}

void SoundEngine::endBlock() {
    // A host that sends a frame offset at or beyond the block's length would otherwise hold
    // back this event, and every one queued after it, for good.
    if (pendingEvent.type != EVENT_NONE) {
        pendingEvent.deltaFrames = 0;
    }
    eventQueue.moveToFirstFrame();
}

void SoundEngine::resetVoicePool() {
    emptyLists();
    // All nodes are reset, so those beyond the limit do not keep naming lists
    // they have left; only the voices in use go back to the free list.
    for (int v = 0; v < VOICE_COUNT; ++v) {
        voiceNodes[v].reset(v);
        if (v < voiceLimit) {
            freeList.append(&voiceNodes[v]);
        }
    }
    for (int& voice : chokeGroupVoice) {
        voice = -1;
    }
}

const std::int16_t* SoundEngine::getPadSampleData(int pad) const {
    if (pad < 0 || pad >= PAD_COUNT) {
        return nullptr;
    }
    return padSampleData[pad];
}

double SoundEngine::powerOfTen(double x) const {
    if (!(x > 0.0)) {
        return 1.0;
    }
    if (x >= 1.0) {
        return decadeCurve[DECADE_CURVE_STEPS];
    }
    // 10^x = 10^(i/N) * 10^r with r < 1/N; 10^r = e^t, t = r ln 10 < 5.7e-4,
    // from its series: the first omitted term is below 1e-22.
    const double scaled = x * DECADE_CURVE_STEPS;
    const int i = static_cast<int>(scaled);
    const double r = (scaled - i) / DECADE_CURVE_STEPS;
    constexpr double LN10 = 2.302585092994045684;
    const double t = r * LN10;
    const double series =
        1.0 + t * (1.0 + t / 2.0 * (1.0 + t / 3.0 * (1.0 + t / 4.0 * (1.0 + t / 5.0))));
    return decadeCurve[i] * series;
}

void SoundEngine::handleDueEvents(int frameIndex) {
    // Events are handled in queue order: one still ahead holds back all behind it.
    bool pending = true;
    if (pendingEvent.type == EVENT_NONE) {
        pending = eventQueue.pop(pendingEvent);
    }
    while (pending && frameIndex >= pendingEvent.deltaFrames) {
        pendingEvent.deltaFrames = 0;
        handleEvent(pendingEvent);
        if (!eventQueue.pop(pendingEvent)) {
            pendingEvent.type = EVENT_NONE;
            pending = false;
        }
    }
}

int SoundEngine::nextEventFrame(int frameIndex, int limit) const {
    if (pendingEvent.type != EVENT_NONE) {
        const int due =
            pendingEvent.deltaFrames > frameIndex ? pendingEvent.deltaFrames : frameIndex + 1;
        return due < limit ? due : limit;
    }
    // A waiting event is popped at the next frame.
    return eventQueue.isEmpty() ? limit : frameIndex + 1;
}

void SoundEngine::renderFrames(int firstFrame, int frames, double* const* out) {
    blockRenderer.render(*this, firstFrame, frames, out);
}

void SoundEngine::renderBlock(float* const* outputs, int frames, bool accumulate) {
    blockRenderer.renderToOutputs(*this, outputs, frames, accumulate);
}

void SoundEngine::renderFrame(int frameIndex, double* out) {
    handleDueEvents(frameIndex);

    for (int p = 0; p < PAD_COUNT; ++p) {
        VoiceList& list = padLists[p];
        if (list.isEmpty()) {
            continue;
        }
        // The pad's sums are kept in locals during the walk, where the
        // compiler can hold them in registers, and stored once after it.
        double left = 0.0;
        double right = 0.0;
        const int output = padOutput[p];
        if (output == 0) {
            list.walk([this, &left, &right](VoiceNode& node) {
                voices[node.voice].renderStereo(left, right);
            });
        } else {
            list.walk([this, &left](VoiceNode& node) { voices[node.voice].renderMono(left); });
        }
        mixLeft = left;
        mixRight = right;
        if (padMute[p] != 0) {
            continue; // the voices have still advanced by this frame
        }
        if (output == 0) {
            out[0] += masterGain * padOutputStage(p, left);
            out[1] += masterGain * padOutputStage(p, right);
        } else {
            out[output] += masterGain * padOutputStage(p, left);
        }
    }
}

const float* SoundEngine::filterTableFor(int type) const {
    if (type < 0 || type >= FILTER_TYPE_COUNT || filterTableRate[type] != sampleRate) {
        return nullptr;
    }
    return filterTables[type].get();
}

} // namespace orvik
