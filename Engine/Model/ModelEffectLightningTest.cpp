/*
 * Follows lightning from file records to what the graphics side receives. Each test takes the
 * default records, changes some fields, creates a model from them and runs animate passes. Results
 * are read from the data behind the system's dynaset, or from recording objects put in place of
 * the real bolt and nodes. Tests release the models they create, and references into a model's
 * lightning are used only before that.
 */
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelLightningTestSupport.h"

#include "Engine/Effects/GrLightning.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelEffectComp.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace NModel;
using namespace ModelTest;

using ModelEffectLightningTest = CEffectModelTest<LightningRecords, LightningFile>;

TEST_F(ModelEffectLightningTest, ASystemRecordBecomesASubmodelWhoseBoltsFireBetweenTheirBones) {
    LightningRecords records;
    CModel* model = Create(u"arc.mdl", records);
    ASSERT_TRUE(model->m_lightningc);
    ASSERT_EQ(model->m_lightningc->systems.size(), 1u);
    // Refers into the model's component, so it may not be used after the release at the end.
    const ModelLightningEntry& entry = model->m_lightningc->systems[0];
    ASSERT_EQ(entry.bolts.size(), 1u);
    // The node on the missing bone is left out.
    EXPECT_EQ(m_log.Count("Lightning node using invalid bone"), 1u);
    EXPECT_EQ(entry.bolts[0].nodes.size(), 2u);
    // Submodel 0 is there without the lightning; the system is appended after it as number 1, and
    // its geometry is the dynaset itself.
    ASSERT_EQ(model->GetSubmodelCount(), 2u);
    EXPECT_EQ(entry.submodel, 1u);
    ASSERT_EQ(m_graphics.createdGeometries.size(), 2u);
    EXPECT_EQ(m_graphics.createdGeometries[1], entry.system->GetDynaset());
    // The systems are stepped only by the animate pass, so a model with lightning has to ask for
    // one.
    EXPECT_TRUE(model->AnimateIsNeeded());

    EXPECT_FLOAT_NEAR(model->GetEffectTimeLeft(), 0.0f);
    // Three steps of 0.15, 0.45 in all, give the system time to fire; one has to be live for the
    // checks below.
    for (int i = 0; i < 3; ++i)
        Pass(model, 0.15f);
    const GrLightningData* data = GrLightningGetData(entry.system->GetDynaset());
    ASSERT_GT(data->boltCount, 0u);
    // A bolt runs from the hand to the root.
    Mat34 hand, root;
    // The skipped node leaves no gap: entry 0 is the node on the hand and entry 1 the one on the
    // root, in the same order as the bolt's points.
    ASSERT_TRUE(model->GetWorldBoneMatrix(entry.bolts[0].nodes[0].bone, &hand));
    ASSERT_TRUE(model->GetWorldBoneMatrix(entry.bolts[0].nodes[1].bone, &root));
    const GrLightningBolt& bolt = data->bolts[0];
    ASSERT_EQ(bolt.pointCount, 2u);
    // Elements 3, 7 and 11 of the matrix hold the translation, so this compares the x positions.
    EXPECT_FLOAT_NEAR(bolt.points[0].transform->m[3], hand.m[3]);
    EXPECT_FLOAT_NEAR(bolt.points[1].transform->m[3], root.m[3]);
    // A live bolt shows in both results: the time left is above zero now, where it was zero before
    // the first pass, and stopping reports a time above zero too.
    EXPECT_GT(model->GetEffectTimeLeft(), 0.0f);
    EXPECT_GT(model->StopEffects(), 0.0f);
    model->Release();
}

