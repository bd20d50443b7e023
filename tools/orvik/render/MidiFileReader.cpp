// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/MidiFileReader.h"

#include "files/ByteOrder.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

#include <cstdio>
#include <string>

namespace orvik {

namespace {

// Decodes the bytes of a Standard MIDI File, already in memory, into tempo changes and channel
// messages at absolute ticks. read() checks the header, walks the chunks and gives each track
// chunk to a TrackParser, which appends to the one Contents they share. The lists are therefore
// grouped by track in file order, not merged by time. Lengths are compared with the bytes left
// before they are used, and the first error throws a ToolError with its byte offset, so no partial
// result is returned.
constexpr std::size_t CHUNK_HEADER_BYTES = 8;
constexpr std::uint32_t MIN_HEADER_LENGTH = 6;
constexpr int MAX_VARIABLE_LENGTH_BYTES = 4;
// When this bit is set, the division counts frames and subframes instead of ticks per quarter
// note.
constexpr std::uint16_t SMPTE_DIVISION_BIT = 0x8000;
constexpr std::uint8_t META = 0xFF;
constexpr std::uint8_t SYSEX = 0xF0;
// Begins a length-prefixed block laid out like a SYSEX one, so both can be skipped by the same
// code.
constexpr std::uint8_t ESCAPE = 0xF7;
constexpr std::uint8_t META_END_OF_TRACK = 0x2F;
constexpr std::uint8_t META_TEMPO = 0x51;
constexpr std::uint32_t TEMPO_BYTES = 3;

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Marked noreturn so that functions such as variableLength() can end in a call to it without a
// return value.
[[noreturn]] void fail(std::size_t offset, const std::string& reason) {
    throw ToolError("at byte " + std::to_string(offset) + ": " + reason, ExitCode::Input);
}

// Reads four bytes unchecked; the caller makes sure they exist.
bool sameId(const std::uint8_t* p, const char* id) {
    for (int i = 0; i < 4; ++i) {
        if (p[i] != static_cast<unsigned char>(id[i])) {
            return false;
        }
    }
    return true;
}

// One track chunk's events, read from [begin, end) of the file.
class TrackParser {
public:
    // begin and end are offsets into the whole file rather than into the chunk, so error messages
    // can name file positions. track counts from 0 and is printed plus one.
    TrackParser(const std::uint8_t* data, std::size_t begin, std::size_t end, int track,
                MidiFileReader::Contents& out)
        : data_(data), pos_(begin), end_(end), track_(track), out_(out) {}

    // Each turn reads a delta-time and one event. The track may end at an end-of-track event or
    // simply where the chunk's bytes run out between events.
    void parse() {
        // Zero can mark "none" because real status bytes start at 0x80.
        std::uint8_t running = 0; // 0: no running status
        while (pos_ < end_) {
            const std::size_t deltaStart = pos_;
            // Added for skipped events as well, or everything after them would play early. The
            // limit is tested at each event, so the 64-bit sum cannot overflow.
            tick_ += variableLength("a delta-time");
            if (tick_ > MAX_MIDI_TICK) {
                fail(deltaStart, "event at tick " + std::to_string(tick_) +
                                     ", past the latest this reader takes (" +
                                     std::to_string(MAX_MIDI_TICK) + ")");
            }
            const std::size_t eventStart = pos_;
            std::uint8_t status = byte("an event");
            if (status == META) {
                const std::uint8_t type = byte("a meta event");
                const std::uint32_t length = variableLength("a meta event's length");
                // Has to come before the payload is touched: the tempo bytes are read without a
                // check of their own.
                need(length, "a meta event");
                if (type == META_TEMPO) {
                    if (length != TEMPO_BYTES) {
                        fail(eventStart,
                             "tempo event of " + std::to_string(length) + " bytes (a tempo has 3)");
                    }
                    // Bytes 07 A1 20 give 500000 microseconds per quarter note, which is 120 beats
                    // per minute.
                    const std::int64_t micros = readBe24(data_ + pos_);
                    if (micros == 0) {
                        fail(eventStart, "tempo of 0 microseconds per quarter note");
                    }
                    out_.tempos.push_back({tick_, micros});
                }
                // Steps over the payload of every meta type, so unknown ones need no case of their
                // own.
                pos_ += length;
                running = 0;
                if (type == META_END_OF_TRACK) {
                    return; // anything after it in the chunk is not part of the track
                }
                continue;
            }
            if (status == SYSEX || status == ESCAPE) {
                const std::uint32_t length = variableLength("a system exclusive length");
                need(length, "a system exclusive message");
                pos_ += length;
                running = 0;
                continue;
            }
            // FF, F0 and F7 are handled above, so this catches F1 to F6 and F8 to FE.
            if (status > SYSEX) {
                fail(eventStart, "status byte " + hex(status) + " is not allowed in a MIDI file");
            }
            if (status < 0x80) {
                if (running == 0) {
                    fail(eventStart, "data byte " + hex(status) +
                                         " with no status before it (running status at the "
                                         "start of a track or after a meta or system "
                                         "exclusive event)");
                }
                // After 90 3C 64, a delta-time and 3E 64 repeat the note-on: 3E is read as the
                // status, replaced by 90, and read again as the first data byte.
                status = running;
                --pos_; // the byte read is the first data byte
            }
            running = status;
            MidiFileReader::ChannelMessage m;
            m.tick = tick_;
            m.track = track_;
            m.bytes[0] = status;
            const int kind = status & 0xF0;
            // Program change and channel pressure have one data byte, the other channel messages
            // two.
            m.length = kind == 0xC0 || kind == 0xD0 ? 2 : 3;
            for (int b = 1; b < m.length; ++b) {
                const std::size_t at = pos_;
                m.bytes[b] = byte("a channel message");
                if (m.bytes[b] >= 0x80) {
                    fail(at, "byte " + hex(m.bytes[b]) +
                                 " inside a channel message (data bytes are below 0x80)");
                }
            }
            // Stored as written; a note-on with velocity 0 is not turned into a note-off here.
            out_.messages.push_back(m);
        }
    }

private:
    const std::uint8_t* data_;
    std::size_t pos_;
    std::size_t end_;
    int track_;
    MidiFileReader::Contents& out_;
    std::int64_t tick_ = 0;

