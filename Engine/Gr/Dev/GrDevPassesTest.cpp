/*
 * Checks the sort rules, pass keys and colour pass plan, then the occlusion objects those passes
 * cull. The sorting tests build submodels through a shared fixture, shuffle pointers to them and
 * expect the sorted order to match the order of the additions. The table tests compare results
 * with literal values. The occlusion tests place objects in a scene's cell, change them inside and
 * outside a resolve, and release objects and scenes themselves.
 */
#include "Engine/Gr/Dev/GrDevPasses.h"

#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(GrDevPasses, SortTypePerGroup) {
    // Groups 0 and 10 have no rule, so they must be empty when sorted. Group 6 is back to front
    // although the colour pass chains it with the opaque groups 1 to 6.
    const uint8_t expected[GR_SORT_GROUPS] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 0, 2, 2, 2, 2};
    for (uint32_t i = 0; i < GR_SORT_GROUPS; ++i)
        EXPECT_EQ(expected[i], s_sortType[i]) << i;
}

// Submodels that differ in one key each, in the order each rule wants.
class GrDevSortF : public ::testing::Test {
protected:
    // Appends a submodel, its render data and its key at the same index of three vectors; Sorted
    // joins them by that index. The returned pointer stays valid while the vectors keep within
    // their reserved size.
    GrSubmodel* Add(uint32_t sortValue, uint32_t shader, uint64_t key, uint32_t collage, uint32_t frustum,
                    uint32_t geometry, float depth, uint32_t drawBits) {
        m_data.push_back({});
        m_subs.push_back({});
        GrSubmodel& sub = m_subs.back();
        sub.sortValue = sortValue;
        sub.shaderId = shader;
        sub.collageId = collage;
        sub.frustumId = frustum;
        sub.geometryIds[0] = geometry;
        sub.depth = depth;
        sub.drawBits = drawBits;
        m_keys.push_back(key);
        return &sub;
    }
    // Shuffles, sorts and returns the order as indices of the additions.
    std::vector<size_t> Sorted(uint32_t type, uint32_t seed) {
        for (size_t i = 0; i < m_subs.size(); ++i) {
            // The low half goes to word 0 and the high half to word 1, so 0x100000000 is stored as
            // {0, 1}.
            m_data[i].shaderKey[0] = static_cast<uint32_t>(m_keys[i]);
            m_data[i].shaderKey[1] = static_cast<uint32_t>(m_keys[i] >> 32);
            m_subs[i].renderData = &m_data[i];
        }
        GrSortList list;
        for (GrSubmodel& sub : m_subs)
            list.Add(&sub);
        std::mt19937 rng(seed);
        std::shuffle(list.Ptr(), list.Ptr() + list.Count(), rng);
        GrDevSortGroup(&list, type);
        std::vector<size_t> order;
        // The list holds pointers into m_subs, so the distance from its first element is the
        // number of the addition.
        for (GrSubmodel* sub : list)
            order.push_back(static_cast<size_t>(sub - m_subs.data()));
        return order;
    }

    void SetUp() override {
        // Growth would move the elements and break pointers into them. The largest test adds 60,
        // below the 64 reserved here.
        m_subs.reserve(64);
        m_data.reserve(64);
    }

    std::vector<GrSubmodel> m_subs;
    std::vector<GrSubmodelRenderData> m_data;
    std::vector<uint64_t> m_keys;
};