// Records that cannot make a system leave the model without it, logged.
TEST_F(ModelEffectLightningTest, SystemsThatDoNotFitTheFileAreLeftOut) {
    // The spoil function breaks one thing in otherwise usable records, and line is a piece of the
    // log text that the matching check writes.
    struct Case {
        const char* name;
        void (*spoil)(LightningRecords&);
        const char* line;
    };
    // The cases follow the order of the checks in CreateSystem, and each passes the checks before
    // its own. The foreign child is made by shortening the bolt's node list: the child is still in
    // the file but no longer in the bolt.
    const Case cases[] = {
        {"vertex format", [](LightningRecords& r) { r.system.fvf = GR_FVF_DIFFUSE; }, "vertex format"},
        {"bolt index", [](LightningRecords& r) { r.boltIndices[0] = 4; }, "uses bolt 4 of 1"},
        {"node index", [](LightningRecords& r) { r.nodeIndices[2] = 9; }, "uses node 9 of 3"},
        {"foreign child", [](LightningRecords& r) { r.bolt.nodeIndices.count = 2; }, "does not hold"},
        {"loop", [](LightningRecords& r) { r.nodes[1].childrenIndices = {1, r.leafChildren}; }, "do not form trees"},
    };
    // Each case needs its own path, because a loaded file is shared by name and a repeated one
    // would bring back the earlier records.
    const char16_t* paths[] = {u"bad0.mdl", u"bad1.mdl", u"bad2.mdl", u"bad3.mdl", u"bad4.mdl"};
    static_assert(std::size(paths) == std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Made anew for each case, so that the damage of one does not carry into the next.
        LightningRecords records;
        c.spoil(records);
        CModel* model = Create(paths[i], records);
        // The only system is refused, so the build drops its empty component and leaves the
        // pointer null.
        EXPECT_FALSE(model->m_lightningc) << c.name;
        EXPECT_EQ(model->GetSubmodelCount(), 1u) << c.name;
        // The log belongs to the fixture and outlives a single case, so a count of one relies on
        // each case having its own text.
        EXPECT_EQ(m_log.Count(c.line), 1u) << c.name;
        model->Release();
    }
}

// A node's action point can name a bone of another model: the node then
// follows that bone, and its own again once the other model is gone. The
// system keeps the record's flags word.
TEST_F(ModelEffectLightningTest, ActionPointsPutNodesOnAnotherModelsBones) {
    LightningRecords records;
    // The system is registered under this token, which is how LightningSetActionPoints finds it
    // below.
    records.system.bone = TokenFromStringA("staff");
    records.system.flags = 0x5;
    CModel* model = Create(u"caster.mdl", records);
    ASSERT_TRUE(model->m_lightningc);
    const ModelLightningEntry& entry = model->m_lightningc->systems[0];
    EXPECT_EQ(entry.system->GetFlags(), 0x5u);
    ASSERT_TRUE(model->m_effectc);
    ASSERT_EQ(model->m_effectc->m_lightning.Count(), 1u);
    // Points are made per distinct bone token, and the node on the missing bone is skipped before
    // it could add one, which leaves the hand and the root.
    EXPECT_EQ(model->m_effectc->m_lightning[0].points.Count(), 2u) << "one point a node bone";

    LightningRecords other;
    Mat34 away;
    MathMat34FromTranslation(&away, {0, 20, 0});
    CModel* target = Create(u"target.mdl", other);
    target->SetTransform(&away);
    // A pass with no time is enough to bring the target's world bones to the new transform, which
    // the caster's nodes read later.
    Pass(target, 0.0f);
    // The names differ on purpose: the source is the caster's point for its root, the destination
    // a bone of the target.
    const uint64_t source[1] = {TokenFromStringA("root")};
    const uint64_t destination[1] = {TokenFromStringA("L:hand")};
    model->LightningSetActionPoints(TokenFromStringA("staff"), target, 1, source, destination);

    const GrLightningData* data = GrLightningGetData(entry.system->GetDynaset());
    for (int i = 0; i < 3; ++i)
        Pass(model, 0.15f);
    ASSERT_GT(data->boltCount, 0u);
    const GrLightningBolt& bolt = data->bolts[0];
    ASSERT_EQ(bolt.pointCount, 2u);
    Mat34 targetHand;
    ASSERT_TRUE(target->GetWorldBoneMatrix(target->GetBoneIndex(destination[0]), &targetHand));
    EXPECT_FLOAT_NEAR(targetHand.m[7], 20.0f);
    // Point 1 belongs to the connected node and takes the target hand's height of 20. Point 0 has
    // no connection, so it stays at height 0 with its own bone.
    EXPECT_FLOAT_NEAR(bolt.points[1].transform->m[7], 20.0f) << "the node on the other model's hand";
    EXPECT_FLOAT_NEAR(bolt.points[0].transform->m[7], 0.0f) << "the root node stays on this model";

    // The release resets the action point to no target and its own bone, but the node itself moves
    // only in the next pass.
    target->Release();
    // The step has to be above zero, as a pass without time leaves the nodes where they are.
    Pass(model, 0.15f);
    ASSERT_GT(data->boltCount, 0u);
    EXPECT_FLOAT_NEAR(data->bolts[0].points[1].transform->m[7], 0.0f) << "back on its own bone";
    model->Release();
}

