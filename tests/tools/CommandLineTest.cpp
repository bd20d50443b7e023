// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "ToolTestSupport.h"
#include "tools/orvik/common/ToolError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace orvik {
namespace {

// Runs the built tool once per table row with one thing wrong in the call or its files, and checks
// the exit code, the message and that the folder listing is unchanged. Each row supplies arguments
// and expectations, while the test body creates the same set of small input files for all rows.
// The listing is taken after those files exist and before the tool starts, so a difference can
// only come from the run. The output names in the rows do not exist beforehand, which makes a
// newly created output show up.
struct BadCall {
    const char* name;
    std::vector<std::string> args; // "@name" stands for a file in the scratch folder
    const char* message;
    ExitCode code;
};

// Bad input must stop the tool with a non-zero exit and a message that names
// the problem, before anything is written.
class CommandLineErrors : public ::testing::TestWithParam<BadCall> {};

// The two binary MIDI files are built with explicit lengths, 22 and 33, because their text
// contains zero bytes at which a plain C string would end. In cut.mid the track's length field
// starts at byte 18 and promises 0x28 = 40 bytes, although the file ends right after it; the
// RenderCutMidi row expects both numbers in the message.
TEST_P(CommandLineErrors, FailWithAClearMessageAndWriteNothing) {
    const BadCall& c = GetParam();
    test::ScratchFolder dir;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool can open it. The other inputs rely on the same thing.
    std::ofstream(dir.file("kick.wav")) << "RIFF";
    std::ofstream(dir.file("kit.ovk")) << "ORVIK_01";
    std::ofstream(dir.file("junk.mid")) << "no MIDI here";
    // A header promising two tracks, then one empty track chunk cut short.
    std::ofstream(dir.file("cut.mid"), std::ios::binary)
        << std::string("MThd\0\0\0\6\0\1\0\2\1\xE0MTrk\0\0\0\x28", 22);
    // A note, then a controller 0x0FFFFFFF ticks (about 16 days) later.
    std::ofstream(dir.file("far.mid"), std::ios::binary)
        << std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\x0B"
                       "\0\x99\x24\x64\xFF\xFF\xFF\x7F\xB0\x07\x64",
                       33);
    const std::vector<std::string> before = dir.entries();

    std::vector<std::string> argv{ORVIK_TOOL_BINARY};
    for (std::string a : c.args) {
        // The marker may sit inside an argument: "3=@snare.wav" becomes "3=", the folder, a slash
        // and "snare.wav". Just the first one is replaced, so an argument can name one scratch
        // file at most.
        if (const auto at = a.find('@'); at != std::string::npos) {
            a.replace(at, 1, dir.path().string() + "/");
        }
        argv.push_back(a);
    }
    const test::RunResult r = test::run(argv);
    EXPECT_EQ(r.exitCode, static_cast<int>(c.code)) << r.output;
    // A substring is enough, so the rows leave out the parts of the output that depend on the
    // scratch path.
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(dir.entries(), before) << "something was left behind";
}

// Usage is expected where the command line itself is wrong, Input where a named file is missing or
// unusable. The bad rate and block rows pass junk.mid yet expect Usage, so they also pin that
// options are judged before the MIDI content. For far.mid, 268435455 ticks at 96 per beat and the
// default 120 BPM come to about 1.4 million seconds, far more than 4 GiB of audio at 44100 Hz. A
// row's name becomes part of the test name, so it must be unique and hold letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(
    Calls, CommandLineErrors,
    ::testing::Values(
        BadCall{"PadZero",
                {"kit", "new", "-o", "@out.ovk", "--pad", "0=@kick.wav"},
                "pad number \"0\" is outside 1-16",
                ExitCode::Usage},
        BadCall{"PadSeventeen",
                {"kit", "new", "-o", "@out.ovk", "--pad", "17=@kick.wav"},
                "pad number \"17\" is outside 1-16",
                ExitCode::Usage},
        BadCall{"PadNotANumber",
                {"kit", "new", "-o", "@out.ovk", "--pad", "one=@kick.wav"},
                "is outside 1-16",
                ExitCode::Usage},
        BadCall{"PadTwice",
                {"kit", "new", "-o", "@out.ovk", "--pad", "2=@kick.wav", "--pad", "2=@kick.wav"},
                "pad 2 is given more than once",
                ExitCode::Usage},
        BadCall{"MissingSample",
                {"kit", "new", "-o", "@out.ovk", "--pad", "3=@snare.wav"},
                "cannot read sample file for pad 3",
                ExitCode::Input},
        BadCall{"UnknownParameter",
                {"kit", "new", "-o", "@out.ovk", "--set", "1VCF Cutoff=0.5"},
                "unknown parameter \"1VCF Cutoff\"",
                ExitCode::Usage},
        BadCall{"ValueAboveOne",
                {"kit", "new", "-o", "@out.ovk", "--set", "1VCF Cut=150%"},
                "it takes 0..100 (%), or a normalised value norm:0..1",
                ExitCode::Usage},
        BadCall{"ValueNotANumber",
                {"kit", "new", "-o", "@out.ovk", "--set", "MasterVol=loud"},
                "\"loud\" is not a number",
                ExitCode::Usage},
        BadCall{"KitWithoutOvkName",
                {"kit", "new", "-o", "@out.kit"},
                "must end in .ovk",
                ExitCode::Usage},
        BadCall{"ShowMissingKit",
                {"kit", "show", "@none.ovk"},
                "cannot read kit file",
                ExitCode::Input},
        BadCall{"RenderMissingKit",
                {"render", "@none.ovk", "@junk.mid", "-o", "@out.wav"},
                "cannot read kit file",
                ExitCode::Input},
        BadCall{"RenderMissingMidi",
                {"render", "@kit.ovk", "@none.mid", "-o", "@out.wav"},
                "cannot read MIDI file",
                ExitCode::Input},
        BadCall{"RenderNotMidi",
                {"render", "@kit.ovk", "@junk.mid", "-o", "@out.wav"},
                "cannot read MIDI file",
                ExitCode::Input},
        BadCall{"RenderCutMidi",
                {"render", "@kit.ovk", "@cut.mid", "-o", "@out.wav"},
                "at byte 18: chunk length 40 runs past the end of the file",
                ExitCode::Input},
        BadCall{"RenderLongerThanAWav",
                {"render", "@kit.ovk", "@far.mid", "-o", "@out.wav", "--stems"},
                "would pass 4 GiB, the most a WAV file holds",
                ExitCode::Input},
        BadCall{"RenderBadRate",
                {"render", "@kit.ovk", "@junk.mid", "-o", "@out.wav", "--rate", "22050"},
                "22050 not in {44100,48000,88200,96000,176400,192000}",
                ExitCode::Usage},
        BadCall{"RenderBadBlock",
                {"render", "@kit.ovk", "@junk.mid", "-o", "@out.wav", "--block", "0"},
                "--block",
                ExitCode::Usage}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace orvik
