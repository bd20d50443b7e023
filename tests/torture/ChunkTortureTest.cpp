// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Chunks a damaged project or a hostile file hands over: random bytes, a valid kit cut at
// many lengths, sizes claiming more than is there, valid kits with extreme contents, nothing
// at all. A chunk that is not a whole kit is refused and changes nothing; one that is taken
// leaves values in range, audio finite and a kit that saves back exactly.

#include "tests/torture/TortureSupport.h"
#include "tests/torture/Workouts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace orvik::torture {
namespace {

// Builds spoilt and extreme kit chunks in memory and hands them to the plugin. One set holds
// chunks that must be refused: the host's own chunk is saved first and compared after each offer,
// so any partial load shows. The other holds chunks with a full kit's layout but strange contents,
// which may be taken or refused; each goes to a fresh instance that must then read, render and
// save soundly and accept a normal kit. The small byte helpers write and find the fields to spoil.
struct ChunkCase {
    std::string what;
    Bytes data;
};

constexpr char KIT_MAGIC[] = "ORVIK_01";
// A prime step, so the cuts fall at changing alignments instead of on the same field boundary each
// time.
constexpr std::size_t TRUNCATION_STEP = 997;
constexpr int PROBE_BLOCKS = 3;

// Writes the lowest byte first: 0x01020304 becomes 04 03 02 01. The four bytes must already exist
// in b.
void set32(Bytes& b, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::uint32_t get32(const Bytes& b, std::size_t offset) {
    std::uint32_t v = 0;
    // Starts from the highest byte, at offset + 3, and shifts it up as the lower ones follow; this
    // undoes set32.
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | b[offset + i];
    }
    return v;
}

Bytes randomBytes(std::mt19937& rng, std::size_t size) {
    Bytes b(size);
    for (std::uint8_t& x : b) {
        x = static_cast<std::uint8_t>(rng());
    }
    return b;
}

// Offset of pad p's record header in an image.
std::size_t recordOffset(const Bytes& image, int p) {
    std::size_t offset = KIT_RECORDS_OFFSET;
    for (int q = 0; q < p; ++q) {
        // Records vary in length, so a pad's place is found by adding up the headers and claimed
        // data sizes of those before it. The result is right only while the size table in the
        // image is.
        offset += KIT_RECORD_HEADER_SIZE + get32(image, KIT_SIZES_OFFSET + 4 * q);
    }
    return offset;
}

// A second kit, unlike the one installed, for the cases to spoil.
Bytes otherKit() {
    // The values, names and sounds are meant to differ from the installed kit, so that even a
    // partly applied chunk would change what the host saves.
    std::vector<float> values(PARAM_COUNT, 0.25f);
    values[PARAM_GLOBAL] = 0.0f;
    std::vector<KitPad> pads(PAD_COUNT);
    pads[0] = namedPad("Other 1", tone(3000, 30));
    pads[5] = namedPad("Other 6", tone(777, 11));
    pads[15] = namedPad("Other 16", tone(64, 8));
    return kitImage(values, pads);
}

// Chunks that are not whole kits.
std::vector<ChunkCase> refusedCases() {
    // A fixed seed gives the same bytes on each run, so a failing case can be repeated.
    std::mt19937 rng(14);
    std::vector<ChunkCase> cases;
    for (std::size_t size : {1u, 4u, 8u, 9u, 100u, 6191u, 6192u, 6193u, 65536u}) {
        cases.push_back({"random, " + std::to_string(size) + " bytes", randomBytes(rng, size)});
        // Made at least two magics long, so the copies at the front and the back fit without
        // overlapping even for size 1.
        Bytes framed = randomBytes(rng, std::max<std::size_t>(size, 2 * KIT_MAGIC_SIZE));
        std::memcpy(framed.data(), KIT_MAGIC, KIT_MAGIC_SIZE);
        std::memcpy(framed.data() + framed.size() - KIT_MAGIC_SIZE, KIT_MAGIC, KIT_MAGIC_SIZE);
        cases.push_back(
            {"random between both magics, " + std::to_string(framed.size()) + " bytes", framed});
    }

    const Bytes kit = otherKit();
    std::vector<std::size_t> lengths;
    // Cuts inside the opening bytes, one length at a time, where a reader might look for a magic
    // that is not all there.
    for (std::size_t n = 1; n <= 2 * KIT_MAGIC_SIZE; ++n) {
        lengths.push_back(n);
    }
    for (std::size_t n = 2 * KIT_MAGIC_SIZE; n < kit.size(); n += TRUNCATION_STEP) {
        lengths.push_back(n);
    }
    // Cuts near the end, down to a single missing byte. The full length is left out because that
    // would be the valid kit.
    for (std::size_t n = kit.size() - 2 * KIT_MAGIC_SIZE; n < kit.size(); ++n) {
        lengths.push_back(n);
    }
    for (std::size_t n : lengths) {
        cases.push_back(
            {"cut to " + std::to_string(n) + " bytes", Bytes(kit.begin(), kit.begin() + n)});
    }

    struct Claim {
        const char* what;
        std::vector<std::pair<int, std::uint32_t>> sizes; // pad, claimed data size
    };
    const std::uint32_t pad0 = get32(kit, KIT_SIZES_OFFSET);
    // These change the size table and not the data, so the claims no longer add up to the length
    // of the chunk. Pad 16 has 64 frames of two bytes, 128 in all, so 129 is one byte too many.
    const Claim claims[] = {
        {"pad 1 claims 2 GB", {{0, 0x7fffffffu}}},
        {"pad 1 claims a negative size", {{0, 0xffffffffu}}},
        {"pad 1 claims two bytes more", {{0, pad0 + 2}}},
        {"pad 16 claims one byte", {{15, 129}}},
        {"every pad claims 256 MB, a 4 GB sum", {}},
    };
    for (const Claim& c : claims) {
        Bytes spoilt = kit;
        for (const auto& [pad, size] : c.sizes) {
            set32(spoilt, KIT_SIZES_OFFSET + 4 * pad, size);
        }
        // An empty list stands for all pads. Sixteen times 0x10000000 is 2^32, which wraps to 0 in
        // a 32-bit sum, so this catches a check that adds the sizes in too narrow a type.
        if (c.sizes.empty()) {
            for (int p = 0; p < PAD_COUNT; ++p) {
                set32(spoilt, KIT_SIZES_OFFSET + 4 * p, 0x10000000u);
            }
        }
        cases.push_back({c.what, spoilt});
    }
    cases.push_back({"empty", {}});
    return cases;
}

} // namespace

