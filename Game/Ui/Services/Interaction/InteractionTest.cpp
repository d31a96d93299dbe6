/*
 * Drives InteractionUseAgent with fake agents and with doubles for selection, movement, loot,
 * gadgets and the dialog command. The fixture installs its doubles through global setters, creates
 * characters for agents 3 and 7, gives player 2 control of the first and selects the second. A
 * test then changes the state or type of agent 7 and reads the signals recorded on agent 3, whose
 * bytes show which order was sent. Since the setters are global, whatever a test installs has to
 * be taken out again before it is destroyed.
 */
#include "Game/Ui/Services/Interaction/Interaction.h"

#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharKennel.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Loot/LootStub.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgrTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Signal = std::pair<uint32_t, std::vector<uint8_t>>;

// Builds the expected signal for an order with a target: number 3, then one byte of order and four
// of agent id in the machine's byte order. TargetOrder(6, 7) gives the bytes 6, 7, 0, 0, 0 on a
// little-endian machine. An AgentId must fit the four bytes left after the first.
Signal TargetOrder(uint8_t op, AgentId id) {
    std::vector<uint8_t> bytes(5, 0);
    bytes[0] = op;
    std::memcpy(bytes.data() + 1, &id, sizeof(id));
    return {3, bytes};
}

struct CSelection final : AgentSelection::IAgentSelection {
    Agent::IAgent* GetInteractionSelection() override { return interaction; }
    // Borrowed pointer; null stands for nothing selected.
    Agent::IAgent* interaction = nullptr;
};

struct CMovement final : Movement::IContext {
    void FaceAgent(Agent::IAgent* agent) override { faced.push_back(agent); }
    // Keeps every call in order, so a test can tell one turn from two or from none.
    std::vector<Agent::IAgent*> faced;
};

// Loot for agent 7.
struct CLoot final : LootTest::CLootStub {
    // Starts in the state in which OpenLoot succeeds; a test flips busy or serverState to make it
    // refuse.
    CLoot() {
        agentId = 7;
        serverState = true;
    }
};

// A controlled player and another character (agent 7) under the
// interaction selection.
class InteractionTest : public testing::Test {
protected:
    InteractionTest() : m_self(3, CharTest::PlayerWord(2)), m_other(7, CharTest::MonsterWord(1)) {
        AgentSelectionContextSet(&m_selection);
        MovementContextSet(&m_movement);
        m_context->PlayerCreate(2, u"Ann", Guid{});
        m_selfChar = m_context->CharacterCreate(&m_self);
        m_otherChar = m_context->CharacterCreate(&m_other);
        // Both characters have to exist and be finalized before the player takes control.
        // EXPECT_TRUE is used because gtest's fatal assertions cannot stand in a constructor.
        EXPECT_TRUE(m_selfChar && m_selfChar->Finalize() && m_otherChar && m_otherChar->Finalize());
        m_context->PlayerFind(2)->TakeControl(m_selfChar);
        m_selection.interaction = &m_other;
    }
    ~InteractionTest() override {
        MovementContextSet(nullptr);
        AgentSelectionContextSet(nullptr);
        // Loot and gadget doubles are locals of the test bodies and already gone here, so their
        // pointers must not stay behind for the next test.
        LootClientContextSet(nullptr);
        GadgetClientContextSet(nullptr);
    }

    CSelection m_selection;
    CMovement m_movement;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_self, m_other;
    CharClient::CCharacter* m_selfChar = nullptr;
    CharClient::CCharacter* m_otherChar = nullptr;
};

TEST_F(InteractionTest, OnlyTheInteractionSelectionIsUsedButTheCharacterTurnsEitherWay) {
    CharTest::CFakeAgent stranger(9, CharTest::MonsterWord(1));
    EXPECT_FALSE(InteractionUseAgent(&stranger));
    EXPECT_EQ(std::vector<Agent::IAgent*>{&stranger}, m_movement.faced);
    EXPECT_TRUE(m_self.signals.empty());

    // With no selection the comparison fails for any real target, including the one that was
    // selected a moment ago.
    m_selection.interaction = nullptr;
    EXPECT_FALSE(InteractionUseAgent(&m_other));
    EXPECT_TRUE(m_self.signals.empty());
}

