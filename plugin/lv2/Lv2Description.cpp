// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "plugin/lv2/Lv2Description.h"

#include "params/ParameterKind.h"
#include "plugin/InstrumentCore.h"
#include "plugin/lv2/Lv2Constants.h"

#include <charconv>
#include <cstdio>

namespace orvik {

namespace {

// Assembles the two Turtle texts of the bundle by appending strings, each starting with this
// prefix block. manifest() tells a host which binaries exist and where the details are; plugin()
// writes those details, with the port groups first, then the plug-in and its ports, then the UI.
// Control ports pass through writeControlPort() and, for stepped parameters, writeScalePoints(),
// which moves the core's parameters while it reads their texts, so nothing else may use that core
// meanwhile. Port numbers come from the same constants that Lv2Plugin::connectPort() sorts its
// pointers by.
constexpr const char* PREFIXES = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                 "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                 "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                 "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                                 "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                                 "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                 "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                 "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                                 "@prefix ia: <http://lv2plug.in/ns/ext/instance-access> .\n\n";

// Puts a backslash before each quote and backslash, so that neither can end or distort the Turtle
// string. Line breaks pass through unchanged, and a string in single quote marks may not hold
// them, so the text must be one line.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// to_chars gives the shortest digits that read back as the same float and ignores the locale; a
// decimal comma would break the Turtle syntax. 0.25 stays "0.25", while 1 comes out as "1" and
// leaves here as "1.0".
std::string number(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end of the text has to come from result.ptr.
    std::string out(text, result.ptr);
    // A bare integer would be read as xsd:integer; keep every value a decimal.
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out;
}

// The format must hold exactly one int conversion. A result longer than 127 characters is cut.
std::string formatted(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// All pads share one set of kinds, so a pad parameter is looked up by its place within its pad and
// the parameters after the pads by their own index. The result is dereferenced unchecked: the
// index must be one the table knows.
const ParameterKind& kindOf(int index) {
    return *findParameterKind(index < PAD_PARAM_COUNT ? index % PARAMS_PER_PAD : index);
}

// The lower bound on steps also keeps writeScalePoints() from dividing by zero.
bool hasScalePoints(const ParameterKind& k) {
    return k.mapping == KindMapping::Count && !k.centred && k.steps > 0 &&
           k.steps <= LV2_MAX_SCALE_STEPS;
}

} // namespace

Lv2Description::Lv2Description(InstrumentCore& instrument) : core(instrument) {}

// Pads count from 1 in the name: index 0 belongs to pad 1, and index PARAMS_PER_PAD is the first
// parameter of pad 2.
std::string Lv2Description::portName(int index) {
    const ParameterKind& k = kindOf(index);
    if (index < PAD_PARAM_COUNT) {
        char text[128];
        std::snprintf(text, sizeof text, LV2_PAD_NAME_FORMAT, index / PARAMS_PER_PAD + 1, k.title);
        return text;
    }
    return k.title;
}

// Derives the symbol from the title, so rewording a title also changes the symbol, by which LV2
// hosts identify a port in saved sessions. Each run of other characters becomes one underscore:
// for pad 3, "VCF Cutoff" is appended to "pad3_" as "vcf", a gap and "cutoff", giving
// "pad3_vcf_cutoff".
std::string Lv2Description::portSymbol(int index) {
    std::string symbol;
    if (index < PAD_PARAM_COUNT) {
        symbol = formatted(LV2_PAD_SYMBOL_PREFIX_FORMAT, index / PARAMS_PER_PAD + 1);
    }
    bool gap = false;
    for (const char* c = kindOf(index).title; *c != '\0'; ++c) {
        const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        const bool digit = *c >= '0' && *c <= '9';
        if (!letter && !digit) {
            gap = true;
            continue;
        }
        // The underscore waits for the next letter or digit, so a title ending in a bracket or
        // space leaves none behind, and one right after the pad prefix is not doubled.
        if (gap && !symbol.empty() && symbol.back() != '_') {
            symbol += '_';
        }
        gap = false;
        // The letter test is needed because digits also sort below 'Z' and would otherwise be
        // shifted.
        symbol += letter && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
    }
    return symbol;
}

std::string Lv2Description::manifest() const {
    std::string out = PREFIXES;
    out += std::string("<") + ORVIK_LV2_URI + ">\n    a lv2:Plugin, lv2:InstrumentPlugin ;\n" +
           "    lv2:binary <" + LV2_PLUGIN_BINARY + "> ;\n    rdfs:seeAlso <" + LV2_PLUGIN_TTL +
           "> .\n\n";
    out += std::string("<") + ORVIK_LV2_UI_URI + ">\n    a ui:X11UI ;\n    ui:binary <" +
           LV2_UI_BINARY + "> ;\n    rdfs:seeAlso <" + LV2_PLUGIN_TTL + "> .\n";
    return out;
}

// Sets the core to each position in turn and takes the text it displays there. With 4 steps the
// values are 0.0, 0.25, 0.5, 0.75 and 1.0: one point more than there are steps.
void Lv2Description::writeScalePoints(std::string& out, int index) const {
    const ParameterKind& k = kindOf(index);
    const float original = core.getParameter(index);
    // Starts with a semicolon because writeControlPort() leaves its last property unterminated.
    out += " ;\n        lv2:portProperty lv2:enumeration ;\n        lv2:scalePoint ";
    for (int n = 0; n <= k.steps; ++n) {
        const float x = static_cast<float>(n) / static_cast<float>(k.steps);
        core.setParameter(index, x);
        char text[DISPLAY_SIZE];
        core.getParameterDisplay(index, text);
        out += std::string(n == 0 ? "" : " , ") + "[ rdfs:label " + quoted(text) + " ; rdf:value " +
               number(x) + " ]";
    }
    // Puts the value back. The text read afterwards is dropped; through it the core's last display
    // request is for the restored value and not for the last scale point.
    core.setParameter(index, original);
    char settle[DISPLAY_SIZE];
    core.getParameterDisplay(index, settle);
}

void Lv2Description::writeControlPort(std::string& out, int index) const {
    const ParameterKind& k = kindOf(index);
    out += "[\n        a lv2:InputPort, lv2:ControlPort ;\n        lv2:index " +
           std::to_string(index) + " ;\n        lv2:symbol " + quoted(portSymbol(index)) +
           " ;\n        lv2:name " + quoted(portName(index)) + " ;\n        lv2:default " +
           number(k.defaultValue) + " ;\n        lv2:minimum 0.0 ;\n        lv2:maximum 1.0";
    if (hasScalePoints(k)) {
        writeScalePoints(out, index);
    }
    out += "\n    ]";
}

// The ports form one long Turtle list: each control and audio port leaves a comma behind it, and
// the notification port, written last, closes the plug-in's statement with a full stop. A port
// added after it would need that ending moved.
std::string Lv2Description::plugin() const {
    std::string out = PREFIXES;
    const std::string uri = std::string("<") + ORVIK_LV2_URI + ">";
    out += std::string("<") + ORVIK_LV2_MIX_GROUP_URI +
           ">\n    a pg:OutputGroup, pg:StereoGroup ;\n    lv2:symbol \"mix\" ;\n" +
           "    rdfs:label \"Stereo Mix\" .\n\n";
    for (int m = 1; m <= MONO_OUTPUT_COUNT; ++m) {
        out += "<" + formatted(ORVIK_LV2_MONO_GROUP_URI_FORMAT, m) +
               ">\n    a pg:OutputGroup, pg:MonoGroup ;\n    lv2:symbol " +
               quoted(formatted(LV2_MONO_GROUP_SYMBOL_FORMAT, m)) + " ;\n    rdfs:label " +
               quoted(formatted(LV2_MONO_PORT_NAME_FORMAT, m)) + " .\n\n";
    }
    // Doubling keeps the minor version even, which LV2 reads as a release; odd numbers mark
    // development builds. A VENDOR_VERSION of 3 would give 6.
    out += uri + "\n    a lv2:Plugin, lv2:InstrumentPlugin, doap:Project ;\n    doap:name " +
           quoted(EFFECT_NAME) +
           " ;\n    doap:license <https://spdx.org/licenses/MIT> ;\n"
           "    doap:maintainer [ foaf:name " +
           quoted(VENDOR_STRING) + " ] ;\n    lv2:minorVersion " +
           std::to_string(2 * VENDOR_VERSION) +
           " ;\n    lv2:microVersion 0 ;\n"
           "    lv2:requiredFeature urid:map ;\n"
           "    lv2:optionalFeature lv2:hardRTCapable ;\n"
           "    lv2:extensionData state:interface ;\n"
           "    ui:ui <" +
           ORVIK_LV2_UI_URI + "> ;\n    pg:mainOutput <" + ORVIK_LV2_MIX_GROUP_URI +
           "> ;\n    lv2:port ";
    for (int i = 0; i < PARAM_COUNT; ++i) {
        writeControlPort(out, i);
        out += " , ";
    }
    // The mono number continues from the stereo pair: with two mix channels, c = 2 is mono 1 and c
    // = 5 is mono 4. For the mix channels it is below 1 and goes unused.
    for (int c = 0; c < OUTPUT_COUNT; ++c) {
        const bool mix = c < STEREO_OUTPUT_COUNT;
        const int mono = c - STEREO_OUTPUT_COUNT + 1;
        out +=
            "[\n        a lv2:OutputPort, lv2:AudioPort ;\n        lv2:index " +
            std::to_string(LV2_FIRST_AUDIO_PORT + c) + " ;\n        lv2:symbol " +
            quoted(mix ? LV2_MIX_PORT_SYMBOLS[c] : formatted(LV2_MONO_PORT_SYMBOL_FORMAT, mono)) +
            " ;\n        lv2:name " +
            quoted(mix ? LV2_MIX_PORT_NAMES[c] : formatted(LV2_MONO_PORT_NAME_FORMAT, mono)) +
            " ;\n        pg:group <" +
            (mix ? std::string(ORVIK_LV2_MIX_GROUP_URI)
                 : formatted(ORVIK_LV2_MONO_GROUP_URI_FORMAT, mono)) +
            "> ;\n        lv2:designation " +
            (mix ? (c == 0 ? "pg:left" : "pg:right") : "pg:center") + "\n    ] , ";
    }
    // The control designation marks this as the port to which a host sends its events.
    out += "[\n        a lv2:InputPort, atom:AtomPort ;\n        atom:bufferType atom:Sequence ;\n"
           "        atom:supports midi:MidiEvent ;\n        lv2:designation lv2:control ;\n"
           "        lv2:index " +
           std::to_string(LV2_MIDI_PORT) + " ;\n        lv2:symbol " +
           quoted(LV2_MIDI_PORT_SYMBOL) +
           " ;\n        lv2:name \"MIDI In\" ;\n        rsz:minimumSize " +
           std::to_string(LV2_MIDI_BUFFER_SIZE) + "\n    ] , [\n" +
           "        a lv2:OutputPort, atom:AtomPort ;\n        atom:bufferType atom:Sequence ;\n"
           "        atom:supports state:StateChanged ;\n        lv2:index " +
           std::to_string(LV2_NOTIFY_PORT) + " ;\n        lv2:symbol " +
           quoted(LV2_NOTIFY_PORT_SYMBOL) + " ;\n        lv2:name \"Notify\"\n    ] .\n\n";
    // "ia:" with nothing after the colon is complete: the prefix itself is the feature's whole
    // URI. Instance access is required because the UI works directly on the running plug-in
    // object, so both must share a process.
    out += std::string("<") + ORVIK_LV2_UI_URI +
           ">\n    a ui:X11UI ;\n"
           "    lv2:requiredFeature ia:, urid:map ;\n"
           "    lv2:optionalFeature ui:parent, ui:touch, ui:resize ;\n"
           "    lv2:extensionData ui:idleInterface .\n";
    return out;
}

} // namespace orvik
