/*
 * Runs the reward manager against a controlled player whose rewards and quest reports the tests
 * set by hand. The fixture builds the player and character, while Start creates the part, so a
 * test can choose what already exists before Init looks. The results are read by looking for the
 * window under its child code in the scene.
 */
#include "Game/Ui/Scenes/Gameplay/GpReward.h"

#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Gameplay;

// The child code and the order 600027 are those the gameplay scene passes to Init.
constexpr int32_t CHILD_REWARD = 21;

class GpRewardTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    GpRewardTest() {
        // Reset here and in the destructor, so preferences do not leak from one test into the
        // next.
        PrefResetForTest();
        PrefInit();
        m_player = m_context->PlayerCreate(2, u"Ann", Guid{});
        CharClient::CCharacter* self = m_context->CharacterCreate(&m_self);
        EXPECT_TRUE(self && self->Finalize());
        // Control is taken before Start, so Init finds a controlled player to attach to.
        m_player->TakeControl(self);
    }
    ~GpRewardTest() override {
        // The part goes first, while the scene and the objects it is registered with still exist.
        m_part.reset();
        DestroyScene();
        PrefResetForTest();
    }
    void Start() {
        m_part = std::make_unique<CRewardManager>();
        m_part->Init(m_scene, CHILD_REWARD, 600027);
    }

    CharTest::CHost m_host;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_self{3, CharTest::PlayerWord(2)};
    CharClient::CPlayer* m_player = nullptr;
    // Reward bundles as the reward manager hands them out.
    static Content::CDungeonRewardsDef Bundle() {
        Content::CDungeonRewardsDef bundle = {};
        bundle.m_header.m_contentType = Content::CDungeonRewardsDef::TYPE;
        return bundle;
    }
    Content::CDungeonRewardsDef m_bundleA = Bundle();
    Content::CDungeonRewardsDef m_bundleB = Bundle();
    Content::IContentDef& m_rewardA = m_bundleA.m_header;
    Content::IContentDef& m_rewardB = m_bundleB.m_header;
    std::unique_ptr<CRewardManager> m_part;
};

TEST_F(GpRewardTest, APendingRewardOpensTheWindowAndANewerOneReplacesIt) {
    // Set before Start, so the first window comes from AttachRewardMgr finding it; the second
    // comes through OnRewardsChanged.
    m_player->GetRewardMgr()->SetRewards(&m_rewardA);
    Start();
    const FrameId first = Child(CHILD_REWARD);
    ASSERT_NE(0u, first);
    EXPECT_EQ(600027, FrameGetZOrder(first));
    m_player->GetRewardMgr()->SetRewards(&m_rewardB);
    const FrameId second = Child(CHILD_REWARD);
    ASSERT_NE(0u, second);
    EXPECT_FALSE(FrameIsValid(first));
    // Centred in the rectangle grown by 80 at the top.
    m_part->Layout({0.0f, 0.0f, 1000.0f, 800.0f});
    m_ui.Advance();
    const RectF r = FrameGetRect(second);
    EXPECT_FLOAT_NEAR(500.0f, (r.x0 + r.x1) / 2.0f);
    EXPECT_FLOAT_NEAR(440.0f, (r.y0 + r.y1) / 2.0f);
}

TEST_F(GpRewardTest, NoRewardNoWindowAndTheManagerIsLeftWhenThePartGoes) {
    Start();
    EXPECT_EQ(0u, Child(CHILD_REWARD));
    // If the destructor left its registration behind, the SetRewards below would call a destroyed
    // object.
    m_part.reset();
    // A reward after the part went reaches no one.
    m_player->GetRewardMgr()->SetRewards(&m_rewardA);
    EXPECT_EQ(0u, Child(CHILD_REWARD));
}

TEST_F(GpRewardTest, QuestsReportedAfterThePartAreFollowed) {
    // Started before the report, so AttachQuestMgr takes its waiting path and OnQuestMgrReported
    // finishes the attachment.
    Start();
    CharClient::CQuestMgr* quests = m_player->GetQuestMgrForServer();
    quests->SetReported();
    // The part now listens to the reported manager: a second report changes nothing.
    quests->SetReported();
    m_part.reset();
    quests->SetReported();  // the part has gone: no one is told
    EXPECT_TRUE(m_player->IsQuestMgrReported());
}

}  // namespace
