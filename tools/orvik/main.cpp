// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// The orvik command: renders MIDI files through the plug-in and makes and
// inspects kit files.

#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/import/KitImportCommand.h"
#include "tools/orvik/kit/KitNewCommand.h"
#include "tools/orvik/kit/KitSetCommand.h"
#include "tools/orvik/kit/KitShowCommand.h"
#include "tools/orvik/kit/ParamsCommand.h"
#include "tools/orvik/render/RenderCommand.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

// The sample shaping options, the same on every kit command.
void addShapingOptions(CLI::App* cmd, orvik::SampleShaper::Options& o) {
    // CLI11 keeps references to the fields and fills them during app.parse(), so o must outlive
    // this call. An option that is not given leaves its field at the default.
    cmd->add_flag("--trim-silence", o.trimSilence,
                  "Cut the silence (below -60 dBFS) at both ends of each sample");
    // Zero is allowed as a start but not as an end. Negative input is refused for both, which
    // keeps the default of -1 free to mean that no limit was given.
    cmd->add_option("--start", o.start, "Keep each sample from this second on")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--end", o.end, "Keep each sample up to this second")
        ->check(CLI::PositiveNumber);
    cmd->add_option("--fade-out", o.fadeOutMs, "Fade the end of each sample out over MS ms")
        ->check(CLI::PositiveNumber);
    cmd->add_flag("--reverse", o.reverse, "Play each sample backwards");
    // One option sets two fields, because the level alone cannot show whether it was given: 0 dB
    // is both the default and a valid request. The callback runs during parsing, after this
    // function has returned, and writes to the caller's struct.
    cmd->add_option_function<double>(
           "--normalize",
           [&o](double db) {
               o.normalize = true;
               o.normalizeDb = db;
           },
           "Scale each sample so its peak is DB dBFS (0 or below)")
        ->check(CLI::Range(-120.0, 0.0));
}

// Collects the settings as raw text; names and values are not examined here. take_all() keeps
// every repeated --set instead of one. allow_extra_args(false) limits each --set to a single
// value, so in "--set A=1 my.ovk" the file name is left for the positional argument.
void addSettingOption(CLI::App* cmd, std::vector<std::string>& settings) {
    cmd->add_option("--set", settings,
                    "\"NAME=VALUE\": parameter NAME gets VALUE, as the plug-in shows it (50%, "
                    "mono1, -12, poly, 250ms, L30) or normalised (norm:0.5); see orvik params")
        ->take_all()
        ->allow_extra_args(false);
}

} // namespace

