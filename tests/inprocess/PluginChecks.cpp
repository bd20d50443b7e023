// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tests/inprocess/PluginChecks.h"
#include "tests/support/Lcg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <type_traits>

namespace orvik::checks {

namespace {

// Collects failed expectations with their context.
class Failures {
public:
    // Compares with ==, so the two sides may differ in type, such as a std::string against a
    // literal. A mismatch is recorded and the check runs on, so one run can report several.
    template <typename A, typename E>
    void eq(const A& actual, const E& expected, const std::string& what) {
        if (!(actual == expected)) {
            std::ostringstream s;
            s << what << ": got " << show(actual) << ", expected " << show(expected);
            list.push_back(s.str());
        }
    }
    // The text is listed as given, with no value beside it, so it has to make sense alone in a
    // report.
    void truth(bool ok, const std::string& what) {
        if (!ok) {
            list.push_back(what);
        }
    }
    // Failures in the order they were found. The checks return it even when they stop early, so
    // whatever was recorded before the stop still reaches the caller.
    std::vector<std::string> list;

private:
    // Text is quoted so that an empty string stays visible in a report. Numbers use the stream's
    // default six significant digits, so two floats that differ only beyond those print alike.
    template <typename T> static std::string show(const T& v) {
        std::ostringstream s;
        // The branch has to be chosen at compile time: std::string(v) does not compile for a
        // float, and the untaken branch is discarded.
        if constexpr (std::is_convertible_v<T, std::string>) {
            s << '"' << std::string(v) << '"';
        } else {
            s << v;
        }
        return s.str();
    }
};

// What a host must see of the parameter set, written out independently of
// the plug-in's own tables: kind names and labels of a pad's 26 parameters.
struct KindText {
    const char* name;
    const char* label;
};
// The position in the table is the parameter's index within its pad. Index 38 is 1 * 26 + 12, so
// it is entry 12 of the second pad and the host must read "2VCF Cut".
constexpr KindText PAD_KINDS[26] = {
    {"Output", "Channel"}, {"Choke Group", "Group"},
    {"Note Off Mode", ""}, {"Poly Mode", ""},
    {"Crunch", "Bits"},    {"VSO Trn", "Semitones"},
    {"VSO Det", "Cents"},  {"VSO Attk", "Ms"},
    {"VSO Decy", "Ms"},    {"VSO Vel", "%"},
    {"VSO EG", "%"},       {"VCF Type", ""},
    {"VCF Cut", "%"},      {"VCF Q", "%"},
    {"VCF Attk", "Ms"},    {"VCF Decy", "Ms"},
    {"VCF Vel", "%"},      {"VCF EG", "%"},
    {"VCA Attk", "Ms"},    {"VCA Decy", "Ms"},
    {"VCA Vel", "%"},      {"Drive", "Boost"},
    {"Level", "%"},        {"Pan", "%"},
    {"Mute", ""},          {"Solo", ""},
};
// Indices 416 to 419, which follow the last pad. Their names carry no pad number.
constexpr KindText GLOBALS[4] = {
    {"MaxVoices", "Voices"}, {"Selector", "Pad"}, {"MasterVol", "%"}, {"Global", "%"}};

// 16 pads of 26 parameters, 416 in all, plus the 4 globals.
constexpr int PARAMS = 420;
// Lower-case hex without a prefix, as std::hex prints it; leading zeros would not be printed. The
// value holds only for the exact kit, notes, block sizes and seeds used in renderKit and
// renderHash, so a change to any of them needs a new reference.
constexpr char RENDER_HASH[] = "76db32253b72e95a";
constexpr VstInt32 NQ7X = 0x4E713778; // 'N' 'q' '7' 'x', first in the high byte

// On false the failure is already recorded, and the caller must return its list at once because
// there is no instance to question.
bool instantiate(PluginHost& host, Failures& f) {
    if (host.instantiate() == nullptr) {
        f.truth(false, "instantiate failed: " + host.error());
        return false;
    }
    return true;
}

// Works on the loaded binary alone, with no instance. If both symbols are missing, the two null
// pointers compare equal and only the first two expectations fail.
std::vector<std::string> entryNames(PluginHost& host) {
    Failures f;
    void* newer = host.symbol("VSTPluginMain");
    void* older = host.symbol("main");
    f.truth(newer != nullptr, "VSTPluginMain is not exported");
    f.truth(older != nullptr, "main is not exported");
    f.truth(newer == older, "main and VSTPluginMain are different functions");
    return f.list;
}

std::vector<std::string> recordFields(PluginHost& host) {
    Failures f;
    if (!instantiate(host, f)) {
        return f.list;
    }
    const AEffect* e = host.effect();
    f.eq(e->magic, 0x56737450, "magic");
    f.eq(e->numPrograms, 1, "numPrograms");
    f.eq(e->numParams, PARAMS, "numParams");
    f.eq(e->numInputs, 0, "numInputs");
    f.eq(e->numOutputs, 6, "numOutputs");
    f.eq(e->uniqueID, NQ7X, "uniqueID");
    f.eq(e->version, 1, "version");
    f.eq(e->ioRatio, 1.0f, "ioRatio");
    f.eq(e->initialDelay, 0, "initialDelay");
    // The comparison is exact apart from the editor bit, so an unexpected extra flag fails just as
    // a missing one does.
    const VstInt32 wanted = effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;
    // HasEditor arrives with the editor; everything else is fixed.
    f.eq(e->flags & ~effFlagsHasEditor, wanted, "flags without HasEditor");
    f.truth(e->processReplacing != nullptr && e->process != nullptr, "audio entry points set");
    // Matches the wanted flags, which do not announce double-precision processing.
    f.truth(e->processDoubleReplacing == nullptr, "processDoubleReplacing is null");
    f.eq(host.plugCategory(), static_cast<VstIntPtr>(kPlugCategSynth), "category");
    return f.list;
}

std::vector<std::string> identityTexts(PluginHost& host) {
    Failures f;
    if (!instantiate(host, f)) {
        return f.list;
    }
    struct Text {
        // A pointer to member, so that one loop can make three different requests of the host.
        std::string (PluginHost::*request)();
        const char* expected;
        std::size_t size;
        const char* what;
    };
    const Text texts[] = {
        {&PluginHost::effectName, "ORVIK", 32, "effect name"},
        {&PluginHost::productString, "ORVIK", 64, "product string"},
        {&PluginHost::vendorString, "Veltrane Media", 64, "vendor string"},
    };
    for (const Text& t : texts) {
        f.eq((host.*t.request)(), t.expected, t.what);
        // The extent belongs to the latest text request, so it has to be read before the next one
        // is made.
        f.truth(host.lastTextExtent() <= t.size, std::string(t.what) + " wrote past its size");
    }
    f.eq(host.dispatch(effGetEffectName, 0, 0, nullptr), 0, "effect name without a buffer");
    f.eq(host.vendorVersion(), 1, "vendor version");
    f.eq(host.vstVersion(), 2100, "VST version");
    f.eq(host.dispatch(effIdentify), 0x4E764566, "effIdentify");
    f.eq(host.dispatch(9999), 0, "unknown opcode");
    return f.list;
}

std::vector<std::string> outputPins(PluginHost& host) {
    Failures f;
    if (!instantiate(host, f)) {
        return f.list;
    }
    for (int i = 0; i < 6; ++i) {
        VstPinProperties p{};
        const std::string at = "output " + std::to_string(i);
        f.truth(host.outputProperties(i, &p), at + " answers 1");
        f.eq(std::string(p.label), "ORVIK " + std::to_string(i + 1), at + " label");
        // Only the first two outputs form a stereo pair: output 1 is active and stereo, output 2
        // active only.
        const VstInt32 flags = kVstPinIsActive | (i < 2 ? kVstPinIsStereo : 0);
        f.eq(p.flags, flags, at + " flags");
    }
    for (int i : {6, 7, -1, 1000}) {
        VstPinProperties p;
        // A non-zero fill makes any write visible. In a zeroed record, a plug-in that cleared the
        // fields before answering 0 would go unnoticed.
        std::memset(&p, 0x33, sizeof p);
        VstPinProperties before = p;
        const std::string at = "output " + std::to_string(i);
        f.truth(!host.outputProperties(i, &p), at + " answers 0");
        f.truth(std::memcmp(&p, &before, sizeof p) == 0, at + " left the record alone");
    }
    VstPinProperties p{};
    f.truth(!host.inputProperties(0, &p), "no input pins");
    return f.list;
}

std::vector<std::string> canDoTable(PluginHost& host) {
    Failures f;
    if (!instantiate(host, f)) {
        return f.list;
    }
    // Besides the two supported texts, the table holds near misses: a missing or added letter, a
    // different capital. They must get -1, so a prefix or case-blind match would fail here.
    const struct {
        const char* text;
        VstIntPtr answer;
    } table[] = {
        {"receiveVstEvents", 1},    {"receiveVstMidiEvent", 1},
        {"sendVstMidiEvent", -1},   {"receiveVstEvent", -1},
        {"receiveVstEventsX", -1},  {"ReceiveVstEvents", -1},
        {"receiveVstTimeInfo", -1}, {"", -1},
    };
    for (const auto& row : table) {
        f.eq(host.canDo(row.text), row.answer, std::string("canDo ") + row.text);
    }
    return f.list;
}

std::vector<std::string> programs(PluginHost& host) {
    Failures f;
    if (!instantiate(host, f)) {
        return f.list;
    }
    f.eq(host.programName(), "ORVIK Kit 1", "program name");
    f.eq(host.getProgram(), 0, "current program");
    // Both lie outside the single program, and neither may move the current one.
    host.setProgram(1);
    host.setProgram(-1);
    f.eq(host.getProgram(), 0, "program after setting 1 and -1");

    std::string name;
    f.truth(host.programNameIndexed(0, 0, &name), "indexed name of program 0");
    f.eq(name, "ORVIK Kit 1", "indexed name");
    f.truth(host.programNameIndexed(0, 7, &name), "the category is ignored");
    f.truth(!host.programNameIndexed(1, 0, &name), "no program 1");
    f.truth(!host.programNameIndexed(-1, 0, &name), "no program -1");

    // Differs from the default of 0.5, so a copyProgram(0) that reset the values would show.
    host.setParameter(5, 0.75f);
    f.truth(host.copyProgram(0), "copyProgram(0) answers 1");
    f.eq(host.programName(), "ORVIK Kit 1", "name after copyProgram(0)");
    f.eq(host.getParameter(5), 0.75f, "value after copyProgram(0)");
    f.truth(!host.copyProgram(1), "copyProgram(1) answers 0");

    // The text has 30 characters. The 23 that are kept and the terminator fill 24 bytes exactly.
    host.setProgramName("A program name of thirty chars");
    f.eq(host.programName(), "A program name of thirt", "long name keeps 23 characters");
    f.truth(host.lastTextExtent() <= 24, "program name wrote past 24 bytes");
    // Shorter than the name before it, so leftovers of the longer text would show.
    host.setProgramName("Kick Room");
    f.eq(host.programName(), "Kick Room", "renamed program");
    return f.list;
}

std::vector<std::string> parameterTexts(PluginHost& host) {
    Failures f;
    if (!instantiate(host, f)) {
        return f.list;
    }
    for (int i = 0; i < PARAMS; ++i) {
        // Index 415 gives entry 415 % 26 = 25 of the last pad and the name "16Solo"; index 417
        // gives GLOBALS[1], "Selector".
        const KindText& k = i < 416 ? PAD_KINDS[i % 26] : GLOBALS[i - 416];
        const std::string expected = i < 416 ? std::to_string(i / 26 + 1) + k.name : k.name;
        const std::string at = "parameter " + std::to_string(i);
        f.eq(host.paramName(i), expected, at + " name");
        f.truth(host.lastTextExtent() <= 24, at + " name wrote past 24 bytes");
        f.eq(host.paramLabel(i), k.label, at + " label");
        f.truth(host.lastTextExtent() <= 24, at + " label wrote past 24 bytes");
        // Only the length of the display text is checked here, not its wording.
        host.paramDisplay(i);
        f.truth(host.lastTextExtent() <= 28, at + " display wrote past 28 bytes");
        f.truth(host.canBeAutomated(i), at + " can be automated");
    }
    // The nearest indices on both sides of the range, some far outside, and the smallest int,
    // which overflows when negated.
    for (int i : {-1, 420, 421, 100000, std::numeric_limits<int>::min()}) {
        const std::string at = "parameter " + std::to_string(i);
        f.eq(host.paramName(i), "", at + " name");
        f.eq(host.paramLabel(i), "", at + " label");
        f.eq(host.paramDisplay(i), "", at + " display");
    }
    return f.list;
}

std::vector<std::string> parameterValues(PluginHost& host) {
    Failures f;
    if (!instantiate(host, f)) {
        return f.list;
    }
    const struct {
        int index;
        float value;
    } defaults[] = {{0, 0.0f},   {4, 1.0f},   {5, 0.5f},   {8, 1.0f},   {10, 0.5f},
                    {22, 1.0f},  {23, 0.5f},  {395, 0.5f}, {416, 1.0f}, {417, 0.0f},
                    {418, 0.5f}, {419, 0.0f}, {-1, 0.0f},  {420, 0.0f}};
    // Has to come before the writes below, which change the same instance. The last two rows show
    // that an index outside the range reads as 0.
    for (const auto& d : defaults) {
        f.eq(host.getParameter(d.index), d.value, "default of " + std::to_string(d.index));
    }

    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        int index;
        float written;
        float stored;
    } writes[] = {{5, 0.75f, 0.75f}, {0, 1.5f, 1.0f},   {1, -0.25f, 0.0f}, {2, std::nanf(""), 0.0f},
                  {3, inf, 1.0f},    {419, 1.0f, 1.0f}, {417, 0.2f, 0.2f}, {22, -inf, 0.0f}};
    // Values are clamped to 0..1 and NaN becomes 0: 1.5 reads back as 1, minus infinity as 0. A
    // value within the range comes back as the same float, so 0.2 is not rounded to a step.
    for (const auto& w : writes) {
        host.setParameter(w.index, w.written);
        f.eq(host.getParameter(w.index), w.stored,
             "parameter " + std::to_string(w.index) + " after writing " +
                 std::to_string(w.written));
    }
    host.clearCalls();
    host.setParameter(420, 0.3f);
    host.setParameter(-1, 0.3f);
    f.eq(host.getParameter(420), 0.0f, "value of 420 after a write");
    // The table above left 419 at 1.0, so a write to 420 that landed on the last parameter would
    // read 0.3 here.
    f.eq(host.getParameter(419), 1.0f, "419 untouched by writes outside the range");
    // A plain write is not automation.
    f.eq(host.countCalls(audioMasterAutomate), std::size_t{0}, "automate calls");
    return f.list;
}

std::vector<std::string> hostVersionZero(PluginHost& host) {
    Failures f;
    // Must precede instantiate, because the entry point asks for the version first and gives up on
    // 0 without a further call.
    host.setHostVersion(0);
    f.truth(host.instantiate() == nullptr, "a version-0 host gets null");
    const auto calls = host.calls();
    f.eq(calls.size(), std::size_t{1}, "calls into the host");
    // A failed eq does not stop the check, so the element access needs its own guard.
    if (!calls.empty()) {
        f.eq(calls[0].opcode, audioMasterVersion, "first call");
    }
    // Uses the same loaded binary, to show that a refusal does not block later instances.
    host.setHostVersion(PluginHost::DEFAULT_HOST_VERSION);
    f.truth(host.instantiate() != nullptr, "a later instance with a proper host");
    return f.list;
}

std::vector<std::string> lifecycle(PluginHost& host) {
    Failures f;
    if (!instantiate(host, f)) {
        return f.list;
    }
    f.eq(host.calls().empty() ? 0 : host.calls()[0].opcode, audioMasterVersion,
         "first call of the entry point");
    // Drops the calls made during instantiation, so that the counts below belong to resume alone.
    host.clearCalls();
    host.resume();
    f.eq(host.countCalls(audioMasterUpdateDisplay), std::size_t{1}, "resume updates the display");
    const auto calls = host.calls();
    bool wantMidi = false;
    for (const HostCall& c : calls) {
        wantMidi = wantMidi || (c.opcode == audioMasterWantMidi && c.value == 1);
    }
    f.truth(wantMidi, "resume asks for MIDI with filter 1");

    // A rate the engine refuses shows its message and leaves the program as it
    // was; a rate that truncates to 0 (or is no number) changes nothing but
    // re-applies the program.
    const std::pair<float, std::size_t> rates[] = {
        {48000.0f, 1}, {48000.4f, 1}, {0.0f, 1}, {std::nanf(""), 1}, {-1.0f, 0}, {96000.0f, 1}};
    // The rates run in sequence on one instance. 48000.4 behaves as 48000, -1 is the refused one
    // with no update, and 96000 after it shows that a refusal does not stick.
    for (const auto& [rate, updates] : rates) {
        host.clearCalls();
        host.setSampleRate(rate);
        f.eq(host.countCalls(audioMasterUpdateDisplay), updates,
             "program re-applications after sample rate " + std::to_string(rate));
    }
    host.setBlockSize(256);
    host.suspend();

    // Silence until the sound engine runs: replacing writes zeros, accumulating adds nothing.
    host.prepareBuffers(64);
    // Non-zero, so that zeros afterwards prove the plug-in wrote them.
    host.fillOutputs(0.5f);
    host.processReplacing(64);
    // Starting from the output count keeps the loop from passing when there are no outputs to look
    // at.
    bool zeros = host.outputCount() == 6;
    for (int ch = 0; ch < host.outputCount(); ++ch) {
        for (float v : host.output(ch)) {
            zeros = zeros && v == 0.0f;
        }
    }
    f.truth(zeros, "processReplacing writes silence to all six outputs");
    // One fill serves both calls below, since neither may change a sample. Adding 0 to 0.5 is
    // exact, so == is a fair comparison.
    host.fillOutputs(0.5f);
    host.process(64);
    host.processReplacing(0);
    bool kept = true;
    for (int ch = 0; ch < host.outputCount(); ++ch) {
        for (float v : host.output(ch)) {
            kept = kept && v == 0.5f;
        }
    }
    f.truth(kept, "process adds nothing and an empty block writes nothing");

    f.eq(host.processEvents({{0x90, 36, 100, 0}, {0x80, 36, 0, 10}}), 1, "processEvents");

    // A new instance starts from the defaults, and effClose takes it away.
    host.setParameter(7, 0.25f);
    // Parameter 7 was just set to 0.25 in the first instance, so values shared between instances
    // would show.
    f.truth(host.instantiate() != nullptr, "a second instance");
    f.eq(host.getParameter(7), 0.0f, "the new instance starts at the default");
    host.closeEffect();
    f.truth(host.effect() == nullptr, "closed");
    return f.list;
}

// The same kit and MIDI must give the same output bits through every build
// of the plug-in (Linux, both Windows widths, with or without wide vector
// units): the hash of every float of a busy render, against the value the
// reference build gave. Everything that goes in is made from integers, so the
// input is the same bit for bit everywhere.
using orvik::test::Lcg;

// Writes the low byte first, whatever the machine's byte order: 44100 is 0xAC44 and goes out as 44
// AC. Bits above the requested width are dropped.
void putLe(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// A kit image from the layout: the values, the data sizes, then per pad a
// 256-byte name, the slot header and the 16-bit frames.
std::vector<std::uint8_t> renderKit(const std::vector<std::uint8_t>& defaults) {
    constexpr std::size_t VALUES = 8;
    constexpr int PADS = 16;
    std::vector<float> values(PARAMS);
    for (int i = 0; i < PARAMS; ++i) {
        std::memcpy(&values[static_cast<std::size_t>(i)], defaults.data() + VALUES + 4 * i, 4);
    }
    // Per pad: filter, envelopes, pitch, output, crunch, drive, modes.
    const float settings[][3] = {
        {0, 3, 1.0f},  {1, 12, 0.45f}, {1, 13, 0.4f}, {1, 17, 0.9f}, {1, 15, 0.3f}, {2, 10, 0.8f},
        {2, 8, 0.4f},  {2, 0, 0.5f},   {2, 4, 0.25f}, {3, 1, 0.4f},  {3, 21, 0.6f}, {4, 1, 0.4f},
        {4, 2, 1.0f},  {4, 19, 0.3f},  {5, 11, 1.0f}, {5, 12, 0.3f}, {5, 3, 1.0f},  {6, 23, 0.1f},
        {6, 22, 0.6f}, {7, 0, 1.0f},   {7, 6, 0.7f},  {0, 20, 0.8f}, {1, 3, 1.0f},  {3, 4, 0.1f},
        {6, 3, 1.0f},  {4, 0, 0.25f},  {5, 0, 0.75f},
    };
    // Each row is pad, kind, value, with the pad counted from 0. {1, 12, 0.45f} lands at 26 * 1 +
    // 12 = 38. Parameters not listed keep their defaults.
    for (const auto& s : settings) {
        values[static_cast<std::size_t>(26 * static_cast<int>(s[0]) + static_cast<int>(s[1]))] =
            s[2];
    }
    std::vector<std::vector<std::int16_t>> samples(PADS);
    // A fixed seed. The order of the draws is part of the input, so an added or moved draw changes
    // the samples after it and the hash.
    Lcg random{4242u};
    // Only eight lengths are given. The other eight are 0, so those pads stay empty.
    const int lengths[PADS] = {9000, 30000, 5000, 4097, 12000, 700, 20000, 3000};
    for (int p = 0; p < PADS; ++p) {
        for (int i = 0; i < lengths[p]; ++i) {
            // A sawtooth from -24000 to 23840 in integer arithmetic. Halved below, it spans -12000
            // to 11920, which leaves more than 20000 on either side for the noise before a 16-bit
            // value would wrap.
            const int tone = ((i * (13 + p)) % 300) * 160 - 24000;
            samples[static_cast<std::size_t>(p)].push_back(
                static_cast<std::int16_t>(tone / 2 + random.below(12001) - 6000));
        }
    }
    std::vector<std::uint8_t> b(defaults.begin(), defaults.begin() + VALUES);
    for (float v : values) {
        // The float's bits are copied, not converted, so the value in the image is exact.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        putLe(b, bits, 4);
    }
    // Sizes are in bytes, two per frame: 9000 frames give 18000. All 16 pads get an entry, empty
    // ones a 0.
    for (const auto& frames : samples) {
        putLe(b, static_cast<std::uint32_t>(frames.size() * 2), 4);
    }
    const std::uint32_t rates[PADS] = {44100, 22050, 48000, 96000, 44100, 32000, 44100, 11025};
    for (int p = 0; p < PADS; ++p) {
        const auto& frames = samples[static_cast<std::size_t>(p)];
        b.insert(b.end(), 256, 0);
        const bool has = !frames.empty();
        putLe(b, rates[p], 2);
        // An empty pad has zeros in this byte and the next.
        b.push_back(has ? 16 : 0);
        b.push_back(has ? 1 : 0);
        // Here the length is in frames, 9000 for the first pad, unlike the byte count in the size
        // table above.
        putLe(b, static_cast<std::uint32_t>(frames.size()), 4);
        // Thirteen zero bytes, this one and three 4-byte fields, complete the 21-byte slot header.
        b.push_back(0);
        putLe(b, 0, 4);
        putLe(b, 0, 4);
        putLe(b, 0, 4);
        for (std::int16_t v : frames) {
            putLe(b, static_cast<std::uint16_t>(v), 2);
        }
    }
    b.insert(b.end(), defaults.end() - 8, defaults.end());
    return b;
}

std::vector<std::string> renderHash(PluginHost& host) {
    Failures f;
    if (!instantiate(host, f)) {
        return f.list;
    }
    host.setSampleRate(48000.0f);
    host.setBlockSize(1024);
    host.resume();
    std::vector<std::uint8_t> defaults;
    f.truth(host.getChunk(defaults) > 0, "default chunk");
    // renderKit reads from both ends of the chunk without checking, so fewer than 1696 bytes must
    // not reach it.
    if (defaults.size() < 8 + 4 * PARAMS + 8) {
        return f.list;
    }
    const std::vector<std::uint8_t> kit = renderKit(defaults);
    f.eq(host.setChunk(kit.data(), static_cast<VstIntPtr>(kit.size())), VstIntPtr{0}, "kit set");
    // Separate from the generator in renderKit, so the notes do not depend on how many numbers the
    // samples used up.
    Lcg random{77u};
    // The start value of 64-bit FNV-1a. That hash depends on order, so the same floats in another
    // sequence or on another output give a different result.
    std::uint64_t hash = 14695981039346656037ull;
    long heard[6] = {};
    // None exceeds the 1024 announced by setBlockSize. Seven sizes against a process call in every
    // third block means each size meets both ways of rendering.
    const int sizes[] = {256, 1, 37, 512, 1024, 64, 300};
    for (int block = 0; block < 120; ++block) {
        const int frames = sizes[block % 7];
        std::vector<MidiMessage> midi;
        // The count is drawn once, before the first pass. Each later draw is sequenced after the
        // one before, so every compiler takes the numbers in the same order.
        for (int e = random.below(4); e > 0; --e) {
            const auto note = static_cast<std::uint8_t>(36 + random.below(9));
            const auto delta = static_cast<VstInt32>(random.below(frames));
            const bool off = random.below(10) < 3;
            // A note-on has a velocity of at least 1, because MIDI reads velocity 0 as a note-off.
            // The velocity is drawn for note-ons only.
            midi.push_back({static_cast<std::uint8_t>(off ? 0x80 : 0x90), note,
                            static_cast<std::uint8_t>(off ? 0 : 1 + random.below(127)), delta});
        }
        // Has to be stable: events on the same frame keep the order they were drawn in. With
        // std::sort their order could vary between standard libraries, and the hash with it.
        std::stable_sort(midi.begin(), midi.end(), [](const MidiMessage& a, const MidiMessage& b) {
            return a.deltaFrames < b.deltaFrames;
        });
        if (!midi.empty()) {
            host.processEvents(midi);
        }
        if (block == 50) {
            // Raises the kit's 0.45 for index 38 to 0.8 in the middle of the render.
            host.setParameter(26 * 1 + 12, 0.8f); // a sounding voice's cutoff
        }
        host.prepareBuffers(frames);
        // process adds to this level and processReplacing must overwrite it, so a mix-up of the
        // two changes the hash.
        host.fillOutputs(0.25f);
        if (block % 3 == 0) {
            host.process(frames);
        } else {
            host.processReplacing(frames);
        }
        for (int ch = 0; ch < host.outputCount(); ++ch) {
            for (int i = 0; i < frames; ++i) {
                std::uint32_t bits = 0;
                const float v = host.output(ch)[static_cast<std::size_t>(i)];
                std::memcpy(&bits, &v, 4);
                // Silence leaves 0 after processReplacing and 0.25 after process, so any other
                // value counts as sound.
                heard[ch % 6] += v != 0.0f && v != 0.25f ? 1 : 0;
                // Bytes are taken by shifting, lowest first, so the hash does not depend on the
                // machine's byte order.
                for (int k = 0; k < 4; ++k) {
                    hash ^= (bits >> (8 * k)) & 0xFF;
                    hash *= 1099511628211ull;
                }
            }
        }
    }
    // A hash alone would also match a render with a dead output, had the reference been taken from
    // one. This demands more than 1000 sounding samples from each.
    for (int ch = 0; ch < 6; ++ch) {
        f.truth(heard[ch] > 1000, "output " + std::to_string(ch) + " sounds");
    }
    std::ostringstream got;
    got << std::hex << hash;
    f.eq(got.str(), std::string(RENDER_HASH), "hash of the rendered floats");
    return f.list;
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<PluginCheck>& pluginChecks() {
    static const std::vector<PluginCheck> all = {
        {"EntryNames", entryNames},
        {"RecordFields", recordFields},
        {"IdentityTexts", identityTexts},
        {"OutputPins", outputPins},
        {"CanDo", canDoTable},
        {"Programs", programs},
        {"ParameterTexts", parameterTexts},
        {"ParameterValues", parameterValues},
        {"HostVersionZero", hostVersionZero},
        {"Lifecycle", lifecycle},
        {"RenderHash", renderHash},
    };
    return all;
}

} // namespace orvik::checks
