// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Settings in the form the plug-in shows them, and `orvik kit set` editing a
// kit file in place.

#include "ToolTestSupport.h"
#include "params/ParamConstants.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/kit/SettingParser.h"
#include "tools/orvik/wiring/EngineKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace orvik {
namespace {

// Each parameter kind in each form a musician writes: the value found must
// show exactly the text the plug-in would show for it.
TEST(SettingParser, ShownFormsOfEveryKindRoundTrip) {
    // The settings below are parsed but not stored: the kit serves to turn a parsed value back
    // into the plug-in's text.
    EngineKit kit;
    SettingParser parser(kit);
    const struct {
        // Digits in front of the name choose the pad; names without them, such as MasterVol,
        // belong to the whole kit. A bare number counts in the unit shown, so "1Level=1" is 1.0 %,
        // while "norm:" gives the stored 0..1 value directly.
        const char* setting;
        const char* shown;
    } cases[] = {
        {"9Output=mono1", "1"},
        {"9Output=Mono 4", "4"},
        {"9Output=3", "3"},
        {"9Output=stereo", "Stereo"},
        {"9Output=1", "1"},
        {"9Output=0", "Stereo"},
        {"9Output=norm:0.25", "1"}, // the normalised value, written out
        {"2Choke Group=3", "3"},
        {"2Choke Group=1", "1"},
        {"2Choke Group=0", "None"},
        {"2Choke Group=none", "None"},
        {"2Choke Group=off", "None"},
        {"1Note Off Mode=note-off", "NoteOff"},
        {"1Note Off Mode=ignore", "Ignore"},
        {"1Note Off Mode=1", "NoteOff"},
        {"1Poly Mode=poly", "Poly"},
        {"1Poly Mode=MONO", "Mono"},
        {"3Crunch=8 bits", "8"},
        {"3Crunch=off", "Off"},
        {"3Crunch=33", "Off"},
        {"2VSO Trn=-12", "-12"},
        {"2VSO Trn=+7st", "+7"},
        {"2VSO Trn=12", "+12"},
        {"2VSO Det=-50 cents", "-50"},
        {"1VSO Attk=10ms", "10"},
        {"1VCA Decy=250ms", "250"},
        {"1VCA Decy=0.5s", "500"},
        {"1VCA Decy=sustain", "Sustain"},
        {"1VSO Vel=50%", "50.0"},
        {"1VCF EG=-25%", "-25.0"},
        {"1VCF Type=highpass", "HP"},
        {"1VCF Type=LP", "LP"},
        {"3VCF Cut=50%", "50.0"},
        {"3VCF Q=25%", "25.0"},
        {"1Drive=off", "Off"},
        {"1Drive=0", "Off"},
        {"1Drive=30%", "30.0"},
        {"1Level=50%", "50.0"},
        {"1Level=1", "1.0"},
        {"1Level=100", "100.0"},
        {"1Pan=L30", "-30.0"},
        {"1Pan=R10", "+10.0"},
        {"1Pan=centre", "+0.0"},
        {"1Pan=+25%", "+25.0"},
        {"1Pan=-30", "-30.0"},
        {"1Pan=0", "+0.0"},
        {"1Pan=L", "-100.0"},
        {"1Pan=R", "+100.0"},
        {"1Mute=on", "on"},
        {"1Mute=0", "off"},
        {"16Solo=yes", "on"},
        {"MasterVol=75%", "75.0"},
        {"MaxVoices=32", "32"},
        {"Selector=5", "5"},
        {"Global=on", "on"},
        {"1VCA Decy=norm:1", "Sustain"},
    };
    for (const auto& c : cases) {
        const ParameterLookup::Setting s = parser.parse(c.setting);
        EXPECT_EQ(kit.displayOf(s.index, s.value), c.shown) << c.setting;
    }
    // A number between two shown values lands on the nearer one.
    const ParameterLookup::Setting cut = parser.parse("3VCF Cut=35%");
    // The text has one decimal, so the tolerance of 0.11 lets a neighbouring step such as 34.9 or
    // 35.1 pass.
    EXPECT_NEAR(std::atof(kit.displayOf(cut.index, cut.value).c_str()), 35.0, 0.11);
    // Stepped parameters get the very values the plug-in writes: switches 0 and
    // 1, a count its own step.
    const struct {
        // Choke Group has None and five groups, which makes five steps of 1/5, so group 1 is
        // stored as 0.2. Output has Stereo and four channels, so mono 4 is the top of the range at
        // 1.0.
        const char* setting;
        float value;
    } stored[] = {
        {"1Mute=on", 1.0f},       {"1Mute=off", 0.0f},       {"16Solo=1", 1.0f},
        {"1VCF Type=HP", 1.0f},   {"1Poly Mode=mono", 0.0f}, {"Global=on", 1.0f},
        {"2Choke Group=1", 0.2f}, {"9Output=mono4", 1.0f},   {"2VSO Trn=-12", 0.25f},
        {"3VCF Cut=50%", 0.5f},   {"Selector=15", 1.0f},     {"1Level=50", 0.5f},
    };
    for (const auto& c : stored) {
        EXPECT_FLOAT_EQ(parser.parse(c.setting).value, c.value) << c.setting;
    }
    // Probing never touched the kit.
    EXPECT_EQ(kit.displayOf(418, kit.parameter(418)), "50.0");
}

TEST(SettingParser, UnreachableValuesNameTheAcceptedForms) {
    EngineKit kit;
    SettingParser parser(kit);
    const struct {
        const char* setting;
        // Only a part of the full error text, so the wording around it may change.
        const char* message;
    } cases[] = {
        {"1Level=150%", "it takes 0..100 (%), or a normalised value norm:0..1"},
        {"2Choke Group=6", "it takes \"None\", 1..5 (Group)"},
        {"1VCF Type=bandpass", "it takes \"HP\", \"LP\", or a normalised value"},
        {"1Mute=2", "it takes \"off\", \"on\", or a normalised value"},
        {"9Output=mono5", "it takes \"Stereo\", 1..4 (Channel)"},
        {"1VCA Decy=6000ms", "\"Sustain\", 1..4999 (Ms)"},
        {"MasterVol=loud", "\"loud\" is not a number"},
    };
    for (const auto& c : cases) {
        // Caught by hand because the message has to be read, which EXPECT_THROW does not allow.
        try {
            (void)parser.parse(c.setting);
            // Reached only when the parser accepted the value. It does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted " << c.setting;
        } catch (const ToolError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// `orvik params` names every parameter kind with the range and default the
// plug-in shows, and each listed form is one --set accepts.
TEST(Params, ListsEveryNameWithItsRangeAndDefault) {
    const test::RunResult r = test::run({ORVIK_TOOL_BINARY, "params"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const ParameterLookup lookup;
    for (int index = 0; index < lookup.count(); ++index) {
        // Indices below PARAMS_PER_PAD are pad 1, and those from PAD_PARAM_COUNT on belong to the
        // whole kit.
        if (index >= PARAMS_PER_PAD && index < PAD_PARAM_COUNT) {
            continue; // the other pads' names differ only in the number
        }
        std::string name = lookup.nameOf(index);
        // Pad 1's names begin with the digit 1, which the listing leaves out: "1Level" is looked
        // for as "Level".
        name = index < PARAMS_PER_PAD ? name.substr(1) : name;
        // The newline in front and the space behind make the whole name match at the start of its
        // row, so a longer name that begins the same way does not count.
        EXPECT_NE(r.output.find("\n  " + name + " "), std::string::npos) << name;
    }
    for (const char* row : {"Choke Group    \"None\", 1..5 (Group)", "Pan            -100..100 (%)",
                            "default +0.0", "norm:0.5"}) {
        EXPECT_NE(r.output.find(row), std::string::npos) << row << "\n" << r.output;
    }
}

// Reads in binary mode so that the comparison covers the file byte for byte. A file that cannot be
// opened gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(KitSet, EditsAKitInPlaceOrLeavesItWhole) {
    test::ScratchFolder dir;
    test::runSox({"-n", "-r", "44100", "-b", "16", "-c", "1", dir.file("a.wav"), "synth", "0.1",
                  "sine", "440"});
    // Differs from a.wav in rate, depth and channel count, and its 0.2 s at 48000 Hz are the 9600
    // frames looked for below.
    test::runSox({"-n", "-r", "48000", "-b", "24", "-c", "2", dir.file("b.flac"), "synth", "0.2",
                  "sine", "220"});
    const std::string kit = dir.file("kit.ovk");
    ASSERT_EQ(test::run({ORVIK_TOOL_BINARY, "kit", "new", "-o", kit, "--pad",
                         "1=" + dir.file("a.wav"), "--pad", "2=" + dir.file("a.wav")})
                  .exitCode,
              0);

    // One call changes settings, a sample and a name together. Pad 2 is given settings and cleared
    // at once, to show that clearing removes its sample while its settings stay.
    const test::RunResult set =
        test::run({ORVIK_TOOL_BINARY, "kit", "set", kit, "--set", "1Level=50%", "--set",
                   "2Output=mono2", "--set", "2VSO Trn=-12", "--pad", "3=" + dir.file("b.flac"),
                   "--convert", "--clear", "2", "--name", "1=Beep"});
    ASSERT_EQ(set.exitCode, 0) << set.output;
    const test::RunResult shown = test::run({ORVIK_TOOL_BINARY, "kit", "show", kit});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    // These are plain texts, not patterns, so the column spacing has to match exactly. Pad 3 takes
    // its name from the file b.flac.
    for (const char* text :
         {"   1  Beep ", "   2  (empty)", "   3  b ", "9600 frames", "1Level           50.0 %",
          "2Output          2 Channel", "2VSO Trn         -12 Semitones"}) {
        EXPECT_NE(shown.output.find(text), std::string::npos) << text << "\n" << shown.output;
    }

    // A bad value, a missing sample or a damaged kit changes nothing.
    const std::string before = bytesOf(kit);
    const std::vector<std::string> entries = dir.entries();
    // The last two cases join a valid --set to a pad that fails, so a tool that saved its edits
    // one by one would be caught with the level already changed. The third uses b.flac without
    // --convert, which was needed to accept that file above.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--set", "1Level=150%"},
          std::vector<std::string>{"--set", "1Level=25%", "--pad", "4=" + dir.file("none.wav")},
          std::vector<std::string>{"--set", "1Level=25%", "--pad", "4=" + dir.file("b.flac")}}) {
        std::vector<std::string> argv{ORVIK_TOOL_BINARY, "kit", "set", kit};
        argv.insert(argv.end(), args.begin(), args.end());
        const test::RunResult r = test::run(argv);
        EXPECT_NE(r.exitCode, 0) << r.output;
        EXPECT_EQ(bytesOf(kit), before) << args[1];
        // A failed edit must not leave a temporary file beside the kit either.
        EXPECT_EQ(dir.entries(), entries) << args[1];
    }
    // An edit keeps the file's mode (here read-only); one that changes nothing
    // leaves the file alone and says so.
    ASSERT_EQ(chmod(kit.c_str(), 0444), 0);
    // Both edits ask for what the kit already holds from the first call: a level of 50 % and the
    // name Beep.
    const test::RunResult same = test::run(
        {ORVIK_TOOL_BINARY, "kit", "set", kit, "--set", "1Level=50%", "--name", "1=Beep"});
    EXPECT_EQ(same.exitCode, 0) << same.output;
    EXPECT_NE(same.output.find("Unchanged " + kit), std::string::npos) << same.output;
    EXPECT_EQ(bytesOf(kit), before);
    // Mode 0444 does not let an ordinary user open the file for writing, yet the edit has to
    // succeed and keep that mode.
    const test::RunResult edited =
        test::run({ORVIK_TOOL_BINARY, "kit", "set", kit, "--set", "1Level=25%"});
    EXPECT_EQ(edited.exitCode, 0) << edited.output;
    EXPECT_NE(edited.output.find("Updated " + kit), std::string::npos) << edited.output;
    struct stat st = {};
    ASSERT_EQ(stat(kit.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(dir.entries(), entries);

    // The stream is a temporary that closes here, so the text is on disk before the tool reads it.
    std::ofstream(dir.file("bad.ovk")) << "ORVIK_01 but nothing else";
    const test::RunResult damaged =
        test::run({ORVIK_TOOL_BINARY, "kit", "set", dir.file("bad.ovk"), "--set", "1Level=100"});
    EXPECT_NE(damaged.exitCode, 0);
    // The message matters as much as the exit code, since a refused setting would also end in an
    // error.
    EXPECT_NE(damaged.output.find("damaged or is not an ORVIK kit"), std::string::npos)
        << damaged.output;
}

} // namespace
} // namespace orvik
