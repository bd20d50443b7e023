// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// Renders one scene of the render benchmarks for a given number of blocks,
// for callgrind to count: voice-counts.sh runs it twice with different block
// counts, so that the set-up cancels out of the difference.
//   orvik_voice_counts <scene> <render> <block frames> <blocks>
// scene: plain, filter, full (64 held voices), random (64 notes on a random
// kit), groove (the demo groove); render: frame, block, scalar, narrow.
// Prints the frames rendered.

#include "RenderRig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace orvik;
using namespace orvik::bench;

namespace {

int lookUp(const char* word, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(word, names[i]) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    const char* const scenes[] = {"plain", "filter", "full", "random", "groove"};
    const char* const renders[] = {"frame", "block", "scalar", "narrow"};
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <scene> <render> <block frames> <blocks>\n", argv[0]);
        return 2;
    }
    const int scene = lookUp(argv[1], scenes, 5);
    const int render = lookUp(argv[2], renders, 4);
    const int frames = std::atoi(argv[3]);
    const int blocks = std::atoi(argv[4]);
    if (scene < 0 || render < 0 || frames < 1 || frames > RIG_BLOCK_MAX || blocks < 0) {
        std::fprintf(stderr, "%s: unknown scene or render, or frames outside 1..%d\n", argv[0],
                     RIG_BLOCK_MAX);
        return 2;
    }
    RenderRig rig(render, frames);
    const bool ready = scene == SCENE_GROOVE ? rig.setUpGroove(ORVIK_EXAMPLES_DIR)
                                             : rig.setUpVoices(scene, VOICE_COUNT);
    if (!ready) {
        std::fprintf(stderr, "%s: the scene did not start\n", argv[0]);
        return 1;
    }
    for (int b = 0; b < blocks; ++b) {
        rig.block();
    }
    std::printf("%lld\n", static_cast<long long>(rig.rendered));
    return 0;
}
