// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tests/torture/TortureSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace orvik::torture {

namespace {

// The string literal adds a terminator as a ninth byte; kitImage copies KIT_MAGIC_SIZE bytes, so
// the terminator never gets into an image.
constexpr char KIT_MAGIC[] = "ORVIK_01";
// Must stay nonzero and printable. A request that writes nothing then fails in textFault for want
// of a terminator, not for an odd byte.
constexpr char TEXT_FILL = '\x5a';
constexpr int TONE_PADS = 4;
// At the default block of 512 frames a tone lasts 32 blocks when played at its own pitch, far
// longer than the 4 blocks padSounds listens to.
constexpr int TONE_FRAMES = 16384;
constexpr int SOUND_BLOCKS = 4;
constexpr int RELEASE_BLOCKS = 8;

// Keeps the low 8 bits and drops the rest, which is what lets put16 and put32 pass shifted values
// without masking.
void put8(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
}

// Low byte first whatever the machine's own order: 0x1234 goes out as 34 12.
void put16(Bytes& b, std::uint32_t v) {
    put8(b, v);
    put8(b, v >> 8);
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, v);
    put16(b, v >> 16);
}

} // namespace

// Appends strictly in file order, with no seeking back, so the size table needs its own pass over
// the pads before the records. Short inputs are filled up with zero values and empty pads, and
// surplus entries are ignored. With no pads the result has KIT_EMPTY_SIZE bytes: 8 + 1680 + 64 +
// 16 * 277 + 8 = 6192.
Bytes kitImage(const std::vector<float>& values, const std::vector<KitPad>& pads) {
    Bytes b(KIT_MAGIC, KIT_MAGIC + KIT_MAGIC_SIZE);
    for (int i = 0; i < PARAM_COUNT; ++i) {
        const float v = i < static_cast<int>(values.size()) ? values[i] : 0.0f;
        std::uint32_t bits = 0;
        // Copies the bit pattern instead of converting the number, so NaNs, infinities and
        // negative zero reach the image unchanged.
        std::memcpy(&bits, &v, sizeof bits);
        put32(b, bits);
    }
    for (int p = 0; p < PAD_COUNT; ++p) {
        const std::size_t frames = p < static_cast<int>(pads.size()) ? pads[p].frames.size() : 0;
        // Counts bytes, two for each 16-bit element, whatever the pad's bits and channels fields
        // say. The record further down holds the element count instead: 16384 there goes with
        // 32768 here.
        put32(b, static_cast<std::uint32_t>(frames * 2));
    }
    for (int p = 0; p < PAD_COUNT; ++p) {
        const KitPad pad = p < static_cast<int>(pads.size()) ? pads[p] : KitPad{};
        Bytes name = pad.name;
        // Cuts a longer name as well as padding a shorter one, which keeps the record header at
        // its fixed size. A name of 256 bytes or more leaves no zero byte at its end.
        name.resize(KIT_NAME_SIZE, 0);
        b.insert(b.end(), name.begin(), name.end());
        // An empty pad gets zero for rate, bits and channels in place of the struct's defaults.
        // Its root note and loop fields are still written as given.
        const bool has = !pad.frames.empty();
        put16(b, has ? pad.rate : 0);
        put8(b, has ? pad.bits : 0);
        put8(b, has ? pad.channels : 0);
        put32(b, static_cast<std::uint32_t>(pad.frames.size()));
        put8(b, pad.rootNote);
        put32(b, static_cast<std::uint32_t>(pad.loopStart));
        put32(b, static_cast<std::uint32_t>(pad.loopEnd));
        put32(b, static_cast<std::uint32_t>(pad.loopMode));
        for (std::int16_t s : pad.frames) {
            put16(b, static_cast<std::uint16_t>(s));
        }
    }
    b.insert(b.end(), KIT_MAGIC, KIT_MAGIC + KIT_MAGIC_SIZE);
    return b;
}

KitPad namedPad(const std::string& name, std::vector<std::int16_t> frames) {
    KitPad pad;
    pad.name.assign(name.begin(), name.end());
    pad.frames = std::move(frames);
    return pad;
}

// The first half of a period is high and the rest low: with period 40, samples 0 to 19 are 12000
// and 20 to 39 are -12000. No sample is ever zero. The period must not be 0, and an odd one has a
// longer low half.
std::vector<std::int16_t> tone(int frames, int period) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        out[static_cast<std::size_t>(i)] = (i % period) < period / 2 ? 12000 : -12000;
    }
    return out;
}