void offerRefusedChunks(PluginHost& host) {
    // The reference for all comparisons below, taken before anything is offered.
    const Bytes installed = chunkOf(host);
    for (const ChunkCase& c : refusedCases()) {
        SCOPED_TRACE(c.what);
        // A chunk can be offered as a whole bank or as a single preset; both ways must refuse it.
        for (bool preset : {false, true}) {
            // The empty case passes a null address with size 0.
            EXPECT_EQ(host.setChunk(c.data.empty() ? nullptr : c.data.data(),
                                    static_cast<VstIntPtr>(c.data.size()), preset),
                      CHUNK_REFUSED);
        }
        // Fatal, because once the kit has changed each later comparison would fail for the same
        // cause.
        ASSERT_TRUE(chunkOf(host) == installed) << "the installed kit changed";
    }
    // An empty chunk with an address, and an address with a size no chunk can have.
    const Bytes kit = otherKit();
    // The address points to a valid kit here, so the size alone has to be the reason for refusing.
    for (VstIntPtr size :
         {VstIntPtr{0}, VstIntPtr{-1}, VstIntPtr{std::numeric_limits<VstInt32>::min()}}) {
        EXPECT_EQ(host.setChunk(kit.data(), size), CHUNK_REFUSED) << size;
    }
    EXPECT_TRUE(chunkOf(host) == installed);
}

namespace {

TEST(Chunks, WhatIsNotAWholeKitIsRefusedAndChangesNothing) {
    PluginHost host;
    ASSERT_TRUE(startWithKit(host));
    offerRefusedChunks(host);
    // Equal saved bytes do not show that the engine still plays, so a pad is struck as well.
    EXPECT_TRUE(padSounds(host));
}

// Whole kits with contents no editor writes. Each may be taken or refused.
std::vector<ChunkCase> extremeCases() {
    std::vector<ChunkCase> cases;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Fill {
        const char* what;
        float value;
    };
    const Fill fills[] = {{"NaN", nan},   {"+inf", inf},
                          {"-inf", -inf}, {"FLT_MAX", FLT_MAX},
                          {"-1", -1.0f},  {"denormal", std::numeric_limits<float>::denorm_min()}};
    std::vector<KitPad> pads(PAD_COUNT);
    for (int p = 0; p < PAD_COUNT; ++p) {
        // Lengths differ from pad to pad and alternate between even and odd (500, 537, 574), which
        // some of the rows below use to choose between two extremes.
        pads[p].frames = tone(500 + 37 * p, 20);
        // Fills the whole name field, so code that looks for a terminating zero would run on into
        // the next field.
        pads[p].name.assign(KIT_NAME_SIZE, p % 2 ? 0xff : 0x01); // no terminator
    }
    for (const Fill& f : fills) {
        cases.push_back({std::string("every value ") + f.what + ", names without terminator",
                         kitImage(std::vector<float>(PARAM_COUNT, f.value), pads)});
    }
    std::mt19937 rng(99);
    std::vector<float> randomValues(PARAM_COUNT);
    for (float& v : randomValues) {
        const std::uint32_t bits = rng();
        // Copies the bits instead of converting the number, so NaN, infinities and denormals can
        // all turn up.
        std::memcpy(&v, &bits, sizeof v);
    }
    cases.push_back({"random value bits", kitImage(randomValues, pads)});

    const std::vector<float> values = defaultValues();
    struct Record {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*spoil)(KitPad&);
    };
    const Record records[] = {
        {"loop start after its end",
         [](KitPad& p) {
             p.loopStart = 400;
             p.loopEnd = 10;
             p.loopMode = 1;
         }},
        {"loop points negative",
         [](KitPad& p) {
             p.loopStart = -5;
             p.loopEnd = -1;
             p.loopMode = 1;
         }},
        {"loop beyond the sample",
         [](KitPad& p) {
             p.loopStart = 0;
             p.loopEnd = 0x7fffffff;
             p.loopMode = 2;
         }},
        {"unknown loop modes",
         [](KitPad& p) {
             p.loopEnd = 100;
             p.loopMode = -1;
         }},
        {"root notes 0 and 255", [](KitPad& p) { p.rootNote = p.frames.size() % 2 ? 0 : 255; }},
        {"rates 1 and 65535", [](KitPad& p) { p.rate = p.frames.size() % 2 ? 1 : 65535; }},
        {"8 bits, two channels",
         [](KitPad& p) {
             p.bits = 8;
             p.channels = 2;
         }},
        {"24 bits, no channels",
         [](KitPad& p) {
             p.bits = 24;
             p.channels = 0;
         }},
        {"one frame", [](KitPad& p) { p.frames.resize(1); }},
    };
    for (const Record& r : records) {
        // Starts again from the intact pads, so the damage of one row does not carry into the
        // next.
        std::vector<KitPad> spoilt = pads;
        for (KitPad& p : spoilt) {
            r.spoil(p);
        }
        cases.push_back({r.what, kitImage(values, spoilt)});
    }

