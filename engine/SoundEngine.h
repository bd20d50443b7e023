// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/BlockRenderer.h"
#include "engine/EngineConstants.h"
#include "engine/EventQueue.h"
#include "engine/MidiEvent.h"
#include "engine/NoteEvent.h"
#include "engine/PadStage.h"
#include "engine/ParameterWriter.h"
#include "engine/Rounding.h"
#include "engine/Voice.h"
#include "engine/VoiceList.h"
#include "engine/VoiceNode.h"
#include "platform/os/FileDialogs.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace orvik {

class EditorLink;
class Kit;
struct ParameterDescriptor;
struct SampleSlot;

// Drive setting of one pad.
struct PadDrive {
    double gain = 1.0;
};

// Bit-reduction setting of one pad: a value is rounded to a multiple of invScale.
struct PadCrunch {
    double scale = 0.0;
    double invScale = 0.0;
};

// The sound engine: owns the voices and the lists that organise them, the
// per-pad output settings, the pad samples, the note event queue and the
// lookup tables the voices share. renderFrame is the reference render of one
// frame: it handles the events due at that frame, lets every sounding voice
// add its sample into its pad's sum and passes each pad's sum through crunch,
// drive, mute and master volume into the six output accumulators; the audio
// callbacks render whole blocks (renderBlock) with the same doubles.
//
// Set-up: construct, init(rate), setSampleRate(rate). After a failed init the
// engine stays inert: no parameter pass, program change or rate change reaches
// it (isInitialised() tells).
class SoundEngine {
public:
    // writer receives the parameter writes of MIDI controllers (may be null).
    explicit SoundEngine(Kit* owner, ParameterWriter* writer = nullptr);
    virtual ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Allocates the sample records and builds the curves; 0, or 70 when
    // memory runs out.
    virtual int init(int rate);
    // Acts on one note event when its frame is reached (virtual: a test engine records the
    // events instead).
    virtual void handleEvent(const NoteEvent& event);

    // Changes the host rate. The filter tables for the rate are built first, outside the
    // kit's busy flag; under it they are swapped in, every list is emptied, the first
    // voiceLimit voices go into the free list and every voice is set up for the rate from
    // those tables (nothing is allocated or freed under the flag: the old tables are freed
    // after it). 0, or the first failing voice's code; `ready` is set only on success.
    // Takes kitOperations and then the flag: the caller holds neither.
    int setSampleRate(int rate);
    // Binds the engine and every voice to a program's descriptors (null for
    // an index outside the kit's programs).
    void selectProgram(int index);
    // Adds one frame into out[0..5] (stereo mix left/right, mono outputs 1..4);
    // frameIndex counts from 0 at the start of the audio block. The reference
    // render: renderFrames gives the same doubles, much faster.
    void renderFrame(int frameIndex, double* out);
    // Renders frames firstFrame .. firstFrame + frames - 1 of the audio block
    // into out[k][0 .. frames - 1] for the six outputs (overwritten), exactly
    // as renderFrame would frame by frame.
    void renderFrames(int firstFrame, int frames, double* const* out);
    // The audio callback's block: renderFrames from frame 0, each output
    // double written (or, accumulating, added) as a float to outputs[k].
    void renderBlock(float* const* outputs, int frames, bool accumulate);
    // Handles the queued events due at frameIndex, in queue order.
    void handleDueEvents(int frameIndex);
    // The first frame after frameIndex at which an event may be handled, at
    // most limit.
    int nextEventFrame(int frameIndex, int limit) const;

    // Queues a note event for the frame `deltaFrames` of the coming block;
    // false when the queue is full and the event is dropped.
    bool queueEvent(int type, int note, int velocity, int deltaFrames);
    // Called after a block's last frame: events still waiting (their frame lay beyond the
    // block) are handled at the first frame of the next block, in their order.
    void endBlock();

    // MIDI intake of one block (audio thread, before the block's render):
    // notes are queued at their frame offsets, controller 7 and 75..100
    // become parameter writes (which take no lock), controller 123 releases
    // all held notes at once under the kit's busy flag. Other messages are skipped.
    void processEvents(const MidiEvent* events, int count);
    void setParameterWriter(ParameterWriter* writer) { parameterWriter = writer; }

    // Voice choice for a note of a Poly pad, and of a Mono or choke-group
    // pad; the voice comes back bound to the pad's and the note's lists.
    // -1 when no voice can be had.
    int allocatePolyVoice(int note, int pad);
    int allocateMonoVoice(int note, int pad);
    // Lets go of the oldest voice still held by the note (NoteOff pads fade out).
    void releaseNote(int note);
    // Lets go of every held voice. The caller holds the kit's busy flag.
    void releaseAllNotes();
    // A voice whose sound has ended returns to the free list (called from its render).
    void retireVoice(int voice);
    // Editor pad press and release: play or release pad p's note at once,
    // taking the kit's busy flag (yielding while it waits).
    void auditionPad(int pad);
    void releasePad(int pad);

    // Returns every voice below voiceLimit to the free list, in index order,
    // and empties the pad and note lists and the choke groups.
    void resetVoicePool();

