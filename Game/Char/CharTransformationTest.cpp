/*
 * Tests the transformation manager on a controlled character, and the death penalty value on its
 * own. A fake host holds the camera distance and a recorder collects what observers are told, so
 * each test makes changes and then compares both with the expected sequence. The fixture's
 * definitions start without camera or skills, and each test attaches the parts it needs. The
 * recorder must be unregistered before the manager dies, since the manager's destructor asserts an
 * empty list.
 */
#include "Game/Char/CharTransformation.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharSkillbarTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CharClient;

namespace {

// Serves both observer interfaces, and each callback appends the previous value, so the vectors
// show how many notices came and in which order.
class CRecorder final : public ITransformationMgrNotify, public IDeathPenaltyNotify {
public:
    void OnTransformationChanged(CTransformationMgr*, const Content::CTransformationDef* previous) override {
        previousDefs.push_back(previous);
        // A species' adapter lives only during the call.
        previousSpecies.push_back(previous && previous->GetModel() ? previous->GetModel()->m_Species.ptr : nullptr);
    }
    void OnDeathPenaltyChanged(IDeathPenalty*, uint32_t previous) override { penalties.push_back(previous); }
    std::vector<const Content::CTransformationDef*> previousDefs;
    std::vector<const void*> previousSpecies;
    std::vector<uint32_t> penalties;
};

// Records the camera distance the manager sets, starting from 300/600.
class CCameraHost final : public CharTest::CHost {
public:
    bool GetCameraDistance(float out[2]) override {
        out[0] = distance[0];
        out[1] = distance[1];
        return true;
    }
    void SetCameraDistance(const float in[2]) override {
        distance[0] = in[0];
        distance[1] = in[1];
    }
    float distance[2] = {300.0f, 600.0f};
};

// Sets up a character under a player's control, without which ApplyCamera would leave the distance
// alone. The loop gives camera 0 the distance 100/200 and camera 1 200/400, both different from
// the host's 300/600, so a check can tell which one was applied.
class TransformationTest : public ::testing::Test {
protected:
    TransformationTest() {
        player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(character->Finalize());
        player->TakeControl(character);
        for (uint32_t i = 0; i < 2; ++i) {
            cameras[i].m_Distance[0] = 100.0f * (i + 1);
            cameras[i].m_Distance[1] = 200.0f * (i + 1);
            defs[i].m_header.m_contentType = Content::CTransformationDef::TYPE;
        }
    }

    TestSupport::CLogLines log;
    CCameraHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CRecorder recorder;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(4)};
    CPlayer* player = nullptr;
    CCharacter* character = nullptr;
    Content::CTransformationCamera cameras[2]{};
    Content::CTransformationDef defs[2]{};
};

TEST_F(TransformationTest, TheFirstTypeSetIsInForceAndTheCameraComesBack) {
    CTransformationMgr* mgr = character->GetTransformationMgr();
    mgr->RegisterNotify(&recorder);
    defs[0].m_Camera = &cameras[0];
    ASSERT_TRUE(mgr->SetTransformation(1, &defs[1]));  // no camera: the distance stays
    EXPECT_FLOAT_NEAR(300.0f, host.distance[0]);
    ASSERT_TRUE(mgr->SetTransformation(0, &defs[0]));
    EXPECT_FLOAT_NEAR(100.0f, host.distance[0]);
    // Starts at a value that is no type, so the check shows that the call wrote it.
    uint32_t type = 9;
    EXPECT_EQ(&defs[0], mgr->GetActiveTransformation(&type));
    EXPECT_EQ(0u, type);
    ASSERT_TRUE(mgr->SetTransformation(0, &defs[0]));  // the same: nothing
    ASSERT_TRUE(mgr->SetTransformation(0, nullptr));   // type 1 in force again
    EXPECT_EQ(&defs[1], mgr->GetActiveTransformation(&type));
    EXPECT_EQ(1u, type);
    // Five sets were made but only three notices are expected: from nothing to type 1, from type 1
    // to type 0, and back to type 1. Setting the same definition again adds none.
    EXPECT_EQ((std::vector<const Content::CTransformationDef*>{nullptr, &defs[1], &defs[0]}), recorder.previousDefs);
    EXPECT_FLOAT_NEAR(300.0f, host.distance[0]);
    EXPECT_FLOAT_NEAR(600.0f, host.distance[1]);
    // Two transformations with cameras in a row keep the first saved value.
    defs[1].m_Camera = &cameras[1];
    // The camera was attached to a definition already in place, and setting the same pointer again
    // would count as no change. Clearing the slot first makes the next set apply the camera.
    ASSERT_TRUE(mgr->SetTransformation(1, nullptr));
    ASSERT_TRUE(mgr->SetTransformation(1, &defs[1]));
    EXPECT_FLOAT_NEAR(200.0f, host.distance[0]);
    // The switch passes through 300/600: the old distance is restored, saved again and then
    // replaced by 100/200. Saving 200/400 here would make the last checks of this test fail.
    ASSERT_TRUE(mgr->SetTransformation(0, &defs[0]));
    EXPECT_FLOAT_NEAR(100.0f, host.distance[0]);
    // Back to type 1, whose camera applies; then no transformation, and the
    // distance from before the first one returns.
    ASSERT_TRUE(mgr->SetTransformation(0, nullptr));
    EXPECT_FLOAT_NEAR(200.0f, host.distance[0]);
    ASSERT_TRUE(mgr->SetTransformation(1, nullptr));
    EXPECT_FLOAT_NEAR(300.0f, host.distance[0]);
    EXPECT_FLOAT_NEAR(600.0f, host.distance[1]);
    // Type 2 exists but is refused like type 3, which is out of range; each leaves one error line
    // and no transformation.
    EXPECT_FALSE(mgr->SetTransformation(2, &defs[0]));  // the debug species has its own message
    EXPECT_FALSE(mgr->SetTransformation(3, &defs[0]));
    EXPECT_EQ(2u, log.Count("refused", LOG_ERROR));
    EXPECT_FALSE(mgr->IsTransformed());
    mgr->UnregisterNotify(&recorder);
}