// Only a CLI11 construction error (a fault in the option set-up below) can leave main.
int main(int argc, char** argv) { // NOLINT(bugprone-exception-escape)
    using namespace orvik;

    CLI::App app{"orvik: render MIDI through the ORVIK plug-in, make and inspect kit files"};
    // Exactly one subcommand has to be given, so a bare "orvik" is a usage error and the chain of
    // tests at the end needs no final else.
    app.require_subcommand(1);

    // This struct and the ones for the other commands live in main because the parser writes into
    // them and the chosen command reads them afterwards. They must not move into a narrower scope.
    RenderCommand::Options render;
    CLI::App* renderCmd = app.add_subcommand("render", "Render a MIDI file through the plug-in");
    renderCmd->add_option("kit", render.kitPath, "Kit file (.ovk)")->required();
    renderCmd->add_option("groove", render.midiPath, "Standard MIDI file")->required();
    renderCmd->add_option("-o,--output", render.outputPath, "Stereo WAV to write")->required();
    renderCmd->add_flag("--stems", render.stems,
                        "Also write the four mono outputs as OUT-3.wav ... OUT-6.wav");
    renderCmd->add_option("--pad-stems", render.padStemsFolder,
                          "Also write each pad that sounds, rendered alone, into this folder as "
                          "NN-NAME.wav");
    // The mapping texts are gathered in order under the same one-value rule as --set, so a --map
    // before the file names does not swallow them.
    renderCmd
        ->add_option("--map", render.maps,
                     "FROM=TO: play note FROM as note TO; \"gm\" plays the General MIDI drums "
                     "on the pads made for them, the rest on the pad nearest in kind")
        ->take_all()
        ->allow_extra_args(false);
    renderCmd->add_flag("--strict", render.strict,
                        "Fail, writing nothing, when notes would play no pad");
    // The accepted rates come straight from TOOL_RATES, so a new entry there is accepted here
    // without another change. capture_default_str() copies the field's present value into the help
    // text, so defaults have to be set before this point.
    renderCmd->add_option("--rate", render.rate, "Sample rate")
        ->check(CLI::IsMember(std::vector<int>(std::begin(TOOL_RATES), std::end(TOOL_RATES))))
        ->capture_default_str();
    // Both limits are inclusive.
    renderCmd->add_option("--block", render.blockSize, "Frames per block")
        ->check(CLI::Range(MIN_BLOCK_SIZE, MAX_BLOCK_SIZE))
        ->capture_default_str();
    renderCmd
        ->add_option("--seconds", render.seconds,
                     "Render exactly this long (default: until the last note has rung out)")
        ->check(CLI::PositiveNumber);
    renderCmd->add_flag("--pcm24", render.pcm24, "Write 24-bit integer WAV (default 32-bit float)");
    renderCmd->add_option("--plugin", render.pluginPath,
                          "VST 2 plug-in binary (default: the ORVIK.so built beside this tool)");

    CLI::App* kitCmd = app.add_subcommand("kit", "Make or inspect kit files");
    // The rule holds at this level too: "orvik kit" without new, set, import or show is a usage
    // error.
    kitCmd->require_subcommand(1);

    KitNewCommand::Options kitNew;
    CLI::App* kitNewCmd = kitCmd->add_subcommand("new", "Build a kit file from samples");
    kitNewCmd->add_option("-o,--output", kitNew.outputPath, "Kit file to write (.ovk)")->required();
    // Only gathers the text; neither the pad number nor the file is checked at this stage,
    // whatever range the help names.
    kitNewCmd->add_option("--pad", kitNew.pads, "N=FILE: pad N (1-16) plays FILE")
        ->take_all()
        ->allow_extra_args(false);
    addSettingOption(kitNewCmd, kitNew.settings);
    kitNewCmd->add_flag("--convert", kitNew.convert,
                        "Convert each sample to 16-bit mono at its own rate first");
    addShapingOptions(kitNewCmd, kitNew.shaping);

    KitSetCommand::Options kitSet;
    // The edits land in one list per option, so the order between a --pad, a --clear and a --name
    // on the command line is not passed on; only the order within one option is.
    CLI::App* kitSetCmd = kitCmd->add_subcommand("set", "Edit a kit file in place");
    kitSetCmd->add_option("kit", kitSet.kitPath, "Kit file (.ovk)")->required();
    addSettingOption(kitSetCmd, kitSet.settings);
    kitSetCmd->add_option("--pad", kitSet.pads, "N=FILE: pad N (1-16) now plays FILE")
        ->take_all()
        ->allow_extra_args(false);
    kitSetCmd->add_option("--clear", kitSet.clears, "N: empty pad N")
        ->take_all()
        ->allow_extra_args(false);
    kitSetCmd->add_option("--name", kitSet.names, "N=TEXT: pad N shows the name TEXT")
        ->take_all()
        ->allow_extra_args(false);
    kitSetCmd->add_flag("--convert", kitSet.convert,
                        "Convert each new sample to 16-bit mono at its own rate first");
    addShapingOptions(kitSetCmd, kitSet.shaping);

    KitImportCommand::Options kitImport;
    CLI::App* kitImportCmd = kitCmd->add_subcommand(
        "import", "Make a kit file from a Hydrogen drum kit or a folder of samples");
    kitImportCmd
        ->add_option("source", kitImport.sourcePath,
                     "drumkit.xml, the folder holding it, or a folder of samples")
        ->required();
    kitImportCmd->add_option("-o,--output", kitImport.outputPath, "Kit file to write (.ovk)")
        ->required();
    // Both ends count, so 0 and 1 are accepted; anything outside is refused while parsing, before
    // the import starts.
    kitImportCmd
        ->add_option("--layer-velocity", kitImport.layerVelocity,
                     "Take each instrument's layer for this velocity (0-1)")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    kitImportCmd
        ->add_option("--map", kitImport.maps,
                     "INSTRUMENT=PAD: put an instrument (its number in the printed mapping, or "
                     "its name) on pad PAD (1-16)")
        ->take_all()
        ->allow_extra_args(false);
    kitImportCmd->add_flag("--skip-missing", kitImport.skipMissing,
                           "Import the rest when sample files of the kit are missing, naming each");
    addSettingOption(kitImportCmd, kitImport.settings);
    addShapingOptions(kitImportCmd, kitImport.shaping);

    // A path is all this command needs, so it has no options struct.
    std::string showPath;
    CLI::App* kitShowCmd = kitCmd->add_subcommand("show", "Print what a kit file holds");
    kitShowCmd->add_option("kit", showPath, "Kit file (.ovk)")->required();

    CLI::App* paramsCmd = app.add_subcommand(
        "params", "List every parameter name with its range, default and value forms");

    try {
        // Parsing only fills the structs; no command has run when it fails. app.exit() prints the
        // help or the message and returns 0 for help. Its other codes are folded into the one
        // usage code, so scripts do not depend on CLI11's own numbers.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with success.
        return app.exit(e) == 0 ? 0 : static_cast<int>(ExitCode::Usage);
    }

    try {
        // The tests ask the innermost commands. kitCmd also counts as parsed whenever one of its
        // children is, so testing it would not tell them apart.
        if (renderCmd->parsed()) {
            RenderCommand::run(render);
        } else if (kitNewCmd->parsed()) {
            KitNewCommand::run(kitNew);
        } else if (kitSetCmd->parsed()) {
            KitSetCommand::run(kitSet);
        } else if (kitImportCmd->parsed()) {
            KitImportCommand::run(kitImport);
        } else if (kitShowCmd->parsed()) {
            KitShowCommand::run(showPath);
        } else if (paramsCmd->parsed()) {
            ParamsCommand::run();
        }
    } catch (const ToolError& e) {
        // Output already printed is buffered, stderr is not. Flushing first keeps the report ahead
        // of the error when both go to one terminal or log.
        std::fflush(stdout);
        std::fprintf(stderr, "orvik: error: %s\n", e.what());
        // A ToolError carries its own status, so a caller can tell bad usage from bad input.
        return e.exitStatus();
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "orvik: error: %s\n", e.what());
        // Other exceptions, such as a failed allocation, carry no status and share the general
        // failure code.
        return static_cast<int>(ExitCode::Failure);
    }
    return static_cast<int>(ExitCode::Success);
}
