// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/ParamConstants.h"

#include <atomic>
#include <cstdint>

namespace orvik {

// One parameter: its identity and texts, its normalised value, the change mark
// and the engine values the parameter pass last derived from it. A plain
// record, copied whole by value. Writers on any thread store the value and
// raise the mark without a lock; the pass takes the mark before it reads the
// value, so a write that lands during a pass is applied by the next one.
// A descriptor in a program's table also raises the table's summary after
// its own mark, so a pass that finds the summary down skips the table.
struct ParameterDescriptor {
    std::int32_t index = 0;
    char label[LABEL_SIZE] = {};
    char name[NAME_SIZE] = {};
    float value = 0.0f;
    float defaultValue = 0.0f;
    std::uint8_t changed = 1;
    double mappedValue = 0.0;
    std::int32_t mappedInt = 0;
    char display[DISPLAY_SIZE] = {};
    // The owning table's "anything marked" summary; null outside a program (the
    // templates). The program that holds the record sets it.
    std::atomic<std::uint8_t>* tableMarked = nullptr;

    ParameterDescriptor() = default;
    ParameterDescriptor(int index, const char* name, const char* label, float defaultValue);

    // Stores a value clamped into 0..1; NaN stores 0.
    void setValue(float v);
    // Reads the value; safe while another thread stores one with setValue.
    float loadValue() const;
    // The change mark, raised by a write and taken (cleared) by the parameter pass;
    // then the table's summary (see Program::takeAnyMarked for the ordering).
    void mark();
    // Inline: the pass asks every parameter in every block.
    bool takeMark() {
        // Most passes find nothing marked: a plain load spares them the
        // locked exchange. A mark landing after it stays for the next pass,
        // as it would after the exchange.
        std::atomic_ref<std::uint8_t> flag(changed);
        if (flag.load(std::memory_order_relaxed) == 0) {
            return false;
        }
        return flag.exchange(0, std::memory_order_acquire) == 1;
    }
    bool isMarked() const;
    static float clampValue(float v);

    void getName(char* text) const;    // text holds NAME_SIZE bytes
    void getLabel(char* text) const;   // text holds LABEL_SIZE bytes
    void getDisplay(char* text) const; // text holds DISPLAY_SIZE bytes
    void setDisplay(const char* text);
};

// Truncating copy of a zero-terminated text into a buffer of size bytes; the
// result is always terminated. A null source copies the empty text.
void copyText(char* dest, const char* src, int size);

} // namespace orvik