TEST_F(TransformationTest, ADebugSpeciesLooksLikeATransformationWithoutAName) {
    CTransformationMgr* mgr = character->GetTransformationMgr();
    mgr->RegisterNotify(&recorder);
    Content::CSpeciesDef species{};
    species.m_Scale = 1.5f;
    species.m_AnimationSpeed = 0.75f;
    ASSERT_TRUE(mgr->SetTransformation(1, &defs[1]));
    // The species fills slot 2 behind type 1, so the type in force is 1 before and after.
    mgr->SetDebugSpecies(&species);  // type 1 is in force: nothing told
    EXPECT_EQ(1u, recorder.previousDefs.size());
    // Clearing type 1 uncovers the species already waiting in slot 2, which then comes into force
    // without a further SetDebugSpecies call.
    ASSERT_TRUE(mgr->SetTransformation(1, nullptr));
    uint32_t type = 0;
    // This points into the manager's slot and its content changes with the next SetDebugSpecies,
    // so the adapter is checked before that call.
    const Content::CTransformationDef* adapter = mgr->GetActiveTransformation(&type);
    ASSERT_NE(nullptr, adapter);
    EXPECT_EQ(2u, type);
    EXPECT_EQ(std::u16string(u""), adapter->m_header.m_name.full);
    EXPECT_EQ(0u, adapter->m_header.GetUid());
    EXPECT_EQ(11u, adapter->GetSiegeType());
    EXPECT_FLOAT_NEAR(1.5f, adapter->GetModel()->m_Scale);
    EXPECT_FLOAT_NEAR(0.75f, adapter->GetModel()->m_AnimationScale);
    EXPECT_EQ(&species, adapter->GetModel()->m_Species.ptr);
    EXPECT_EQ(nullptr, adapter->GetCamera());
    Content::CSpeciesDef other{};
    mgr->SetDebugSpecies(&other);  // the previous is the first species' adapter
    mgr->SetDebugSpecies(nullptr);
    EXPECT_FALSE(mgr->IsTransformed());
    mgr->SetDebugSpecies(&species);  // nothing in force: told
    EXPECT_TRUE(mgr->IsTransformed());
    mgr->SetDebugSpecies(nullptr);
    // Six notices are expected. The first null is the start with nothing in force, the second is
    // type 1, which has no model, and the last null is the step from nothing back to the species.
    // Species are compared because the adapters passed as previous were local copies that are gone
    // by now.
    EXPECT_EQ((std::vector<const void*>{nullptr, nullptr, &species, &other, nullptr, &species}),
              recorder.previousSpecies);
    mgr->UnregisterNotify(&recorder);
}

