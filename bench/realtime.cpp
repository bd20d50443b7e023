// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// What the host's threads wait for: the longest audio call (a controller in every block)
// with and without another thread restoring and saving a 16 x 10 MB kit or changing the
// rate, how long a rate change holds the busy flag, the longest parameter write while another
// thread renders back to back, and a save of a 16 x 1 MB kit against a plain copy of the same
// bytes. Pin it: taskset -c N bench_realtime.
#include "engine/SoundEngine.h"
#include "files/SampleSlot.h"
#include "plugin/vst2/SamplerPlugin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

using namespace orvik;

namespace {

constexpr int BLOCK = 512;
using Clock = std::chrono::steady_clock;

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Instance {
    explicit Instance(int padBytes) : plugin(new SamplerPlugin(&quietHost)) {
        plugin->dispatcher(effOpen, 0, 0, nullptr, 0.0f);
        plugin->dispatcher(effSetBlockSize, 0, BLOCK, nullptr, 0.0f);
        plugin->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
        for (int pad = 0; pad < PAD_COUNT && padBytes > 0; ++pad) {
            SampleSlot slot;
            slot.rate = 44100;
            slot.bitsPerSample = 16;
            slot.channels = 1;
            slot.frameCount = padBytes / 2;
            slot.loopEnd = slot.frameCount - 1;
            slot.loopMode = 1;
            slot.allocateFrames(slot.dataBytes());
            for (int i = 0; i < slot.frameCount; ++i) {
                slot.frames[i] = static_cast<std::int16_t>((i * 97) % 16000 - 8000);
            }
            plugin->getEngine()->swapPadSample(pad, slot);
        }
        for (int k = 0; k < OUTPUT_COUNT; ++k) {
            outputs[k] = &buffers[static_cast<std::size_t>(k) * BLOCK];
        }
        events.numEvents = 2;
        events.events[0] = reinterpret_cast<VstEvent*>(&midi[0]);
        events.events[1] = reinterpret_cast<VstEvent*>(&midi[1]);
        for (VstMidiEvent& m : midi) {
            m.type = kVstMidiType;
            m.byteSize = sizeof m;
        }
    }
    ~Instance() { plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f); }

    std::vector<std::uint8_t> chunk() {
        void* data = nullptr;
        const VstInt32 size = plugin->getChunk(&data, false);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        return std::vector<std::uint8_t>(bytes, bytes + size);
    }
    // One block as a host delivers it: a note and a volume controller, then the audio.
    void block(int n) {
        midi[0].midiData[0] = static_cast<char>(0x90 + 0);
        midi[0].midiData[1] = static_cast<char>(FIRST_PAD_NOTE + n % PAD_COUNT);
        midi[0].midiData[2] = 100;
        midi[1].midiData[0] = static_cast<char>(0xB0);
        midi[1].midiData[1] = 7;
        midi[1].midiData[2] = static_cast<char>(64 + n % 32);
        plugin->processEvents(&events);
        plugin->processReplacing(nullptr, outputs, BLOCK);
    }

    SamplerPlugin* plugin;
    std::vector<float> buffers = std::vector<float>(OUTPUT_COUNT * BLOCK);
    float* outputs[OUTPUT_COUNT] = {};
    VstMidiEvent midi[2] = {};
    VstEvents events{};
};