    [[noreturn]] void truncated(const char* inside) const {
        fail(pos_, "track " + std::to_string(track_ + 1) + " ends inside " + inside);
    }

    // Bounded by the track's end, not the file's, so a damaged event cannot read into the next
    // chunk.
    std::uint8_t byte(const char* inside) {
        if (pos_ >= end_) {
            truncated(inside);
        }
        return data_[pos_++];
    }

    void need(std::uint32_t length, const char* inside) const {
        // The subtraction cannot wrap, since pos_ never passes end_: byte() and this check guard
        // each advance.
        if (length > end_ - pos_) {
            fail(pos_, std::string(inside) + " of " + std::to_string(length) +
                           " bytes runs past the end of track " + std::to_string(track_ + 1) +
                           " (" + std::to_string(end_ - pos_) + " bytes left)");
        }
    }

    // Seven bits per byte, highest first, with the top bit set on all but the last: 81 48 gives 1
    // * 128 + 72 = 200. Four bytes reach 0x0FFFFFFF, so the shifts fit 32 bits.
    std::uint32_t variableLength(const char* what) {
        const std::size_t start = pos_;
        std::uint32_t value = 0;
        for (int n = 0; n < MAX_VARIABLE_LENGTH_BYTES; ++n) {
            const std::uint8_t b = byte(what);
            value = (value << 7) | (b & 0x7Fu);
            if ((b & 0x80) == 0) {
                return value;
            }
        }
        fail(start, std::string(what) + " longer than four bytes");
    }
};

} // namespace

MidiFileReader::Contents MidiFileReader::read(const std::uint8_t* data, std::size_t size) {
    // The size test must come first; it protects both the comparison and the length read below.
    if (size < CHUNK_HEADER_BYTES || !sameId(data, "MThd")) {
        fail(0, "not a Standard MIDI File (no MThd header)");
    }
    const std::uint32_t headerLength = readBe32(data + 4);
    if (headerLength < MIN_HEADER_LENGTH || headerLength > size - CHUNK_HEADER_BYTES) {
        fail(4, "header length " + std::to_string(headerLength) + " does not fit the file");
    }
    const std::uint8_t* header = data + CHUNK_HEADER_BYTES;
    Contents c;
    c.format = readBe16(header);
    c.trackCount = readBe16(header + 2);
    const std::uint16_t division = readBe16(header + 4);
    if (c.format != 0 && c.format != 1) {
        fail(8, "format " + std::to_string(c.format) + "; only formats 0 and 1 are supported");
    }
    if ((division & SMPTE_DIVISION_BIT) != 0) {
        fail(12, "SMPTE time division, which is not supported (only ticks per quarter note)");
    }
    if (division == 0) {
        fail(12, "0 ticks per quarter note");
    }
    if (c.format == 0 && c.trackCount != 1) {
        fail(10, "a format 0 file with " + std::to_string(c.trackCount) + " tracks (it has one)");
    }
    c.ticksPerQuarter = division;

    // Uses the stated length, so a longer header is accepted and its extra bytes are skipped.
    std::size_t pos = CHUNK_HEADER_BYTES + headerLength;
    int track = 0;
    while (track < c.trackCount) {
        // pos never exceeds size, because each length was checked before being added, so this
        // cannot wrap.
        if (size - pos < CHUNK_HEADER_BYTES) {
            fail(pos, "the file ends after " + std::to_string(track) + " of " +
                          std::to_string(c.trackCount) + " tracks");
        }
        const std::uint32_t length = readBe32(data + pos + 4);
        const std::size_t body = pos + CHUNK_HEADER_BYTES;
        // Written as a subtraction because body + length could overflow where size_t has 32 bits.
        if (length > size - body) {
            fail(pos + 4, "chunk length " + std::to_string(length) +
                              " runs past the end of the file (" + std::to_string(size - body) +
                              " bytes left)");
        }
        if (sameId(data + pos, "MTrk")) {
            TrackParser(data, body, body + length, track, c).parse();
            ++track;
        } // other chunks are skipped, as the format asks
        // Moves on by the chunk's length, not to where the parser stopped, as an end-of-track
        // event may come before the chunk's end.
        pos = body + length;
    }
    return c;
}

} // namespace orvik
