/*
 * Checks the pairing of bones by name and the mirroring of a pose on small made-up skeletons. The
 * first test looks at the partner indices alone; the second builds a pose, mirrors it twice and
 * compares it with a copy taken before. Bone names carry a prefix such as Bip: while the symmetry
 * records hold tokens of the bare side names.
 */
#include "Engine/Model/ModelMirror.h"

#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NModel;

TEST(ModelMirror, PartnersComeFromTheSymmetriesBothWays) {
    std::vector<Kit::KitBone> bones = ModelTest::NamedBones({"root", "Bip:left", "Bip:right", "Bip:spine", "Bip:odd"});
    Kit::KitSkeleton skeleton{"s", static_cast<uint32_t>(bones.size()), bones.data(), 0, {}};
    // The second record pairs odd with a name that no bone has, so Bip:odd at index 4 must keep 4,
    // while left and right at 1 and 2 trade places.
    const ModelBoneSymmetry symmetries[2] = {{TokenFromStringA("left"), TokenFromStringA("right")},
                                             {TokenFromStringA("odd"), TokenFromStringA("nobody")}};
    ModelMirrorPairs* pairs = ModelMirrorPairsCreate(&skeleton, 2, symmetries);
    ASSERT_TRUE(pairs);
    const std::vector<uint32_t> expected = {0, 2, 1, 3, 4};
    EXPECT_EQ(pairs->partner, expected) << "a partner the skeleton lacks leaves the bone its own";
    ModelMirrorPairsFree(pairs);
    // A count of zero yields null, so there is nothing to free here.
    EXPECT_FALSE(ModelMirrorPairsCreate(&skeleton, 0, symmetries));
}

TEST(ModelMirror, APoseMirroredSwapsPairsAndReflectsAcrossX) {
    std::vector<Kit::KitBone> bones = ModelTest::NamedBones({"root", "Bip:left", "Bip:right"});
    Kit::KitSkeleton skeleton{"s", 3, bones.data(), 0, {}};
    // The right side comes first in this record, which shows that the order within a record does
    // not matter.
    const ModelBoneSymmetry symmetry[1] = {{TokenFromStringA("right"), TokenFromStringA("left")}};
    ModelMirrorPairs* pairs = ModelMirrorPairsCreate(&skeleton, 1, symmetry);
    ASSERT_TRUE(pairs);
    Kit::KitLocalPose* pose = Kit::KitNewLocalPose(3);
    const float positions[3][3] = {{7, 0, 1}, {1, 2, 3}, {-4, 5, 6}};
    const float orientation[4] = {0.1f, 0.2f, 0.3f, 0.927f};
    for (uint32_t b = 0; b < 3; ++b) {
        Kit::KitTransform& t = *Kit::KitGetLocalPoseTransform(pose, b);
        Kit::KitMakeIdentity(&t);
        memcpy(t.Position, positions[b], sizeof(t.Position));
        memcpy(t.Orientation, orientation, sizeof(t.Orientation));
        t.ScaleShear[0][1] = 0.5f;
    }
    // Kept from before the first mirroring, for the bytewise comparison at the end.
    Kit::KitTransform before[3];
    for (uint32_t b = 0; b < 3; ++b)
        before[b] = *Kit::KitGetLocalPoseTransform(pose, b);

    ModelMirrorLocalPose(*pairs, pose, 3);
    const Kit::KitTransform& root = *Kit::KitGetLocalPoseTransform(pose, 0);
    // Index 1 now holds what index 2 had: x of -4 turns into 4 and y stays 5.
    const Kit::KitTransform& left = *Kit::KitGetLocalPoseTransform(pose, 1);
    const Kit::KitTransform& right = *Kit::KitGetLocalPoseTransform(pose, 2);
    EXPECT_FLOAT_NEAR(root.Position[0], -7.0f);
    EXPECT_FLOAT_NEAR(left.Position[0], 4.0f) << "the left bone takes the right one's place, reflected";
    EXPECT_FLOAT_NEAR(left.Position[1], 5.0f);
    EXPECT_FLOAT_NEAR(right.Position[0], -1.0f);
    EXPECT_FLOAT_NEAR(right.Position[2], 3.0f);
    EXPECT_FLOAT_NEAR(left.Orientation[0], 0.1f);
    EXPECT_FLOAT_NEAR(left.Orientation[1], -0.2f);
    EXPECT_FLOAT_NEAR(left.Orientation[2], -0.3f);
    EXPECT_FLOAT_NEAR(left.Orientation[3], 0.927f);
    EXPECT_FLOAT_NEAR(left.ScaleShear[0][1], -0.5f);
    EXPECT_FLOAT_NEAR(left.ScaleShear[0][0], 1.0f);

    // Mirroring is its own inverse.
    ModelMirrorLocalPose(*pairs, pose, 3);
    // An exact comparison is fair because mirroring only swaps and flips signs: a zero turns into
    // -0 and back into the same bits.
    for (uint32_t b = 0; b < 3; ++b)
        EXPECT_EQ(memcmp(Kit::KitGetLocalPoseTransform(pose, b), &before[b], sizeof(before[b])), 0) << b;
    Kit::KitFreeLocalPose(pose);
    ModelMirrorPairsFree(pairs);
}
