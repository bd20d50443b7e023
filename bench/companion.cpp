// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// The whole `orvik render` process (start, MIDI file, plug-in and kit load,
// render, WAV files) against the plug-in's own render of the same groove with
// the same kit (plug-in and kit load, every block through the plug-in, the
// audio dropped), both as CPU time of one run, measured in the same
// iteration so that their ratio is of one moment of the machine.
//   BM_Companion/<groove>: 0 a dense groove (16 pads in 16ths at 180 BPM for
//     5 minutes, 115 k events), 1 the demo groove repeated to 5 minutes;
//     counters tool_cpu_s, plugin_cpu_s and ratio (tool / plug-in).
// Pin it to one core for steady figures: taskset -c 2 bench_companion.

#include "tools/orvik/render/MidiSchedule.h"
#include "tools/orvik/render/RenderSession.h"
#include "tools/orvik/render/RenderSink.h"
#include "tools/orvik/wiring/Wiring.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace orvik;

namespace {

namespace fs = std::filesystem;

constexpr int GROOVE_SECONDS = 300;
constexpr int DENSE_BPM = 180;
constexpr int STEPS_PER_QUARTER = 4; // sixteenths
constexpr int TICKS_PER_QUARTER = 96;
constexpr int NOTE_TICKS = TICKS_PER_QUARTER / STEPS_PER_QUARTER / 2;
constexpr int PADS = 16;
constexpr int FIRST_NOTE = 36;
constexpr std::int64_t MICROS_PER_MINUTE = 60000000;
// The demo groove is re-timed in milliseconds: 1000 ticks a quarter at 60 BPM.
constexpr int MS_TICKS_PER_QUARTER = 1000;
constexpr std::int64_t MS_MICROS_PER_QUARTER = 1000000;

struct Event {
    std::int64_t tick;
    std::uint8_t bytes[3];
};

void putVariable(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0 && n < 4);
    while (n-- > 0) {
        out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
    }
}

void putBe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int b = bytes - 1; b >= 0; --b) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
}

// A format 0 file of channel messages in time order, with one tempo.
void writeMidi(const std::string& path, int ppqn, std::int64_t microsPerQuarter,
               const std::vector<Event>& events) {
    std::vector<std::uint8_t> track = {0x00, 0xFF, 0x51, 0x03};
    putBe(track, static_cast<std::uint32_t>(microsPerQuarter), 3);
    std::int64_t now = 0;
    for (const Event& e : events) {
        putVariable(track, static_cast<std::uint32_t>(e.tick - now));
        now = e.tick;
        track.insert(track.end(), e.bytes, e.bytes + 3);
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    putBe(file, static_cast<std::uint32_t>(ppqn), 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    putBe(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

std::vector<Event> denseGroove() {
    std::vector<Event> events;
    const int steps = GROOVE_SECONDS * DENSE_BPM * STEPS_PER_QUARTER / 60;
    const int stepTicks = TICKS_PER_QUARTER / STEPS_PER_QUARTER;
    for (int s = 0; s < steps; ++s) {
        for (int p = 0; p < PADS; ++p) {
            const auto note = static_cast<std::uint8_t>(FIRST_NOTE + p);
            events.push_back({std::int64_t{s} * stepTicks, {0x99, note, 100}});
        }
        for (int p = 0; p < PADS; ++p) {
            const auto note = static_cast<std::uint8_t>(FIRST_NOTE + p);
            events.push_back({std::int64_t{s} * stepTicks + NOTE_TICKS, {0x89, note, 64}});
        }
    }
    return events;
}

std::vector<Event> demoRepeated(const std::string& demoPath) {
    const MidiSchedule demo = MidiSchedule::load(demoPath);
    const double length = std::ceil(demo.lastNoteOffSeconds());
    std::vector<Event> events;
    for (double start = 0.0; start + length <= GROOVE_SECONDS; start += length) {
        for (const auto& m : demo.messages()) {
            Event e{std::llround((start + m.seconds) * MS_TICKS_PER_QUARTER), {}};
            std::copy(m.bytes, m.bytes + 3, e.bytes);
            events.push_back(e);
        }
    }
    return events;
}

struct Material {
    fs::path folder;
    std::string kit = std::string(ORVIK_EXAMPLES_DIR) + "/demo-kit.ovk";
    std::string grooves[2];

    Material() {
        char name[] = "/tmp/orvik-bench-XXXXXX";
        if (!mkdtemp(name)) {
            std::abort();
        }
        folder = name;
        grooves[0] = (folder / "dense.mid").string();
        grooves[1] = (folder / "demo-5min.mid").string();
        writeMidi(grooves[0], TICKS_PER_QUARTER, MICROS_PER_MINUTE / DENSE_BPM, denseGroove());
        writeMidi(grooves[1], MS_TICKS_PER_QUARTER, MS_MICROS_PER_QUARTER,
                  demoRepeated(std::string(ORVIK_EXAMPLES_DIR) + "/demo-groove.mid"));
    }
    ~Material() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

const Material& material() {
    static const Material m;
    return m;
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// CPU time (user and system) of one `orvik render` process.
double toolRender(const std::string& groove) {
    // A new file each time: freeing the last run's file is no part of this render.
    const std::string out = (material().folder / "out.wav").string();
    std::error_code ec;
    fs::remove(out, ec);
    std::vector<std::string> argv = {
        ORVIK_TOOL_BINARY, "render", material().kit, groove, "-o", out};
    std::vector<char*> args;
    for (auto& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::abort();
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::abort();
    }
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class DropSink : public RenderSink {
public:
    void write(const float* const* outputs, int, std::int64_t frames) override {
        benchmark::DoNotOptimize(outputs[0][frames - 1]);
    }
};

double cpuNow() {
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU time of the plug-in's own render: loaded, given the kit, and played the
// groove block by block as a host would, the audio dropped.
double pluginRender(const std::string& groove, const std::vector<std::uint8_t>& kit) {
    const MidiSchedule schedule = MidiSchedule::load(groove);
    const double start = cpuNow();
    std::unique_ptr<PluginInstance> plugin = Wiring::openPlugin(ORVIK_PLUGIN_BINARY);
    RenderSession session(*plugin, schedule, RenderSession::Options{});
    session.prepare(&kit);
    DropSink sink;
    session.run(sink);
    return cpuNow() - start;
}

void BM_Companion(benchmark::State& state) {
    const std::string& groove = material().grooves[state.range(0)];
    std::ifstream in(material().kit, std::ios::binary);
    const std::vector<std::uint8_t> kit((std::istreambuf_iterator<char>(in)), {});
    double tool = 0.0;
    double plugin = 0.0;
    for (auto _ : state) {
        const double t = toolRender(groove);
        const double p = pluginRender(groove, kit);
        tool += t;
        plugin += p;
        state.SetIterationTime(t + p);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["tool_cpu_s"] = tool / n;
    state.counters["plugin_cpu_s"] = plugin / n;
    state.counters["ratio"] = tool / plugin;
}

} // namespace

BENCHMARK(BM_Companion)
    ->ArgName("groove")
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
