// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/ParamsCommand.h"

#include "params/ParamConstants.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/kit/SettingParser.h"
#include "tools/orvik/wiring/Wiring.h"

#include <memory>
#include <string>

namespace orvik {

namespace {

// The pad's own name of a per-pad parameter: "1Level" without its "1".
std::string kindName(const ParameterLookup& lookup, int index) {
    const std::string& name = lookup.nameOf(index);
    // Indices below PAD_PARAM_COUNT belong to pads and lose their leading digits, so "16Pan"
    // becomes "Pan"; later ones keep the whole name. A pad name needs at least one non-digit,
    // since substr throws when the search finds none.
    return index < PAD_PARAM_COUNT ? name.substr(name.find_first_not_of("0123456789")) : name;
}

// The widths are minimums: a longer name or form text pushes the next column to the right instead
// of being cut.
void printRow(std::FILE* out, SettingParser& parser, int index) {
    const std::string name = kindName(parser.lookup(), index);
    std::fprintf(out, "  %-14s %-44s default %s\n", name.c_str(), parser.formsOf(index).c_str(),
                 parser.defaultTextOf(index).c_str());
}

} // namespace

void ParamsCommand::print(std::FILE* out) {
    // Declared before the parser that is built on it, so it is destroyed after the parser.
    std::unique_ptr<KitBuilder> probe = Wiring::makeKitBuilder();
    SettingParser parser(*probe);
    std::fprintf(out,
                 "Each pad's parameters: the name starts with the pad number %d-%d "
                 "(\"1Level\", \"16Pan\"):\n",
                 FIRST_PAD_NUMBER, LAST_PAD_NUMBER);
    // The first PARAMS_PER_PAD indices serve as the pattern for each pad, so the list is printed
    // once and not once per pad.
    for (int kind = 0; kind < PARAMS_PER_PAD; ++kind) {
        printRow(out, parser, kind);
    }
    std::fprintf(out, "The kit's own parameters:\n");
    for (int index = PAD_PARAM_COUNT; index < PARAM_COUNT; ++index) {
        printRow(out, parser, index);
    }
    std::fprintf(out, "%s",
                 "--set NAME=VALUE takes VALUE as the plug-in shows it: a plain number is in the\n"
                 "unit shown and may carry it (50%, 250ms, 0.5s, -12st, 8bits); Pan also takes\n"
                 "L30, C and R30; Output takes mono1-mono4 and 0 for Stereo, Choke Group 0 for\n"
                 "None, a switch 0 and 1 or its words. norm:0.5 is the normalised value 0-1 of\n"
                 "any parameter.\n");
}

void ParamsCommand::run() {
    print(stdout);
}

} // namespace orvik
