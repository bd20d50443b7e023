// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Each torture group's treatment of one started instance with the playable kit, checked as it
// goes; the groups run them on their own instances and the round trip runs them all on one.

#include "host/PluginHost.h"

namespace orvik::torture {

// Every dispatcher request with edge arguments; ends at 44100 Hz, resumed, playing.
void sweepDispatcher(PluginHost& host);
// Extreme values written to every parameter while notes sound; every text read after each.
void writeExtremeValues(PluginHost& host);
// Empty, odd and oversized blocks through both audio calls.
void renderOddBlocks(PluginHost& host);
// Rate changes while notes sound, refused rates among them; ends at 44100 Hz.
void changeRatesWhileNotesSound(PluginHost& host);
// Every MIDI storm, some of them with events far beyond the block.
void sendEveryStorm(PluginHost& host);
// Chunks that are not whole kits; each is refused and leaves the kit as it was.
void offerRefusedChunks(PluginHost& host);

} // namespace orvik::torture
