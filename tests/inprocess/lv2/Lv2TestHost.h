// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A small LV2 host built on lilv, as the hosts on this machine are: it finds the bundle,
// maps URIs, instantiates the plug-in, owns every port buffer, runs blocks with MIDI and
// calls the state interface with its own store and retrieve functions.

namespace orvik::test {

struct Lv2Midi {
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::int64_t frame = 0;
};

// URIs to numbers and back, as urid:map and urid:unmap.
class UridMap {
public:
    UridMap();
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
    LV2_URID_Map mapData{};
    LV2_URID_Unmap unmapData{};
};

// The lilv world with the build's bundle and the installed specifications.
class Lv2World {
public:
    explicit Lv2World(const std::string& bundleFolder);
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;
    LilvWorld* world() const { return lilvWorld; }
    // Null when the bundle does not describe the URI.
    const LilvPlugin* plugin(const char* uri) const;
    LilvNode* uri(const char* text) const { return lilv_new_uri(lilvWorld, text); }

private:
    LilvWorld* lilvWorld = nullptr;
};

class Lv2Instance {
public:
    Lv2Instance(Lv2World& world, const LilvPlugin* plugin, double rate, int maxFrames);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    bool ok() const { return instance != nullptr; }
    // One block: the control values as they stand, the MIDI, then run.
    void run(int frames, const std::vector<Lv2Midi>& midi = {});
    // The two halves of run: the MIDI and notification buffers filled, then the plug-in's run
    // alone (which an audio-path check watches by itself).
    void prepare(const std::vector<Lv2Midi>& midi);
    void runPrepared(int frames) {
        lilv_instance_run(instance, static_cast<std::uint32_t>(frames));
    }
    float& control(int port) { return controls.at(static_cast<std::size_t>(port)); }
    const std::vector<float>& output(int channel) const { return outputs.at(channel); }
    int outputCount() const { return static_cast<int>(outputs.size()); }
    // The notification output's events of the last run, by object type URI.
    std::vector<std::string> notifications() const;

    // The state interface, called directly: the saved properties (key URI, type URI, bytes),
    // and a restore from one property.
    struct Property {
        std::string key;
        std::string type;
        std::vector<std::uint8_t> bytes;
        std::uint32_t flags = 0;
    };
    LV2_State_Status save(std::vector<Property>& saved);
    LV2_State_Status restore(const std::vector<Property>& properties);
    // The bytes of the one kit property a save stores (empty when the save fails).
    std::vector<std::uint8_t> kitBytes();

    // Through lilv's state API, as hosts keep state in a session: the plug-in's state as
    // Turtle text, and a state text applied (port values, then the plug-in's restore).
    std::string stateText();
    bool applyStateText(const std::string& text);

    UridMap& urids() { return map; }
    LilvInstance* lilvInstance() const { return instance; }

private:
    Lv2World& world;
    const LilvPlugin* plugin;
    UridMap map;
    LV2_Feature mapFeature{};
    LV2_Feature unmapFeature{};
    const LV2_Feature* features[3] = {};
    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    std::vector<std::vector<float>> outputs;
    std::vector<std::uint64_t> midiBuffer;
    std::vector<std::uint64_t> notifyBuffer;
    int midiPort = -1;
    int notifyPort = -1;
    std::map<std::string, int> portBySymbol;
};

} // namespace orvik::test
