// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// `orvik kit import` on Hydrogen kits written here by Python's ElementTree
// with samples from sox, on a plain folder, and on two kits of Debian's
// hydrogen-drumkits when that package is installed.

#include "ToolTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace orvik {
namespace {

// Runs the orvik binary as a separate process and judges it by exit code, printed text, files left
// behind and rendered sound. A kit is made in a scratch folder or taken from the installed
// package, imported to an .ovk file, and then read back through `kit show` or rendered from a MIDI
// file whose timing tells which pad sounds when. Tests on packaged kits skip themselves when the
// kits are absent. Expected pads follow one rule: pad n answers note 35 + n, so pad 1 is note 36
// and pad 16 is note 51.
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

// Writes a sine at half of full scale. Rate times seconds gives the frame count that the tests
// look for to tell which sample was imported: 0.2 s at 48000 Hz is 9600 frames.
void tone(const std::string& path, int rate, int bits, int channels, double seconds, int hz) {
    test::runSox({"-n", "-r", std::to_string(rate), "-b", std::to_string(bits), "-c",
                  std::to_string(channels), path, "synth", std::to_string(seconds), "sine",
                  std::to_string(hz), "vol", "0.5"});
}

// Lays down the samples that WRITE_KIT names, then runs that script to add drumkit.xml beside
// them. File names must agree between the two. The samples differ in length, so a frame count
// identifies the one a pad received. A failed ASSERT leaves only this function; the calling test
// goes on.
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

// The pattern is a regular expression, so literal brackets need escaping. With multiline, ^
// matches at the start of any row of the output and not just at its beginning.
bool has(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern, std::regex::multiline));
}

// The number `kit show` prints for a parameter, or -1 when it is not listed.
double shownNumber(const std::string& shown, const std::string& name) {
    std::smatch m;
    // The newline and two spaces pin the name to the start of its row; without them "1Level" would
    // also be found inside "11Level". The captured number ends before the unit.
    if (!std::regex_search(shown, m, std::regex("\n  " + name + " +([-+0-9.]+)"))) {
        return -1.0;
    }
    return std::stod(m[1]);
}

// A function that returns a value cannot use ASSERT, so a failed run is recorded here and the
// output is returned anyway for the caller's own checks.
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
    // Zap comes first in the XML, yet Kick holds pad 1: instruments known by name are placed
    // before the others, and Zap then takes the first pad still free, which is 2.
    EXPECT_TRUE(has(r.output, "pad  1 .*Kick +by name")) << r.output;
    EXPECT_TRUE(has(r.output, "pad  2 .*Zap +in order")) << r.output;

    const std::string s = show(dir.file("kit.ovk"));
    // The loud layer of the kick (0.2 s at 48000 Hz), converted to 16-bit mono.
    EXPECT_TRUE(has(s, "^ +1  Kick +48000 Hz +9600 frames")) << s;
    // 0.15 s at 44100 Hz is 6615 frames, and the snare's 0.3 s is 13230.
    EXPECT_TRUE(has(s, "^ +2  Zap +44100 Hz +6615 frames")) << s;
    EXPECT_TRUE(has(s, "^ +3  Snare +44100 Hz +13230 frames")) << s;
    EXPECT_TRUE(has(s, "^ +7  Closed Hat ")) << s;
    EXPECT_TRUE(has(s, "^ +11  Open Hat ")) << s;
    // Pad 4 stays free because both hats went to their own pads by name and the instrument "Empty"
    // has no layer to import.
    EXPECT_TRUE(has(s, "^ +4  \\(empty\\)")) << s;
    // Panned to the left, hats in one choke group.
    EXPECT_TRUE(has(s, "3Pan +-50.0 %")) << s;
    // The kit's mute group 3 comes out as choke group 1, so the test relies on both hats sharing a
    // group and not on the number in the XML.
    EXPECT_TRUE(has(s, "7Choke Group +1 Group")) << s;
    EXPECT_TRUE(has(s, "11Choke Group +1 Group")) << s;
    // Equal instruments get equal levels and velocity depths; the snare at half
    // the volume (and its pan's gain on the louder side) sits lower.
    for (const char* kind : {"Level", "VCA Vel"}) {
        SCOPED_TRACE(kind);
        // A row that is not listed reads as -1, so the check for a positive value also proves that
        // the row was found before other pads are compared with it.
        const double kick = shownNumber(s, std::string("1") + kind);
        EXPECT_GT(kick, 0.0);
        for (const char* pad : {"2", "7", "11"}) {
            // Exact comparison of doubles works here because both come from numbers printed in the
            // same form.
            EXPECT_EQ(shownNumber(s, pad + std::string(kind)), kick) << s;
        }
    }
    EXPECT_LT(shownNumber(s, "3Level"), shownNumber(s, "1Level")) << s;
    EXPECT_TRUE(has(r.output, "note: levels sit [0-9.]+ dB below the kit's own; MasterVol [0-9.]+% "
                              "gives [0-9.]+ dB back"))
        << r.output;
}

