#pragma once
// The render passes' sort groups: the sorting rule of each of the 15
// groups and its sort, the pass keys that replace a submodel's shader key in
// depth, shadow and similar passes, and which groups the colour pass chains
// into its sub-passes.

#include "Engine/Gr/GrModel.h"

constexpr uint32_t GR_SORT_NONE = 0;
constexpr uint32_t GR_SORT_FRONT_TO_BACK = 1;
constexpr uint32_t GR_SORT_BACK_TO_FRONT = 2;
constexpr uint32_t GR_SORT_GROUPS = 15;
constexpr uint32_t GR_SORT_DECAL_GROUP = 7;
constexpr uint32_t GR_SORT_MULTIPASS_GROUP = 10;
constexpr uint32_t GR_SORT_DISTORTION_GROUP = 14;
// The render flags that select a pass key.
constexpr uint32_t GR_PASS_KEY_FLAGS = 0x400BE;
constexpr uint32_t GR_RENDER_ONLY_LOW_GROUPS = 0x8000;
constexpr uint32_t GR_RENDER_NO_OPAQUE = 0x10000;

extern const uint8_t s_sortType[GR_SORT_GROUPS];

// Sorts one group by its rule; a group of type 0 must be empty.
void GrDevSortGroup(GrSortList* group, uint32_t sortType);
// Groups 1 to count - 1.
void GrDevSortGroups(GrSortList* groups, uint32_t count);
// Negative when a draws before b in a group of that rule.
int32_t GrDevCompareFrontToBack(const GrSubmodel* a, const GrSubmodel* b);
int32_t GrDevCompareBackToFront(const GrSubmodel* a, const GrSubmodel* b);

// The shader key a submodel draws with under these render flags: the pass
// key, or its own key when the flags select none.
void GrDevPassKey(uint32_t flags, const uint32_t ownKey[2], uint32_t out[2]);

// Inclusive group ranges, empty when first > last.
struct GrPassRange {
    uint32_t first;
    uint32_t last;
};
struct GrColorPassPlan {
    GrPassRange opaque;
    GrPassRange decal;
    GrPassRange nonOpaque;
};
// Which groups the colour pass over count groups chains, by flags (the
// distortion group is drawn apart).
GrColorPassPlan GrDevPlanColorPass(uint32_t count, uint32_t flags);
