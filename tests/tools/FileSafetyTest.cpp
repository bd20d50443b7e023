// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "ToolTestSupport.h"
#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/render/PluginBinary.h"
#include "tools/orvik/render/PluginLocator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace orvik {
namespace {

namespace fs = std::filesystem;

// Every name in a folder (recursively) with what it is: a link's target, or
// a file's bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // A map sorts by key, so two snapshots compare equal whatever order the directory is walked
    // in.
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).string();
        // Must come before the regular-file test, which follows links and would take a link to a
        // kit for an ordinary file.
        if (e.is_symlink()) {
            all[name] = "-> " + fs::read_symlink(e.path()).string();
        } else if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            all[name] = std::string(std::istreambuf_iterator<char>(in), {});
        } else {
            // A FIFO ends up here and is never opened; opening one for reading would block until
            // somebody writes to it.
            all[name] = e.is_directory() ? "folder" : "special";
        }
    }
    return all;
}

// One refused call. prepare runs after the common files are copied and before the first snapshot,
// so whatever it creates belongs to the state that must survive.
struct UnsafeCall {
    const char* name;
    std::function<void(const fs::path&)> prepare; // links and special files
    std::vector<std::string> args;                // "@" stands for the scratch folder
    const char* message;
    ExitCode code;
};

// An output that is one of the inputs under another name, or an input that is
// no regular file, is refused before anything is written, naming the path.
class UnsafeFiles : public ::testing::TestWithParam<UnsafeCall> {};

TEST_P(UnsafeFiles, AreRefusedAndNothingChanges) {
    const UnsafeCall& c = GetParam();
    test::ScratchFolder dir;
    const fs::path d = dir.path();
    const fs::path examples = ORVIK_EXAMPLES_DIR;
    // The tool is pointed at copies, so a failing case can damage only the scratch folder and not
    // the examples.
    fs::copy_file(examples / "demo-kit.ovk", d / "kit.ovk");
    fs::copy_file(examples / "demo-groove.mid", d / "groove.mid");
    fs::copy_file(examples / "samples" / "kick.wav", d / "kick.wav");
    fs::create_directories(d / "hk");
    fs::create_directories(d / "sub");
    fs::copy_file(examples / "samples" / "kick.wav", d / "hk" / "kick.wav");
    // A minimal drum kit with one instrument, which the import case needs so that hk/kick.wav
    // counts as an input.
    std::ofstream(d / "hk" / "drumkit.xml")
        << "<drumkit_info><name>K</name><instrumentList><instrument><name>Kick</name>"
           "<filename>kick.wav</filename></instrument></instrumentList></drumkit_info>";
    // Hard links need their source to exist already, so this cannot move above the copies. It
    // cannot move below the snapshot either, or the new links would look like changes made by the
    // tool.
    c.prepare(d);
    const auto before = snapshot(d);

    std::vector<std::string> argv{ORVIK_TOOL_BINARY};
    for (std::string a : c.args) {
        // An argument of "@" alone becomes the folder itself with a trailing slash, which is how
        // one case sends its pad stems right beside the mix.
        if (const auto at = a.find('@'); at != std::string::npos) {
            a.replace(at, 1, d.string() + "/");
        }
        argv.push_back(a);
    }
    const test::RunResult r = test::run(argv);
    EXPECT_EQ(r.exitCode, static_cast<int>(c.code)) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // Compares contents as well as names, because writing onto an input would leave the list of
    // names as it was.
    EXPECT_EQ(snapshot(d), before) << r.output;
}

// For cases where the arguments alone cause the clash and the folder needs no links or special
// files.
void nothing(const fs::path&) {}

// Ends in "-o", so the first argument added by render() has to be the output path.
const std::vector<std::string> RENDER = {"render", "@kit.ovk", "@groove.mid", "-o"};

// Works on a copy and leaves RENDER as it is. render({"@out.wav", "--stems"}) yields: render
// @kit.ovk @groove.mid -o @out.wav --stems.
std::vector<std::string> render(std::initializer_list<std::string> more) {
    std::vector<std::string> args = RENDER;
    args.insert(args.end(), more);
    return args;
}

