// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "Lv2TestHost.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <cstring>

namespace orvik::test {

namespace {

// The size in bytes of each atom buffer. The buffers are vectors of 64-bit words, 65536 / 8 = 8192
// of them, which gives the 8-byte alignment that LV2 atoms need.
constexpr std::size_t SEQUENCE_BYTES = 65536;

LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<UridMap*>(handle)->map(uri);
}

const char* unmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
    return static_cast<UridMap*>(handle)->unmap(urid);
}

} // namespace

// Both feature structs carry this object's address as their handle, and mapUri and unmapUrid cast
// it back. A copied or moved map would still send calls to the old object, so it has to stay where
// it was built.
UridMap::UridMap() {
    mapData = {this, mapUri};
    unmapData = {this, unmapUrid};
}

// A URI seen before gets its old number back. A new one is stored first and numbered by the new
// count, so the first URI gets 1, the second 2, and 0 is never handed out, as LV2 reserves it for
// "no URI".
LV2_URID UridMap::map(const char* uri) {
    const auto found = ids.find(uri);
    if (found != ids.end()) {
        return found->second;
    }
    uris.emplace_back(uri);
    const auto id = static_cast<LV2_URID>(uris.size());
    ids.emplace(uri, id);
    return id;
}

// Numbers start at 1 while the vector starts at 0: with three URIs stored, 3 reads uris[2], and
// both 0 and 4 give null.
const char* UridMap::unmap(LV2_URID urid) const {
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

Lv2World::Lv2World(const std::string& bundleFolder) : lilvWorld(lilv_world_new()) {
    lilv_world_load_all(lilvWorld);
    std::string folder = bundleFolder;
    // lilv wants a bundle URI to end in a slash, because the bundle's files are resolved relative
    // to it. "/a/b" becomes "/a/b/", and an empty folder becomes "/".
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    LilvNode* bundle = lilv_new_file_uri(lilvWorld, nullptr, folder.c_str());
    lilv_world_load_bundle(lilvWorld, bundle);
    lilv_node_free(bundle);
}

Lv2World::~Lv2World() {
    lilv_world_free(lilvWorld);
}

// The node is only a search key and is freed here. The plug-in found belongs to the lilv world, so
// it is usable only while this object lives.
const LilvPlugin* Lv2World::plugin(const char* text) const {
    LilvNode* node = lilv_new_uri(lilvWorld, text);
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilvWorld), node);
    lilv_node_free(node);
    return found;
}

// The world and plug-in are kept by reference and pointer, so both must outlive the instance. The
// feature array is a member because save, restore and the state text calls pass it again later.
Lv2Instance::Lv2Instance(Lv2World& w, const LilvPlugin* p, double rate, int maxFrames)
    : world(w), plugin(p) {
    mapFeature = {LV2_URID__map, map.mapFeature()};
    unmapFeature = {LV2_URID__unmap, map.unmapFeature()};
    features[0] = &mapFeature;
    features[1] = &unmapFeature;
    features[2] = nullptr;
    instance = lilv_plugin_instantiate(plugin, rate, features);
    // A failed instantiation leaves ok() false, with no controls, outputs or port symbols. The
    // calls that reach the plug-in need ok() to be true.
    if (instance == nullptr) {
        return;
    }
    const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
    // One slot per port of whatever kind, so a port index is also a control index. The vector must
    // not be resized after this, since the plug-in holds pointers to its elements.
    controls.assign(ports, 0.0f);
    std::vector<float> defaults(ports, 0.0f);
    // Only the defaults are asked for, not the minimums and maximums. lilv writes NaN for a port
    // that declares none.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    LilvNode* audio = w.uri(LILV_URI_AUDIO_PORT);
    LilvNode* controlClass = w.uri(LILV_URI_CONTROL_PORT);
    LilvNode* input = w.uri(LILV_URI_INPUT_PORT);
    LilvNode* atom = w.uri(LV2_ATOM__AtomPort);
    midiBuffer.assign(SEQUENCE_BYTES / 8, 0);
    notifyBuffer.assign(SEQUENCE_BYTES / 8, 0);
    int audioSeen = 0;
    outputs.clear();
    // The first pass connects control and atom ports but only counts the audio ports, whose
    // buffers can't be allocated until their number is known.
    for (std::uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        portBySymbol[lilv_node_as_string(lilv_port_get_symbol(plugin, port))] = int(i);
        if (lilv_port_is_a(plugin, port, controlClass)) {
            controls[i] = defaults[i];
            lilv_instance_connect_port(instance, i, &controls[i]);
        } else if (lilv_port_is_a(plugin, port, audio)) {
            ++audioSeen;
        } else if (lilv_port_is_a(plugin, port, atom)) {
            if (lilv_port_is_a(plugin, port, input)) {
                midiPort = int(i);
                lilv_instance_connect_port(instance, i, midiBuffer.data());
            } else {
                notifyPort = int(i);
                lilv_instance_connect_port(instance, i, notifyBuffer.data());
            }
        }
    }
    // Each buffer holds maxFrames samples, so no run may ask for more frames than that. They are
    // all allocated before the pass below hands their addresses to the plug-in.
    outputs.assign(static_cast<std::size_t>(audioSeen),
                   std::vector<float>(static_cast<std::size_t>(maxFrames), 0.0f));
    int channel = 0;
    // Channels follow port order: audio ports at indexes 1 and 4 become channels 0 and 1.
    for (std::uint32_t i = 0; i < ports; ++i) {
        if (lilv_port_is_a(plugin, lilv_plugin_get_port_by_index(plugin, i), audio)) {
            lilv_instance_connect_port(instance, i, outputs[std::size_t(channel++)].data());
        }
    }
    lilv_node_free(audio);
    lilv_node_free(controlClass);
    lilv_node_free(input);
    lilv_node_free(atom);
    lilv_instance_activate(instance);
}