namespace {

// Stand in for a bolt's and its nodes' graphics objects and note what the
// animate pass hands them.
class CRecordingBolt : public IGrLightningBolt {
public:
    // The update calls nothing but SetEnabled on a bolt, so the other methods can stay empty.
    void KillBolts() override {}
    IGrLightningNode* CreateNode() override { return nullptr; }
    void SetColors(const uint32_t*, const uint32_t*) override {}
    void SetColorFalloff(const float*) override {}
    void SetColorPeriod(float) override {}
    void SetEnabled(bool on) override { enabled = on ? 1 : 0; }
    void SetFlags(uint32_t) override {}
    void SetFlipbook(bool, uint32_t, uint32_t, uint32_t, float) override {}
    void SetGroupRange(const float*) override {}
    void SetFps(float) override {}
    void SetLifetime(const float*) override {}
    void SetNoise(float) override {}
    void SetNumSegments(uint32_t) override {}
    void SetOpacity(const float*) override {}
    void SetOpacityPreset(uint32_t) override {}
    void SetPeriod(float) override {}
    void SetProbability(float) override {}
    void SetTexOffset(float) override {}
    void SetTexRange(const float*) override {}
    void SetTexScale(float) override {}
    void SetTexSpeed(float) override {}
    void SetThicknessRange(const float*) override {}
    void SetThicknessPreset(uint32_t) override {}
    void SetType(uint32_t) override {}
    void SetVariance(float) override {}
    void SetVariancePreset(uint32_t) override {}
    void SetAnimated(const float* const*) override {}
    // Starts at -1 so that a pass which never switches the bolt is told apart from one that
    // switches it off.
    int enabled = -1;
};

class CRecordingNode : public IGrLightningNode {
public:
    void AddChild(IGrLightningNode*) override {}
    void SetFlags(uint32_t) override {}
    void SetProbability(float) override {}
    void SetShape(uint32_t) override {}
    void SetRadius(const float*) override {}
    // Counts the calls as well as keeping the x position, so that a node left alone differs from
    // one moved to the same place.
    void SetTransform(const Mat34& m) override {
        ++moves;
        x = m.m[3];
    }
    void SetEnabled(bool on) override { enabled = on ? 1 : 0; }
    void SetRoot(bool) override {}
    void SetUpdatePos(float) override {}
    int enabled = -1;
    uint32_t moves = 0;
    float x = 0.0f;
};

}  // namespace

