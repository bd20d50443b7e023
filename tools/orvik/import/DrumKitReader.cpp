// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/import/DrumKitReader.h"

#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace orvik {

namespace fs = std::filesystem;

namespace {

// Turns a kit on disk into a DrumKit, either by parsing Hydrogen XML or by making one instrument
// of each audio file in a folder. The kind of path decides the route, and inside a folder a
// drumkit.xml takes precedence over loose samples. Numbers and sample names from the XML are
// checked before they enter the kit. Both routes return at least one instrument, each with at
// least one layer, so a layer lookup on a kit as read finds something.
constexpr const char* DRUMKIT_XML = "drumkit.xml";
constexpr const char* AUDIO_EXTENSIONS[] = {".wav", ".aif", ".aiff", ".flac", ".ogg"};
// The range of General MIDI drums.
constexpr int GM_FIRST_DRUM = 27;
constexpr int GM_LAST_DRUM = 87;
// An instrument's mute group or MIDI note that the kit does not give.
constexpr int NOT_GIVEN = -1;
// Hydrogen numbers mute groups from 0.
constexpr int FIRST_MUTE_GROUP = 0;

std::string lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isAudioFile(const fs::path& p) {
    const std::string ext = lower(p.extension().string());
    return std::find(std::begin(AUDIO_EXTENSIONS), std::end(AUDIO_EXTENSIONS), ext) !=
           std::end(AUDIO_EXTENSIONS);
}

double number(const pugi::xml_node& node, const char* child, double fallback) {
    const pugi::xml_node c = node.child(child);
    if (!c) {
        return fallback;
    }
    const double v = c.text().as_double(fallback);
    // Text such as 1e999 or nan parses to infinity or NaN, which would spread through every gain
    // computed from it.
    return std::isfinite(v) ? v : fallback;
}

// A whole number from the kit, checked against the range it may take before
// it becomes an int; anything else (1e10, -5) counts as not given.
int wholeNumber(const pugi::xml_node& node, const char* child, int lowest, int highest) {
    // The fallback lies one below the range, so a missing child fails the same test as a bad
    // number: with lowest 0 it reads as -1.0 and gives NOT_GIVEN. A fraction within the range is
    // cut, 36.9 to 36.
    const double v = number(node, child, lowest - 1.0);
    return v >= lowest && v <= highest ? static_cast<int>(v) : NOT_GIVEN;
}

// A sample named by the kit, which must lie inside the kit's folder: a kit
// from elsewhere cannot make the import read (and embed) other files.
std::string samplePath(const fs::path& folder, const std::string& name) {
    if (name.empty()) {
        return "";
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    // Links and ".." parts are resolved before the comparison, so it works on real locations. The
    // weak form also accepts a file that does not exist; whether the sample is there is left to
    // the caller.
    const fs::path full = fs::weakly_canonical(folder / name, ec);
    if (ec) {
        return "";
    }
    const auto rel = full.lexically_relative(base);
    // With the base /kits/a, the name ../b/x.wav becomes ../b/x.wav relative to it, so its first
    // part is ".." and the kit is refused. An absolute name replaces the folder in the join above
    // and meets the same test.
    if (rel.empty() || *rel.begin() == "..") {
        throw ToolError("the kit names the sample '" + name + "', which is outside its folder '" +
                            folder.string() + "'",
                        ExitCode::Input);
    }
    return full.string();
}

} // namespace

DrumKit DrumKitReader::read(const std::string& path) {
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_directory(p, ec)) {
        if (fs::is_regular_file(p / DRUMKIT_XML, ec)) {
            return readHydrogen((p / DRUMKIT_XML).string());
        }
        return readFolder(path);
    }
    if (fs::is_regular_file(p, ec)) {
        return readHydrogen(path);
    }
    throw ToolError("cannot read kit '" + path + "': no such file or folder", ExitCode::Input);
}