TEST_F(InteractionTest, ACharacterIsFinishedWhenDownedAndHostileElseTalkedTo) {
    // The attitude column holds the raw numbers: 0 friendly, 1 hostile, 2 indifferent. The op
    // column is the first byte of the expected signal. No row sends NotifyRevivable, which keeps
    // the revive branch out of play.
    const struct {
        const char* name;
        uint32_t lifeState;
        uint32_t attitude;
        uint8_t op;
    } cases[] = {
        {"downed hostile", CharClient::CHAR_LIFE_DOWNED, 1, 6},
        {"downed indifferent", CharClient::CHAR_LIFE_DOWNED, 2, 6},
        {"downed friend, not revivable", CharClient::CHAR_LIFE_DOWNED, 0, 7},
        {"alive hostile", CharClient::CHAR_LIFE_ALIVE, 1, 7},
        {"alive friend", CharClient::CHAR_LIFE_ALIVE, 0, 7},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the comparison below also proves that exactly one order was
        // sent.
        m_self.signals.clear();
        m_otherChar->SetInitialLifeState(c.lifeState);
        m_otherChar->NotifyAttitude(c.attitude);
        EXPECT_TRUE(InteractionUseAgent(&m_other)) << c.name;
        EXPECT_EQ(std::vector<Signal>{TargetOrder(c.op, 7)}, m_self.signals) << c.name;
    }
}

TEST_F(InteractionTest, ARevivableFriendGetsTheReviveOrder) {
    m_otherChar->SetInitialLifeState(CharClient::CHAR_LIFE_DEAD);
    m_otherChar->NotifyRevivable(1);
    m_otherChar->NotifyAttitude(0);
    EXPECT_TRUE(InteractionUseAgent(&m_other));
    EXPECT_EQ(std::vector<Signal>{TargetOrder(15, 7)}, m_self.signals);
    // A dead hostile character is talked to, as nothing else fits.
    m_self.signals.clear();
    // The revivable flag is still set here; the hostile attitude alone rules out order 15.
    m_otherChar->NotifyAttitude(1);
    EXPECT_TRUE(InteractionUseAgent(&m_other));
    EXPECT_EQ(std::vector<Signal>{TargetOrder(7, 7)}, m_self.signals);
    // Without the revivable flag a dead friend is talked to as well.
    m_self.signals.clear();
    m_otherChar->NotifyAttitude(0);
    m_otherChar->NotifyRevivable(0);
    EXPECT_TRUE(InteractionUseAgent(&m_other));
    EXPECT_EQ(std::vector<Signal>{TargetOrder(7, 7)}, m_self.signals);
}

TEST_F(InteractionTest, LootComesFirstUnlessAnotherLootIsOpen) {
    CLoot loot;
    LootClientContextSet(&loot);
    m_otherChar->NotifyAttitude(1);
    EXPECT_TRUE(InteractionUseAgent(&m_other));
    EXPECT_EQ(1, loot.opened);
    EXPECT_TRUE(m_self.signals.empty());

    // Two refusals with different causes follow: first another loot is open, then the loot has no
    // server state. Each falls through to order 7, hence two signals while the opened count stays
    // at 1.
    loot.busy = true;
    EXPECT_TRUE(InteractionUseAgent(&m_other));
    loot.busy = false;
    loot.serverState = false;
    EXPECT_TRUE(InteractionUseAgent(&m_other));
    EXPECT_EQ(1, loot.opened);
    EXPECT_EQ((std::vector<Signal>{TargetOrder(7, 7), TargetOrder(7, 7)}), m_self.signals);
}

