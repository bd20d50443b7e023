// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/import/PadMapper.h"

#include "tools/orvik/common/GmDrumMap.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/kit/PadAssignment.h"

#include <algorithm>
#include <set>

namespace orvik {

namespace {

// Fills the pads in passes of falling certainty: overrides, declared notes on the pads' own range,
// declared notes folded into it, names, then whatever pad is left. Every pass goes through one
// local helper that refuses a taken pad or an already placed instrument, so an earlier pass beats
// a later one and, within a pass, the first in order wins. Pads count from 0 here and a pad's
// index is its note minus the first pad note, so with 36 as the first, note 38 is index 2.
int padOfNote(int note) {
    return note - FIRST_PAD_NOTE;
}

bool isPadNote(int note) {
    return note >= FIRST_PAD_NOTE && note <= LAST_PAD_NOTE;
}

} // namespace

// A declared note wins over the name even when it lies outside the pads' range; a negative note
// counts as undeclared.
int PadMapper::drumNoteOf(const DrumKit::Instrument& instrument) {
    if (instrument.note >= 0) {
        return instrument.note;
    }
    const std::vector<int> named = GmDrumMap::notesForName(instrument.name);
    return named.empty() ? -1 : named.front();
}

const char* PadMapper::reasonText(Reason r) {
    switch (r) {
    case Reason::Override:
        return "--map";
    case Reason::Note:
        return "by note";
    case Reason::Name:
        return "by name";
    case Reason::Order:
        break;
    }
    return "in order";
}

PadMapper::Mapping PadMapper::map(const DrumKit& kit, const std::vector<std::string>& overrides) {
    Mapping m;
    const int count = static_cast<int>(kit.instruments.size());
    std::vector<bool> placed(static_cast<std::size_t>(count), false);
    // Refusal changes nothing and returns false. The override pass turns that into an error, while
    // the later passes simply leave the instrument for the next one.
    auto place = [&](int pad, int instrument, Reason why) {
        if (pad < 0 || pad >= PAD_COUNT || m[static_cast<std::size_t>(pad)].instrument >= 0 ||
            placed[static_cast<std::size_t>(instrument)]) {
            return false;
        }
        m[static_cast<std::size_t>(pad)] = {instrument, why};
        placed[static_cast<std::size_t>(instrument)] = true;
        return true;
    };

    for (const std::string& text : overrides) {
        // Splitting at the last '=' lets an instrument name contain one: "A=B=3" means instrument
        // "A=B" on pad 3. An '=' at the very start is refused, so the digit test below never sees
        // an empty name.
        const auto eq = text.find_last_of('=');
        if (eq == std::string::npos || eq == 0) {
            throw ToolError("--map \"" + text + "\": expected INSTRUMENT=PAD, e.g. 3=1 or Kick=1",
                            ExitCode::Usage);
        }
        const std::string who = text.substr(0, eq);
        const int pad = PadAssignment::padIndexOf(text.substr(eq + 1));
        if (pad < 0) {
            throw ToolError("--map \"" + text + "\": pad \"" + text.substr(eq + 1) +
                                "\" is outside 1-16",
                            ExitCode::Usage);
        }
        int instrument = -1;
        // Four digits at most keep std::stoi in range. A longer run of digits is looked up as a
        // name, but a short all-digit name is read as a number; "0" becomes -1 and is refused
        // below.
        const bool digits = who.size() <= 4 && std::all_of(who.begin(), who.end(), [](char c) {
                                return c >= '0' && c <= '9';
                            });
        if (digits) {
            instrument = std::stoi(who) - 1;
        } else {
            // Where several instruments share a name, the first in the kit is taken.
            for (int i = 0; i < count; ++i) {
                if (kit.instruments[static_cast<std::size_t>(i)].name == who) {
                    instrument = i;
                    break;
                }
            }
        }
        if (instrument < 0 || instrument >= count) {
            throw ToolError("--map \"" + text + "\": the kit has no instrument \"" + who +
                                "\" (give its number 1-" + std::to_string(count) + " or its name)",
                            ExitCode::Usage);
        }
        if (!place(pad, instrument, Reason::Override)) {
            throw ToolError("--map \"" + text + "\": pad " +
                                std::to_string(pad + FIRST_PAD_NUMBER) + " or instrument \"" + who +
                                "\" is mapped twice",
                            ExitCode::Usage);
        }
    }
    // The drum each instrument is; a pad whose note is one of them is kept for
    // an instrument of that drum.
    std::vector<int> drums(static_cast<std::size_t>(count));
    // Overridden instruments are counted too, so the pad of their drum stays reserved even after
    // they moved elsewhere. The -1 of an unknown drum matches no pad note and reserves nothing.
    std::set<int> kitDrums;
    for (int i = 0; i < count; ++i) {
        drums[static_cast<std::size_t>(i)] =
            drumNoteOf(kit.instruments[static_cast<std::size_t>(i)]);
        kitDrums.insert(drums[static_cast<std::size_t>(i)]);
    }
    // If the kit has a drum of note 38, only an instrument whose own drum is 38 may take that
    // note's pad. Overrides skip this test.
    auto allowed = [&](int pad, int instrument) {
        const int note = FIRST_PAD_NOTE + pad;
        return kitDrums.count(note) == 0 || drums[static_cast<std::size_t>(instrument)] == note;
    };
    auto placeAllowed = [&](int pad, int instrument, Reason why) {
        return pad >= 0 && pad < PAD_COUNT && allowed(pad, instrument) &&
               place(pad, instrument, why);
    };
    // Declared notes on the pads' own range first, so that a folded note never
    // takes the pad of an instrument made for it; then the folded ones.
    for (int i = 0; i < count; ++i) {
        // The plain helper is enough here, because an instrument with a declared note on this
        // range is by definition of that pad's drum.
        const int note = kit.instruments[static_cast<std::size_t>(i)].note;
        if (isPadNote(note)) {
            place(padOfNote(note), i, Reason::Note);
        }
    }
    for (int i = 0; i < count; ++i) {
        const int note = kit.instruments[static_cast<std::size_t>(i)].note;
        if (note >= 0 && !isPadNote(note)) {
            placeAllowed(padOfNote(GmDrumMap::padNoteFor(note)), i, Reason::Note);
        }
    }
    // Instruments that lost their pad in the note passes get another try here. The suggestions are
    // tried in order until one pad accepts.
    for (int i = 0; i < count; ++i) {
        for (int note :
             GmDrumMap::notesForName(kit.instruments[static_cast<std::size_t>(i)].name)) {
            const int pad = padOfNote(isPadNote(note) ? note : GmDrumMap::padNoteFor(note));
            if (placeAllowed(pad, i, Reason::Name)) {
                // This can differ from the entry in drums, which holds the declared note or the
                // first suggestion only. If the first suggestion's pad is taken and the second
                // fits, the second is recorded.
                m[static_cast<std::size_t>(pad)].drumNote = note; // the drum the name chose
                break;
            }
        }
    }
    // The inner loop stops as soon as its instrument is placed. One that no free pad allows stays
    // out of the mapping.
    for (int i = 0; i < count; ++i) {
        for (int pad = 0; pad < PAD_COUNT && !placed[static_cast<std::size_t>(i)]; ++pad) {
            placeAllowed(pad, i, Reason::Order);
        }
    }
    // Only placements by name have set their drum so far; the others take it from drums and keep
    // -1 when it is unknown.
    for (Choice& c : m) {
        if (c.instrument >= 0 && c.drumNote < 0) {
            c.drumNote = drums[static_cast<std::size_t>(c.instrument)];
        }
    }
    return m;
}

} // namespace orvik
