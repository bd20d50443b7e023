// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Instances made and destroyed in the orders hosts use, many in a row and several at once
// on their own threads; each one still answers and renders when its turn comes.

#include "tests/torture/TortureSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace orvik::torture {
namespace {

enum class Step { Instantiate, Open, Start, LoadKit, Play, Render, Suspend, Close, Reload };

struct Lifecycle {
    const char* what;
    std::vector<Step> steps;
};

const Lifecycle LIFECYCLES[] = {
    {"entry point and close only", {Step::Instantiate, Step::Close}},
    {"opened, never started", {Step::Instantiate, Step::Open, Step::Close}},
    {"the usual session",
     {Step::Instantiate, Step::Open, Step::Start, Step::LoadKit, Step::Play, Step::Render,
      Step::Suspend, Step::Close}},
    {"closed while notes sound",
     {Step::Instantiate, Step::Open, Step::Start, Step::LoadKit, Step::Play, Step::Render,
      Step::Close}},
    {"suspend and resume between blocks",
     {Step::Instantiate, Step::Open, Step::Start, Step::LoadKit, Step::Play, Step::Render,
      Step::Suspend, Step::Start, Step::Render, Step::Suspend, Step::Start, Step::Render,
      Step::Suspend, Step::Close}},
    {"binary unloaded with an instance open",
     {Step::Reload, Step::Instantiate, Step::Open, Step::Start, Step::Play, Step::Render}},
};

constexpr int REPEATS = 8;
constexpr int THREADS = 4;
constexpr int THREAD_REPEATS = 6;
constexpr int RENDER_BLOCKS = 3;

// Runs one lifecycle on a host with the binary loaded; false when a step failed.
bool runLifecycle(PluginHost& host, const std::vector<Step>& steps, const Bytes& kit) {
    bool ok = true;
    for (Step step : steps) {
        switch (step) {
        case Step::Instantiate:
            ok = host.instantiate() != nullptr && ok;
            break;
        case Step::Open:
            host.openEffect();
            break;
        case Step::Start:
            host.setSampleRate(44100.0f);
            host.setBlockSize(BLOCK);
            host.resume();
            break;
        case Step::LoadKit:
            ok = host.setChunk(kit.data(), static_cast<VstIntPtr>(kit.size())) == CHUNK_APPLIED &&
                 ok;
            break;
        case Step::Play:
            host.processEvents({{0x90, FIRST_PAD_NOTE, 127, 0}, {0x90, FIRST_PAD_NOTE + 1, 90, 7}});
            break;
        case Step::Render:
            ok = renderFinite(host, RENDER_BLOCKS) && ok;
            break;
        case Step::Suspend:
            host.suspend();
            break;
        case Step::Close:
            host.closeEffect();
            break;
        case Step::Reload:
            host.unload();
            ok = host.load(ORVIK_PLUGIN_PATH) && ok;
            break;
        }
    }
    return ok;
}

TEST(Lifecycles, ManyInstancesInARow) {
    const Bytes kit = playableKit();
    for (const Lifecycle& l : LIFECYCLES) {
        SCOPED_TRACE(l.what);
        PluginHost host;
        ASSERT_TRUE(host.load(ORVIK_PLUGIN_PATH)) << host.error();
        for (int r = 0; r < REPEATS; ++r) {
            EXPECT_TRUE(runLifecycle(host, l.steps, kit)) << "repeat " << r;
        }
        // Whatever came before, a new instance starts from scratch and plays.
        ASSERT_TRUE(host.instantiate() != nullptr);
        host.openEffect();
        host.resume();
        ASSERT_EQ(host.setChunk(kit.data(), static_cast<VstIntPtr>(kit.size())), CHUNK_APPLIED);
        EXPECT_TRUE(padSounds(host));
    }
}

TEST(Lifecycles, SeveralInstancesAtOnceOnThreads) {
    const Bytes kit = playableKit();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            // Each thread loads the binary itself and keeps one instance alive throughout,
            // while further instances come and go beside it.
            PluginHost keeper;
            PluginHost host;
            if (!keeper.load(ORVIK_PLUGIN_PATH) || !host.load(ORVIK_PLUGIN_PATH) ||
                !runLifecycle(keeper, {Step::Instantiate, Step::Open, Step::Start, Step::LoadKit},
                              kit)) {
                ++failures;
                return;
            }
            for (int r = 0; r < THREAD_REPEATS; ++r) {
                const Lifecycle& l = LIFECYCLES[(t + r) % std::size(LIFECYCLES)];
                if (!runLifecycle(host, l.steps, kit) ||
                    !runLifecycle(keeper, {Step::Play, Step::Render}, kit)) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
} // namespace orvik::torture