// Arg 0: the audio thread alone; arg 1: another thread restores and saves the kit meanwhile.
void longestAudioCall(benchmark::State& state) {
    Instance x(10 * 1024 * 1024);
    std::vector<std::uint8_t> image = x.chunk();
    std::atomic<bool> stop{false};
    std::atomic<int> kitCalls{0};
    std::thread other;
    if (state.range(0) == 1) {
        other = std::thread([&] {
            while (!stop.load()) {
                x.plugin->setChunk(image.data(), static_cast<VstInt32>(image.size()), false);
                void* data = nullptr;
                x.plugin->getChunk(&data, false);
                kitCalls.fetch_add(2);
            }
        });
    }
    double longest = 0.0;
    int n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        x.block(n++);
        longest = std::max(longest,
                           std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    stop = true;
    if (other.joinable()) {
        other.join();
    }
    state.counters["longest_us"] = longest;
    state.counters["kit_calls"] = kitCalls.load();
}
BENCHMARK(longestAudioCall)->Arg(0)->Arg(1)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The audio thread's own processor time so far: a block that spins for the busy flag spends
// it, one the system preempts does not.
double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The longest audio call while another thread changes the rate back and forth between
// 44100 and 48000 Hz as fast as it can (argument 1), or with no rate change (argument 0).
// longest_cpu_us is the most processor time one call took: the wait for the flag spins, so
// it counts there, while time the system gave to other threads does not.
void longestAudioCallDuringRateChanges(benchmark::State& state) {
    Instance x(64 * 1024);
    std::atomic<bool> stop{false};
    std::atomic<int> rateChanges{0};
    std::thread other;
    if (state.range(0) == 1) {
        other = std::thread([&] {
            for (int i = 0; !stop.load(); ++i) {
                x.plugin->dispatcher(effSetSampleRate, 0, 0, nullptr,
                                     i % 2 == 0 ? 48000.0f : 44100.0f);
                rateChanges.fetch_add(1);
            }
        });
    }
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    double longestCpu = 0.0;
    int n = 0;
    for (auto _ : state) {
        const double cpuStart = threadCpuMicros();
        const auto start = Clock::now();
        x.block(n++);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        longestCpu = std::max(longestCpu, threadCpuMicros() - cpuStart);
    }
    stop = true;
    if (other.joinable()) {
        other.join();
    }
    std::sort(times.begin(), times.end());
    state.counters["longest_us"] = times.back();
    state.counters["longest_cpu_us"] = longestCpu;
    state.counters["p99_us"] = times[times.size() * 99 / 100];
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["rate_changes"] = rateChanges.load();
}
BENCHMARK(longestAudioCallDuringRateChanges)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// How long one rate change (44100 <-> 48000 Hz, through the dispatcher) holds the busy flag:
// a watcher thread times every stretch in which the flag is held; no audio runs. Two holds
// in a row that the watcher cannot tell apart count as one.
void rateChangeFlagHold(benchmark::State& state) {
    Instance x(64 * 1024);
    const Kit* kit = x.plugin->getKit();
    std::atomic<bool> stop{false};
    std::atomic<double> longest{0.0};
    std::thread watcher([&] {
        double held = 0.0;
        while (!stop.load(std::memory_order_relaxed)) {
            if (!kit->isLocked()) {
                continue;
            }
            const auto start = Clock::now();
            while (kit->isLocked() && !stop.load(std::memory_order_relaxed)) {
            }
            held = std::max(
                held, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        longest = held;
    });
    int n = 0;
    for (auto _ : state) {
        x.plugin->dispatcher(effSetSampleRate, 0, 0, nullptr, n++ % 2 == 0 ? 48000.0f : 44100.0f);
    }
    stop = true;
    watcher.join();
    state.counters["longest_hold_us"] = longest.load();
}
BENCHMARK(rateChangeFlagHold)->Iterations(400)->Unit(benchmark::kMicrosecond);

// The longest parameter write, with another thread rendering blocks back to back
// (argument 1) or with no audio at all (argument 0): the difference is what the
// audio thread costs a writer; the rest is the machine's own noise.
void longestParameterWrite(benchmark::State& state) {
    Instance x(64 * 1024);
    const bool withAudio = state.range(0) != 0;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        for (int n = 0; withAudio && !stop.load(); ++n) {
            x.block(n);
            blocks.fetch_add(1);
        }
    });
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    int n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        x.plugin->setParameter(n % PARAM_COUNT, static_cast<float>(n % 100) / 99.0f);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        ++n;
    }
    stop = true;
    audio.join();
    std::sort(times.begin(), times.end());
    state.counters["longest_us"] = times.back();
    state.counters["p99_9_us"] = times[times.size() * 999 / 1000];
    state.counters["blocks"] = blocks.load();
}
BENCHMARK(longestParameterWrite)->Arg(0)->Arg(1)->Iterations(200000)->Unit(benchmark::kMicrosecond);

// One block's render time, the bound for the parameter write.
void blockRender(benchmark::State& state) {
    Instance x(64 * 1024);
    int n = 0;
    for (auto _ : state) {
        x.block(n++);
    }
}
BENCHMARK(blockRender)->Unit(benchmark::kMicrosecond);

void saveKit(benchmark::State& state) {
    Instance x(1024 * 1024);
    for (auto _ : state) {
        void* data = nullptr;
        benchmark::DoNotOptimize(x.plugin->getChunk(&data, false));
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(saveKit)->Unit(benchmark::kMicrosecond);

void copySameBytes(benchmark::State& state) {
    Instance x(1024 * 1024);
    const std::vector<std::uint8_t> source = x.chunk();
    std::vector<std::uint8_t> target(source.size(), 1);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copySameBytes)->Unit(benchmark::kMicrosecond);

} // namespace