// Every pass switches the bolt and its nodes with their bones and the
// model's hidden and stopping states; nodes move only when time has passed.
TEST_F(ModelEffectLightningTest, EachPassSwitchesBoltsAndNodesAndMovesNodesOnlyWhenTimePassed) {
    // The expected states are integers to compare directly with the recorders' enabled. The moved
    // field speaks for the pass as a whole; a node moves only if it is also on.
    struct Case {
        const char* name;
        const char* boltBone;
        const char* hiddenBone;  // nullptr: every bone shown
        uint64_t modelFlags;
        float t;
        int boltOn;
        int handNodeOn;
        int rootNodeOn;
        bool moved;
    };
    // The microsecond case sits exactly on the update's limit, which is strict, so nothing moves.
    // With the hand hidden, the bolt and the hand node go off but the root node still moves: nodes
    // follow their own bones, not their bolt.
    const Case cases[] = {
        {"running", "L:hand", nullptr, 0, 0.05f, 1, 1, 1, true},
        {"no time", "L:hand", nullptr, 0, 0.0f, 1, 1, 1, false},
        {"a microsecond", "L:hand", nullptr, 0, 0.000001f, 1, 1, 1, false},
        {"hidden", "L:hand", nullptr, MODEL_FLAG_HIDDEN, 0.05f, 0, 0, 0, false},
        {"stopping", "L:hand", nullptr, MODEL_FLAG_EFFECTS_STOPPING, 0.05f, 0, 0, 0, false},
        {"hand hidden", "L:hand", "L:hand", 0, 0.05f, 0, 0, 1, true},
        {"root hidden", "root", "root", 0, 0.05f, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightningRecords records;
        records.bolt.bone = TokenFromStringA(c.boltBone);
        // Its own file name: a loaded file is shared by name.
        const std::u16string file = std::u16string(u"arc") + static_cast<char16_t>(u'a' + (&c - cases)) + u".mdl";
        CModel* model = Create(file.c_str(), records);
        ASSERT_TRUE(model->m_lightningc);
        // A normal pass with the real objects comes first, so the recorders see only the pass
        // under test.
        Pass(model, 0.05f);
        ModelLightningBoltEntry& bolt = model->m_lightningc->systems[0].bolts[0];
        ASSERT_EQ(bolt.nodes.size(), 2u);
        // Kept so that they can be put back: the recorders live on the stack of this loop body and
        // the model must not be left pointing at them.
        IGrLightningBolt* realBolt = bolt.bolt;
        IGrLightningNode* realNodes[2] = {bolt.nodes[0].node, bolt.nodes[1].node};
        CRecordingBolt recordingBolt;
        CRecordingNode recordingNodes[2];
        bolt.bolt = &recordingBolt;
        for (int k = 0; k < 2; ++k)
            bolt.nodes[k].node = &recordingNodes[k];
        ASSERT_EQ(bolt.nodes[0].bone, model->GetBoneIndex(TokenFromStringA("L:hand")));
        ASSERT_EQ(bolt.nodes[1].bone, 0) << "the root is the first bone";
        // The 0 is only a filler when no bone is hidden; the last argument of PassWith then says
        // that all are shown.
        const int32_t hidden = c.hiddenBone ? model->GetBoneIndex(TokenFromStringA(c.hiddenBone)) : 0;
        PassWith(model, c.t, c.modelFlags, hidden, !c.hiddenBone);
        // Put back before the checks, because a failing ASSERT returns from the test at once and
        // would leave the recorders in the model.
        bolt.bolt = realBolt;
        for (int k = 0; k < 2; ++k)
            bolt.nodes[k].node = realNodes[k];

        EXPECT_EQ(recordingBolt.enabled, c.boltOn);
        EXPECT_EQ(recordingNodes[0].enabled, c.handNodeOn);
        EXPECT_EQ(recordingNodes[1].enabled, c.rootNodeOn);
        // The condition reads as (moved and on), then 1 or 0: a node that is switched off is not
        // moved even when time has passed.
        EXPECT_EQ(recordingNodes[0].moves, c.moved && c.handNodeOn ? 1u : 0u);
        EXPECT_EQ(recordingNodes[1].moves, c.moved && c.rootNodeOn ? 1u : 0u);
        Mat34 root;
        ASSERT_TRUE(model->GetWorldBoneMatrix(bolt.nodes[1].bone, &root));
        // The recorder's x is set by SetTransform alone, so it means something only after a move.
        if (recordingNodes[1].moves) {
            EXPECT_FLOAT_NEAR(recordingNodes[1].x, root.m[3]);
        }
        model->Release();
    }
}