// The rows reach one file by different names: another spelling, a symbolic link, a hard link.
// Comparing path text would miss these, so the tool has to compare the files themselves. Names
// such as out-4.wav and 01-kick.wav are not given as the output but made up by the tool, so its
// check must cover derived outputs too. Overwriting an input is an Output error, two outputs on
// one path a Usage error, and an unsuitable input an Input error.
INSTANTIATE_TEST_SUITE_P(
    Calls, UnsafeFiles,
    ::testing::Values(
        UnsafeCall{"RenderOntoTheKit", nothing, render({"@kit.ovk"}), "is the kit file '",
                   ExitCode::Output},
        UnsafeCall{"RenderOntoTheMidiSpeltAnotherWay", nothing, render({"@sub/../groove.mid"}),
                   "is the MIDI file '", ExitCode::Output},
        UnsafeCall{"RenderThroughASymlink",
                   [](const fs::path& d) { fs::create_symlink("kit.ovk", d / "out.wav"); },
                   render({"@out.wav"}), "output '", ExitCode::Output},
        UnsafeCall{
            "StemIsAHardLinkToTheMidi",
            [](const fs::path& d) { fs::create_hard_link(d / "groove.mid", d / "out-4.wav"); },
            render({"@out.wav", "--stems"}), "out-4.wav' is the MIDI file", ExitCode::Output},
        UnsafeCall{"PadStemIsALinkToTheKit",
                   [](const fs::path& d) {
                       fs::create_directories(d / "stems");
                       // A relative target is resolved from the link's own folder, hence the "../"
                       // to get from stems back to the kit.
                       fs::create_symlink("../kit.ovk", d / "stems" / "01-kick.wav");
                   },
                   render({"@out.wav", "--pad-stems", "@stems"}), "01-kick.wav' is the kit file",
                   ExitCode::Output},
        UnsafeCall{"PadStemOntoTheMix",
                   nothing,
                   {"render", "@kit.ovk", "@groove.mid", "-o", "@01-kick.wav", "--pad-stems", "@"},
                   "01-kick.wav' would be written twice",
                   ExitCode::Usage},
        UnsafeCall{"KitNewOntoItsSample",
                   [](const fs::path& d) { fs::create_hard_link(d / "kick.wav", d / "new.ovk"); },
                   {"kit", "new", "-o", "@new.ovk", "--pad", "1=@kick.wav"},
                   "new.ovk' is the sample file for pad 1",
                   ExitCode::Output},
        UnsafeCall{"KitImportOntoItsSample",
                   [](const fs::path& d) { fs::create_symlink("hk/kick.wav", d / "hk.ovk"); },
                   {"kit", "import", "@hk", "-o", "@hk.ovk"},
                   "hk.ovk' is the sample file of \"Kick\"",
                   ExitCode::Output},
        UnsafeCall{"KitSetWithItselfAsSample",
                   nothing,
                   {"kit", "set", "@kit.ovk", "--pad", "1=@kit.ovk"},
                   "kit.ovk' is the sample file for pad 1",
                   ExitCode::Output},
        UnsafeCall{"FifoAsMidi",
                   [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "pipe.mid").c_str(), 0600), 0); },
                   {"render", "@kit.ovk", "@pipe.mid", "-o", "@out.wav"},
                   "pipe.mid': not a regular file",
                   ExitCode::Input},
        UnsafeCall{"FifoAsSample",
                   [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "pipe.wav").c_str(), 0600), 0); },
                   {"kit", "new", "-o", "@new.ovk", "--pad", "1=@pipe.wav"},
                   "pipe.wav': not a regular file",
                   ExitCode::Input},
        UnsafeCall{"TruncatedPlugin",
                   [](const fs::path& d) {
                       std::ifstream in(PluginLocator::defaultPath(), std::ios::binary);
                       // The plug-in has to be longer than 300000 bytes for this to be a cut; a
                       // shorter one would be copied whole and filled up with zero bytes.
                       std::string head(300000, '\0');
                       in.read(head.data(), static_cast<std::streamsize>(head.size()));
                       std::ofstream(d / "cut.so", std::ios::binary) << head;
                   },
                   render({"@out.wav", "--plugin", "@cut.so"}), "cut.so' is incomplete",
                   ExitCode::Input}),
    [](const auto& p) { return std::string(p.param.name); });

