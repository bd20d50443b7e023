// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/VoiceList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvik;

namespace {

struct ListFixture {
    VoiceNode nodes[4];
    VoiceList list;

    explicit ListFixture(int link) {
        list.clear(link);
        for (int i = 0; i < 4; ++i) {
            nodes[i].reset(i);
            list.append(&nodes[i]);
        }
    }

    // Voices from head to tail, checking that the backward links mirror the forward ones.
    std::vector<int> order() const {
        std::vector<int> voices;
        const int l = list.link;
        const VoiceNode* before = nullptr;
        for (const VoiceNode* n = list.head; n != nullptr; n = n->next[l]) {
            EXPECT_EQ(n->prev[l], before) << "voice " << n->voice;
            voices.push_back(n->voice);
            before = n;
        }
        EXPECT_EQ(list.tail, before);
        return voices;
    }
};

} // namespace

TEST(VoiceList, AppendKeepsOldestFirst) {
    ListFixture f(0);
    EXPECT_EQ(f.order(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(f.list.size(), 4);
}

// A visit may remove the node being visited, or another one, and the walk
// still reaches every node that is in the list when its turn comes.
TEST(VoiceList, WalkSurvivesRemovalDuringVisit) {
    struct Case {
        const char* what;
        int visitAt; // voice whose visit removes
        int victim;  // voice removed then; -2 = every visited voice removes itself
        std::vector<int> visits;
        std::vector<int> remaining;
    };
    const Case cases[] = {
        {"visited head", 0, 0, {0, 1, 2, 3}, {1, 2, 3}},
        {"visited middle", 1, 1, {0, 1, 2, 3}, {0, 2, 3}},
        {"visited tail", 3, 3, {0, 1, 2, 3}, {0, 1, 2}},
        // Ends with the last node alone in the list removing itself.
        {"every visited node", -2, -2, {0, 1, 2, 3}, {}},
        {"the next node", 1, 2, {0, 1, 3}, {0, 1, 3}},
        {"the head from behind it", 2, 0, {0, 1, 2, 3}, {1, 2, 3}},
    };
    for (int link = 0; link < 2; ++link) {
        for (const Case& c : cases) {
            ListFixture f(link);
            std::vector<int> visits;
            f.list.walk([&](VoiceNode& node) {
                visits.push_back(node.voice);
                if (c.victim == -2) {
                    f.list.remove(&node);
                } else if (node.voice == c.visitAt) {
                    f.list.remove(&f.nodes[c.victim]);
                }
            });
            EXPECT_EQ(visits, c.visits) << c.what << ", link " << link;
            EXPECT_EQ(f.order(), c.remaining) << c.what << ", link " << link;
            EXPECT_EQ(f.list.cursor, nullptr) << c.what;
            EXPECT_EQ(f.list.cursorAdvanced, 0) << c.what;
        }
    }
}

TEST(VoiceList, RemoveClearsOnlyItsOwnLinkPair) {
    VoiceNode nodes[3];
    VoiceList pads;
    VoiceList notes;
    pads.clear(0);
    notes.clear(1);
    for (int i = 0; i < 3; ++i) {
        nodes[i].reset(i);
        pads.append(&nodes[i]);
        notes.append(&nodes[i]);
    }
    notes.remove(&nodes[1]);
    EXPECT_EQ(nodes[1].next[1], nullptr);
    EXPECT_EQ(nodes[1].prev[1], nullptr);
    EXPECT_EQ(notes.size(), 2);
    // The node is still threaded through the pad list.
    EXPECT_EQ(pads.size(), 3);
    EXPECT_EQ(nodes[1].prev[0], &nodes[0]);
    EXPECT_EQ(nodes[1].next[0], &nodes[2]);

    // Null and empty-list removals change nothing.
    pads.remove(nullptr);
    EXPECT_EQ(pads.size(), 3);
    VoiceList empty;
    empty.clear(0);
    empty.remove(&nodes[0]);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(nodes[0].next[0], &nodes[1]);

    // Removing the last node empties the list completely.
    VoiceNode single;
    VoiceList one;
    one.clear(0);
    one.append(&single);
    one.remove(&single);
    EXPECT_EQ(one.head, nullptr);
    EXPECT_EQ(one.tail, nullptr);
    one.append(&single);
    EXPECT_EQ(one.head, &single);
    EXPECT_EQ(one.tail, &single);
}