// Deactivation pairs with the activation at the end of the constructor and has to come before the
// free. The port buffers are members, so they are still alive during both calls.
Lv2Instance::~Lv2Instance() {
    if (instance != nullptr) {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
}

void Lv2Instance::run(int frames, const std::vector<Lv2Midi>& midi) {
    prepare(midi);
    runPrepared(frames);
}

// Rewrites the MIDI sequence from the start of the buffer, so nothing from the previous block
// remains. Events are written in the order given, and LV2 expects them sorted by frame, counted
// from the start of the block.
void Lv2Instance::prepare(const std::vector<Lv2Midi>& midi) {
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, map.mapFeature());
    const LV2_URID midiType = map.map(LV2_MIDI__MidiEvent);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(midiBuffer.data()),
                              SEQUENCE_BYTES);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_sequence_head(&forge, &frame, 0);
    for (const Lv2Midi& m : midi) {
        // Every message is written as three bytes. With its 8-byte time, 8-byte atom header and
        // padding to 8, an event takes 24 bytes, so after the 16-byte sequence header the buffer
        // has room for (65536 - 16) / 24 = 2730 events.
        const std::uint8_t bytes[3] = {m.status, m.data1, m.data2};
        lv2_atom_forge_frame_time(&forge, m.frame);
        lv2_atom_forge_atom(&forge, 3, midiType);
        lv2_atom_forge_write(&forge, bytes, 3);
    }
    lv2_atom_forge_pop(&forge, &frame);
    // The notification port's capacity, as hosts give it.
    auto* notify = reinterpret_cast<LV2_Atom_Sequence*>(notifyBuffer.data());
    notify->atom.type = map.map(LV2_ATOM__Sequence);
    // The size excludes the atom header: 65536 - 8 = 65528. It has to be set again before each
    // block because the plug-in replaces it with the size of what it wrote. Until the plug-in has
    // run, it is a capacity and not a length to read events by.
    notify->atom.size = static_cast<std::uint32_t>(SEQUENCE_BYTES - sizeof(LV2_Atom));
}

std::vector<std::string> Lv2Instance::notifications() const {
    std::vector<std::string> types;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(notifyBuffer.data());
    LV2_ATOM_SEQUENCE_FOREACH(sequence, ev) {
        // The cast is needed because map() may add a URI and so isn't const. Events that aren't
        // objects are skipped.
        if (ev->body.type == const_cast<UridMap&>(map).map(LV2_ATOM__Object)) {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&ev->body);
            const char* uri = map.unmap(object->body.otype);
            // An object type that was never mapped still adds an entry, as an empty string, so the
            // list's length matches the number of object events.
            types.emplace_back(uri != nullptr ? uri : "");
        }
    }
    return types;
}

