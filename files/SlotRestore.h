// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Refilling a pad's sample record from the format header and data of a kit image's pad record.

#include "files/SampleSlot.h"

#include <cstdint>

namespace orvik {

// Fills `slot` from `record`: the 21-byte little-endian header (rate 16, bits 8, channels 8,
// frame count 32, root note 8, loop start 32, loop end 32, loop mode 32) followed by the sample
// data, `length` bytes in all. Only 16-bit mono data whose size matches the header exactly is
// accepted (0); anything else answers 27 and leaves the slot without frames and with every
// format and loop field zero. A null record or one shorter than 24 bytes leaves the slot as it
// was.
int restoreSlot(SampleSlot& slot, const std::uint8_t* record, std::int64_t length);

} // namespace orvik