// Works on a host of its own, so the caller's instance is not disturbed. If loading fails, the
// test is marked as failed but the caller still gets PARAM_COUNT zeros and carries on.
std::vector<float> defaultValues() {
    PluginHost fresh;
    std::vector<float> values(PARAM_COUNT, 0.0f);
    if (!fresh.load(ORVIK_PLUGIN_PATH) || fresh.instantiate() == nullptr) {
        ADD_FAILURE() << "no fresh instance: " << fresh.error();
        return values;
    }
    const Bytes image = chunkOf(fresh);
    // An image that ends before the size table cannot hold all the values; the zeros then stay, as
    // the copy would read past its end.
    if (image.size() >= KIT_SIZES_OFFSET) {
        std::memcpy(values.data(), image.data() + KIT_VALUES_OFFSET, 4 * PARAM_COUNT);
    }
    return values;
}

Bytes playableKit() {
    std::vector<KitPad> pads(PAD_COUNT);
    for (int p = 0; p < TONE_PADS; ++p) {
        // The periods are 40, 50, 60 and 70 frames, so the four pads differ in pitch.
        pads[p] = namedPad("Tone " + std::to_string(p + 1), tone(TONE_FRAMES, 40 + 10 * p));
        // Same note that padSounds strikes for this pad: pad 0 has 36, pad 3 has 39.
        pads[p].rootNote = static_cast<std::uint8_t>(FIRST_PAD_NOTE + p);
    }
    return kitImage(defaultValues(), pads);
}

// Rate and block size are set before resume, while the effect is still suspended, as VST hosts do.
// The buffers must be prepared before the first render.
bool startPlugin(PluginHost& host, float rate, VstInt32 block) {
    if (!host.open(ORVIK_PLUGIN_PATH)) {
        ADD_FAILURE() << host.error();
        return false;
    }
    host.openEffect();
    host.setSampleRate(rate);
    host.setBlockSize(block);
    host.resume();
    host.prepareBuffers(block);
    return true;
}

bool startWithKit(PluginHost& host) {
    if (!startPlugin(host)) {
        return false;
    }
    const Bytes kit = playableKit();
    const VstIntPtr result = host.setChunk(kit.data(), static_cast<VstIntPtr>(kit.size()));
    // A soft expectation, because a fatal one cannot be used in a function that returns a value.
    // The caller has to test the result before going on.
    EXPECT_EQ(result, CHUNK_APPLIED) << "the playable kit was refused";
    return result == CHUNK_APPLIED;
}

// Expects a limit no larger than TEXT_BUFFER_SIZE, since the search and the last loop both index
// the buffer with it. Bytes between the terminator and the limit may hold anything.
std::string textFault(PluginHost& host, VstInt32 opcode, VstInt32 index, std::size_t limit) {
    char buffer[PluginHost::TEXT_BUFFER_SIZE];
    std::memset(buffer, TEXT_FILL, sizeof buffer);
    host.dispatch(opcode, index, 0, buffer);
    const auto* end = static_cast<const char*>(std::memchr(buffer, '\0', limit));
    if (end == nullptr) {
        return "no terminator within " + std::to_string(limit) + " bytes";
    }
    for (const char* p = buffer; p != end; ++p) {
        // Unsigned, so that a byte such as 0xE9 is reported as 233 and not as a negative number.
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c > 0x7e) {
            return "byte " + std::to_string(c) + " at " + std::to_string(p - buffer) +
                   " is not printable";
        }
    }
    for (std::size_t i = limit; i < sizeof buffer; ++i) {
        if (buffer[i] != TEXT_FILL) {
            return "wrote at byte " + std::to_string(i) + ", past the limit";
        }
    }
    return {};
}

