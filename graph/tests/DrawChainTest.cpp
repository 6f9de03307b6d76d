/*
 * Tests DrawChain, a list of drawn primitives whose finished runs can be sealed into shared,
 * immutable snapshots. seal() turns the run drawn since the last seal into a Sealed node whose
 * `before` points at the previous snapshot, and a DrawChain built from a Sealed draws on top of it
 * without altering it. The tests cover sharing, restoring, clearing, how long a view lives, and
 * releasing a very long chain.
 */
#include "graph/DrawChain.h"

#include <gtest/gtest.h>

namespace floquist::graph {
namespace {

// Builds a line whose start x identifies it in assertions; x2 only gives the line a length.
Primitive lineAt(double x) {
    return Primitive{.kind = Primitive::Kind::Line, .x1 = x, .x2 = x + 100};
}

// Collects the start x of every item in drawing order, so a chain's contents compare as a plain
// vector.
std::vector<double> starts(const DrawChain& chain) {
    std::vector<double> xs;
    for (const Primitive& p : chain.items()) {
        xs.push_back(p.x1);
    }
    return xs;
}

TEST(DrawChain, SnapshotsShareTheRunsDrawnBeforeThemAndKeepTheirOwnEnd) {
    DrawChain canvas;
    canvas.add(lineAt(1));
    canvas.add(lineAt(2));
    const DrawChain::Sealed first = canvas.seal();
    // Nothing drawn since: the same chain, no new run.
    EXPECT_EQ(canvas.seal(), first);
    canvas.add(lineAt(3));
    const DrawChain::Sealed second = canvas.seal();
    // The second snapshot holds only the run added after the first and links to the first as its
    // predecessor.
    EXPECT_EQ(second->before, first);
    EXPECT_EQ(second->items.size(), 1u);
    canvas.add(lineAt(4));  // still open

    EXPECT_EQ(starts(canvas), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(canvas.size(), 4u);
    EXPECT_EQ(starts(DrawChain(first)), (std::vector<double>{1, 2}));
    EXPECT_EQ(starts(DrawChain(second)), (std::vector<double>{1, 2, 3}));

    // A canvas restored to the first snapshot goes on from there; the second is untouched.
    DrawChain restored(first);
    restored.add(lineAt(5));
    EXPECT_EQ(starts(restored), (std::vector<double>{1, 2, 5}));
    EXPECT_EQ(starts(DrawChain(second)), (std::vector<double>{1, 2, 3}));

    // Clearing the canvas must leave the snapshots it shared intact.
    canvas.clear();
    EXPECT_TRUE(canvas.items().empty());
    EXPECT_EQ(canvas.items().begin(), canvas.items().end());
    EXPECT_EQ(starts(DrawChain(second)), (std::vector<double>{1, 2, 3}));
}

TEST(DrawChain, ViewOfAStoredChainOutlivesTheChain) {
    DrawChain::Items view;
    {
        DrawChain chain;
        chain.add(lineAt(7));
        // The view comes from a temporary chain built from the snapshot; it must keep its items
        // alive after both chains are gone.
        view = DrawChain(chain.seal()).items();
    }
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view.begin()->x1, 7);
}

TEST(DrawChain, AVeryLongChainIsReleasedWithoutExhaustingTheStack) {
    DrawChain chain;
    // Sealing after each add makes 200,000 one-item snapshots, each linked to the one before;
    // clear must release them all without running out of stack.
    for (int i = 0; i < 200'000; ++i) {
        chain.add(lineAt(i));
        chain.seal();
    }
    EXPECT_EQ(chain.size(), 200'000u);
    chain.clear();
    EXPECT_EQ(chain.size(), 0u);
}

}  // namespace
}  // namespace floquist::graph
