// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// `orvik kit import` on Hydrogen kits written here by Python's ElementTree
// with samples from sox, on a plain folder, and on two kits of Debian's
// hydrogen-drumkits when that package is installed.

#include "ToolTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace orvik {
namespace {

const std::string DRUMKITS = "/usr/share/hydrogen/data/drumkits";

// A Hydrogen drumkit.xml in its own namespace. Every instrument carries
// Hydrogen's default note 60, which says nothing about the drum.
constexpr const char* WRITE_KIT = R"PY(
import sys, xml.etree.ElementTree as ET
folder = sys.argv[1]
NS = 'http://www.hydrogen-music.org/drumkit'
ET.register_namespace('', NS)
def el(parent, tag, text=None):
    e = ET.SubElement(parent, '{%s}%s' % (NS, tag))
    if text is not None:
        e.text = str(text)
    return e
root = ET.Element('{%s}drumkit_info' % NS)
el(root, 'name', 'Test Kit')
instruments = el(root, 'instrumentList')
def instrument(name, layers, volume=1, pan_l=1, pan_r=1, mute_group=-1):
    i = el(instruments, 'instrument')
    el(i, 'name', name); el(i, 'volume', volume); el(i, 'isMuted', 'false')
    el(i, 'pan_L', pan_l); el(i, 'pan_R', pan_r); el(i, 'gain', 1)
    el(i, 'muteGroup', mute_group); el(i, 'midiOutNote', 60)
    for f, lo, hi in layers:
        l = el(i, 'layer'); el(l, 'filename', f); el(l, 'min', lo); el(l, 'max', hi); el(l, 'gain', 1)
instrument('Zap', [('zap.wav', 0, 1)])
instrument('Kick', [('kick soft.wav', 0, 0.5), ('kick hard.flac', 0.5, 1)])
instrument('Snare', [('snare.flac', 0, 1)], volume=0.5, pan_r=0.5)
instrument('Closed Hat', [('hh closed.wav', 0, 1)], mute_group=3)
instrument('Open Hat', [('hh open.wav', 0, 1)], mute_group=3)
instrument('Empty', [])
ET.ElementTree(root).write(folder + '/drumkit.xml', xml_declaration=True, encoding='UTF-8')
)PY";

void tone(const std::string& path, int rate, int bits, int channels, double seconds, int hz) {
    test::runSox({"-n", "-r", std::to_string(rate), "-b", std::to_string(bits), "-c",
                  std::to_string(channels), path, "synth", std::to_string(seconds), "sine",
                  std::to_string(hz), "vol", "0.5"});
}

