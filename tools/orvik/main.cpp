// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// The orvik command: renders MIDI files through the plug-in and makes and
// inspects kit files.

#include "tools/orvik/KitNewCommand.h"
#include "tools/orvik/KitShowCommand.h"
#include "tools/orvik/RenderCommand.h"
#include "tools/orvik/ToolConstants.h"
#include "tools/orvik/ToolError.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <vector>

// Only a CLI11 construction error (a fault in the option set-up below) can leave main.
int main(int argc, char** argv) { // NOLINT(bugprone-exception-escape)
    using namespace orvik;

    CLI::App app{"orvik: render MIDI through the ORVIK plug-in, make and inspect kit files"};
    app.require_subcommand(1);

    RenderCommand::Options render;
    CLI::App* renderCmd = app.add_subcommand("render", "Render a MIDI file through the plug-in");
    renderCmd->add_option("kit", render.kitPath, "Kit file (.ovk)")->required();
    renderCmd->add_option("groove", render.midiPath, "Standard MIDI file")->required();
    renderCmd->add_option("-o,--output", render.outputPath, "Stereo WAV to write")->required();
    renderCmd->add_flag("--stems", render.stems,
                        "Also write the four mono outputs as OUT-3.wav ... OUT-6.wav");
    renderCmd->add_option("--rate", render.rate, "Sample rate")
        ->check(CLI::IsMember(std::vector<int>(std::begin(TOOL_RATES), std::end(TOOL_RATES))))
        ->capture_default_str();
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
    kitCmd->require_subcommand(1);

    KitNewCommand::Options kitNew;
    CLI::App* kitNewCmd = kitCmd->add_subcommand("new", "Build a kit file from samples");
    kitNewCmd->add_option("-o,--output", kitNew.outputPath, "Kit file to write (.ovk)")->required();
    kitNewCmd->add_option("--pad", kitNew.pads, "N=FILE: pad N (1-16) plays FILE")
        ->take_all()
        ->allow_extra_args(false);
    kitNewCmd
        ->add_option("--set", kitNew.settings, "\"NAME=VALUE\": parameter NAME gets VALUE (0-1)")
        ->take_all()
        ->allow_extra_args(false);
    kitNewCmd->add_flag("--convert", kitNew.convert,
                        "Convert each sample to 16-bit mono at its own rate first");

    std::string showPath;
    CLI::App* kitShowCmd = kitCmd->add_subcommand("show", "Print what a kit file holds");
    kitShowCmd->add_option("kit", showPath, "Kit file (.ovk)")->required();

    CLI11_PARSE(app, argc, argv);

    try {
        if (renderCmd->parsed()) {
            RenderCommand::run(render);
        } else if (kitNewCmd->parsed()) {
            KitNewCommand::run(kitNew);
        } else if (kitShowCmd->parsed()) {
            KitShowCommand::run(showPath);
        }
    } catch (const ToolError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "orvik: error: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "orvik: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