    // The parameter pass: takes every change mark, then maps every marked (or,
    // forced, every) parameter into engine units, engine settings and display
    // texts and refreshes the sounding voices. The caller holds the busy flag.
    void applyParameterChanges(bool force);
    // While Global is on, copies the selected pad's marked (or, forced, all)
    // sound parameters to the other fifteen pads: marked for the running pass,
    // or, forced, for the next one. Part of the pass.
    void propagateGlobalEdit(bool force);

    // ---- Pad samples and the kit image (SoundEngineSamples.cpp, SoundEngineKit.cpp) ----

    // Loads a WAV or AIFF file into the pad (the editor's L, once its dialog has answered):
    // reads and checks the file before any lock is taken, then swaps the result in
    // (swapPadSample). nameOut (PAD_NAME_SIZE bytes, the pad's name text) receives the
    // sample's name or the failure's word; the pad ends empty after any failure.
    void loadPadSampleFromPath(int pad, const char* path, char* nameOut);
    // Puts a checked sample into the pad: under the kit operations lock and the busy flag its
    // content is swapped into the pad's slot and the voices stop. The pad's old sample comes
    // back in `fresh`, for the caller to free (after the flag); a `fresh` without frames
    // empties the pad. With a name, nameOut then receives it while no save can read it.
    void swapPadSample(int pad, SampleSlot& fresh, char* nameOut = nullptr,
                       const char* name = nullptr);
    // Empties the pad.
    void clearPadSample(int pad);

    // Builds the kit image (values, samples, names) in the engine's image buffer, which is
    // kept and reused; the image holds until the next serializeKit. Null (size 0) when it
    // cannot be built. Reads only: the sound goes on and no voice stops.
    std::uint8_t* serializeKit(std::int32_t* size);
    // Applies a kit image after checking all of it; 0, or 70 with nothing changed. Every
    // slot is built before the busy flag is taken; under it only prepared state is swapped
    // in. The caller keeps its buffer.
    int deserializeKit(const void* data, std::int32_t size);
    // What the sample and kit dialogs show: title, file types and the remembered folder
    // (which the request points into, so it holds until the next load).
    FileDialogRequest sampleDialogRequest() const;
    FileDialogRequest kitDialogRequest() const;
    // Writes the kit to an .ovk file; true when every byte was written. A name without the
    // kit extension writes nothing; a file that cannot be created shows "File Error".
    bool saveKitFile(const char* path);
    // Opens an .ovk file: 0 applied (kitPath becomes its folder), 70 rejected (every pad is
    // then empty), 24 the file was not taken (the kit is unchanged).
    int loadKitFile(const char* path);

    // The shared coefficient table of a filter type (0 low-pass, 1 high-pass) for the
    // engine's current rate, as the rate change installed it. Null for another type, and
    // when the last rate change could not build it (an unsupported rate, a specification
    // invalid at this rate, no memory).
    const float* filterTableFor(int type) const;

    // Crunch and drive of pad p applied to one channel of its sum. Inline
    // (below): both renders call it for every frame of a pad that uses it.
    double padOutputStage(int pad, double value) const;
    // The pad's output stage settings, for padStage (engine/PadStage.h).
    PadStageSettings padStageSettings(int pad) const {
        return {padCrunch[pad].scale, padCrunch[pad].invScale, padDrive[pad].gain,
                padCrunchOn[pad] != 0, padDriveOn[pad] != 0};
    }
    // 10^x for x in 0..1 from the decade table (no libm on the audio path).
    double powerOfTen(double x) const;

    bool isInitialised() const { return initialised; }
    bool isReady() const { return ready.load(std::memory_order_acquire) != 0; }
    // `ready` is 0 while the voices are not set up for a rate (none yet, or the last rate
    // change failed and left them pointing at freed filter tables). Written only by the
    // rate change, under the busy flag.
    void setReady(bool on) { ready.store(on && voicesUsable ? 1 : 0, std::memory_order_release); }
    Kit* getKit() const { return kit; }
    // First frame of the pad's sample; null when empty or outside 0..15.
    const std::int16_t* getPadSampleData(int pad) const;
    const float* getGainCurve() const { return gainCurve.get(); }
    const float* getPitchCurve() const { return pitchCurve.get(); }
    const float* getFractionTable() const { return fractionTable.get(); }

