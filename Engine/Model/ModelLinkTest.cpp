#include "Engine/Model/ModelLink.h"

#include "Engine/Model/ModelEffectComp.h"
#include "Engine/Model/ModelIkTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace NModel;
using namespace ModelTest;

namespace {

const std::vector<CTestBone> kParent = {{"root", -1, {0, 0, 0}}, {"hand", 0, {3, 0, 0}}, {"head", 0, {0, 0, -5}}};
const std::vector<CTestBone> kChild = {{"root", -1, {0, 0, 0}}, {"grip", 0, {0, 1, 0}}};

Vec3 Origin(const CModel* model) {
    return {model->m_transform.m[3], model->m_transform.m[7], model->m_transform.m[11]};
}

class ModelLinkTest : public testing::Test {
protected:
    CIkModels m_models;
    CModel* m_parent = m_models.Make(u"parent.mdl", kParent);
    CModel* m_child = m_models.Make(u"child.mdl", kChild);
};

}  // namespace

TEST_F(ModelLinkTest, ChildFollowsItsBoneAndMissingBonesFallBackToTheRoot) {
    ASSERT_TRUE(m_parent->m_model && m_child->IsLoadFinalized());
    TestSupport::CLogLines log;
    const int32_t before = m_child->GetRefCount();
    m_parent->LinkModel(Tok("hand"), m_child, 0, 0, nullptr);
    EXPECT_TRUE(m_child->m_flags & MODEL_FLAG_LINKED);
    EXPECT_EQ(m_child->m_parent, m_parent);
    EXPECT_EQ(m_child->GetRefCount(), before + 1);
    EXPECT_FLOAT_NEAR(Origin(m_child).x, 3.0f);
    EXPECT_EQ(log.Count("Can't link child"), 0u);

    // A child bone puts that bone, not the child's origin, at the parent bone.
    m_parent->UnlinkModel(m_child);
    m_parent->LinkModel(Tok("hand"), m_child, Tok("grip"), 0, nullptr);
    EXPECT_NEAR(Origin(m_child).x, 3.0f, 1e-6f);
    EXPECT_NEAR(Origin(m_child).y, -1.0f, 1e-6f);
    m_parent->UnlinkModel(m_child);

    m_parent->LinkModel(Tok("tail"), m_child, 0, 0, nullptr);
    EXPECT_EQ(log.Count("Can't link child 'child.mdl' to parent bone 'tail', there's no bone with that name. "
                        "Linking to root instead",
                        LOG_ERROR),
              1u);
    ASSERT_NE(m_parent->m_linkc->groups.Head(), nullptr);
    EXPECT_EQ(m_parent->m_linkc->groups.Head()->bone, 0);
    EXPECT_FLOAT_NEAR(Origin(m_child).x, 0.0f);
}