void expectTextsWellFormed(PluginHost& host) {
    struct Request {
        VstInt32 opcode;
        std::size_t limit;
        const char* what;
    };
    const Request perParameter[] = {{effGetParamName, NAME_LIMIT, "name"},
                                    {effGetParamLabel, NAME_LIMIT, "label"},
                                    {effGetParamDisplay, DISPLAY_LIMIT, "display"}};
    // Starts one below the first index and ends one above the last: out-of-range requests must
    // give well-formed text too.
    for (int i = -1; i <= PARAM_COUNT; ++i) {
        for (const Request& r : perParameter) {
            const std::string fault = textFault(host, r.opcode, i, r.limit);
            EXPECT_EQ(fault, "") << "parameter " << i << " " << r.what << ": " << fault;
        }
    }
    const Request identity[] = {{effGetProgramName, NAME_LIMIT, "program name"},
                                {effGetEffectName, EFFECT_NAME_LIMIT, "effect name"},
                                {effGetVendorString, VENDOR_LIMIT, "vendor"},
                                {effGetProductString, VENDOR_LIMIT, "product"}};
    for (const Request& r : identity) {
        const std::string fault = textFault(host, r.opcode, 0, r.limit);
        EXPECT_EQ(fault, "") << r.what << ": " << fault;
    }
}

bool outputsFinite(PluginHost& host, VstInt32 frames) {
    for (int ch = 0; ch < host.outputCount(); ++ch) {
        const std::vector<float>& out = host.output(ch);
        // The second bound stops at the buffer's own length, so asking for more frames than were
        // prepared reads nothing beyond it.
        for (VstInt32 i = 0; i < frames && i < static_cast<VstInt32>(out.size()); ++i) {
            if (!std::isfinite(out[static_cast<std::size_t>(i)])) {
                return false;
            }
        }
    }
    return true;
}

double outputEnergy(PluginHost& host, VstInt32 frames) {
    double sum = 0.0;
    for (int ch = 0; ch < host.outputCount(); ++ch) {
        const std::vector<float>& out = host.output(ch);
        for (VstInt32 i = 0; i < frames && i < static_cast<VstInt32>(out.size()); ++i) {
            // Squared as a double: a sample of 1e-30 would square to zero as a float and pass for
            // silence.
            const double v = out[static_cast<std::size_t>(i)];
            sum += v * v;
        }
    }
    return sum;
}

bool renderFinite(PluginHost& host, int blocks, VstInt32 frames) {
    bool finite = true;
    for (int b = 0; b < blocks; ++b) {
        host.processReplacing(frames);
        // One bad block makes the result false for good, yet the remaining blocks are still
        // rendered, so the instance always advances by the full count.
        finite = outputsFinite(host, frames) && finite;
    }
    return finite;
}

// Energy is summed over all outputs, so another pad still ringing would count as this one. Call it
// on a quiet instance.
bool padSounds(PluginHost& host, int pad) {
    const auto note = static_cast<std::uint8_t>(FIRST_PAD_NOTE + pad);
    host.processEvents({{0x90, note, 127, 0}});
    bool heard = false;
    for (int b = 0; b < SOUND_BLOCKS; ++b) {
        host.processReplacing(BLOCK);
        // Rendering stays outside the short circuit: all four blocks are processed even when the
        // first is already heard.
        heard = heard || outputEnergy(host, BLOCK) > 0.0;
    }
    host.processEvents({{0x80, note, 0, 0}});
    // Lets the released note fade for 8 blocks, so that its tail is less likely to be heard by the
    // next call. The finite check's answer is not used here.
    renderFinite(host, RELEASE_BLOCKS);
    return heard;
}

Bytes chunkOf(PluginHost& host) {
    Bytes data;
    const VstIntPtr size = host.getChunk(data);
    EXPECT_EQ(size, static_cast<VstIntPtr>(data.size()));
    return data;
}

void expectRoundTripExact(PluginHost& host) {
    const Bytes saved = chunkOf(host);
    ASSERT_GE(saved.size(), KIT_EMPTY_SIZE);
    std::vector<float> values;
    for (int i = 0; i < PARAM_COUNT; ++i) {
        // Read before the restore, as the comparison below needs the values from before it.
        values.push_back(host.getParameter(i));
    }
    ASSERT_EQ(host.setChunk(saved.data(), static_cast<VstIntPtr>(saved.size())), CHUNK_APPLIED);
    // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of bytes.
    EXPECT_TRUE(chunkOf(host) == saved) << "the restored kit saves differently";
    for (int i = 0; i < PARAM_COUNT; ++i) {
        const float v = host.getParameter(i);
        // Compares bits: 0.0 and -0.0 count as different, while a NaN that comes back unchanged
        // counts as equal.
        EXPECT_EQ(std::memcmp(&v, &values[static_cast<std::size_t>(i)], sizeof v), 0)
            << "parameter " << i << " after the round trip";
    }
}

} // namespace orvik::torture
