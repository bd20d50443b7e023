// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "params/ParameterTemplates.h"

#include <cstdio>

namespace orvik {

namespace {

struct KindInfo {
    const char* name;
    const char* label;
    float defaultValue;
};

constexpr KindInfo PAD_KINDS[PARAMS_PER_PAD] = {
    {"Output", "Channel", 0.0f}, {"Choke Group", "Group", 0.0f},
    {"Note Off Mode", "", 0.0f}, {"Poly Mode", "", 0.0f},
    {"Crunch", "Bits", 1.0f},    {"VSO Trn", "Semitones", 0.5f},
    {"VSO Det", "Cents", 0.5f},  {"VSO Attk", "Ms", 0.0f},
    {"VSO Decy", "Ms", 1.0f},    {"VSO Vel", "%", 0.0f},
    {"VSO EG", "%", 0.5f},       {"VCF Type", "", 0.0f},
    {"VCF Cut", "%", 1.0f},      {"VCF Q", "%", 0.0f},
    {"VCF Attk", "Ms", 0.0f},    {"VCF Decy", "Ms", 1.0f},
    {"VCF Vel", "%", 0.0f},      {"VCF EG", "%", 0.5f},
    {"VCA Attk", "Ms", 0.0f},    {"VCA Decy", "Ms", 1.0f},
    {"VCA Vel", "%", 0.0f},      {"Drive", "Boost", 0.0f},
    {"Level", "%", 1.0f},        {"Pan", "%", 0.5f},
    {"Mute", "", 0.0f},          {"Solo", "", 0.0f},
};

constexpr KindInfo GLOBAL_KINDS[PARAM_COUNT - PAD_PARAM_COUNT] = {
    {"MaxVoices", "Voices", 1.0f},
    {"Selector", "Pad", 0.0f},
    {"MasterVol", "%", 0.5f},
    {"Global", "%", 0.0f},
};

const KindInfo* info(int kind) {
    if (kind >= 0 && kind < PARAMS_PER_PAD) {
        return &PAD_KINDS[kind];
    }
    if (kind >= PAD_PARAM_COUNT && kind < PARAM_COUNT) {
        return &GLOBAL_KINDS[kind - PAD_PARAM_COUNT];
    }
    return nullptr;
}

} // namespace

const char* ParameterTemplates::kindName(int kind) {
    const KindInfo* k = info(kind);
    return k ? k->name : "";
}

const char* ParameterTemplates::kindLabel(int kind) {
    const KindInfo* k = info(kind);
    return k ? k->label : "";
}

float ParameterTemplates::kindDefault(int kind) {
    const KindInfo* k = info(kind);
    return k ? k->defaultValue : 0.0f;
}

ParameterTemplates::ParameterTemplates() {
    descriptors_.reserve(PARAM_COUNT);
    table_.reserve(PARAM_COUNT);
    for (int index = 0; index < PARAM_COUNT; ++index) {
        char name[NAME_SIZE];
        const int kind = index < PAD_PARAM_COUNT ? index % PARAMS_PER_PAD : index;
        if (index < PAD_PARAM_COUNT) {
            std::snprintf(name, sizeof name, "%d%s", index / PARAMS_PER_PAD + 1, kindName(kind));
        } else {
            std::snprintf(name, sizeof name, "%s", kindName(kind));
        }
        descriptors_.push_back(
            std::make_unique<ParameterDescriptor>(index, name, kindLabel(kind), kindDefault(kind)));
        table_.push_back(descriptors_.back().get());
    }
}

} // namespace orvik