TEST(KitImport, LayerVelocityAndMapChooseWhatGoesWhere) {
    test::ScratchFolder dir;
    writeTestKit(dir);
    // The kit is named by its folder this time, not by its drumkit.xml. Velocity 0.3 falls in the
    // kick's 0 to 0.5 layer and so picks the soft sample. --map takes an instrument by name or by
    // its position counted from 1: 4 is Closed Hat, after Zap, Kick and Snare.
    const test::RunResult r = test::run({ORVIK_TOOL_BINARY, "kit", "import", dir.path().string(),
                                         "-o", dir.file("kit.ovk"), "--layer-velocity", "0.3",
                                         "--map", "Zap=16", "--map", "4=1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string s = show(dir.file("kit.ovk"));
    EXPECT_TRUE(has(s, "^ +16  Zap ")) << s;
    // Closed Hat now holds the pad that Kick would get by name, which forces Kick to look
    // elsewhere.
    EXPECT_TRUE(has(s, "^ +1  Closed Hat ")) << s;
    // The kick's soft layer, on the first pad free in order.
    EXPECT_TRUE(has(s, "^ +2  Kick +44100 Hz +4410 frames")) << s;

    // Taken before the failing run, so the comparison afterwards catches other.ovk as well as any
    // temporary file.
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
    // The kick loses one of its two layers and the snare its only one, which gives the two
    // outcomes: an instrument that survives on what is left, and one that drops out.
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
    // The refused import must not have begun the kit file, since the next run writes to the same
    // path.
    EXPECT_FALSE(std::filesystem::exists(out));

    const test::RunResult skipped = test::run(
        {ORVIK_TOOL_BINARY, "kit", "import", dir.path().string(), "-o", out, "--skip-missing"});
    ASSERT_EQ(skipped.exitCode, 0) << skipped.output;
    for (const char* name : {"kick soft.wav (\"Kick\")", "snare.flac (\"Snare\")"}) {
        // The name goes into a regular expression, so its brackets and dots are escaped first.
        // "$&" stands for the matched character: snare.flac ("Snare") becomes snare\.flac
        // \("Snare"\).
        EXPECT_TRUE(has(skipped.output, "warning: skipped missing sample .*" +
                                            std::regex_replace(name, std::regex("[().]"), "\\$&")))
            << name << "\n"
            << skipped.output;
    }
    const std::string pads = show(out);
    // 9600 frames is the 0.2 s hard layer at 48000 Hz; the removed soft layer would have shown
    // 4410.
    EXPECT_TRUE(has(pads, "Kick +48000 Hz +9600 frames")) << pads; // its hard layer
    EXPECT_FALSE(has(pads, "Snare")) << pads;
}

TEST(KitImport, KitCannotReachOutsideItsFolder) {
    test::ScratchFolder dir;
    writeTestKit(dir);
    // The kit sits one level below the samples, so "../zap.wav" names a file that does exist. The
    // refusal is therefore about where the file lies, not about its absence.
    std::filesystem::create_directory(dir.file("kit"));
    std::ifstream in(dir.file("drumkit.xml"));
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 7 is the length of "zap.wav". The search cannot stop at the instrument's name, which is
    // written "Zap" with a capital.
    xml.replace(xml.find("zap.wav"), 7, "../zap.wav");
    // The temporary stream closes at the end of this statement, so the whole XML is on disk before
    // the tool starts.
    std::ofstream(dir.file("kit/drumkit.xml")) << xml;
    const test::RunResult r =
        test::run({ORVIK_TOOL_BINARY, "kit", "import", dir.file("kit"), "-o", dir.file("kit.ovk")});
    EXPECT_NE(r.exitCode, 0);
    // The exit code alone would not be enough: the other samples are not in this folder either, so
    // the import could also fail for missing files. The text shows which rule refused it.
    EXPECT_NE(r.output.find("outside its folder"), std::string::npos) << r.output;
}

TEST(KitImport, PlainFolderMapsByNameThenInOrder) {
    test::ScratchFolder dir;
    tone(dir.file("a-zap.wav"), 44100, 16, 1, 0.1, 900);
    // This sample differs from the others in rate, depth and channel count, so the import has to
    // convert it while keeping its length: 0.1 s becomes 4800 frames at 48000 Hz.
    tone(dir.file("Kick_01.wav"), 96000, 24, 2, 0.1, 60);
    tone(dir.file("snare.flac"), 44100, 16, 1, 0.1, 300);
    // A file that is no sample must be passed over without failing the import or using up a pad.
    std::ofstream(dir.file("notes.txt")) << "not a sample";
    const test::RunResult r = test::run(
        {ORVIK_TOOL_BINARY, "kit", "import", dir.path().string(), "-o", dir.file("kit.ovk")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string s = show(dir.file("kit.ovk"));
    // 96000 Hz stays as converted; the plug-in halves it to fit its rate field.
    EXPECT_TRUE(has(s, "^ +1  Kick_01 +48000 Hz +4800 frames")) << s;
    // a-zap is first in the alphabet but matches no drum name, so it waits until Kick_01 and snare
    // are placed and then takes pad 2.
    EXPECT_TRUE(has(s, "^ +2  a-zap ")) << s;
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
    // A failure here ends only this helper, not the test that called it.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    SF_INFO info{};
    const std::vector<float> all = test::readFrames(dir.file("every.wav"), info);
    ASSERT_FALSE(all.empty());
    for (int pad = 0; pad < 16; ++pad) {
        // A note starts 2280 + 120 = 2400 ticks after the one before, which is five beats or 2.5
        // s. For pad index 2 at 48000 Hz that gives frame 2 * 2.5 * 48000 = 240000.
        const long from = static_cast<long>(pad * 2.5 * info.samplerate);
        const long to = from + info.samplerate / 4;
        float peak = 0.0f;
        // from and to count frames while the data is interleaved, hence the factor of the channel
        // count. The size check covers a render that ends before the last window does.
        for (long i = from * info.channels; i < to * info.channels && i < (long)all.size(); ++i) {
            peak = std::max(peak, std::fabs(all[static_cast<std::size_t>(i)]));
        }
        // 1e-3 is 60 dB below full scale, so a faint tail of an earlier pad at that level or below
        // does not count as sound.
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
    // All sixteen pads must be filled, or the playing check that follows would report the empty
    // ones as silent.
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
    // Closed, pedal and open hat must share one group so that they cut each other off.
    for (const char* p : {"7", "9", "11"}) {
        EXPECT_TRUE(has(s, std::string(p) + "Choke Group +1 Group")) << s;
    }
    EXPECT_FALSE(has(s, "\\(empty\\)")) << s;
    expectEveryPadPlays(dir, dir.file("vari.ovk"));
}

// Over every packaged kit (one lacks some samples: --skip-missing imports the
// rest): no instrument sits on a pad whose note General MIDI gives to another
// instrument of the kit, and an instrument of a drum on the pads' notes sits
// on its own note unless another instrument of that drum holds it.
TEST(KitImport, EveryPackagedKitKeepsGeneralMidiNotesForTheirDrums) {
    if (!std::filesystem::exists(DRUMKITS)) {
        GTEST_SKIP() << "hydrogen-drumkits is not installed";
    }
    // The rows are matched one at a time, so ^ is the start of the row. Group 1 is the pad's note
    // and group 2 the instrument's number: "  pad  3 (note 38)  #5 " gives 38 and 5.
    const std::regex placed(R"(^  pad +\d+ \(note (\d+)\)  #(\d+) )");
    const std::regex leftOut(R"(^  left out: #(\d+) )");
    const std::regex drumTag(R"(\[drum (\d+))");
    int imported = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DRUMKITS)) {
        const std::string kit = entry.path().filename().string();
        SCOPED_TRACE(kit);
        // A new folder for every kit keeps one kit's output from being taken for the next one's.
        test::ScratchFolder dir;
        const test::RunResult r =
            test::run({ORVIK_TOOL_BINARY, "kit", "import", entry.path().string(), "-o",
                       dir.file("k.ovk"), "--skip-missing"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ++imported;
        std::map<int, int> drumOf; // instrument number -> drum note, -1 for none
        std::map<int, int> padOf;  // instrument number -> pad note
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            std::smatch d;
            // The drum tag is optional in a row; -1 cannot equal a pad's note, so an instrument
            // without a drum makes no claim in the checks below.
            const int drumNote = std::regex_search(line, d, drumTag) ? std::stoi(d[1]) : -1;
            if (std::regex_search(line, m, placed)) {
                drumOf[std::stoi(m[2])] = drumNote;
                padOf[std::stoi(m[2])] = std::stoi(m[1]);
            } else if (std::regex_search(line, m, leftOut)) {
                // Instruments left out are recorded with their drum but get no entry in padOf.
                // That way the first check still sees a drum that lost its note to a stranger.
                drumOf[std::stoi(m[1])] = drumNote;
            }
        }
        // If the printed rows no longer matched the patterns, both maps would stay empty and the
        // checks below would pass without looking at anything.
        ASSERT_FALSE(padOf.empty()) << r.output;
        std::map<int, int> holder; // pad note -> instrument
        for (const auto& [instrument, pad] : padOf) {
            holder[pad] = instrument;
        }
        for (const auto& [instrument, pad] : padOf) {
            // An instrument on its own drum's note is in its right place, even when another
            // instrument claims the same drum.
            if (drumOf[instrument] == pad) {
                continue;
            }
            // This instrument is a guest on the pad, so no other may have that note as its drum. A
            // tom of drum 45 on note 38 fails as soon as another instrument of the kit is drum 38.
            for (const auto& [other, drum] : drumOf) {
                EXPECT_FALSE(other != instrument && drum == pad)
                    << "#" << instrument << " sits on note " << pad << ", the drum of #" << other
                    << "\n"
                    << r.output;
            }
        }
        for (const auto& [instrument, drum] : drumOf) {
            // Only notes 36 to 51 have a pad of their own. Instruments that were left out have no
            // place to judge.
            if (drum >= 36 && drum <= 51 && padOf.count(instrument) != 0) {
                // Two snares of drum 38 cannot both sit on 38, so the second may sit elsewhere
                // while the first holds it. If nobody holds the note, the lookups fall back to 0,
                // which is not the drum, and the check fails: the pad was free and should have
                // been used.
                EXPECT_TRUE(padOf[instrument] == drum || drumOf[holder[drum]] == drum)
                    << "#" << instrument << " is drum " << drum << " but sits on "
                    << padOf[instrument] << "\n"
                    << r.output;
            }
        }
    }
    // Guards against an existing but empty folder, where the loop would check nothing.
    EXPECT_GT(imported, 0);
}

// TR-808 declares General MIDI notes that have no pad (35, 56, 70): the
// import puts those drums on free pads and marks them, and render --map gm
// plays each note on its own drum rather than on the pad its kind folds to
// (35 on the other kick, 56 on the side stick's note, 70 on the closed hat).
TEST(KitImport, MapGmPlaysEachDrumOnThePadImportedForIt) {
    const std::string source = DRUMKITS + "/TR808EmulationKit";
    if (!std::filesystem::exists(source + "/drumkit.xml")) {
        GTEST_SKIP() << "hydrogen-drumkits is not installed";
    }
    test::ScratchFolder dir;
    ASSERT_EQ(
        test::run({ORVIK_TOOL_BINARY, "kit", "import", source, "-o", dir.file("808.ovk")}).exitCode,
        0);
    const std::string s = show(dir.file("808.ovk"));
    // Pad 16 answers note 51, while the root of 56 records the drum that the pad was filled with.
    EXPECT_TRUE(has(s, "^  16  Cowbell .* root  56 ")) << s;
    test::writeMidiWithMido(dir.file("gm.mid"), 0, R"PY(
t = mido.MidiTrack()
for i, note in enumerate((35, 56, 70)):
    t.append(mido.Message('note_on', channel=9, note=note, velocity=100, time=0 if i == 0 else 960))
    t.append(mido.Message('note_off', channel=9, note=note, velocity=0, time=0))
mid = mido.MidiFile(type=0, ticks_per_beat=480)
mid.tracks.append(t)
mid.save(path)
)PY");
    const test::RunResult r =
        test::run({ORVIK_TOOL_BINARY, "render", dir.file("808.ovk"), dir.file("gm.mid"), "-o",
                   dir.file("gm.wav"), "--map", "gm", "--strict", "--pad-stems", dir.file("pads")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> stems;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("pads"))) {
        stems.push_back(e.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(stems.begin(), stems.end());
    // Exactly three stems: 35 played pad 6, 70 played pad 15 and 56 played pad 16. A note that
    // landed on the pad of its kind would show up here under another number.
    EXPECT_EQ(stems,
              (std::vector<std::string>{"06-Kick Long.wav", "15-Shaker.wav", "16-Cowbell.wav"}));
}

// Each pad's notes at velocities 127, 90 and 40, NOTE_SECONDS apart: the
// pads and their notes come as argv[3:], pad note after pad note.
constexpr double NOTE_SECONDS = 3.0;
// Must hold the same values in the same order as the tuple inside PEAK_NOTES, because the position
// of a note in the render is worked out from this array.
constexpr int REFERENCE_VELOCITIES[] = {127, 90, 40};
// At 500000 microseconds a beat and 480 ticks a beat, one second is 960 ticks. A note lasts 240
// ticks and the gap fills up the rest of 3 * 960, so the starts lie NOTE_SECONDS apart. The first
// gap is 0, which puts the first note at the very beginning.
constexpr const char* PEAK_NOTES = R"PY(
t = mido.MidiTrack()
t.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
gap = 0
for note in [int(n) for n in sys.argv[3:]]:
    for v in (127, 90, 40):
        t.append(mido.Message('note_on', channel=9, note=note, velocity=v, time=gap))
        t.append(mido.Message('note_off', channel=9, note=note, velocity=0, time=240))
        gap = 3 * 960 - 240
mid = mido.MidiFile(type=0, ticks_per_beat=480)
mid.tracks.append(t)
mid.save(path)
)PY";

// An imported packaged kit against Hydrogen's own render of it (figures in
// tests/tools/data, made with make-hydrogen-peaks.py): every pad's peak at
// velocities 127, 90 and 40 lies within 1.5 dB of Hydrogen's, once the one
// difference of the whole kit (master volumes, pan laws) is taken out.
TEST(KitImport, PeaksFollowHydrogensOwnRenderAtEveryVelocity) {
    // The first text is the kit's folder name, the second the part of the figures' file name that
    // differs.
    const struct {
        const char* name;
        const char* figures;
    } kits[] = {{"GMRockKit", "GMRockKit"}, {"The Black Pearl 1.0", "BlackPearl"}};
    for (const auto& [name, figuresName] : kits) {
        SCOPED_TRACE(name);
        const std::string source = DRUMKITS + "/" + name;
        const std::string figures =
            std::string(ORVIK_TEST_DATA_DIR) + "/hydrogen-peaks-" + figuresName + ".txt";
        if (!std::filesystem::exists(source + "/drumkit.xml")) {
            GTEST_SKIP() << "hydrogen-drumkits is not installed";
        }
        // Instrument name, then velocity, to Hydrogen's peak in dB.
        std::map<std::string, std::map<int, double>> reference;
        std::ifstream in(figures);
        // The figures belong to the tests' own data, so their absence is a failure, unlike that of
        // the packaged kits.
        ASSERT_TRUE(in) << figures;
        for (std::string line; std::getline(in, line);) {
            const auto tab = line.find('\t');
            if (line.empty() || line[0] == '#' || tab == std::string::npos) {
                continue;
            }
            const auto tab2 = line.find('\t', tab + 1);
            // A row is name, velocity and peak with tabs between: "Kick", 90 and -12.5 would set
            // reference["Kick"][90] to -12.5.
            reference[line.substr(0, tab)][std::stoi(line.substr(tab + 1, tab2 - tab - 1))] =
                std::stod(line.substr(tab2 + 1));
        }

        test::ScratchFolder dir;
        const test::RunResult r =
            test::run({ORVIK_TOOL_BINARY, "kit", "import", source, "-o", dir.file("kit.ovk")});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The pads the import printed, with their notes and instruments.
        const std::regex row(
            R"(^  pad +\d+ \(note (\d+)\)  #\d+ +(.*?) +(by note|by name|in order) )",
            std::regex::multiline);
        std::vector<std::pair<int, std::string>> pads;
        std::vector<std::string> argv{ORVIK_TEST_PYTHON, "-c"};
        for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), row,
                                            std::regex_constants::match_default);
             it != std::sregex_iterator(); ++it) {
            // The name is matched as short as possible, so the spaces that pad its column are left
            // to the pattern after it and the name equals the one in the figures.
            pads.emplace_back(std::stoi((*it)[1]), (*it)[2]);
        }
        ASSERT_FALSE(pads.empty()) << r.output;
        std::vector<std::string> notes;
        for (const auto& p : pads) {
            // Checked before the render because looking up an unknown name in the map would
            // quietly add it with a peak of 0 dB.
            ASSERT_EQ(reference.count(p.second), 1u) << p.second << " has no figures";
            notes.push_back(std::to_string(p.first));
        }
        // PEAK_NOTES uses sys, mido and path without defining them, so these two rows must come
        // before it.
        const std::string script =
            std::string("import sys, mido\npath = sys.argv[1]\n") + PEAK_NOTES;
        // The "0" only fills argv[2]: the script takes its path from argv[1] and reads notes from
        // argv[3] on.
        std::vector<std::string> call{ORVIK_TEST_PYTHON, "-c", script, dir.file("peaks.mid"), "0"};
        call.insert(call.end(), notes.begin(), notes.end());
        ASSERT_EQ(test::run(call).exitCode, 0);
        const test::RunResult rendered =
            test::run({ORVIK_TOOL_BINARY, "render", dir.file("kit.ovk"), dir.file("peaks.mid"),
                       "-o", dir.file("peaks.wav")});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.output;
        SF_INFO info{};
        const std::vector<float> all = test::readFrames(dir.file("peaks.wav"), info);

        struct Peak {
            std::string instrument;
            int velocity;
            double orvik;
            double hydrogen;
        };
        std::vector<Peak> peaks;
        std::vector<double> differences;
        for (std::size_t p = 0; p < pads.size(); ++p) {
            for (std::size_t k = 0; k < std::size(REFERENCE_VELOCITIES); ++k) {
                // Every pad takes three notes, so pad index 2 at velocity index 1 is note 2 * 3 +
                // 1 = 7. It starts at 21 s, which is frame 1008000 at 48000 Hz.
                const std::size_t from = static_cast<std::size_t>(
                    (p * std::size(REFERENCE_VELOCITIES) + k) * NOTE_SECONDS * info.samplerate);
                const std::size_t to = from + static_cast<std::size_t>(info.samplerate / 2);
                float peak = 0.0f;
                // The factor 2 takes the render as interleaved stereo; the peak is the louder of
                // both channels.
                for (std::size_t i = from * 2; i < to * 2 && i < all.size(); ++i) {
                    peak = std::max(peak, std::fabs(all[i]));
                }
                const int v = REFERENCE_VELOCITIES[k];
                // An amplitude of 0.5 gives about -6.02 dB. A silent window gives minus infinity,
                // which cannot pass the comparison below.
                peaks.push_back(
                    {pads[p].second, v, 20.0 * std::log10(peak), reference[pads[p].second][v]});
                differences.push_back(peaks.back().orvik - peaks.back().hydrogen);
            }
        }
        std::vector<double> sorted = differences;
        std::sort(sorted.begin(), sorted.end());
        // The median stands for the difference of the whole kit, so a few pads that are far off
        // cannot shift it and hide themselves. With 48 differences it is element 24, the upper of
        // the two in the middle.
        const double offset = sorted[sorted.size() / 2];
        // ORVIK_PRINT_PEAKS=1 prints the comparison.
        const bool print = std::getenv("ORVIK_PRINT_PEAKS") != nullptr;
        if (print) {
            std::printf("%s: ORVIK's render %+.2f dB from Hydrogen's for the whole kit\n", name,
                        offset);
        }
        for (const Peak& p : peaks) {
            if (print) {
                std::printf("%-24s %3d  orvik %7.2f  hydrogen %7.2f  miss %+5.2f\n",
                            p.instrument.c_str(), p.velocity, p.orvik - offset, p.hydrogen,
                            p.orvik - offset - p.hydrogen);
            }
            // With a kit offset of -4.0, an ORVIK peak of -14.0 counts as -10.0; against -9.2 from
            // Hydrogen it misses by 0.8 and passes.
            EXPECT_NEAR(p.orvik - offset, p.hydrogen, 1.5)
                << p.instrument << " at velocity " << p.velocity << ": ORVIK " << p.orvik
                << " dBFS, Hydrogen " << p.hydrogen << " dBFS, kit offset " << offset;
        }
    }
}

} // namespace
} // namespace orvik