TEST_F(GrDevSortF, FrontToBackKeyOrder) {
    // Sort value, shader, 64-bit key (unsigned), collage, frustum, geometry,
    // depth ascending, draw bits.
    Add(0, 9, 9, 9, 9, 9, 9, 9);
    // From here on a submodel differs from the one before in the next key of the rule, while the
    // very first has 9 in all later keys and still leads by its sort value 0.
    Add(1, 0, 0, 0, 0, 0, 0, 0);
    Add(1, 1, 0, 0, 0, 0, 0, 0);
    // The low word is 0 here, so a comparison of the low words alone would tie with the previous
    // submodel.
    Add(1, 1, 0x100000000ull, 0, 0, 0, 0, 0);
    // As a signed number this key would be negative and sort ahead of the key 0.
    Add(1, 1, 0x8000000000000000ull, 0, 0, 0, 0, 0);
    Add(1, 2, 0, 0, 0, 0, 0, 0);
    // Shader falls back to 0 after 2, which is right only if the sort value is compared first.
    Add(2, 0, 0, 1, 0, 0, 0, 0);
    Add(2, 0, 0, 1, 1, 0, 0, 0);
    Add(2, 0, 0, 1, 1, 1, 0, 0);
    Add(2, 0, 0, 1, 1, 1, 5, 0);
    Add(2, 0, 0, 1, 1, 1, 5, 1);
    // Several shuffles make sure that the result does not come from a lucky starting order.
    for (uint32_t seed = 0; seed < 8; ++seed) {
        const std::vector<size_t> order = Sorted(GR_SORT_FRONT_TO_BACK, seed);
        for (size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(i, order[i]) << "seed " << seed;
    }
}

TEST_F(GrDevSortF, BackToFrontPutsDepthBeforeState) {
    // Sort value, depth descending, then shader, key, collage, frustum,
    // geometry, draw bits.
    Add(0, 9, 0, 0, 0, 0, 1, 0);
    // Shader 9 precedes shader 0 below because depth 100 is farther than 50; a front to back group
    // would order these two the other way.
    Add(1, 9, 0, 0, 0, 0, 100, 0);
    Add(1, 0, 0, 0, 0, 0, 50, 0);
    Add(1, 1, 0, 0, 0, 0, 50, 0);
    Add(1, 1, 1, 0, 0, 0, 50, 0);
    Add(1, 1, 1, 1, 0, 0, 50, 0);
    Add(1, 1, 1, 1, 1, 0, 50, 0);
    Add(1, 1, 1, 1, 1, 1, 50, 0);
    Add(1, 1, 1, 1, 1, 1, 50, 3);
    // The smallest depth comes last, even with the lowest shader of its sort value.
    Add(1, 0, 0, 0, 0, 0, -5, 0);
    for (uint32_t seed = 0; seed < 8; ++seed) {
        const std::vector<size_t> order = Sorted(GR_SORT_BACK_TO_FRONT, seed);
        for (size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(i, order[i]) << "seed " << seed;
    }
}

TEST_F(GrDevSortF, LargeGroupsSortCompletely) {
    std::mt19937 rng(7);
    // The small value ranges make equal submodels possible, so the order is checked through
    // neighbouring pairs and not by index. The calls to rng within one argument list may run in
    // either order, and the check holds for whatever values come out.
    for (uint32_t i = 0; i < 60; ++i)
        Add(rng() % 3, rng() % 4, rng() % 2, 0, 0, 0, static_cast<float>(rng() % 50), 0);
    const std::vector<size_t> order = Sorted(GR_SORT_FRONT_TO_BACK, 1);
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(GrDevCompareFrontToBack(&m_subs[order[i - 1]], &m_subs[order[i]]), 0);
}

TEST(GrDevPasses, UnsortedGroupMustBeEmpty) {
    GrSortList list;
    // The empty list passes; the same call dies below once the list holds a submodel.
    GrDevSortGroup(&list, GR_SORT_NONE);
    GrSubmodel sub = {};
    list.Add(&sub);
    // The statement runs in a child process, so the test goes on after the expected stop.
    EXPECT_DEATH(GrDevSortGroup(&list, GR_SORT_NONE), "Count\\(\\) == 0");
    EXPECT_DEATH(GrDevSortGroup(&list, 3), "No valid case");
}

TEST(GrDevPasses, PassKeyTable) {
    struct Case {
        uint32_t flags;
        uint32_t own[2];
        uint32_t key[2];
    };
    // An own key for which the 0x10 and 0x80 passes pick another pass key than they do for {7, 8}.
    const uint32_t special[2] = {0x481311EC, 1};
    // 0x10002 masked with 0x400BE leaves 0x2 and gives the same key as the first row. 0x40000 lies
    // inside the mask, yet alone it leaves the own key in place.
    const Case cases[] = {
        {0x2, {7, 8}, {0x5E8A40A4, 0x0052B0A5}},
        {0x4, {7, 8}, {0x608A40A4, 0x00000C29}},
        {0x10, {7, 8}, {0x268A40A4, 0x005DE40A}},
        {0x10, {special[0], special[1]}, {0x028991EC, 0x00001779}},
        {0x20, {special[0], special[1]}, {0xA883B1EE, 0x0914C6A8}},
        {0x80, {7, 8}, {0xD816C9EE, 0x00006584}},
        {0x80, {special[0], special[1]}, {0x64F711EC, 0x02C26C0B}},
        // Bits outside 0x400BE do not matter; two pass bits select none.
        {0x10002, {7, 8}, {0x5E8A40A4, 0x0052B0A5}},
        {0x6, {7, 8}, {7, 8}},
        {0x40000, {7, 8}, {7, 8}},
        {0, {7, 8}, {7, 8}},
    };
    for (const Case& c : cases) {
        uint32_t out[2];
        GrDevPassKey(c.flags, c.own, out);
        EXPECT_EQ(c.key[0], out[0]) << std::hex << c.flags;
        EXPECT_EQ(c.key[1], out[1]) << std::hex << c.flags;
    }
}

TEST(GrDevPasses, ColourPassChainsByFlags) {
    struct Case {
        uint32_t count;
        uint32_t flags;
        GrPassRange opaque;
        GrPassRange decal;
        GrPassRange nonOpaque;
    };
    // With 15 groups the last chain ends at 13, as 14 is the distortion group. Nine groups reach
    // 8, giving {8, 8}, and eight groups leave that chain empty. When both flags are set, the
    // low-groups flag decides and the opaque chain stays.
    const Case cases[] = {
        {15, 0, {1, 6}, {7, 7}, {8, 13}},
        {15, GR_RENDER_ONLY_LOW_GROUPS, {1, 6}, {1, 0}, {1, 0}},
        {15, GR_RENDER_NO_OPAQUE, {7, 6}, {7, 7}, {8, 13}},
        {15, GR_RENDER_ONLY_LOW_GROUPS | GR_RENDER_NO_OPAQUE, {1, 6}, {1, 0}, {1, 0}},
        {8, 0, {1, 6}, {7, 7}, {1, 0}},
        {9, 0, {1, 6}, {7, 7}, {8, 8}},
        {4, 0, {1, 3}, {1, 0}, {1, 0}},
        {2, 0, {1, 1}, {1, 0}, {1, 0}},
        {0, 0, {1, 0}, {1, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        const GrColorPassPlan plan = GrDevPlanColorPass(c.count, c.flags);
        const GrPassRange* got[3] = {&plan.opaque, &plan.decal, &plan.nonOpaque};
        const GrPassRange* want[3] = {&c.opaque, &c.decal, &c.nonOpaque};
        for (int i = 0; i < 3; ++i) {
            // Ranges such as {1, 0} and {7, 6} are both empty, so their ends are compared only
            // when neither side is empty.
            const bool emptyWant = want[i]->first > want[i]->last;
            const bool emptyGot = got[i]->first > got[i]->last;
            EXPECT_EQ(emptyWant, emptyGot) << c.count << " " << std::hex << c.flags << " chain " << i;
            if (!emptyWant && !emptyGot) {
                EXPECT_EQ(want[i]->first, got[i]->first) << c.count << " " << std::hex << c.flags << " chain " << i;
                EXPECT_EQ(want[i]->last, got[i]->last) << c.count << " " << std::hex << c.flags << " chain " << i;
            }
        }
    }
}

TEST(GrDevUmbra, SmallBoxGrowsFromItsMinimumCorner) {
    CIGrScene* scene = GrSceneCreate();
    GrOcclusionObject* object = GrDevCreateObject(GrDevUmbraGetObbModel(), 0x10, 0);
    // The box measures 0.4 by 0.4 by 10.2. The expected scale is 1, 1 and 10.2, so sides shorter
    // than 1 are widened to 1, while the translation stays at the minimum corner, 0.8 in x.
    const float min[3] = {1.0f - 0.2f, 2.0f - 0.2f, 3.0f - 0.2f};
    const float max[3] = {1.2f, 2.2f, 13.0f};
    GrDevPlaceObject(object, scene, min, max);
    EXPECT_FLOAT_NEAR(1.0f, object->objectToCell[0][0]);
    EXPECT_FLOAT_NEAR(1.0f, object->objectToCell[1][1]);
    EXPECT_FLOAT_NEAR(10.2f, object->objectToCell[2][2]);
    EXPECT_FLOAT_NEAR(0.8f, object->objectToCell[0][3]);
    EXPECT_EQ(GrSceneGetCellForBox(scene, nullptr), object->cell);
    GrDevReleaseObject(object);
    scene->Release();
}

TEST(GrDevUmbra, ChangesDuringAResolveApplyAfterItInOrder) {
    CIGrScene* scene = GrSceneCreate();
    GrOcclusionObject* object = GrDevCreateObject(GrDevUmbraGetObbModel(), 0x10, 0);
    GrOcclusionObject* dropped = GrDevCreateObject(GrDevUmbraGetObbModel(), 0x20, 0);
    const float a[3] = {0, 0, 0}, b[3] = {5, 5, 5}, c[3] = {10, 10, 10}, d[3] = {20, 30, 40};
    // Until GrDevUmbraEndResolve, placing and enabling are put in a queue. The six calls below
    // give six entries, with no merging of repeated changes to one object.
    GrDevUmbraBeginResolve();
    GrDevPlaceObject(object, scene, a, b);
    GrDevSetObjectEnabled(object, 0);
    GrDevPlaceObject(object, scene, c, d);
    GrDevSetObjectEnabled(dropped, 0);
    GrDevSetObjectEnabled(object, 1);
    GrDevSetObjectEnabled(object, 0);
    // Nothing changed yet.
    EXPECT_EQ(nullptr, object->cell);
    EXPECT_EQ(1u, GrDevGetObjectProperty(object, GR_OCCLUSION_PROP_ENABLED));
    EXPECT_EQ(6u, GrDevUmbraGetPendingCount());
    // A released object's waiting changes go with it.
    GrDevReleaseObject(dropped);
    // One of the six entries belonged to the released object.
    EXPECT_EQ(5u, GrDevUmbraGetPendingCount());
    GrDevUmbraEndResolve();
    EXPECT_EQ(0u, GrDevUmbraGetPendingCount());
    // The second placement wins: x starts at 10, and the z scale is 40 - 10 = 30. The last enable
    // call was 0, so the object ends disabled.
    EXPECT_FLOAT_NEAR(10.0f, object->objectToCell[0][3]);
    EXPECT_FLOAT_NEAR(30.0f, object->objectToCell[2][2]);
    EXPECT_EQ(0u, GrDevGetObjectProperty(object, GR_OCCLUSION_PROP_ENABLED));
    EXPECT_EQ(GrSceneGetCellForBox(scene, nullptr), object->cell);
    GrDevReleaseObject(object);
    scene->Release();
}

}  // namespace

namespace {

// Planes of the box |x|, |y| <= 10, 0 <= z <= 100 as left, bottom, right,
// top, far (normals out).
void BoxPlanes(PlaneF planes[5]) {
    // A point is inside when normal dot point plus the fourth value is not positive: for x = -5
    // the left plane gives 5 - 10 = -5. None of the five planes bounds z from below.
    planes[0] = {-1, 0, 0, -10};
    planes[1] = {0, -1, 0, -10};
    planes[2] = {1, 0, 0, -10};
    planes[3] = {0, 1, 0, -10};
    planes[4] = {0, 0, 1, -100};
}

TEST(GrDevUmbra, CullReportsEnabledObjectsOfTheCellInView) {
    CIGrScene* scene = GrSceneCreate();
    CIGrScene* other = GrSceneCreate();
    const GrOcclusionCell* cell = GrSceneGetCellForBox(scene, nullptr);
    GrOcclusionObject* objects[4];
    const float boxes[4][2][3] = {
        {{-1, -1, 10}, {1, 1, 12}},    // inside
        {{50, 50, 10}, {52, 52, 12}},  // outside
        {{9, -1, 10}, {15, 1, 12}},    // crossing the right plane
        {{0, 0, 20}, {1, 1, 21}},      // inside, disabled below
    };
    for (uint32_t i = 0; i < 4; ++i) {
        objects[i] = GrDevCreateObject(GrDevUmbraGetObbModel(), 0x10 * (i + 1), 0);
        GrDevPlaceObject(objects[i], scene, boxes[i][0], boxes[i][1]);
    }
    GrDevSetObjectEnabled(objects[3], 0);
    PlaneF planes[5];
    BoxPlanes(planes);
    std::vector<GrOcclusionObject*> seen;
    // Without captures the lambda converts to a plain function pointer, so the vector travels
    // through the argument pointer.
    auto collect = [](void* argument, GrOcclusionObject* object) {
        static_cast<std::vector<GrOcclusionObject*>*>(argument)->push_back(object);
    };
    // Objects are reported in the order they were placed, and one that crosses a plane counts as
    // seen.
    EXPECT_EQ(2u, GrDevUmbraCullCell(cell, planes, 100, collect, &seen));
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(objects[0], seen[0]);
    EXPECT_EQ(objects[2], seen[1]);
    // An object moved to another scene's cell leaves this one.
    GrDevSetObjectCell(objects[0], GrSceneGetCellForBox(other, nullptr));
    seen.clear();
    // Only the box crossing the right plane is left in view.
    EXPECT_EQ(1u, GrDevUmbraCullCell(cell, planes, 100, collect, &seen));
    // A cell that goes drops its objects.
    other->Release();
    // The object outlives its cell here, so its pointer must be null before the object is released
    // below.
    EXPECT_EQ(nullptr, objects[0]->cell);
    for (GrOcclusionObject* object : objects)
        GrDevReleaseObject(object);
    // The disabled object was still linked to the cell and has to leave it too. The cell is read
    // before its scene is released.
    EXPECT_TRUE(cell->objects.IsEmpty());
    scene->Release();
}

}  // namespace
