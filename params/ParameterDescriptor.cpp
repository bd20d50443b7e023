// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "params/ParameterDescriptor.h"

#include <atomic>
#include <cmath>

namespace orvik {

void copyText(char* dest, const char* src, int size) {
    if (dest == nullptr || size <= 0) {
        return;
    }
    int i = 0;
    if (src != nullptr) {
        for (; i < size - 1 && src[i] != '\0'; ++i) {
            dest[i] = src[i];
        }
    }
    dest[i] = '\0';
}

ParameterDescriptor::ParameterDescriptor(int idx, const char* nm, const char* lb, float def)
    : index(idx), value(def), defaultValue(def), changed(1) {
    copyText(name, nm, NAME_SIZE);
    copyText(label, lb, LABEL_SIZE);
}

float ParameterDescriptor::clampValue(float v) {
    if (std::isnan(v)) {
        return 0.0f;
    }
    if (v < 0.0f) {
        return 0.0f;
    }
    if (v > 1.0f) {
        return 1.0f;
    }
    return v;
}

// Values and marks are written and read on several threads without a lock.
void ParameterDescriptor::setValue(float v) {
    std::atomic_ref<float>(value).store(clampValue(v), std::memory_order_relaxed);
}

float ParameterDescriptor::loadValue() const {
    return std::atomic_ref<float>(const_cast<float&>(value)).load(std::memory_order_relaxed);
}

// Release and acquire pair the mark with the value stored before it. The summary is
// raised after the mark, never before: a pass that sees it down has nothing to miss.
void ParameterDescriptor::mark() {
    std::atomic_ref<std::uint8_t>(changed).store(1, std::memory_order_release);
    if (tableMarked != nullptr) {
        tableMarked->store(1, std::memory_order_release);
    }
}

bool ParameterDescriptor::isMarked() const {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(changed))
               .load(std::memory_order_acquire) == 1;
}

void ParameterDescriptor::getName(char* text) const {
    copyText(text, name, NAME_SIZE);
}

void ParameterDescriptor::getLabel(char* text) const {
    copyText(text, label, LABEL_SIZE);
}

void ParameterDescriptor::getDisplay(char* text) const {
    copyText(text, display, DISPLAY_SIZE);
}

void ParameterDescriptor::setDisplay(const char* text) {
    copyText(display, text, DISPLAY_SIZE);
}

} // namespace orvik
