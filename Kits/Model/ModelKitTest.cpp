/*
 * Exercises the kit's data from storage to posing. Meshes and animations are written to blobs,
 * rebased in place and read back, and damaged input must be refused. Further tests cover rest and
 * sampled poses, transform products, blending, control timing and easing, track evaluation and
 * mirroring. Most inputs are small stack records that point at one another, so they must outlive
 * the calls that read them. Poses and controls made by the kit are freed by the test, except those
 * placed in a caller's block.
 */
#include "Kits/Model/ModelKit.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Kit;

namespace {

// A two-triangle mesh with one morph target and two bone bindings.
struct MeshFixture {
    // A vertex is five floats, 20 bytes: three for position and two for texture coordinates. The
    // members below hold pointers to their neighbours, so a copied fixture would still refer to
    // the original's arrays.
    float vertices[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    float morphVertices[4][5] = {};
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    // Copied from the shared layout, so a test can spoil a member type without touching the table
    // others use.
    KitVertexMember layout[3] = {KIT_PNT_VERTEX_LAYOUT[0], KIT_PNT_VERTEX_LAYOUT[1], KIT_PNT_VERTEX_LAYOUT[2]};
    KitVertexData data{layout, 4, sizeof(vertices), reinterpret_cast<uint8_t*>(vertices)};
    KitVertexData morphData{layout, 4, sizeof(morphVertices), reinterpret_cast<uint8_t*>(morphVertices)};
    KitMorphTarget morph{"smile", &morphData};
    KitTopology topology{6, indices};
    KitBoneBinding bindings[2] = {{"root", {}, {}}, {"L:hand", {}, {}}};
    KitMesh mesh{"quad", &data, 1, &morph, &topology, 2, bindings};

    // The written blob holds offsets where the live records hold pointers. It is copied into a
    // vector so that tests can alter it and compare whole blobs.
    std::vector<uint8_t> Blob() const {
        TFArray<uint8_t> out;
        KitWriteBlob(KIT_MESH_TYPE, &mesh, &out);
        return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
    }
};

// Reads one 8-byte pointer slot. memcpy is needed because the records are packed: the topology
// slot at 28 is not 8-byte aligned.
uint64_t Slot(const std::vector<uint8_t>& blob, size_t at) {
    uint64_t v;
    memcpy(&v, blob.data() + at, sizeof(v));
    return v;
}

void SetSlot(std::vector<uint8_t>* blob, size_t at, uint64_t v) {
    memcpy(blob->data() + at, &v, sizeof(v));
}

}  // namespace

// The blob code takes record sizes from type tables, while readers cast blob bytes to the structs.
// A field added to one side alone would shift everything behind it, and these comparisons catch
// that.
TEST(ModelKit, RecordSizesMatchTheirDefinitions) {
    EXPECT_EQ(KitTypeBytes(KIT_VERTEX_MEMBER_TYPE), sizeof(KitVertexMember));
    EXPECT_EQ(KitTypeBytes(KIT_MESH_TYPE), sizeof(KitMesh));
    EXPECT_EQ(KitTypeBytes(KIT_TRACK_MASK_TYPE), sizeof(KitTrackMask));
    EXPECT_EQ(KitTypeBytes(KIT_ANIMATION_TYPE), sizeof(KitAnimation));
    EXPECT_EQ(KitLayoutStride(KIT_PNT_VERTEX_LAYOUT, 16), KIT_PNT_VERTEX_BYTES);
}

TEST(ModelKit, WrittenMeshRebasesInPlaceAndReadsBack) {
    MeshFixture fx;
    std::vector<uint8_t> blob = fx.Blob();
    // The base added to the stored offsets is the blob's own address, so the pointers become
    // usable where the bytes lie. ASSERT stops the test here, since the reads below follow those
    // pointers.
    ASSERT_TRUE(KitRebasePointers(KIT_MESH_TYPE, blob.data(), static_cast<uint32_t>(blob.size()),
                                  reinterpret_cast<intptr_t>(blob.data()), true));
    const KitMesh* mesh = reinterpret_cast<const KitMesh*>(blob.data());
    const char* error = nullptr;
    EXPECT_TRUE(KitMeshIsSound(mesh, &error)) << error;
    EXPECT_STREQ(mesh->Name, "quad");
    EXPECT_EQ(mesh->PrimaryVertexData->VertexCount, 4u);
    EXPECT_STREQ(mesh->PrimaryVertexData->VertexType[1].Name, "TextureCoordinates0");
    EXPECT_EQ(mesh->PrimaryVertexData->VertexType[2].Type, KIT_MEMBER_END);
    // Vertex 3 starts at byte 60, and its x is 1.
    EXPECT_FLOAT_NEAR(KitLoadFloat(mesh->PrimaryVertexData->Vertices + 20 * 3), 1.0f);
    EXPECT_EQ(KitLoadU16(mesh->PrimaryTopology->Indices16 + 5), 3);
    EXPECT_STREQ(mesh->BoneBindings[1].BoneName, "L:hand");
    EXPECT_STREQ(mesh->MorphTargets[0].ScalarName, "smile");
    // Every pointer now lies inside the blob.
    const uint8_t* begin = blob.data();
    // One past the last byte, so a pointer equal to it counts as outside.
    const uint8_t* end = begin + blob.size();
    for (const void* p : {static_cast<const void*>(mesh->PrimaryVertexData), static_cast<const void*>(mesh->Name),
                          static_cast<const void*>(mesh->MorphTargets[0].VertexData)})
        EXPECT_TRUE(p >= begin && p < end);
}

// Spoils one field of a good blob at a time. Besides the refusal, the bytes must come back
// unchanged, so a failed rebase may not leave some pointers converted and others not.
TEST(ModelKit, DamagedBlobsAreRefusedAndLeftAsTheyWere) {
    MeshFixture fx;
    const std::vector<uint8_t> good = fx.Blob();
    const uint64_t vertexData = Slot(good, 8);
    // The offsets address the packed root record: name at 0, vertex data at 8, morph count at 16,
    // topology at 28 and bone binding count at 36. The values include a record that starts inside
    // the blob but runs past its end, one that overlaps the root, and one reached through two
    // different pointers.
    struct Case {
        const char* what;
        size_t at;
        uint64_t value;
    } cases[] = {
        {"name beyond the blob", 0, good.size() + 4},
        {"vertex data beyond the blob", 8, good.size() - 4},
        {"vertex data over the root record", 8, 8},
        {"morph count too large", 16, 1000},
        {"topology shares the vertex data record", 28, vertexData},
        {"bone binding count too large", 36, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> blob = good;
        // Counts are four bytes wide. An 8-byte write at 16 or 36 would also spoil the pointer
        // that follows at 20 or 40, and the case would no longer test the count alone.
        if (c.at == 16 || c.at == 36) {
            const uint32_t count = static_cast<uint32_t>(c.value);
            memcpy(blob.data() + c.at, &count, 4);
        } else {
            SetSlot(&blob, c.at, c.value);
        }
        const std::vector<uint8_t> before = blob;
        EXPECT_FALSE(KitRebasePointers(KIT_MESH_TYPE, blob.data(), static_cast<uint32_t>(blob.size()),
                                       reinterpret_cast<intptr_t>(blob.data()), true))
            << c.what;
        EXPECT_EQ(blob, before) << c.what;
    }
    // A string without its terminator inside the blob.
    std::vector<uint8_t> blob = good;
    // The blob ends with a string, so overwriting its last byte removes that string's terminator
    // and leaves no zero before the end.
    blob.back() = 'x';
    std::vector<uint8_t> cut(blob.begin(), blob.end());
    EXPECT_FALSE(KitRebasePointers(KIT_MESH_TYPE, cut.data(), static_cast<uint32_t>(cut.size()),
                                   reinterpret_cast<intptr_t>(cut.data()), true));
    // Too short for the root.
    EXPECT_FALSE(KitRebasePointers(KIT_MESH_TYPE, blob.data(), 8, 0, true));
}

// Covers faults in content rather than in pointers. Each change but the last is undone before the
// next, so a refusal has a single cause.
TEST(ModelKit, MeshChecksCatchWhatRebasingCannot) {
    MeshFixture fx;
    const char* error = nullptr;
    EXPECT_TRUE(KitMeshIsSound(&fx.mesh, &error));
    // Four vertices allow indices 0 to 3, so 4 is the first invalid one.
    fx.indices[4] = 4;
    EXPECT_FALSE(KitMeshIsSound(&fx.mesh, &error));
    fx.indices[4] = 1;
    // Dropping 20 bytes leaves room for three vertices while the count still says four.
    fx.data.VertexBytes -= 20;
    EXPECT_FALSE(KitMeshIsSound(&fx.mesh, &error));
    fx.data.VertexBytes += 20;
    fx.layout[1].Type = 99;
    EXPECT_FALSE(KitMeshIsSound(&fx.mesh, &error));
    fx.layout[1].Type = KIT_MEMBER_REAL32;
    fx.bindings[0].BoneName = nullptr;
    EXPECT_FALSE(KitMeshIsSound(&fx.mesh, &error));
}

// Builds the same three-bone chain from the skeleton and from a local pose, then checks that bad
// parent order and an excessive bone count are refused.
TEST(ModelKit, RestPoseChainsLocalTransformsAndChecksParents) {
    KitBone bones[3] = {};
    const char* names[3] = {"root", "arm", "hand"};
    for (int i = 0; i < 3; ++i) {
        KitMakeIdentity(&bones[i].LocalTransform);
        bones[i].Name = names[i];
        bones[i].ParentIndex = i - 1;
        bones[i].LocalTransform.Flags = KIT_TRANSFORM_HAS_POSITION;
        // The x offsets are 1, 2 and 3 for root, arm and hand.
        bones[i].LocalTransform.Position[0] = 1.0f + i;
    }
    // The arm turns 90 degrees about z: the hand's x offset becomes y.
    bones[1].LocalTransform.Flags |= KIT_TRANSFORM_HAS_ORIENTATION;
    // A quaternion holds the sine and cosine of half the angle, so 90 degrees stores sin 45 and
    // cos 45, both the square root of 0.5.
    bones[1].LocalTransform.Orientation[2] = std::sqrt(0.5f);
    bones[1].LocalTransform.Orientation[3] = std::sqrt(0.5f);
    KitSkeleton skeleton{"s", 3, bones, 0, {}};
    const char* error = nullptr;
    EXPECT_TRUE(KitSkeletonIsSound(&skeleton, &error));
    KitWorldPose* pose = KitNewWorldPose(3);
    // The offset's last row is its translation, which lifts the whole chain by 10 in z.
    float offset[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}};
    KitBuildRestWorldPose(skeleton, 0, 3, offset, pose);
    float (*world)[4][4] = KitGetWorldPose4x4Array(pose);
    // The arm lies at 1 + 2 = 3 in x. The hand's own 3 is turned into y, so it ends at (3, 3, 10).
    EXPECT_FLOAT_NEAR(world[1][3][0], 3.0f);
    EXPECT_NEAR(world[2][3][0], 3.0f, 1e-5);
    EXPECT_NEAR(world[2][3][1], 3.0f, 1e-5);
    EXPECT_FLOAT_NEAR(world[2][3][2], 10.0f);
    // The same chain from a local pose; a changed local transform moves its
    // children, and a copy keeps the pose it was taken from.
    KitLocalPose* local = KitNewLocalPose(3);
    KitBuildRestLocalPose(skeleton, 0, 3, local);
    KitWorldPose* posed = KitNewWorldPose(3);
    KitBuildWorldPose(skeleton, 0, 3, local, offset, posed);
    // An exact byte comparison: both routes must do the same arithmetic in the same order, as a
    // rounding difference would already fail.
    EXPECT_EQ(memcmp(KitGetWorldPose4x4Array(posed), world, sizeof(float) * 16 * 3), 0);
    KitLocalPose* saved = KitNewLocalPose(3);
    KitCopyLocalPose(saved, local);
    // Clearing the flag leaves the stored orientation in place but makes the build ignore it. The
    // chain is straight again, and the hand moves to 1 + 2 + 3 = 6.
    KitGetLocalPoseTransform(local, 1)->Flags &= ~KIT_TRANSFORM_HAS_ORIENTATION;
    KitBuildWorldPose(skeleton, 0, 3, local, offset, posed);
    EXPECT_NEAR(KitGetWorldPose4x4Array(posed)[2][3][0], 6.0f, 1e-5);
    EXPECT_TRUE(KitGetLocalPoseTransform(saved, 1)->Flags & KIT_TRANSFORM_HAS_ORIENTATION);
    KitFreeLocalPose(saved);
    KitFreeLocalPose(local);
    KitFreeWorldPose(posed);
    KitFreeWorldPose(pose);
    // A parent must precede its child, because world poses are built in one forward pass.
    bones[1].ParentIndex = 2;
    EXPECT_FALSE(KitSkeletonIsSound(&skeleton, &error));
    bones[1].ParentIndex = 0;
    // A count that would make a pose larger than one kit block.
    skeleton.BoneCount = KIT_MAX_BONES + 1;
    EXPECT_FALSE(KitSkeletonIsSound(&skeleton, &error));
}

// Follows one control through a time base change, an ease in and an ease out that begins before
// the ease in has finished.
TEST(ModelKit, ControlEasesAndKeepsItsTimeBase) {
    KitAnimation animation{"walk", 2.0f, 1.0f / 30, 0, nullptr};
    KitControlledAnimationBuilder* builder = KitBeginControlledAnimation(1.0f, &animation);
    KitControl* control = KitEndControlledAnimation(builder);
    KitSetControlSpeed(control, 2.0f);
    KitSetControlTimeBase(control, 0.0f, 1.0f, 1.5f, 0.25f);
    KitSetControlClock(control, 2.0f);
    EXPECT_FLOAT_NEAR(KitGetControlLocalTime(control), 1.25f);
    // The curve runs from 0 at clock 1 to 1 at clock 3, so at clock 2 it stands at 0.5.
    KitSetControlEaseInCurve(control, 1.0f, 3.0f, 0.0f, 1.0f);
    KitSetControlEaseIn(control, true);
    EXPECT_FLOAT_NEAR(KitGetControlEaseCurveMultiplier(control), 0.5f);
    // Easing out over one second from clock 2 returns the end time, 3, and switches the ease in
    // off.
    EXPECT_FLOAT_NEAR(KitEaseControlOut(control, 1.0f), 3.0f);
    EXPECT_FALSE(KitGetControlEaseIn(control));
    KitSetControlClock(control, 2.5f);
    // The ease out starts from the 0.5 already reached, not from 1: halfway to its end the
    // multiplier is 0.25, so the weight does not jump.
    EXPECT_FLOAT_NEAR(KitGetControlEaseCurveMultiplier(control), 0.25f);
    KitFreeControl(control);
}

// Compares the direct transform product with the product of the two matrices. Uneven scale, shear
// and turns about different axes do not commute, so a swapped order or a misplaced scale shows up
// in the result.
TEST(ModelKitPose, TransformMultiplyMatchesTheMatrixProduct) {
    Kit::KitTransform a, b, product;
    Kit::KitMakeIdentity(&a);
    Kit::KitMakeIdentity(&b);
    // Sine and cosine of 22.5 degrees, half of the 45 degree turn.
    const float s = 0.38268343f, c = 0.92387953f;  // 45 degrees about z, then about x
    a.Position[0] = 1.0f;
    a.Position[2] = -2.0f;
    a.Orientation[2] = s;
    a.Orientation[3] = c;
    a.ScaleShear[0][0] = 2.0f;
    a.ScaleShear[1][2] = 0.5f;
    b.Position[1] = 3.0f;
    b.Orientation[0] = s;
    b.Orientation[3] = c;
    b.ScaleShear[2][2] = 3.0f;
    // The flags decide which parts take part, so all three must be set for the test to cover
    // position, orientation and scale together.
    a.Flags = b.Flags = Kit::KIT_TRANSFORM_HAS_POSITION | Kit::KIT_TRANSFORM_HAS_ORIENTATION |
                        Kit::KIT_TRANSFORM_HAS_SCALE_SHEAR;
    Kit::KitMultiplyTransform(&product, a, b);
    float ma[4][4], mb[4][4], expected[4][4], got[4][4];
    Kit::KitBuildComposite4x4(a, ma);
    Kit::KitBuildComposite4x4(b, mb);
    // KitMultiply4x4 takes the matrix that acts first as its left factor, while
    // KitMultiplyTransform names the outer transform first; hence a and b trade places.
    Kit::KitMultiply4x4(expected, mb, ma);  // rows: b first, then a
    Kit::KitBuildComposite4x4(product, got);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(got[i][j], expected[i][j], 1e-5) << i << "," << j;
}

TEST(ModelKitPose, ModulationFollowsTheShorterArcAndTheMask) {
    // Both poses sit back to back in one block of 64-bit words, which the vector owns, so neither
    // is freed through the kit.
    std::vector<uint64_t> block(Kit::KitLocalPoseBytes(2) / 8 * 2 + 2);
    Kit::KitLocalPose* base = Kit::KitNewLocalPoseInPlace(2, block.data());
    Kit::KitLocalPose* toward = Kit::KitNewLocalPoseInPlace(2, block.data() + Kit::KitLocalPoseBytes(2) / 8);
    // The same half turn about z written with opposite signs: no motion.
    for (uint32_t bone = 0; bone < 2; ++bone) {
        Kit::KitGetLocalPoseTransform(base, bone)->Orientation[2] = 1.0f;
        Kit::KitGetLocalPoseTransform(base, bone)->Orientation[3] = 0.0f;
        Kit::KitGetLocalPoseTransform(toward, bone)->Orientation[2] = -1.0f;
        Kit::KitGetLocalPoseTransform(toward, bone)->Orientation[3] = 0.0f;
        Kit::KitGetLocalPoseTransform(toward, bone)->Position[0] = 4.0f;
    }
    // Bone 0 takes the full blend and bone 1 none of it.
    float weights[2] = {1.0f, 0.0f};
    const Kit::KitTrackMask mask = {1.0f, 2, weights};
    Kit::KitModulationCompositeLocalPose(base, 0.25f, toward, &mask);
    // A quarter of the way from 0 to 4 is 1.
    EXPECT_FLOAT_NEAR(Kit::KitGetLocalPoseTransform(base, 0)->Position[0], 1.0f);
    // q and -q are the same rotation, so either sign is accepted as long as the half turn is kept.
    EXPECT_NEAR(std::fabs(Kit::KitGetLocalPoseTransform(base, 0)->Orientation[2]), 1.0f, 1e-6);
    EXPECT_FLOAT_NEAR(Kit::KitGetLocalPoseTransform(base, 1)->Position[0], 0.0f) << "mask weight 0";
}

// A curve that starts and ends at the same time has no length to interpolate over. It must read as
// a step: the start value before clock 1, the end value from clock 1 on.
TEST(ModelKitControl, InstantEaseReadsItsEndValueFromItsStart) {
    const KitAnimation animation = {"a", 1.0f, 1.0f / 30, 0, nullptr};
    KitControl* control = KitEndControlledAnimation(KitBeginControlledAnimation(0.0f, &animation));
    KitSetControlEaseInCurve(control, 1.0f, 1.0f, 0.0f, 1.0f);
    KitSetControlEaseIn(control, true);
    EXPECT_FLOAT_NEAR(KitGetControlEaseInAt(control, 0.5f), 0.0f);
    EXPECT_FLOAT_NEAR(KitGetControlEaseInAt(control, 1.0f), 1.0f);
    KitSetControlClock(control, 1.0f);
    KitSetControlWeight(control, 0.5f);
    // The effective weight is the control's weight times its ease, here 0.5 times 1. An inactive
    // control contributes 0 whatever its weight.
    EXPECT_FLOAT_NEAR(KitGetControlEffectiveWeight(control), 0.5f);
    KitSetControlActive(control, false);
    EXPECT_FLOAT_NEAR(KitGetControlEffectiveWeight(control), 0.0f);
    KitFreeControl(control);
}

// The cases cover a change in the last key alone, a change in orientation alone, and tracks with a
// single key, which have nothing to differ from.
TEST(ModelKitTracks, ATrackVariesWhenAnyKeyDiffersFromTheFirst) {
    float times[3] = {0.0f, 0.5f, 1.0f};
    // Three position keys of three values; moving differs from same only in the very last number.
    float same[9] = {1, 2, 3, 1, 2, 3, 1, 2, 3};
    float moving[9] = {1, 2, 3, 1, 2, 3, 1, 2, 4};
    float turning[8] = {0, 0, 0, 1, 0, 0, 1, 0};
    const struct {
        KitTransformTrack track;
        bool varies;
    } cases[] = {
        {{"still", 3, times, 9, same, 0, nullptr, 0, nullptr}, false},
        {{"moving", 3, times, 9, moving, 0, nullptr, 0, nullptr}, true},
        // The last key lies past the values the track holds: not read.
        {{"short", 3, times, 6, moving, 0, nullptr, 0, nullptr}, false},
        {{"turning", 0, nullptr, 0, nullptr, 2, times, 8, turning}, true},
        {{"one key", 1, times, 3, moving, 1, times, 4, turning}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KitTransformTrackVaries(c.track), c.varies) << c.track.Name;
}

// Sends an animation with no transform tracks and one vector track through a blob, then evaluates
// the copy rather than the source records.
TEST(ModelKitTracks, VectorTracksTravelInTheAnimationBlob) {
    float times[2] = {0.0f, 1.0f};
    float values[6] = {1, 2, 3, 4, 5, 6};
    KitVectorTrack vector = {"glow", 3, 2, times, 6, values};
    KitTrackGroup group = {"g", 0, nullptr, 1, &vector};
    KitAnimation animation = {"a", 1.0f, 1.0f / 30, 1, &group};
    TFArray<uint8_t> out;
    KitWriteBlob(KIT_ANIMATION_TYPE, &animation, &out);
    std::vector<uint8_t> blob(out.Ptr(), out.Ptr() + out.Count());
    ASSERT_TRUE(KitRebasePointers(KIT_ANIMATION_TYPE, blob.data(), static_cast<uint32_t>(blob.size()),
                                  reinterpret_cast<intptr_t>(blob.data()), true));
    const KitAnimation* read = reinterpret_cast<const KitAnimation*>(blob.data());
    ASSERT_EQ(read->TrackGroupCount, 1u);
    const KitTrackGroup& g = read->TrackGroups[0];
    ASSERT_EQ(g.VectorTrackCount, 1u);
    EXPECT_STREQ(g.VectorTracks[0].Name, "glow");
    EXPECT_EQ(g.VectorTracks[0].Dimension, 3u);
    float v[4];
    // Halfway between the keys, 1 to 4 gives 2.5 and 3 to 6 gives 4.5. The track has three
    // components, and the fourth output is filled with 0.
    KitEvaluateVectorTrack(g.VectorTracks[0], 0.5f, v);
    EXPECT_FLOAT_NEAR(v[0], 2.5f);
    EXPECT_FLOAT_NEAR(v[2], 4.5f);
    EXPECT_FLOAT_NEAR(v[3], 0.0f);
}

TEST(ModelKitTracks, VectorTracksClampAndRefuseShortValueLists) {
    // Two keys share time 2, so the interval between them has no length. Past the end, the last of
    // them wins.
    float times[3] = {1.0f, 2.0f, 2.0f};
    float values[12] = {0, 0, 0, 8, 4, 4, 4, 4, 9, 9, 9, 9};
    struct Case {
        KitVectorTrack track;
        float t;
        float expected[4];
    } const cases[] = {
        {{"q", 4, 3, times, 12, values}, 0.0f, {0, 0, 0, 8}},      // before the first key
        {{"q", 4, 3, times, 12, values}, 1.5f, {2, 2, 2, 6}},      // linear, not normalised
        {{"q", 4, 3, times, 12, values}, 5.0f, {9, 9, 9, 9}},      // after the last key
        {{"q", 4, 3, times, 8, values}, 1.5f, {0, 0, 0, 0}},       // values for two keys only
        {{"q", 5, 2, times, 12, values}, 1.5f, {0, 0, 0, 0}},      // wider than four
        {{"q", 1, 0, times, 12, values}, 1.5f, {0, 0, 0, 0}},      // no keys
    };
    for (const Case& c : cases) {
        // Filled with 7 beforehand, so a refused track must write zeros to pass; merely leaving
        // the output alone would fail.
        float v[4] = {7, 7, 7, 7};
        KitEvaluateVectorTrack(c.track, c.t, v);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_NEAR(v[i], c.expected[i]) << "t " << c.t << " count " << c.track.ValueCount << " c " << i;
    }
}

// A control with a mirror map gives each track's values, reflected across
// x = 0, to the partner bone; a bone without a partner keeps its own.
TEST(ModelKitControl, AMirroredControlReflectsIntoThePartnerBone) {
    std::vector<KitBone> bones(3);
    const char* names[3] = {"root", "left", "right"};
    for (int i = 0; i < 3; ++i) {
        bones[i] = {};
        bones[i].Name = names[i];
        bones[i].ParentIndex = i - 1;
        KitMakeIdentity(&bones[i].LocalTransform);
    }
    KitSkeleton skeleton{"s", 3, bones.data(), 0, {}};
    float times[1] = {0.0f};
    float leftPosition[3] = {1, 2, 3}, rootPosition[3] = {4, 0, 0};
    const float s = std::sqrt(0.5f);
    // A quarter turn about y, an axis lying in the mirror plane, so the reflection has to reverse
    // it.
    float orientation[4] = {0.0f, s, 0.0f, s};
    // The tracks are listed in a different order from the bones, so they must be matched by name
    // and not by position.
    KitTransformTrack tracks[2] = {{"left", 1, times, 3, leftPosition, 1, times, 4, orientation},
                                   {"root", 1, times, 3, rootPosition, 0, nullptr, 0, nullptr}};
    KitTrackGroup group{"g", 2, tracks, 0, nullptr};
    KitAnimation animation{"a", 1.0f, 1.0f / 30, 1, &group};
    // Left and right name each other, and root names itself, so its values are reflected but stay
    // on it.
    const uint32_t partners[3] = {0, 2, 1};
    const KitMirrorMap map{3, partners};

    // Samples the animation once into pose, with or without a mirror map. The map is handed to the
    // builder, so it has to be set before the control is completed. The accumulated count of 2
    // shows that both tracks found a bone.
    auto sample = [&](const KitMirrorMap* mirror, KitLocalPose* pose) {
        KitControlledAnimationBuilder* builder = KitBeginControlledAnimation(0.0f, &animation);
        KitSetTrackGroupMirrorMap(builder, 0, mirror);
        KitControl* control = KitEndControlledAnimation(builder);
        EXPECT_EQ(KitGetControlMirrorMap(control) != nullptr, mirror != nullptr);
        KitPoseAccumulator* acc = KitBeginPoseAccumulation(3);
        EXPECT_EQ(KitAccumulateControl(acc, control, skeleton, nullptr), 2u);
        KitEndPoseAccumulation(acc, skeleton, pose);
        KitFreeControl(control);
    };
    KitLocalPose* plain = KitNewLocalPose(3);
    KitLocalPose* mirrored = KitNewLocalPose(3);
    sample(nullptr, plain);
    sample(&map, mirrored);
    EXPECT_FLOAT_NEAR(KitGetLocalPoseTransform(plain, 1)->Position[0], 1.0f);
    const KitTransform& right = *KitGetLocalPoseTransform(mirrored, 2);
    EXPECT_FLOAT_NEAR(right.Position[0], -1.0f);
    EXPECT_FLOAT_NEAR(right.Position[1], 2.0f);
    EXPECT_FLOAT_NEAR(right.Position[2], 3.0f);
    // Reflecting across x = 0 negates the y and z parts of the quaternion and keeps x and w, so
    // the turn about y runs the other way.
    EXPECT_NEAR(right.Orientation[1], -s, 1e-6f);
    EXPECT_NEAR(right.Orientation[3], s, 1e-6f);
    // The right bone has no track to pass over, so nothing reaches left.
    EXPECT_FLOAT_NEAR(KitGetLocalPoseTransform(mirrored, 1)->Position[0], 0.0f) << "left keeps its rest";
    EXPECT_FLOAT_NEAR(KitGetLocalPoseTransform(mirrored, 0)->Position[0], -4.0f);
    KitFreeLocalPose(plain);
    KitFreeLocalPose(mirrored);
}

// Runs the same control twice, once as a normal pose and once as a delta. Bones or channels
// without keys fall back to the rest pose in the first case and to the identity in the second,
// because a delta that carried the rest values would apply them again.
TEST(ModelKitPose, AnAdditiveAccumulationLeavesUnreachedBonesAtTheIdentity) {
    std::vector<KitBone> bones(2);
    const char* names[2] = {"root", "hand"};
    for (int i = 0; i < 2; ++i) {
        bones[i] = {};
        bones[i].Name = names[i];
        bones[i].ParentIndex = i - 1;
        KitMakeIdentity(&bones[i].LocalTransform);
        // The rest differs from the identity in both position and turn, so the two fallbacks can
        // be told apart.
        bones[i].LocalTransform.Position[0] = 3.0f;
        bones[i].LocalTransform.Orientation[2] = 1.0f;
        bones[i].LocalTransform.Orientation[3] = 0.0f;
    }
    KitSkeleton skeleton{"s", 2, bones.data(), 0, {}};
    float times[1] = {0.0f};
    float handPosition[3] = {1, 0, 0};
    KitTransformTrack track = {"hand", 1, times, 3, handPosition, 0, nullptr, 0, nullptr};
    KitTrackGroup group{"g", 1, &track, 0, nullptr};
    KitAnimation animation{"a", 1.0f, 1.0f / 30, 1, &group};
    KitControl* control = KitEndControlledAnimation(KitBeginControlledAnimation(0.0f, &animation));
    for (const bool additive : {false, true}) {
        KitLocalPose* pose = KitNewLocalPose(2);
        KitPoseAccumulator* acc = KitBeginPoseAccumulation(2);
        // The additive choice is passed both here and when the accumulation ends, and the two must
        // agree.
        KitAccumulateControl(acc, control, skeleton, nullptr, additive);
        KitEndPoseAccumulation(acc, skeleton, pose, additive);
        const KitTransform& root = *KitGetLocalPoseTransform(pose, 0);
        // No track reaches root, so it shows the plain fallback: x = 3 from the rest, or 0 for a
        // delta.
        EXPECT_FLOAT_NEAR(root.Position[0], additive ? 0.0f : 3.0f) << additive;
        EXPECT_FLOAT_NEAR(root.Orientation[3], additive ? 1.0f : 0.0f) << additive;
        const KitTransform& hand = *KitGetLocalPoseTransform(pose, 1);
        // The hand's position is keyed, so both modes give the track's 1 and not the rest's 3.
        EXPECT_FLOAT_NEAR(hand.Position[0], 1.0f) << additive;
        // The hand's track has no orientation keys: no turn for a delta, the rest's half turn otherwise.
        EXPECT_FLOAT_NEAR(std::fabs(hand.Orientation[3]), additive ? 1.0f : 0.0f) << additive;
        EXPECT_FLOAT_NEAR(std::fabs(hand.Orientation[2]), additive ? 0.0f : 1.0f) << additive;
        KitFreeLocalPose(pose);
    }
    KitFreeControl(control);
}
