// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "params/ParameterTemplates.h"

#include "params/ParameterKind.h"

#include <cstdio>

namespace orvik {

// Builds the template descriptors at construction and answers name, label and default lookups by
// kind. The constructor folds a pad parameter's index into a kind shared between pads, looks up
// its texts and default, and stores an owned descriptor plus a raw pointer to it. A kind that is
// not found yields empty texts and a zero default.
const char* ParameterTemplates::kindName(int kind) {
    const ParameterKind* k = findParameterKind(kind);
    return k ? k->name : "";
}

const char* ParameterTemplates::kindLabel(int kind) {
    const ParameterKind* k = findParameterKind(kind);
    return k ? k->label : "";
}

float ParameterTemplates::kindDefault(int kind) {
    const ParameterKind* k = findParameterKind(kind);
    return k ? k->defaultValue : 0.0f;
}

ParameterTemplates::ParameterTemplates() {
    descriptors_.reserve(PARAM_COUNT);
    table_.reserve(PARAM_COUNT);
    for (int index = 0; index < PARAM_COUNT; ++index) {
        char name[NAME_SIZE];
        // With 26 parameters per pad, index 27 becomes kind 1 and its name gets the prefix 2; past
        // the pads the index itself is the kind.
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
