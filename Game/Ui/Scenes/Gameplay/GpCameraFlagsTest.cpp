/*
 * Drives CCameraFlags through a real character context and records what reaches a fake world view
 * and a fake sound sink. Life changes are sent as agent signals, so they travel through the
 * character's own notifications before a handler sees them. The recorded strings name the mode
 * number and its new state in the order of the calls, so the tests fix the order as well as the
 * values.
 */
#include "Game/Ui/Scenes/Gameplay/GpCameraFlags.h"

#include "Engine/Agent/AgentTypes.h"
#include "Game/AgentView/AuContextTestSupport.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::Gameplay;
using Strings = std::vector<std::string>;

// Sends the character an agent signal of these bytes.
void Signal(CharClient::CCharacter* character, std::vector<uint8_t> bytes) {
    AgentBehavior record;
    AgentBehaviorInit(&record);
    AgentBehaviorSetData(&record, static_cast<uint32_t>(bytes.size()), bytes.data());
    character->OnSignal(0, &record);
    AgentBehaviorFree(&record);
}
const std::vector<uint8_t> DEATH = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<uint8_t> DOWNED = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<uint8_t> REVIVE = {20, 0};

class GpCameraFlagsTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    GpCameraFlagsTest() {
        // SetFlag sends nothing without a camera, so the fake view has one from the start; the
        // second test takes it away again.
        m_view.camera = 1;
        m_context->PlayerCreate(2, u"Ann", Guid{});
        m_character = m_context->CharacterCreate(&m_self);
        EXPECT_TRUE(m_character->Finalize());
    }
    void Control(CharClient::CCharacter* character, uint32_t player = 2) {
        m_context->PlayerFind(player)->TakeControl(character);
    }

    CharTest::CHost m_host;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_self{3, CharTest::PlayerWord(2)};
    CharClient::CCharacter* m_character = nullptr;
    GpTest::CFakeWorldView m_view;
    AuTest::CCues m_sounds;
};

TEST_F(GpCameraFlagsTest, TheControlledCharactersLifeAndTurretSetTheCameraModes) {
    Control(m_character);
    CCameraFlags flags;
    flags.Init();
    // Take sends the downed mode before the dead one, and a character that is alive switches both
    // off.
    EXPECT_EQ((Strings{"3 off", "1 off"}), m_view.modes);
    m_view.modes.clear();

    Signal(m_character, DOWNED);
    Signal(m_character, DEATH);
    Signal(m_character, REVIVE);
    // Downing and death each add a mode, and the revival clears both, downed first.
    EXPECT_EQ((Strings{"3 on", "1 on", "3 off", "1 off"}), m_view.modes);
    EXPECT_EQ((std::vector<uint32_t>{SOUND_DEATH, SOUND_REVIVE}), m_sounds.cues);

    // Downed in the water is no downed camera.
    m_view.modes.clear();
    // This movement state gives the character an agent state group, which holds back the downed
    // mode.
    const Agent::AgentStateRecord swim = {0, 0, 5, 0};
    ASSERT_TRUE(m_character->OnMovementState(&swim));
    Signal(m_character, DOWNED);
    EXPECT_TRUE(m_view.modes.empty());

    ASSERT_TRUE(m_character->CreateKennel(1, 0));
    CharTest::CFakeAgent turret{7, 0};
    m_character->NotifyKennelPet(&turret);
    m_character->NotifyKennelPet(nullptr);
    EXPECT_EQ((Strings{"11 on", "11 off"}), m_view.modes);
}

TEST_F(GpCameraFlagsTest, TheModesFollowANewControlledCharacterAndNeedTheCamera) {
    Control(m_character);
    CCameraFlags flags;
    flags.Init();
    m_context->PlayerCreate(5, u"Cato", Guid{5, 0, 0, {}});
    CharTest::CFakeAgent otherAgent{9, CharTest::PlayerWord(5)};
    CharClient::CCharacter* other = m_context->CharacterCreate(&otherAgent);
    // The life state is set before Finalize, so the character is already dead when control passes
    // to it and no death notification is needed: Take reads the state and sends "1 on".
    other->SetInitialLifeState(CharClient::CHAR_LIFE_DEAD);
    ASSERT_TRUE(other->Finalize());
    m_view.modes.clear();
    Control(other, 5);
    EXPECT_EQ((Strings{"3 off", "1 on"}), m_view.modes);
    // The character no longer controlled is no longer heard.
    m_view.modes.clear();
    Signal(m_character, DOWNED);
    // The signal above tests the dropped subscription. This direct call gets past it and tests
    // IsListened, which must refuse the character before the death sound or the mode.
    flags.OnDeath(m_character, nullptr);
    EXPECT_TRUE(m_view.modes.empty());
    // Without a camera the modes are left alone.
    m_view.camera = 0;
    Signal(other, REVIVE);
    EXPECT_TRUE(m_view.modes.empty());
    // The revival sound does not depend on the camera, so it is heard although no mode was sent.
    EXPECT_EQ((std::vector<uint32_t>{SOUND_REVIVE}), m_sounds.cues);
}

}  // namespace