    std::int32_t sampleRate = 0; // host rate in whole Hz
    EventQueue eventQueue;
    NoteEvent pendingEvent; // type EVENT_NONE while nothing waits for its frame
    // Read by the audio callbacks, written by the rate change.
    std::atomic<std::uint8_t> ready{0};
    std::int32_t voiceLimit = INITIAL_VOICE_LIMIT;
    std::int32_t filterTableRate[2] = {0, 0};
    std::unique_ptr<SampleSlot[]> sampleSlots; // PAD_COUNT records, made by init
    std::int16_t* padSampleData[PAD_COUNT] = {};
    const SampleSlot* padSampleFormat[PAD_COUNT] = {};
    std::int32_t padOutput[PAD_COUNT] = {}; // 0 stereo mix, else frame index 2..5
    std::int32_t padPoly[PAD_COUNT] = {};
    std::int32_t padChokeGroup[PAD_COUNT] = {};
    std::int32_t padSolo[PAD_COUNT] = {};
    std::int32_t padMute[PAD_COUNT] = {};
    std::int32_t chokeGroupVoice[CHOKE_GROUP_COUNT] = {};
    PadDrive padDrive[PAD_COUNT];
    PadCrunch padCrunch[PAD_COUNT];
    std::uint8_t padDriveOn[PAD_COUNT] = {};
    std::uint8_t padCrunchOn[PAD_COUNT] = {};
    std::unique_ptr<float[]> filterTables[2]; // low-pass, high-pass; built by the rate change
    std::unique_ptr<float[]> gainCurve;       // GAIN_CURVE_SIZE entries
    std::unique_ptr<float[]> pitchCurve;      // PITCH_CURVE_SIZE entries
    std::unique_ptr<float[]> fractionTable;   // FRACTION_TABLE_SIZE entries
    double masterGain = 0.0;
    Voice voices[VOICE_COUNT];
    VoiceNode voiceNodes[VOICE_COUNT];
    VoiceList noteLists[NOTE_LIST_COUNT]; // link 1
    VoiceList padLists[PAD_COUNT];        // link 0, oldest voice first
    VoiceList freeList;                   // link 0
    std::int32_t programIndex = 0;
    Kit* kit = nullptr;
    ParameterDescriptor** params = nullptr; // the current program's descriptors
    // The pad the Selector chose: written by the parameter pass and a kit load under the
    // flag, read from any thread.
    std::atomic<std::int32_t> selectedPad{0};
    std::uint8_t globalEdit = 0;
    char samplePath[PATH_TEXT_SIZE] = {};
    char kitPath[PATH_TEXT_SIZE] = {};
    std::unique_ptr<std::uint8_t[]> kitImage; // the last image built, kept between saves
    std::int32_t kitImageSize = 0;
    std::size_t kitImageCapacity = 0;
    // Serialises the operations that read or replace the kit's samples (chunks, kit files,
    // sample loads and clears, program changes: a save reads the program) among themselves,
    // and one rate change at a time. Taken before the busy flag; the audio thread never
    // takes it, so slow work (images, tables, files) is done under it.
    std::mutex kitOperations;
    // The marks the running pass took, one per parameter.
    std::uint8_t passMarks[PARAM_COUNT] = {};
    EditorLink* editor = nullptr;
    ParameterWriter* parameterWriter = nullptr;
    double mixLeft = 0.0;
    double mixRight = 0.0;
    BlockRenderer blockRenderer;

private:
    // The filter tables a rate change installs, built before the busy flag is taken.
    struct FilterTables {
        std::unique_ptr<float[]> table[2];
        bool replace[2] = {false, false};
    };
    // For each type in turn whose table is not already the rate's: a fresh table, or none
    // when it cannot be built (the types after it are then left alone, as the voices' set-up
    // stops there). Nothing for a rate the voices refuse before they look for a table.
    void prepareFilterTables(int rate, FilterTables& tables) const;
    // The rate change's work under the flag, once the tables are in.
    int setUpVoices(int rate);
    // Maps one descriptor (the body of the pass for one index).
    void applyParameter(int index, ParameterDescriptor& d, bool force);
    // The kit operations once kitOperations is held.
    std::uint8_t* buildKitImage(std::int32_t* size);
    int applyKitImage(const std::uint8_t* image, std::int32_t size);
    // Empties every pad under the busy flag; the frames are freed after it is released.
    void emptyAllPads();
    void emptyLists();
    // True when pad p (any int) is 0..15, its slot holds sample frames and
    // the voices are set up to play it.
    bool padHasSample(int pad) const;
    // The pool's rule for the pad's note: poly or mono / choke group.
    int allocateVoice(int note, int pad);
    // Gives voice v the current program and starts it.
    void startVoice(int voice, int velocity, int pad);
    // Moves a voice (sounding, released or free) to the pad's and the note's
    // lists; a voice still held lets go of its note first. Returns its index.
    int takeOverVoice(VoiceNode& node, int note, int pad);
    // Takes a held voice out of its note list; NoteOff pads fade out.
    void releaseHeldVoice(VoiceNode& node);
    // The oldest voice of the highest-numbered pad that has one, re-bound.
    int stealVoice(int note, int pad);
    // Forgets every choke group's claim on voice v.
    void dropChokeClaims(int voice);

    bool initialised = false;
    // True after a successful setSampleRate: every voice is set up for the rate.
    bool voicesUsable = false;
    // 10^(i / DECADE_CURVE_STEPS), built by init.
    double decadeCurve[DECADE_CURVE_SIZE] = {};
};

inline double SoundEngine::padOutputStage(int pad, double value) const {
    // padStage's steps, with the pad's own settings.
    double v = value;
    if (padCrunchOn[pad] != 0) {
        v = crunched(v, padCrunch[pad].scale, padCrunch[pad].invScale);
    }
    if (padDriveOn[pad] != 0) {
        v = driven(v, padDrive[pad].gain);
    }
    return v;
}

} // namespace orvik
