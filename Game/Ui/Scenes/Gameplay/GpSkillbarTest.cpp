/*
 * Drives the skill bar part directly with raw key and button codes, without going through frame
 * input. One test compares the logged modifier broadcasts with an expected sequence; the other
 * checks the handlers' return values before and after a player takes control of a character.
 */
#include "Game/Ui/Scenes/Gameplay/GpSkillbar.h"

#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Gameplay;

class GpSkillbarTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        // Init asserts that no frame is set yet; this holds because googletest builds a new
        // fixture, and so a new m_part, for each test.
        m_part.Init(m_scene);
        m_listener = FrameCreate(0, 0, 9, FrTest::CProcs::Proc(1), nullptr);
        // The listener registers for the three messages and m_procs watches the same ids, so both
        // lists must change together.
        for (uint32_t msg : {SKILLBAR_MSG_NO_MODIFIER, SKILLBAR_MSG_FIRST_MODIFIER, SKILLBAR_MSG_SECOND_MODIFIER})
            FrameRegisterMsg(m_listener, msg);
        m_procs.Watch({SKILLBAR_MSG_NO_MODIFIER, SKILLBAR_MSG_FIRST_MODIFIER, SKILLBAR_MSG_SECOND_MODIFIER});
    }
    void TearDown() override {
        FrameDestroy(m_listener);
        DestroyScene();
        PrefResetForTest();
    }
    std::vector<uint32_t> Broadcasts() const {
        std::vector<uint32_t> ids;
        for (const auto& e : m_procs.m_log)
            ids.push_back(e.hdr.msgId);
        return ids;
    }

    CSkillbar m_part;
    FrameId m_listener = 0;
};

TEST_F(GpSkillbarTest, ModifierBroadcastsFollowWhatIsStillHeld) {
    m_part.OnGamepadPress(131);
    m_part.OnGamepadPress(131);  // already held: no second broadcast
    m_part.OnGamepadPress(132);
    m_part.OnGamepadRelease(132);  // the first is still held
    m_part.OnGamepadRelease(132);  // not held: nothing
    m_part.OnGamepadPress(132);
    m_part.OnGamepadRelease(131);  // the second is still held
    m_part.OnGamepadRelease(132);
    // Eight calls give six messages, as the repeated press and the repeated release add none. The
    // second modifier appears twice in a row because releasing 131 announces it again while 132 is
    // still held.
    EXPECT_EQ((std::vector<uint32_t>{SKILLBAR_MSG_FIRST_MODIFIER, SKILLBAR_MSG_SECOND_MODIFIER,
                                     SKILLBAR_MSG_FIRST_MODIFIER, SKILLBAR_MSG_SECOND_MODIFIER,
                                     SKILLBAR_MSG_SECOND_MODIFIER, SKILLBAR_MSG_NO_MODIFIER}),
              Broadcasts());
}

// Without a character, 192 and 195 are in the table yet return 0 both ways, while 184 and 199 lie
// just outside its range of 185 to 198.
TEST_F(GpSkillbarTest, KeysAreConsumedByTheirTable) {
    const struct {
        uint32_t key;
        int32_t down;
        int32_t up;
    } rows[] = {{186, 0, 1}, {198, 0, 1}, {189, 0, 1}, {190, 1, 1}, {191, 1, 1}, {192, 0, 0},
                {195, 0, 0}, {184, 0, 0}, {199, 0, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.down, m_part.OnKeyDown(row.key)) << row.key;
        EXPECT_EQ(row.up, m_part.OnKeyUp(row.key)) << row.key;
    }
    // With a controlled character keys 192 to 195 are the bar's.
    CharTest::CHost host;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(1)};
    CharClient::CPlayer* player = context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
    CharClient::CCharacter* character = context->CharacterCreate(&agent);
    ASSERT_TRUE(character->CreateCoreStats());
    ASSERT_TRUE(character->Finalize());
    player->TakeControl(character);
    // Key 193 needs a character, so this 1 depends on TakeControl having run.
    EXPECT_EQ(1, m_part.OnKeyDown(193));
    EXPECT_EQ(1, m_part.OnKeyUp(193));
}

}  // namespace
