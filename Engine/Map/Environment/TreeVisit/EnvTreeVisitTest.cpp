/*
 * Checks that a box query over a small tree visits just the values whose boxes it overlaps.
 */
#include "Engine/Map/Environment/EnvTreeVisit.h"

#include <gtest/gtest.h>

namespace {

TEST(EnvTreeVisit, VisitsOnlyOverlappingValues) {
    RTree tree;
    RTreeInit(&tree, {-100, -100, -100}, {100, 100, 100});
    RTreeItem* items[3];
    for (uint32_t i = 0; i < 3; ++i) {
        RTreeEntry entry;
        const float x = 30.0f * i;
        RTreeQuantize(&tree, {x, 0, 0}, {x + 1, 1, 1}, &entry.box);
        entry.value = i + 1;
        items[i] = RTreeInsert(&tree, entry);
    }
    // The boxes begin at x 0, 30 and 60, so a query reaching 35 meets values 1 and 2, which sum to
    // 3.
    uintptr_t sum = 0;
    EXPECT_EQ(2u, CellGridVisit(&tree, {-5, -5, -5}, {35, 5, 5},
                                [](void* argument, uintptr_t value) { *static_cast<uintptr_t*>(argument) += value; },
                                &sum));
    EXPECT_EQ(3u, sum);
    for (RTreeItem* item : items)
        RTreeRemove(&tree, item);
    RTreeDestroy(&tree);
}

}  // namespace