DrumKit DrumKitReader::readHydrogen(const std::string& xmlPath) {
    const std::vector<std::uint8_t> bytes =
        FileBytes::read(xmlPath, "drum kit", MAX_DRUMKIT_XML_BYTES);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        throw ToolError("cannot read drum kit '" + xmlPath + "': " + parsed.description() +
                            " at byte " + std::to_string(parsed.offset),
                        ExitCode::Input);
    }
    const pugi::xml_node root = doc.child("drumkit_info");
    if (!root) {
        throw ToolError("'" + xmlPath + "' is not a Hydrogen drum kit (no drumkit_info)",
                        ExitCode::Input);
    }
    // A bare "drumkit.xml" has an empty parent path, so the current folder is used to resolve its
    // sample names.
    const fs::path folder =
        fs::path(xmlPath).parent_path().empty() ? fs::path(".") : fs::path(xmlPath).parent_path();
    DrumKit kit;
    kit.carriesLevels = true;
    kit.name = root.child("name").text().as_string();
    kit.xmlPath = xmlPath;
    // Without an instrumentList, pugixml gives an empty node and the loop does not run; the check
    // for an empty kit at the end then reports it.
    for (const pugi::xml_node& in : root.child("instrumentList").children("instrument")) {
        DrumKit::Instrument i;
        i.name = in.child("name").text().as_string();
        i.gain = std::max(0.0, number(in, "volume", 1.0) * number(in, "gain", 1.0));
        // A pan child takes precedence over the older pair. For the pair, pan_R 1 and pan_L 0.25
        // give 0.75, right of centre.
        if (in.child("pan")) {
            i.pan = std::clamp(number(in, "pan", 0.0), -1.0, 1.0);
        } else {
            // Older kits: two gains, both 1 in the centre.
            i.pan = std::clamp(number(in, "pan_R", 1.0) - number(in, "pan_L", 1.0), -1.0, 1.0);
        }
        i.muteGroup =
            wholeNumber(in, "muteGroup", FIRST_MUTE_GROUP, std::numeric_limits<int>::max());
        i.muted = in.child("isMuted").text().as_bool(false);
        i.applyVelocity = in.child("applyVelocity").text().as_bool(true);
        i.note = wholeNumber(in, "midiOutNote", 0, MIDI_NOTE_COUNT - 1);
        // Layers sit in the instrument, in newer kits inside an instrumentComponent;
        // the oldest kits name a single file in the instrument itself.
        auto addLayer = [&](const pugi::xml_node& layer) {
            DrumKit::Layer l;
            l.path = samplePath(folder, layer.child("filename").text().as_string());
            l.minVelocity = number(layer, "min", 0.0);
            l.maxVelocity = number(layer, "max", 1.0);
            l.gain = std::max(0.0, number(layer, "gain", 1.0));
            if (!l.path.empty()) {
                i.layers.push_back(l);
            }
        };
        for (const pugi::xml_node& layer : in.children("layer")) {
            addLayer(layer);
        }
        for (const pugi::xml_node& comp : in.children("instrumentComponent")) {
            for (const pugi::xml_node& layer : comp.children("layer")) {
                addLayer(layer);
            }
        }
        if (i.layers.empty() && in.child("filename")) {
            addLayer(in);
        }
        // An instrument without a layer is dropped, since layerFor would return null for it.
        if (!i.layers.empty()) {
            kit.instruments.push_back(i);
        }
    }
    // Hydrogen gives every instrument note 60 unless someone set them: notes
    // count only when they are drum notes and not all the same.
    bool usable = false;
    for (const auto& i : kit.instruments) {
        // One note that differs from the first is enough. Notes 60, 60, 60 are all discarded,
        // while 36, 38, 60 are all kept because each is also in the drum range. A kit with one
        // instrument has nothing to differ from, so its note is discarded too.
        usable = usable || (i.note != kit.instruments.front().note);
    }
    for (auto& i : kit.instruments) {
        if (!usable || i.note < GM_FIRST_DRUM || i.note > GM_LAST_DRUM) {
            i.note = -1;
        }
    }
    if (kit.instruments.empty()) {
        throw ToolError("drum kit '" + xmlPath + "' has no instrument with a sample",
                        ExitCode::Input);
    }
    return kit;
}

DrumKit DrumKitReader::readFolder(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.is_regular_file(ec) && isAudioFile(e.path())) {
            files.push_back(e.path());
        }
    }
    if (ec) {
        throw ToolError("cannot read folder '" + folder + "': " + ec.message(), ExitCode::Input);
    }
    if (files.empty()) {
        throw ToolError("folder '" + folder +
                            "' holds neither a drumkit.xml nor samples (.wav, .aif, .aiff, .flac, "
                            ".ogg)",
                        ExitCode::Input);
    }
    // Directory iteration has no fixed order; sorting makes the instrument numbers the same on
    // each run.
    std::sort(files.begin(), files.end());
    DrumKit kit;
    kit.name = fs::path(folder).filename().string();
    for (const fs::path& f : files) {
        DrumKit::Instrument i;
        i.name = f.stem().string();
        // The defaults of Layer apply: full velocity range and gain 1. carriesLevels likewise
        // stays false.
        DrumKit::Layer l;
        l.path = f.string();
        i.layers.push_back(l);
        kit.instruments.push_back(i);
    }
    return kit;
}

const DrumKit::Layer* DrumKitReader::layerFor(const DrumKit::Instrument& instrument,
                                              double velocity) {
    // The result points into instrument.layers, so it is valid only while that vector lives
    // unchanged.
    const DrumKit::Layer* best = nullptr;
    double bestDistance = 0.0;
    for (const DrumKit::Layer& l : instrument.layers) {
        // The lower bound is exclusive, which gives a border to the softer layer: with 0-0.5 and
        // 0.5-1, velocity 0.5 is held by the first alone. Velocity 0 would then belong to no
        // layer, hence its own case.
        const bool holds =
            (velocity > l.minVelocity || (velocity <= 0.0 && l.minVelocity <= 0.0)) &&
            velocity <= l.maxVelocity;
        // A layer that holds the velocity gets -1, which beats any real distance, as those are
        // never below 0.
        const double distance = holds ? -1.0
                                      : std::min(std::fabs(velocity - l.minVelocity),
                                                 std::fabs(velocity - l.maxVelocity));
        // Without this, two holding layers would tie at -1 and the tie rule below would pick the
        // one with the higher maximum.
        if (holds && best != nullptr && bestDistance < 0.0) {
            continue; // the first layer that holds it wins
        }
        // On equal distances the layer reaching higher wins: for 0-0.25 and 0.75-1, velocity 0.5
        // is 0.25 from both and takes the second.
        if (best == nullptr || distance < bestDistance ||
            (distance == bestDistance && l.maxVelocity > best->maxVelocity)) {
            best = &l;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace orvik