void writeTestKit(const test::ScratchFolder& dir) {
    tone(dir.file("zap.wav"), 44100, 16, 1, 0.15, 2000);
    tone(dir.file("kick soft.wav"), 44100, 16, 1, 0.1, 60);
    tone(dir.file("kick hard.flac"), 48000, 24, 2, 0.2, 60);
    tone(dir.file("snare.flac"), 44100, 24, 2, 0.3, 300);
    tone(dir.file("hh closed.wav"), 44100, 16, 1, 0.05, 8000);
    tone(dir.file("hh open.wav"), 44100, 16, 1, 0.4, 8000);
    const test::RunResult r = test::run({ORVIK_TEST_PYTHON, "-c", WRITE_KIT, dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

bool has(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern, std::regex::multiline));
}

std::string show(const std::string& kit) {
    const test::RunResult r = test::run({ORVIK_TOOL_BINARY, "kit", "show", kit});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

TEST(KitImport, HydrogenKitMapsByNameAndCarriesItsSettings) {
    test::ScratchFolder dir;
    writeTestKit(dir);
    const test::RunResult r = test::run(
        {ORVIK_TOOL_BINARY, "kit", "import", dir.file("drumkit.xml"), "-o", dir.file("kit.ovk")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(has(r.output, "pad  1 .*Kick +by name")) << r.output;
    EXPECT_TRUE(has(r.output, "pad  2 .*Zap +in order")) << r.output;

    const std::string s = show(dir.file("kit.ovk"));
    // The loud layer of the kick (0.2 s at 48000 Hz), converted to 16-bit mono.
    EXPECT_TRUE(has(s, "^ +1  Kick +48000 Hz +9600 frames")) << s;
    EXPECT_TRUE(has(s, "^ +2  Zap +44100 Hz +6615 frames")) << s;
    EXPECT_TRUE(has(s, "^ +3  Snare +44100 Hz +13230 frames")) << s;
    EXPECT_TRUE(has(s, "^ +7  Closed Hat ")) << s;
    EXPECT_TRUE(has(s, "^ +11  Open Hat ")) << s;
    EXPECT_TRUE(has(s, "^ +4  \\(empty\\)")) << s;
    // Half the volume, panned to the left, hats in one choke group.
    EXPECT_TRUE(has(s, "3Level +50.0 %")) << s;
    EXPECT_TRUE(has(s, "3Pan +-50.0 %")) << s;
    EXPECT_TRUE(has(s, "7Choke Group +1 Group")) << s;
    EXPECT_TRUE(has(s, "11Choke Group +1 Group")) << s;
    EXPECT_FALSE(has(s, "1Level")) << s;
}

TEST(KitImport, LayerVelocityAndMapChooseWhatGoesWhere) {
    test::ScratchFolder dir;
    writeTestKit(dir);
    const test::RunResult r = test::run({ORVIK_TOOL_BINARY, "kit", "import", dir.path().string(),
                                         "-o", dir.file("kit.ovk"), "--layer-velocity", "0.3",
                                         "--map", "Zap=16", "--map", "4=1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string s = show(dir.file("kit.ovk"));
    EXPECT_TRUE(has(s, "^ +16  Zap ")) << s;
    EXPECT_TRUE(has(s, "^ +1  Closed Hat ")) << s;
    // The kick's soft layer, on the first pad free in order.
    EXPECT_TRUE(has(s, "^ +2  Kick +44100 Hz +4410 frames")) << s;

    const std::vector<std::string> before = dir.entries();
    const test::RunResult bad = test::run({ORVIK_TOOL_BINARY, "kit", "import", dir.path().string(),
                                           "-o", dir.file("other.ovk"), "--map", "Cowbell=3"});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("the kit has no instrument \"Cowbell\""), std::string::npos)
        << bad.output;
    EXPECT_EQ(dir.entries(), before);
}

// Missing samples: one error naming them all, or with --skip-missing the rest
// of the kit, each skipped file named (an instrument with a layer left keeps it).
TEST(KitImport, MissingSamplesAreNamedAndSkippedOnlyWhenAsked) {
    test::ScratchFolder dir;
    writeTestKit(dir);
    std::filesystem::remove(dir.file("kick soft.wav"));
    std::filesystem::remove(dir.file("snare.flac"));
    const std::string out = dir.file("kit.ovk");
    const test::RunResult refused =
        test::run({ORVIK_TOOL_BINARY, "kit", "import", dir.path().string(), "-o", out});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(has(refused.output, "2 sample files are missing \\(--skip-missing imports the "
                                    "rest\\):\n  .*kick soft.wav \\(\"Kick\"\\)\n  "
                                    ".*snare.flac \\(\"Snare\"\\)"))
        << refused.output;
    EXPECT_FALSE(std::filesystem::exists(out));

    const test::RunResult skipped = test::run(
        {ORVIK_TOOL_BINARY, "kit", "import", dir.path().string(), "-o", out, "--skip-missing"});
    ASSERT_EQ(skipped.exitCode, 0) << skipped.output;
    for (const char* name : {"kick soft.wav (\"Kick\")", "snare.flac (\"Snare\")"}) {
        EXPECT_TRUE(has(skipped.output, "warning: skipped missing sample .*" +
                                            std::regex_replace(name, std::regex("[().]"), "\\$&")))
            << name << "\n"
            << skipped.output;
    }
    const std::string pads = show(out);
    EXPECT_TRUE(has(pads, "Kick +48000 Hz +9600 frames")) << pads; // its hard layer
    EXPECT_FALSE(has(pads, "Snare")) << pads;
}

TEST(KitImport, KitCannotReachOutsideItsFolder) {
    test::ScratchFolder dir;
    writeTestKit(dir);
    std::filesystem::create_directory(dir.file("kit"));
    std::ifstream in(dir.file("drumkit.xml"));
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    xml.replace(xml.find("zap.wav"), 7, "../zap.wav");
    std::ofstream(dir.file("kit/drumkit.xml")) << xml;
    const test::RunResult r =
        test::run({ORVIK_TOOL_BINARY, "kit", "import", dir.file("kit"), "-o", dir.file("kit.ovk")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("outside its folder"), std::string::npos) << r.output;
}

TEST(KitImport, PlainFolderMapsByNameThenInOrder) {
    test::ScratchFolder dir;
    tone(dir.file("a-bell.wav"), 44100, 16, 1, 0.1, 900);
    tone(dir.file("Kick_01.wav"), 96000, 24, 2, 0.1, 60);
    tone(dir.file("snare.flac"), 44100, 16, 1, 0.1, 300);
    std::ofstream(dir.file("notes.txt")) << "not a sample";
    const test::RunResult r = test::run(
        {ORVIK_TOOL_BINARY, "kit", "import", dir.path().string(), "-o", dir.file("kit.ovk")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string s = show(dir.file("kit.ovk"));
    // 96000 Hz stays as converted; the plug-in halves it to fit its rate field.
    EXPECT_TRUE(has(s, "^ +1  Kick_01 +48000 Hz +4800 frames")) << s;
    EXPECT_TRUE(has(s, "^ +2  a-bell ")) << s;
    EXPECT_TRUE(has(s, "^ +3  snare ")) << s;
}

// Sixteen notes 36-51, 2.5 s apart at 120 BPM, velocity 100.
constexpr const char* EVERY_PAD = R"PY(
t = mido.MidiTrack()
for i in range(16):
    t.append(mido.Message('note_on', channel=9, note=36 + i, velocity=100, time=0 if i == 0 else 2280))
    t.append(mido.Message('note_off', channel=9, note=36 + i, velocity=0, time=120))
mid = mido.MidiFile(type=0, ticks_per_beat=480)
mid.tracks.append(t)
mid.save(path)
)PY";

// Every pad of an imported kit sounds when its note is played.
void expectEveryPadPlays(const test::ScratchFolder& dir, const std::string& kit) {
    test::writeMidiWithMido(dir.file("every.mid"), 0, EVERY_PAD);
    const test::RunResult r = test::run(
        {ORVIK_TOOL_BINARY, "render", kit, dir.file("every.mid"), "-o", dir.file("every.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    SF_INFO info{};
    SNDFILE* f = sf_open(dir.file("every.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    std::vector<float> all(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    for (int pad = 0; pad < 16; ++pad) {
        const long from = static_cast<long>(pad * 2.5 * info.samplerate);
        const long to = from + info.samplerate / 4;
        float peak = 0.0f;
        for (long i = from * info.channels; i < to * info.channels && i < (long)all.size(); ++i) {
            peak = std::max(peak, std::fabs(all[static_cast<std::size_t>(i)]));
        }
        EXPECT_GT(peak, 1e-3f) << "pad " << pad + 1 << " is silent";
    }
}

TEST(KitImport, PackagedForzeeKitUsesItsNotesAndEveryPadPlays) {
    const std::string source = DRUMKITS + "/ForzeeStereo";
    if (!std::filesystem::exists(source + "/drumkit.xml")) {
        GTEST_SKIP() << "hydrogen-drumkits is not installed";
    }
    test::ScratchFolder dir;
    const test::RunResult r =
        test::run({ORVIK_TOOL_BINARY, "kit", "import", source, "-o", dir.file("forzee.ovk")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string s = show(dir.file("forzee.ovk"));
    // Its notes are General MIDI's: 35 folds onto the kick pad, 38 is the rimshot.
    EXPECT_TRUE(has(s, "^ +1  Kick \\(Tama")) << s;
    EXPECT_TRUE(has(s, "^ +3  Snare Rimshot ")) << s;
    EXPECT_TRUE(has(s, "^ +7  Hi-Hat Closed ")) << s;
    EXPECT_TRUE(has(s, "^ +11  Hi-Hat Open ")) << s;
    EXPECT_TRUE(has(s, "^ +16  Ride Bow ")) << s;
    EXPECT_FALSE(has(s, "\\(empty\\)")) << s;
    expectEveryPadPlays(dir, dir.file("forzee.ovk"));
}

TEST(KitImport, PackagedVariBreaksKitMapsByNameWithItsHatChoke) {
    const std::string source = DRUMKITS + "/VariBreaks/drumkit.xml";
    if (!std::filesystem::exists(source)) {
        GTEST_SKIP() << "hydrogen-drumkits is not installed";
    }
    test::ScratchFolder dir;
    const test::RunResult r =
        test::run({ORVIK_TOOL_BINARY, "kit", "import", source, "-o", dir.file("vari.ovk")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string s = show(dir.file("vari.ovk"));
    EXPECT_TRUE(has(s, "^ +1  VariBreaks Kick 1 ")) << s;
    EXPECT_TRUE(has(s, "^ +3  VariBreaks Snare 1 ")) << s;
    EXPECT_TRUE(has(s, "^ +7  VariBreaks Hat 1 Cl ")) << s;
    EXPECT_TRUE(has(s, "^ +9  VariBreaks Hat 1 Pd ")) << s;
    EXPECT_TRUE(has(s, "^ +11  VariBreaks Hat 1 Op ")) << s;
    for (const char* p : {"7", "9", "11"}) {
        EXPECT_TRUE(has(s, std::string(p) + "Choke Group +1 Group")) << s;
    }
    EXPECT_FALSE(has(s, "\\(empty\\)")) << s;
    expectEveryPadPlays(dir, dir.file("vari.ovk"));
}

} // namespace
} // namespace orvik