    // Frame counts that disagree with the data size the pad claims.
    const Bytes kit = kitImage(values, pads);
    for (std::uint32_t frames : {0u, 1u, 0x7fffffffu, 0xffffffffu, 0x80000000u}) {
        Bytes spoilt = kit;
        for (int p = 0; p < PAD_COUNT; ++p) {
            // The frame count lies four bytes after the name. Adding p varies it from pad to pad
            // and wraps round: from 0xffffffff, pad 1 claims that many frames and pad 2 claims 0.
            // The offsets come from the intact kit, whose size table this case leaves alone.
            set32(spoilt, recordOffset(kit, p) + KIT_NAME_SIZE + 4, frames + p);
        }
        cases.push_back({"frame counts from " + std::to_string(frames), spoilt});
    }
    // Sizes that still add up, but move every record boundary after pad 1.
    Bytes shifted = kit;
    // Pad 2's record is now looked for 6 bytes late, inside its real header, so its fields are
    // read from the wrong bytes. The 6 taken from pad 2 keep the total right, so a check of the
    // sum alone does not notice.
    set32(shifted, KIT_SIZES_OFFSET, get32(kit, KIT_SIZES_OFFSET) + 6);
    set32(shifted, KIT_SIZES_OFFSET + 4, get32(kit, KIT_SIZES_OFFSET + 4) - 6);
    cases.push_back({"record boundaries shifted", shifted});
    return cases;
}

TEST(Chunks, WholeKitsWithExtremeContentsLeaveASoundInstance) {
    const Bytes kit = playableKit();
    for (const ChunkCase& c : extremeCases()) {
        SCOPED_TRACE(c.what);
        // A new instance for each case, so a failure belongs to this chunk and not to one taken
        // earlier.
        PluginHost host;
        ASSERT_TRUE(startPlugin(host));
        const VstIntPtr result =
            host.setChunk(c.data.data(), static_cast<VstIntPtr>(c.data.size()));
        // Either answer is accepted, but no third one; the checks that follow apply in both cases.
        EXPECT_TRUE(result == CHUNK_APPLIED || result == CHUNK_REFUSED) << result;
        for (int i = 0; i < PARAM_COUNT; ++i) {
            const float v = host.getParameter(i);
            // Written as two comparisons that must hold, so NaN fails too.
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << "parameter " << i << " reads " << v;
        }
        expectTextsWellFormed(host);
        std::vector<MidiMessage> everyPad;
        for (int p = 0; p < PAD_COUNT; ++p) {
            // All pads are struck at full velocity in one batch, so each spoilt record has a
            // chance to be played.
            everyPad.push_back({0x90, static_cast<std::uint8_t>(FIRST_PAD_NOTE + p), 127, p});
        }
        host.processEvents(everyPad);
        EXPECT_TRUE(renderFinite(host, PROBE_BLOCKS));
        const Bytes saved = chunkOf(host);
        // Whatever was taken, the instance must still save at least as much as a kit without
        // samples.
        EXPECT_GE(saved.size(), KIT_EMPTY_SIZE);
        host.setParameter(PARAM_GLOBAL, 0.0f);
        expectRoundTripExact(host);
        // A sound kit replaces whatever was taken.
        ASSERT_EQ(host.setChunk(kit.data(), static_cast<VstIntPtr>(kit.size())), CHUNK_APPLIED);
        // Ends by hearing the normal kit: nothing left from the extreme one may keep it from
        // playing.
        EXPECT_TRUE(padSounds(host));
    }
}

} // namespace
} // namespace orvik::torture
