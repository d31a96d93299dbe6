/*
 * Checks the two-bone solver and its two helpers on a small five-bone chain with known rest
 * positions. Every test builds its own Chain, which keeps a local and a world pose side by side.
 * The solver updates both poses itself, while KitRotateBoneWorld changes the local pose alone and
 * needs a KitUpdateWorldPoseChildren call before positions are read. Expected values follow from
 * the rest positions.
 */
#include "Kits/Model/ModelKit.h"

#include "Core/Basics/Vector.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Kit;

namespace {

// root, upper (5 down), lower (5 down, slightly forward), end (4 down), and
// a sibling of upper that no solve may move.
struct Chain {
    // At rest the world positions are upper (0, 0, -10), lower (0, -1, -5), end (0, 0, -1) and
    // other (3, 0, 0). The skeleton points at this object's own bones and the destructor frees
    // both poses, so a Chain must not be copied.
    Chain() {
        const char* names[5] = {"root", "upper", "lower", "end", "other"};
        const int32_t parents[5] = {-1, 0, 1, 2, 0};
        const float positions[5][3] = {{0, 0, 0}, {0, 0, -10}, {0, -1, 5}, {0, 1, 4}, {3, 0, 0}};
        for (int i = 0; i < 5; ++i) {
            bones[i] = {};
            bones[i].Name = names[i];
            bones[i].ParentIndex = parents[i];
            KitMakeIdentity(&bones[i].LocalTransform);
            bones[i].LocalTransform.Flags = KIT_TRANSFORM_HAS_POSITION;
            memcpy(bones[i].LocalTransform.Position, positions[i], sizeof(positions[i]));
        }
        skeleton = {"chain", 5, bones, 0, {}};
        local = KitNewLocalPose(5);
        world = KitNewWorldPose(5);
        KitBuildRestLocalPose(skeleton, 0, 5, local);
        KitBuildWorldPose(skeleton, 0, 5, local, nullptr, world);
    }
    ~Chain() {
        KitFreeLocalPose(local);
        KitFreeWorldPose(world);
    }
    Vec3 At(uint32_t bone) {
        const float (*m)[4] = KitGetWorldPose4x4Array(world)[bone];
        return {m[3][0], m[3][1], m[3][2]};
    }
    float Length(uint32_t a, uint32_t b) {
        const Vec3 pa = At(a), pb = At(b);
        return MathMagnitude(Vec3{pa.x - pb.x, pa.y - pb.y, pa.z - pb.z});
    }
    KitBone bones[5];
    KitSkeleton skeleton;
    KitLocalPose* local;
    KitWorldPose* world;
};

}  // namespace

TEST(ModelKitIk, TwoBonesReachAReachableTargetKeepingTheirLengths) {
    Chain chain;
    const float upper = chain.Length(1, 2), lower = chain.Length(2, 3);
    const Vec3 other = chain.At(4);
    // From upper the target is (2, 1, 7) away, about 7.35, well within the 9.22 that the two bones
    // span together.
    const float target[3] = {2, 1, -3};
    const float normal[3] = {1, 0, 0};
    ASSERT_TRUE(KitIKTwoBone(chain.skeleton, 3, target, normal, nullptr, chain.local, chain.world, 0.1f, 0.9f));
    const Vec3 end = chain.At(3);
    EXPECT_NEAR(end.x, 2.0f, 1e-4f);
    EXPECT_NEAR(end.y, 1.0f, 1e-4f);
    EXPECT_NEAR(end.z, -3.0f, 1e-4f);
    EXPECT_NEAR(chain.Length(1, 2), upper, 1e-4f);
    EXPECT_NEAR(chain.Length(2, 3), lower, 1e-4f);
    EXPECT_FLOAT_NEAR(chain.At(4).x, other.x) << "a bone outside the chain stays";
    // The knee still bends to the side it bent to (toward -y).
    EXPECT_LT(chain.At(2).y, chain.At(1).y + 0.5f);
}

TEST(ModelKitIk, ATargetOutOfReachLeavesTheChainShortOfStraight) {
    Chain chain;
    const float full = chain.Length(1, 2) + chain.Length(2, 3);
    const float target[3] = {0, 0, 50};
    const float normal[3] = {1, 0, 0};
    ASSERT_TRUE(KitIKTwoBone(chain.skeleton, 3, target, normal, nullptr, chain.local, chain.world, 0.1f, 0.5f));
    // The target is 60 from upper, so the distance is clamped to 0.95 of 9.22, about 8.76.
    EXPECT_NEAR(chain.Length(1, 3), full * (1.0f - 0.1f * 0.5f), 1e-3f);
    EXPECT_NEAR(chain.At(3).x, 0.0f, 1e-4f);

    // Bone 1 has root as its parent, but root has none, so the call fails before the target
    // matters.
    const float near[3] = {0, 0, 0};
    EXPECT_FALSE(KitIKTwoBone(chain.skeleton, 1, near, normal, nullptr, chain.local, chain.world, 0.1f, 0.5f))
        << "a bone without two parents is no chain";
}

TEST(ModelKitIk, WorldPoseChildrenRebuildOnlyBelowTheBone) {
    Chain chain;
    KitGetLocalPoseTransform(chain.local, 2)->Position[0] = 7.0f;
    // Bone 4 gets a new local position as well, to show that its world matrix stays stale at x =
    // 3.
    KitGetLocalPoseTransform(chain.local, 4)->Position[0] = 9.0f;
    KitUpdateWorldPoseChildren(chain.skeleton, 2, chain.local, nullptr, chain.world);
    EXPECT_FLOAT_NEAR(chain.At(2).x, 7.0f);
    EXPECT_FLOAT_NEAR(chain.At(3).x, 7.0f);
    EXPECT_FLOAT_NEAR(chain.At(4).x, 3.0f) << "not below bone 2";

    // A quarter turn about z in world space turns the bone's children.
    const float quarter[4] = {0, 0, std::sin(0.7853982f), std::cos(0.7853982f)};
    KitRotateBoneWorld(chain.skeleton, 1, quarter, chain.local, nullptr, chain.world);
    KitUpdateWorldPoseChildren(chain.skeleton, 1, chain.local, nullptr, chain.world);
    // Bone 2 sits at (7, -1) from upper in x and y; a quarter turn maps (x, y) to (-y, x), which
    // gives (1, 7).
    EXPECT_NEAR(chain.At(2).x, 0.0f + 1.0f, 1e-4f);
    EXPECT_NEAR(chain.At(2).y, 7.0f, 1e-4f);
}