namespace {

struct StoreTarget {
    UridMap* map;
    std::vector<Lv2Instance::Property>* saved;
};

// Called by the plug-in during save, once per property. The bytes are copied, as the value need
// not outlive the call.
LV2_State_Status storeProperty(LV2_State_Handle handle, std::uint32_t key, const void* value,
                               std::size_t size, std::uint32_t type, std::uint32_t flags) {
    auto* target = static_cast<StoreTarget*>(handle);
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    target->saved->push_back({target->map->unmap(key), target->map->unmap(type),
                              std::vector<std::uint8_t>(bytes, bytes + size), flags});
    return LV2_STATE_SUCCESS;
}

struct RetrieveSource {
    UridMap* map;
    const std::vector<Lv2Instance::Property>* properties;
};

// Properties hold URIs as text, so each key is mapped again for the comparison, and the first
// match wins. The returned pointer leads into the caller's vector, which has to stay unchanged
// while restore runs. On a miss the out parameters are left alone.
const void* retrieveProperty(LV2_State_Handle handle, std::uint32_t key, std::size_t* size,
                             std::uint32_t* type, std::uint32_t* flags) {
    auto* source = static_cast<RetrieveSource*>(handle);
    for (const Lv2Instance::Property& p : *source->properties) {
        if (source->map->map(p.key.c_str()) == key) {
            *size = p.bytes.size();
            *type = source->map->map(p.type.c_str());
            *flags = p.flags;
            return p.bytes.data();
        }
    }
    return nullptr;
}

const LV2_State_Interface* stateInterface(LilvInstance* instance) {
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

} // namespace

// Appends to the vector without clearing it. The plug-in's own status is returned, or
// LV2_STATE_ERR_UNKNOWN when it offers no state interface.
LV2_State_Status Lv2Instance::save(std::vector<Property>& saved) {
    const LV2_State_Interface* state = stateInterface(instance);
    if (state == nullptr) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    StoreTarget target{&map, &saved};
    return state->save(lilv_instance_get_handle(instance), storeProperty, &target,
                       LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
}

LV2_State_Status Lv2Instance::restore(const std::vector<Property>& properties) {
    const LV2_State_Interface* state = stateInterface(instance);
    if (state == nullptr) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    RetrieveSource source{&map, &properties};
    return state->restore(lilv_instance_get_handle(instance), retrieveProperty, &source,
                          LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
}

std::vector<std::uint8_t> Lv2Instance::kitBytes() {
    std::vector<Property> saved;
    // Exactly one property is required, so a successful save that stores none or two also gives an
    // empty result.
    if (save(saved) != LV2_STATE_SUCCESS || saved.size() != 1) {
        return {};
    }
    return saved[0].bytes;
}

namespace {

struct PortValues {
    Lv2Instance* instance;
    const std::map<std::string, int>* ports;
};

// lilv calls this for port values while it builds a state. The pointer is to the live control
// slot, not to a copy.
const void* portValue(const char* symbol, void* data, std::uint32_t* size, std::uint32_t* type) {
    auto* values = static_cast<PortValues*>(data);
    const auto found = values->ports->find(symbol);
    if (found == values->ports->end()) {
        return nullptr;
    }
    *size = sizeof(float);
    *type = values->instance->urids().map(LV2_ATOM__Float);
    return &values->instance->control(found->second);
}

// Takes only a 4-byte atom float for a known symbol; anything else is ignored and the port keeps
// its value. The slot is connected to the plug-in, so its next run sees the change.
void setPortValue(const char* symbol, void* data, const void* value, std::uint32_t size,
                  std::uint32_t type) {
    auto* values = static_cast<PortValues*>(data);
    const auto found = values->ports->find(symbol);
    if (found == values->ports->end() || size != sizeof(float) ||
        type != values->instance->urids().map(LV2_ATOM__Float)) {
        return;
    }
    std::memcpy(&values->instance->control(found->second), value, sizeof(float));
}

} // namespace

std::string Lv2Instance::stateText() {
    PortValues values{this, &portBySymbol};
    LilvState* state =
        lilv_state_new_from_instance(plugin, instance, map.mapFeature(), nullptr, nullptr, nullptr,
                                     nullptr, portValue, &values, 0, features);
    if (state == nullptr) {
        return {};
    }
    // lilv needs a URI to name the state in the text and writes nothing without one.
    char* text = lilv_state_to_string(world.world(), map.mapFeature(), map.unmapFeature(), state,
                                      "urn:orvik:test-state", nullptr);
    // The text is allocated by lilv, so it is copied before being released with lilv_free. An
    // empty result means that either building or writing the state failed.
    std::string out = text != nullptr ? text : "";
    lilv_free(text);
    lilv_state_free(state);
    return out;
}

// True means only that lilv could build a state from the text. It doesn't report whether each port
// value was accepted or how the plug-in's restore went.
bool Lv2Instance::applyStateText(const std::string& text) {
    LilvState* state = lilv_state_new_from_string(world.world(), map.mapFeature(), text.c_str());
    if (state == nullptr) {
        return false;
    }
    PortValues values{this, &portBySymbol};
    lilv_state_restore(state, instance, setPortValue, &values, 0, features);
    lilv_state_free(state);
    return true;
}

} // namespace orvik::test