TEST_F(InteractionTest, GadgetsItemsAndAttackTargetsTakeTheirOwnOrders) {
    GadgetTest::CGadgetStub gadget;
    GadgetTest::CContextStub gadgets;
    GadgetClientContextSet(&gadgets);
    // Agent 7 still has its character, but the agent type alone picks the handler, so UseGadget
    // runs and the character is not consulted.
    m_other.agentType = AGENT_TYPE_GADGET;
    EXPECT_FALSE(InteractionUseAgent(&m_other)) << "a gadget agent without its gadget";
    gadgets.Set(7, &gadget);
    EXPECT_TRUE(InteractionUseAgent(&m_other));
    EXPECT_EQ(std::vector<Signal>{TargetOrder(7, 7)}, m_self.signals);

    // The kennel's own agent gets the targetless interaction.
    m_self.signals.clear();
    ASSERT_TRUE(m_selfChar->CreateKennel(0, 0));
    m_selfChar->GetKennel()->SetPetAgent(7);
    EXPECT_TRUE(InteractionUseAgent(&m_other));
    // The whole signal is the single byte 2, with no agent id after it.
    EXPECT_EQ((std::vector<Signal>{{3, {2}}}), m_self.signals);

    m_self.signals.clear();
    m_other.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
    EXPECT_FALSE(InteractionUseAgent(&m_other));
    m_other.agentType = 5;
    EXPECT_FALSE(InteractionUseAgent(&m_other)) << "an unknown agent type is logged, not fatal";
    EXPECT_TRUE(m_self.signals.empty());

    m_other.agentType = AGENT_TYPE_ITEM;
    EXPECT_TRUE(InteractionUseAgent(&m_other));
    // Only the last signal is compared, so the pick-up may send others before it. The fatal
    // assertion is needed because back() on an empty vector is undefined.
    ASSERT_FALSE(m_self.signals.empty());
    EXPECT_EQ(TargetOrder(13, 7), m_self.signals.back()) << "the pick-up signal";
}

// A crafting station of station type 3.
struct CStation final : GadgetTest::CGadgetStub, GadgetClient::IGadgetCraftingStation {
    // Has to equal GADGET_TYPE_CRAFTING_STATION, which cannot be named here because it sits in the
    // unnamed namespace of Interaction.cpp.
    uint32_t GetType() const override { return 4; }
    GadgetClient::IGadgetCraftingStation* AsCraftingStation() override { return this; }
    uint32_t GetCraftingStationType() const override { return 3; }
    GadgetClient::IGadget* GetGadget() override { return this; }
};

struct CCraftingScene final : DialogMgrTest::CNullCommand {
    // Records the value that reaches the command, which shows that the station type 3 is passed on
    // and not the gadget type 4.
    void OpenCrafting(uint32_t value) override { opened.push_back(value); }
    std::vector<uint32_t> opened;
};

TEST_F(InteractionTest, ACraftingStationOpensTheCraftingDialogWithItsStationType) {
    CStation station;
    GadgetTest::CContextStub gadgets;
    gadgets.Set(7, &station);
    GadgetClientContextSet(&gadgets);
    CCraftingScene scene;
    // The dialog manager outlives this test while the scene is a local, so the command is reset to
    // null before the scene goes away.
    UiGetDialogMgr()->SetCommand(&scene);
    m_other.agentType = AGENT_TYPE_GADGET;
    EXPECT_TRUE(InteractionUseAgent(&m_other));
    UiGetDialogMgr()->SetCommand(nullptr);
    EXPECT_EQ(std::vector<uint32_t>{3}, scene.opened);
    EXPECT_TRUE(m_self.signals.empty()) << "no order goes with it";
}

// A plain TEST, since the fixture would put a character under control. The missing character is
// noticed before the facing step, so the movement double sees no call even though it is installed.
TEST(InteractionUse, NothingHappensWithoutAControlledCharacter) {
    CharTest::CContextScope context;
    CMovement movement;
    MovementContextSet(&movement);
    CharTest::CFakeAgent agent(7, CharTest::MonsterWord(1));
    EXPECT_FALSE(InteractionUseAgent(&agent));
    EXPECT_TRUE(movement.faced.empty());
    MovementContextSet(nullptr);
}

}  // namespace