// A signal in the middle of a long render with stems: SIGINT and SIGTERM end
// it with 128 plus the signal's number, kill -9 ends it at once; either way
// no file under way is left and the old outputs stay as they were.
class InterruptedRender : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedRender, LeavesNoFileAndTheOldOutputs) {
    const int signal = GetParam();
    test::ScratchFolder dir;
    const fs::path d = dir.path();
    const fs::path examples = ORVIK_EXAMPLES_DIR;
    fs::copy_file(examples / "demo-kit.ovk", d / "kit.ovk");
    fs::copy_file(examples / "demo-groove.mid", d / "groove.mid");
    // One mix and one stem from an earlier run. Being in the snapshot, they must keep their old
    // text, so an interrupted render may not have opened them for writing.
    for (const char* old : {"out.wav", "out-3.wav"}) {
        std::ofstream(d / old) << "an older render";
    }
    const auto before = snapshot(d);
    const test::RunResult r = test::run(
        {ORVIK_TOOL_BINARY, "render", (d / "kit.ovk").string(), (d / "groove.mid").string(), "-o",
         (d / "out.wav").string(), "--stems", "--seconds", "3000"},
        [signal](pid_t pid) {
            // Half a second, against 3000 seconds of audio to render. If the render could finish
            // within this time, the signal would come too late and the outputs would already be
            // replaced.
            usleep(500000); // well into the render, which would take minutes
            kill(pid, signal);
        });
    // SIGKILL cannot be caught, so the process must be seen to die by it. The other two have to be
    // handled and turned into an ordinary exit: 130 for SIGINT (2) and 143 for SIGTERM (15).
    if (signal == SIGKILL) {
        EXPECT_TRUE(r.signalled);
    } else {
        EXPECT_FALSE(r.signalled) << "died by the signal instead of ending cleanly";
        EXPECT_EQ(r.exitCode, 128 + signal) << r.output;
        EXPECT_NE(r.output.find("interrupted by SIG"), std::string::npos) << r.output;
    }
    // After SIGKILL no cleanup code can run, so for that case an unfinished file must not be
    // visible in the folder even while the render is under way.
    EXPECT_EQ(snapshot(d), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRender, ::testing::Values(SIGINT, SIGTERM, SIGKILL));

// The plug-in cut anywhere (inside its ELF header, its program headers, a
// loaded segment, before its section headers) is found incomplete; whole, it is not.
TEST(PluginBinary, ACutAnywhereIsFoundAndTheWholeFileIsNot) {
    const std::vector<std::uint8_t> whole =
        FileBytes::read(PluginLocator::defaultPath(), "plug-in", std::uint64_t{1} << 30);
    // Fatal because the sizes below subtract from this unsigned length and would wrap around for a
    // very short file. It also keeps the five cuts well apart.
    ASSERT_GT(whole.size(), 100000u);
    EXPECT_EQ(PluginBinary::problem(whole.data(), whole.size()), "");
    // A 64-bit ELF header takes 64 bytes, so 20 ends inside it and 100 just past it. The last size
    // lacks a single byte, the smallest cut there is.
    for (const std::size_t size : {std::size_t{20}, std::size_t{100}, whole.size() / 3,
                                   whole.size() - 100, whole.size() - 1}) {
        // The buffer stays whole and only the length passed in shrinks, so the answer has to come
        // from that length.
        EXPECT_NE(PluginBinary::problem(whole.data(), size), "") << size;
    }
    // These bytes lack the ELF magic, so there are no headers from which to tell a cut. The check
    // must then report nothing, just as for the whole plug-in.
    const std::uint8_t notElf[] = {'M', 'Z', 0, 0};
    EXPECT_EQ(PluginBinary::problem(notElf, sizeof notElf), "") << "left to the loader";
}

} // namespace
} // namespace orvik