// A child bone whose inverse rest matrix is scaled scales the child, unless
// the link asks for that matrix unscaled; the child's root is a bone too.
TEST_F(ModelLinkTest, AnUnscaledInverseRestKeepsTheChildUnscaledAtItsBone) {
    CModel* doubled = m_models.Make(u"doubled.mdl", {{"root", -1, {0, 0, 2}}, {"grip", 0, {0, 1, 0}, 2.0f}});
    CModel* halved = m_models.Make(u"halved.mdl", {{"root", -1, {0, 0, 0}}, {"grip", 0, {0, 1, 0}, 0.5f}});
    struct Case {
        CModel* child;
        const char* bone;
        uint32_t flags;
        float scale;
        bool unscaled;  // the child's origin is then where its bone meets the parent's
        Vec3 origin;
    } const cases[] = {
        {doubled, "grip", 0, 2.0f, false, {}},
        {doubled, "grip", MODEL_LINK_SCALE_INVERSE_REST, 1.0f, true, {3, -1, -2}},
        {halved, "grip", MODEL_LINK_SCALE_INVERSE_REST, 1.0f, true, {3, -1, 0}},
        {doubled, "root", 0, 1.0f, true, {3, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bone << " flags " << c.flags << " scale " << c.scale);
        m_parent->LinkModel(Tok("hand"), c.child, Tok(c.bone), c.flags, nullptr);
        EXPECT_NEAR(c.child->GetScale(), c.scale, 1e-5f);
        if (c.unscaled) {
            EXPECT_NEAR(Origin(c.child).x, c.origin.x, 1e-5f);
            EXPECT_NEAR(Origin(c.child).y, c.origin.y, 1e-5f);
            EXPECT_NEAR(Origin(c.child).z, c.origin.z, 1e-5f);
        }
        m_parent->UnlinkModel(c.child);
    }
}

// The parent bone's rotation and scale reach the child unless the link
// drops them; its translation always does.
TEST_F(ModelLinkTest, LinkFlagsDropTheBonesRotationOrScale) {
    Mat34 placed;
    MathMat34FromAxisAngle(&placed, Vec3{0, 0, 1}, 1.5707964f);
    for (int i = 0; i < 12; ++i)
        placed.m[i] *= 2.0f;
    placed.m[3] = 10.0f;
    placed.m[7] = 0.0f;
    placed.m[11] = 4.0f;
    m_parent->SetTransform(&placed);
    m_parent->AnimateNow();
    const Vec3 hand = m_models.BoneAt(m_parent, "hand");
    struct Case {
        uint32_t flags;
        float scale;
        float cosine;  // the child's x axis along x
    } const cases[] = {
        {0, 2.0f, 0.0f},
        {MODEL_LINK_NO_SCALE, 1.0f, 0.0f},
        {MODEL_LINK_NO_ROTATION, 2.0f, 2.0f},
        {MODEL_LINK_NO_ROTATION | MODEL_LINK_NO_SCALE, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        m_parent->LinkModel(Tok("hand"), m_child, 0, c.flags, nullptr);
        EXPECT_NEAR(m_child->GetScale(), c.scale, 1e-5f);
        EXPECT_NEAR(m_child->m_transform.m[0], c.cosine, 1e-5f);
        EXPECT_NEAR(Origin(m_child).x, hand.x, 1e-4f);
        EXPECT_NEAR(Origin(m_child).y, hand.y, 1e-4f);
        EXPECT_NEAR(Origin(m_child).z, hand.z, 1e-4f);
        m_parent->UnlinkModel(m_child);
    }
    EXPECT_NEAR(hand.x, 10.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(hand.y), 6.0f, 1e-4f);
    EXPECT_NEAR(hand.z, 4.0f, 1e-4f);
}

TEST_F(ModelLinkTest, UnlinkingFromTheWrongBoneStillUnlinksAndEmptyGroupsGo) {
    m_parent->LinkModel(Tok("hand"), m_child, 0, 0, nullptr);
    m_parent->UnlinkModel(Tok("head"), m_child);
    EXPECT_FALSE(m_child->IsLinked());
    EXPECT_EQ(m_child->m_parent, nullptr);
    EXPECT_EQ(m_parent->m_linkc->groups.Head(), nullptr) << "the last child of a bone takes its group";

    TestSupport::CLogLines log;
    m_child->UnlinkModel(m_parent);
    EXPECT_EQ(log.Count("UnlinkModel called on CModel without LinkComponent", LOG_ERROR), 1u);
}

TEST_F(ModelLinkTest, DeferredLinkResolvesOnceTheChildLoadedWithTheFirstTransform) {
    m_models.assets.Put(u"late.mdl", SkeletonFile(kChild));
    CModel* late = ModelCreate(u"late.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    m_models.models.push_back(late);
    ASSERT_FALSE(late->IsLoadFinalized());

    Mat34 first;
    MathMat34FromTranslation(&first, Vec3{0, 0, 7});
    Mat34 second;
    MathMat34FromTranslation(&second, Vec3{0, 0, 9});
    m_parent->LinkModel(Tok("hand"), late, 0, 0, &first);
    EXPECT_TRUE(late->m_flags & MODEL_FLAG_DEFERRED_LINK);
    EXPECT_TRUE(late->IsLinked());
    // Again while deferred: only tokens and flags change.
    m_parent->LinkModel(Tok("head"), late, 0, MODEL_LINK_RENDER_DATA, &second);
    EXPECT_EQ(m_parent->m_linkc->deferredLinks->next, nullptr);
    EXPECT_EQ(m_parent->m_linkc->deferredLinks->flags, MODEL_LINK_RENDER_DATA);

    for (int frame = 0; frame < 20 && !(late->m_flags & MODEL_FLAG_LINKED); ++frame)
        ModelUpdate(true, 0.1f, 1.0f);
    ASSERT_TRUE(late->m_flags & MODEL_FLAG_LINKED);
    EXPECT_FALSE(late->m_flags & MODEL_FLAG_DEFERRED_LINK);
    EXPECT_FALSE(late->m_flags & MODEL_FLAG_FORCE_HIDDEN);
    const Vec3 at = Origin(late);
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.z, -5.0f + 7.0f, 1e-5f) << "the head bone, placed by the first call's transform";
    EXPECT_EQ(m_parent->m_linkc->deferredLinks, nullptr);
}

TEST_F(ModelLinkTest, HiddenParentsHideTheirChildrenAndDestructionReleasesThem) {
    m_parent->PropagateLinkSuppression(true);
    m_parent->LinkModel(Tok("hand"), m_child, 0, MODEL_LINK_RENDER_DATA, nullptr);
    EXPECT_TRUE(m_child->m_flags & MODEL_FLAG_FORCE_HIDDEN);
    m_parent->PropagateLinkSuppression(false);
    EXPECT_FALSE(m_child->m_flags & MODEL_FLAG_FORCE_HIDDEN);

    m_parent->SetRenderData(0x1234);
    EXPECT_EQ(m_child->m_renderData, 0x1234u);

    const int32_t held = m_child->GetRefCount();
    m_models.models.erase(m_models.models.begin());
    m_parent->Release();
    EXPECT_EQ(m_child->GetRefCount(), held - 1);
    EXPECT_FALSE(m_child->IsLinked());
    EXPECT_EQ(m_child->m_parent, nullptr);
}

// A child that outlives its parent is given back, at the parent's
// destruction, what its link gave it, as an unlink would.
TEST_F(ModelLinkTest, ADestroyedParentDetachesEveryChildAsAnUnlinkDoes) {
    CModel* other = m_models.Make(u"other.mdl", kChild);
    m_parent->m_flags |= MODEL_FLAG_AUDIO_ON | MODEL_FLAG_FORCE_HIDDEN;
    const float glow[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    m_parent->SetEffectConstant(0x1234, 7, glow, true);
    m_parent->LinkModel(Tok("hand"), m_child, 0, MODEL_LINK_EFFECT_CONSTANT, nullptr);
    m_parent->LinkModel(Tok("head"), other, 0, 0, nullptr);
    for (CModel* child : {m_child, other}) {
        ASSERT_TRUE(child->IsLinked());
        ASSERT_TRUE(child->m_flags & MODEL_FLAG_FORCE_HIDDEN);
        child->m_flags &= ~MODEL_FLAG_REANIMATE;
    }
    m_models.models.erase(m_models.models.begin());
    m_parent->Release();
    for (CModel* child : {m_child, other}) {
        SCOPED_TRACE(child == other ? "head" : "hand");
        EXPECT_FALSE(child->IsLinked());
        EXPECT_EQ(child->m_parent, nullptr);
        EXPECT_EQ(child->GetRefCount(), 1);
        EXPECT_FALSE(child->m_flags & MODEL_FLAG_AUDIO_INHERITED);
        EXPECT_FALSE(child->m_flags & MODEL_FLAG_FORCE_HIDDEN);
        EXPECT_TRUE(child->m_flags & MODEL_FLAG_REANIMATE) << "the child is a tree of its own";
    }
    ASSERT_TRUE(m_child->m_effectc);
    EXPECT_EQ(m_child->m_effectc->m_effectToken, MODEL_TECHNIQUE_FILE);
    for (float v : m_child->m_effectc->m_effectValue)
        EXPECT_FLOAT_NEAR(v, 0.0f);
}

// The last reference of a child goes with its parent; the child's
// observer unlinks its sibling, linked before or after it, from the
// parent being destroyed.
TEST_F(ModelLinkTest, AChildGoingWithItsParentMayUnlinkItsSibling) {
    struct Unlinker : IModelNotify {
        void OnModelLoaded(IModel*) override {}
        void OnModelDestroyed(IModel*) override { parent->UnlinkModel(sibling); }
        CModel* parent = nullptr;
        CModel* sibling = nullptr;
    };
    for (const bool siblingFirst : {true, false}) {
        SCOPED_TRACE(siblingFirst ? "sibling first" : "sibling last");
        CModel* parent = m_models.Make(siblingFirst ? u"p0.mdl" : u"p1.mdl", kParent);
        CModel* child = m_models.Make(siblingFirst ? u"c0.mdl" : u"c1.mdl", kChild);
        CModel* sibling = m_models.Make(siblingFirst ? u"s0.mdl" : u"s1.mdl", kChild);
        Unlinker unlinker;
        unlinker.parent = parent;
        unlinker.sibling = sibling;
        child->RegisterNotifier(&unlinker);
        for (CModel* linked : siblingFirst ? std::vector<CModel*>{sibling, child} : std::vector<CModel*>{child, sibling})
            parent->LinkModel(Tok("hand"), linked, 0, 0, nullptr);
        // Only the link holds the child, and nothing else the parent.
        m_models.models.erase(std::find(m_models.models.begin(), m_models.models.end(), parent),
                              std::find(m_models.models.begin(), m_models.models.end(), sibling));
        child->Release();
        parent->Release();
        EXPECT_FALSE(sibling->IsLinked());
        EXPECT_EQ(sibling->m_parent, nullptr);
        EXPECT_EQ(sibling->GetRefCount(), 1);
    }
}

TEST_F(ModelLinkTest, AChildFollowsItsParentWhenTheParentIsPosed) {
    m_parent->LinkModel(Tok("hand"), m_child, 0, 0, nullptr);
    ASSERT_FLOAT_NEAR(Origin(m_child).x, 3.0f);
    Mat34 moved;
    MathMat34Identity(&moved);
    moved.m[3] = 10.0f;
    m_parent->SetTransform(&moved);
    m_parent->AnimateNow();
    EXPECT_NEAR(Origin(m_child).x, 13.0f, 1e-5f);
    m_parent->UnlinkModel(m_child);
}

// A still model draws without a callback; a parent with children animates
// the tree through one before it is drawn, boxed around the tree.
TEST_F(ModelLinkTest, TheRootOfATreeAnimatesItThroughItsDrawCallback) {
    COverrideGraphics& graphics = m_models.graphics;
    EXPECT_FALSE(m_parent->m_flags & MODEL_FLAG_COMPUTE);
    Mat34 far;
    MathMat34Identity(&far);
    far.m[3] = 500.0f;
    m_child->SetTransform(&far);
    m_parent->LinkModel(Tok("hand"), m_child, 0, 0, nullptr);
    ASSERT_TRUE(m_parent->m_flags & MODEL_FLAG_COMPUTE);
    EXPECT_FALSE(m_child->m_flags & MODEL_FLAG_COMPUTE);
    ASSERT_TRUE(graphics.drawCallback);
    EXPECT_EQ(graphics.drawCallbackData, m_parent);
    EXPECT_LE(graphics.drawBoxMin.x, 0.0f);
    EXPECT_GE(graphics.drawBoxMax.x, 3.0f);
    graphics.drawCallback(graphics.drawCallbackData);
    EXPECT_FLOAT_NEAR(Origin(m_child).x, 3.0f);

    m_parent->UnlinkModel(m_child);
    EXPECT_FALSE(m_parent->m_flags & MODEL_FLAG_COMPUTE);
    EXPECT_FALSE(graphics.drawCallback);
}

// Placing a linked child moves it relative to its bone; moving the root
// moves the box its draw callback is culled by.
TEST_F(ModelLinkTest, TransformsOfALinkedTreeGoToTheLinkAndTheRootsBox) {
    COverrideGraphics& graphics = m_models.graphics;
    m_parent->LinkModel(Tok("hand"), m_child, 0, 0, nullptr);
    Mat34 offset;
    MathMat34Identity(&offset);
    offset.m[7] = 2.0f;
    m_child->SetTransform(&offset);
    EXPECT_NEAR(Origin(m_child).x, 3.0f, 1e-5f);
    EXPECT_NEAR(Origin(m_child).y, 2.0f, 1e-5f);
    m_parent->AnimateNow();
    EXPECT_NEAR(Origin(m_child).x, 3.0f, 1e-5f);
    EXPECT_NEAR(Origin(m_child).y, 2.0f, 1e-5f);

    Mat34 far;
    MathMat34Identity(&far);
    far.m[3] = 500.0f;
    m_parent->SetTransform(&far);
    EXPECT_LE(graphics.drawBoxMin.x, 500.0f);
    EXPECT_GE(graphics.drawBoxMax.x, 503.0f);

    // Beyond the spheres' reach the box must leave the old place with the tree.
    far.m[3] = 20000.0f;
    m_parent->SetTransform(&far);
    EXPECT_GT(graphics.drawBoxMin.x, 10000.0f);
    EXPECT_GE(graphics.drawBoxMax.x, 20003.0f);
    offset.m[7] = 5000.0f;
    m_child->SetTransform(&offset);
    EXPECT_GE(graphics.drawBoxMax.y, 5000.0f) << "a child's move widens the root's box";
    m_parent->UnlinkModel(m_child);
}

// The category reaches a graphics model that exists; one built later takes
// its kind from the category's bit.
TEST_F(ModelLinkTest, CategoriesReachTheGraphicsModel) {
    COverrideGraphics& graphics = m_models.graphics;
    ASSERT_TRUE(m_parent->m_model);
    const uint64_t all = MODEL_FLAG_CATEGORY_1 | MODEL_FLAG_CATEGORY_4 | MODEL_FLAG_CATEGORY_6 | MODEL_FLAG_CATEGORY_11;
    const struct {
        uint32_t category;
        uint64_t bit;
        uint32_t builtKind;
    } cases[] = {{1, MODEL_FLAG_CATEGORY_1, 1},   {4, MODEL_FLAG_CATEGORY_4, 4}, {6, MODEL_FLAG_CATEGORY_6, 6},
                 {11, MODEL_FLAG_CATEGORY_11, 11}, {3, 0, 0},                     {0, 0, 0}};
    for (const auto& c : cases) {
        m_parent->SetCategory(c.category);
        EXPECT_EQ(graphics.kind, c.category);
        EXPECT_EQ(m_parent->m_flags & all, c.bit) << c.category;
        EXPECT_EQ(m_parent->GetGraphicsKind(), c.builtKind) << c.category;
    }
    EXPECT_DEATH(m_parent->SetCategory(5), "No valid case for switch variable 'category'");
}

// Handing the bone matrices over places the linked children too, also
// when no animate pass follows.
TEST_F(ModelLinkTest, PushingTheBoneMatricesPlacesTheChildren) {
    m_parent->LinkModel(Tok("hand"), m_child, 0, 0, nullptr);
    ASSERT_FLOAT_NEAR(Origin(m_child).x, 3.0f);
    m_child->m_transform.m[3] = 99.0f;
    m_parent->PushTransforms();
    EXPECT_NEAR(Origin(m_child).x, 3.0f, 1e-5f);
    m_parent->UnlinkModel(m_child);
}

// A parent that finalises its load again looks its children's bones up
// anew at their next placement, so a stale bone does not outlive the load.
TEST_F(ModelLinkTest, AParentsNewLoadLooksTheChildBonesUpAgain) {
    m_parent->LinkModel(Tok("hand"), m_child, Tok("grip"), 0, nullptr);
    ASSERT_NEAR(Origin(m_child).y, -1.0f, 1e-6f);
    ModelLinkRecord& record = m_parent->m_linkc->groups.Head()->links[0];
    record.childBone = 0;  // the child's root
    m_parent->PushTransforms();
    ASSERT_NEAR(Origin(m_child).y, 0.0f, 1e-6f) << "the record's bone places the child";

    m_parent->SetPermutation(Tok("other"), true, true);
    ASSERT_TRUE(m_parent->IsLoadFinalized());
    m_parent->PushTransforms();
    EXPECT_EQ(record.childBone, m_child->GetBoneIndex(Tok("grip")));
    EXPECT_NEAR(Origin(m_child).x, 3.0f, 1e-6f);
    EXPECT_NEAR(Origin(m_child).y, -1.0f, 1e-6f);
    m_parent->UnlinkModel(m_child);

    // A bone the child lacks leaves its origin at the parent bone.
    m_parent->LinkModel(Tok("hand"), m_child, Tok("tail"), 0, nullptr);
    m_parent->PushTransforms();
    EXPECT_EQ(m_parent->m_linkc->groups.Head()->links[0].childBone, -1);
    EXPECT_NEAR(Origin(m_child).x, 3.0f, 1e-6f);
    EXPECT_NEAR(Origin(m_child).y, 0.0f, 1e-6f);
    m_parent->UnlinkModel(m_child);
}

// The parent's files may place a link to a bone at an offset: the child then
// sits at that offset in the parent's rest space, the last matching entry
// winning; entries of other bones, and a file whose counts disagree, change
// nothing.
TEST_F(ModelLinkTest, ActionOffsetsOfTheParentsFilesPlaceTheChild) {
    ModelFileData* data = m_parent->m_geomFiles[0]->m_data;
    ASSERT_TRUE(data);
    const PackArray<uint64_t> names = data->actionOffsetNames;
    const PackArray<float> offsets = data->actionOffsets;
    TestSupport::CLogLines log;
    uint64_t tokens[3] = {Tok("hand"), Tok("head"), Tok("hand")};
    float values[9] = {0, 0, 2, 5, 5, 5, 1, 4, 0};
    uint64_t rootToken = Tok("root");
    float rootValue[3] = {0, 6, 0};
    const struct {
        uint32_t nameCount, offsetCount;
        Vec3 at;
    } cases[] = {
        {1, 1, {0, 0, 2}},  // the offset, not the bone's own place
        {2, 2, {0, 0, 2}},  // the head's entry is not the hand's
        {3, 3, {1, 4, 0}},  // the later entry wins
        {2, 3, {3, 0, 0}},  // counts differ: no offsets from this file
    };
    for (const auto& c : cases) {
        data->actionOffsetNames = {c.nameCount, tokens};
        data->actionOffsets = {c.offsetCount, values};
        m_parent->LinkModel(Tok("hand"), m_child, 0, 0, nullptr);
        const Vec3 at = Origin(m_child);
        EXPECT_NEAR(at.x, c.at.x, 1e-5f) << c.nameCount;
        EXPECT_NEAR(at.y, c.at.y, 1e-5f) << c.nameCount;
        EXPECT_NEAR(at.z, c.at.z, 1e-5f) << c.nameCount;
        m_parent->UnlinkModel(m_child);
    }
    EXPECT_EQ(log.Count("Action offsets: 2 names for 3 offsets", LOG_ERROR), 1u);
    // The root bone has its offset too.
    data->actionOffsetNames = {1, &rootToken};
    data->actionOffsets = {1, rootValue};
    m_parent->LinkModel(rootToken, m_child, 0, 0, nullptr);
    EXPECT_NEAR(Origin(m_child).y, 6.0f, 1e-5f);
    m_parent->UnlinkModel(m_child);
    data->actionOffsetNames = names;
    data->actionOffsets = offsets;
}

// Unlinking takes back what the link gave: the inherited audio setting, the
// suppression of a hidden parent, the parent itself (the child is a root
// again and animates as one), the effect constant; a child that never had
// effects is given none.
TEST_F(ModelLinkTest, UnlinkingTakesBackWhatTheLinkGave) {
    m_parent->m_flags |= MODEL_FLAG_AUDIO_ON | MODEL_FLAG_FORCE_HIDDEN;
    const float glow[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    m_parent->SetEffectConstant(0x1234, 7, glow, true);
    m_parent->LinkModel(Tok("hand"), m_child, 0, MODEL_LINK_EFFECT_CONSTANT, nullptr);
    ASSERT_TRUE(m_child->m_effectc);
    EXPECT_TRUE(m_child->m_flags & MODEL_FLAG_AUDIO_INHERITED);
    EXPECT_TRUE(m_child->m_flags & MODEL_FLAG_FORCE_HIDDEN);
    EXPECT_EQ(m_child->m_effectc->m_effectToken, 0x1234u);

    m_child->m_flags &= ~MODEL_FLAG_REANIMATE;
    m_parent->UnlinkModel(m_child);
    EXPECT_FALSE(m_child->m_flags & MODEL_FLAG_AUDIO_INHERITED);
    EXPECT_FALSE(m_child->m_flags & MODEL_FLAG_FORCE_HIDDEN);
    EXPECT_EQ(m_child->m_parent, nullptr);
    EXPECT_TRUE(m_child->m_flags & MODEL_FLAG_REANIMATE) << "the child's own tree is refreshed";
    const CEffectComponent* effects = m_child->m_effectc;
    EXPECT_EQ(effects->m_effectToken, MODEL_TECHNIQUE_FILE);
    EXPECT_EQ(effects->m_effectSecond, 0u);
    for (float v : effects->m_effectValue)
        EXPECT_FLOAT_NEAR(v, 0.0f);
    EXPECT_FALSE(effects->m_flags & 1u) << "nothing passed on from the child";
    EXPECT_EQ(m_parent->m_linkc->groups.Head(), nullptr) << "the emptied group went";
    m_parent->LinkModel(Tok("hand"), m_child, 0, 0, nullptr);
    ASSERT_NE(m_parent->m_linkc->groups.Head(), nullptr);
    EXPECT_EQ(m_parent->m_linkc->groups.Head()->links.Count(), 1u);
    m_parent->UnlinkModel(m_child);

    CModel* bare = m_models.Make(u"bare.mdl", kParent);
    CModel* plain = m_models.Make(u"plain.mdl", kChild);
    bare->LinkModel(Tok("hand"), plain, 0, MODEL_LINK_MATERIAL_OVERRIDES, nullptr);
    bare->UnlinkModel(plain);
    EXPECT_EQ(plain->m_effectc, nullptr);
}

// A child that took its parent's material overrides gives them back when it
// leaves, by an unlink or by the parent's destruction; the overrides it set
// on itself before the link go with them.
TEST_F(ModelLinkTest, ALeavingChildClearsTheOverridesItTook) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "parent destroyed" : "unlinked");
        CModel* parent = m_models.Make(u"holder.mdl", kParent);
        CModel* child = m_models.Make(u"worn.mdl", kChild);
        child->SetTextureOverride(u"own.mat", 0, 0, nullptr, 0, 0, 0);
        ASSERT_TRUE(child->m_effectc);
        parent->SetTextureOverride(u"shared.mat", 0, 0, nullptr, 0, 0, 1);
        parent->LinkModel(Tok("hand"), child, 0, MODEL_LINK_MATERIAL_OVERRIDES, nullptr);
        ASSERT_EQ(child->m_effectc->m_overrides.Count(), 1u);
        ASSERT_NE(child->m_effectc->m_overrides[0].name, nullptr);
        ASSERT_TRUE(child->m_submodelData[0].flags & SUBMODEL_FLAG_MATERIAL_OVERRIDDEN);

        if (destroy) {
            m_models.models.erase(std::find(m_models.models.begin(), m_models.models.end(), parent));
            parent->Release();
        } else {
            parent->UnlinkModel(child);
        }
        EXPECT_EQ(child->m_parent, nullptr);
        ASSERT_EQ(child->m_effectc->m_overrides.Count(), 1u);
        EXPECT_EQ(child->m_effectc->m_overrides[0].name, nullptr);
        EXPECT_EQ(child->m_effectc->m_overrides[0].material, nullptr);
        EXPECT_FALSE(child->m_submodelData[0].flags & SUBMODEL_FLAG_MATERIAL_OVERRIDDEN);
    }
}