TEST_F(TransformationTest, ASkillIsTheTransformationsFromItsPaletteOrItsWeapons) {
    CTransformationMgr* mgr = character->GetTransformationMgr();
    CharTest::CSkills skills;
    const Content::CSkillDef* own = skills.Ability(1);
    const Content::CSkillDef* mainhand = skills.Ability(2);
    const Content::CSkillDef* offhand = skills.Ability(3);
    const Content::CSkillDef* elsewhere = skills.Ability(4);
    // The palette's skill sits second in its second group.
    Content::CSkillPaletteDef* palette =
        skills.Palette({skills.Entry(ConstCharSkillbarSlotKey(0), {skills.Candidate(elsewhere)}),
                        skills.Entry(ConstCharSkillbarSlotKey(1), {skills.Candidate(nullptr), skills.Candidate(own)})});
    // An earlier group of each weapon names another skill, so that each
    // weapon's own palette is searched past its start.
    CharTest::CItemDefs items;
    // Builds a weapon whose palette has another skill in slot 0 and the given one in slot 1. The
    // cast is needed because the item hands out its weapon part as const.
    auto weapon = [&](const Content::CSkillDef* skill) {
        Content::CItemDef* item = items.Weapon(0);
        const_cast<Content::CItemWeapon*>(item->GetItemWeapon())->m_SkillPalette.ptr =
            &skills.SlotPalette({{0, elsewhere}, {1, skill}})->m_header;
        return item;
    };
    Content::CTransformationSkills parts{};
    parts.m_SkillPalette.ptr = &palette->m_header;
    parts.m_ItemMainhand.ptr = weapon(mainhand);
    parts.m_ItemOffhand.ptr = weapon(offhand);
    defs[0].m_Skills = &parts;
    defs[1].m_Skills = &parts;
    // Both definitions share the same parts, so the false result below can come only from the slot
    // and not from missing skills.
    ASSERT_TRUE(mgr->SetTransformation(1, &defs[1]));
    EXPECT_FALSE(mgr->IsSkillOfTransformation(own));  // only the first type counts
    ASSERT_TRUE(mgr->SetTransformation(0, &defs[0]));
    // The skill called elsewhere is found in the palette's first group, before the weapons are
    // looked at. Ability 5 is in none of the three sources, so its false result needs all of them
    // searched to the end.
    const std::pair<const Content::CSkillDef*, bool> cases[] = {
        {own, true}, {mainhand, true}, {offhand, true}, {elsewhere, true}, {skills.Ability(5), false}};
    for (auto [skill, holds] : cases)
        EXPECT_EQ(holds, mgr->IsSkillOfTransformation(skill)) << skill->m_DataId;
    // An off-hand item that is no weapon gives nothing, with an error line.
    parts.m_SkillPalette.ptr = nullptr;
    parts.m_ItemMainhand.ptr = nullptr;
    // With palette and main hand empty the search reaches the off hand. The parts are changed in
    // place and the manager holds only a pointer to the definition, so no new set is needed. The
    // empty main hand logs nothing, which leaves exactly one error line.
    parts.m_ItemOffhand.ptr = items.Material();
    EXPECT_FALSE(mgr->IsSkillOfTransformation(offhand));
    EXPECT_EQ(1u, log.Count("no weapon", LOG_ERROR));
    defs[0].m_Skills = nullptr;
    EXPECT_FALSE(mgr->IsSkillOfTransformation(own));
}

TEST_F(TransformationTest, ADestroyedManagerGivesBackTheCamera) {
    defs[0].m_Camera = &cameras[0];
    ASSERT_TRUE(character->GetTransformationMgr()->SetTransformation(0, &defs[0]));
    EXPECT_FLOAT_NEAR(100.0f, host.distance[0]);
    // The camera comes back through the manager's destructor, without SetTransformation being
    // called with null first.
    context->CharacterDestroy(character);
    character = nullptr;
    EXPECT_FLOAT_NEAR(300.0f, host.distance[0]);
    EXPECT_FLOAT_NEAR(600.0f, host.distance[1]);
}

TEST(DeathPenalty, EverySetIsTold) {
    CDeathPenalty penalty;
    CRecorder recorder;
    penalty.RegisterNotify(&recorder);
    // Registering twice must not double the notices: two sets give two entries, 0 and then 3. The
    // second set repeats the value and is told anyway, with 3 as the previous.
    penalty.RegisterNotify(&recorder);
    penalty.SetDeathPenalty(3);
    penalty.SetDeathPenalty(3);
    EXPECT_EQ((std::vector<uint32_t>{0, 3}), recorder.penalties);
    EXPECT_EQ(3u, penalty.GetDeathPenalty());
    penalty.UnregisterNotify(&recorder);
    // A second removal is allowed here and has no effect.
    penalty.UnregisterNotify(&recorder);
}

}  // namespace
