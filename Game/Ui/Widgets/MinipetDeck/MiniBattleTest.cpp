/*
 * Tests the battle frames against a fake that is both the battle context and its single battle. A
 * test creates the root, which finds the fake battle, then changes the fake's public fields,
 * broadcasts notifications through Tell and sends mouse or advance messages to single slots.
 * Results are read from the frame tree, the slot getters, the fake's request log and the recording
 * camera and material fakes. Writing a field directly tells no listener, which lets tests separate
 * what is polled from what is notified.
 */
#include "Game/Ui/Widgets/MinipetDeck/MiniBattle.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/WorldView/WvFakeView.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ui::MiniBattle;
using MinipetBattleClient::IContextNotify;
using MinipetBattleClient::IMinipetBattle;

// Has to equal the id of the fixture's controlled player, because the root and the battle frame
// compare joins and characters with it.
constexpr uint32_t ME = 2;
constexpr uint32_t RIVAL = 8;

// One battle and the context that holds it; it records the requests.
class CFakeBattles final : public MinipetBattleClient::IContext, public IMinipetBattle {
public:
    // Installs itself as the global context, so frames made from now on register here; the
    // destructor takes it out again.
    CFakeBattles() { MinipetBattleClientContextSet(this); }
    ~CFakeBattles() override { MinipetBattleClientContextSet(nullptr); }
    // IContext
    IMinipetBattle* FindBattleByCharacter(CharClient::ICharacter* character) override {
        // The inBattle switch answers this and IsParticipant alike, so a test can take the
        // character out of the battle without ending it.
        return inBattle && character ? this : nullptr;
    }
    IMinipetBattle* GetBattle(uint32_t) override { return this; }
    void AdvanceBattles(float) override {}
    void ClearBattles() override {}
    void AddNotify(IContextNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(IContextNotify* notify) override { std::erase(listeners, notify); }
    // IMinipetBattle
    CharClient::ICharacter* GetLocalCharacter() override { return localMini; }
    // The hand getters give nothing, so whatever a slot holds in these tests came from a
    // notification.
    const Content::CMinipetBattleOrderDef* GetHandOrder(uint32_t) override { return nullptr; }
    const Content::CMinipetDef* GetHandMinipet(uint32_t) override { return nullptr; }
    float GetOrderRecharge() override { return rechargeRemaining; }
    float GetOrderRechargeTime() override { return rechargeTotal; }
    Vec3 GetPosition() override { return {}; }
    float GetFacing() override { return 0.0f; }
    CharClient::ICharacter* GetPlayerCharacter(uint32_t) override { return nullptr; }
    uint32_t GetState() override { return state; }
    bool IsParticipant(CharClient::ICharacter* character) override { return inBattle && character; }
    void AdvanceBattle(float) override {}
    void RequestLeave() override { log.push_back("forfeit"); }
    void PlayHandMinipet(uint32_t slot) override { log.push_back("minipet " + std::to_string(slot)); }
    void PlayHandOrder(uint32_t slot) override { log.push_back("order " + std::to_string(slot)); }

    template <typename F>
    void Tell(F f) {
        // Walks a copy because a callback may add or remove listeners, as when the root destroys
        // the battle frame with all its slots. The search in the live list skips those removed
        // during the walk, and ones added meanwhile wait for the next broadcast.
        const std::vector<IContextNotify*> copy = listeners;
        for (IContextNotify* l : copy)
            if (std::find(listeners.begin(), listeners.end(), l) != listeners.end())
                f(l);
    }
    void SetState(uint32_t next) {
        const uint32_t old = state;
        // Stored before anyone is told, so a listener calling GetState sees the value it was
        // passed.
        state = next;
        Tell([&](IContextNotify* l) { l->OnBattleStateChanged(this, next, old); });
    }

    bool inBattle = true;
    // Neither fight prep nor teardown, so creating the root in this state sends no camera request.
    uint32_t state = 1;
    float rechargeRemaining = 0.0f, rechargeTotal = 0.0f;
    CharClient::ICharacter* localMini = nullptr;
    std::vector<std::string> log;
    std::vector<IContextNotify*> listeners;
};

class MiniBattleTest : public DlgTest::CInventoryFixture {
protected:
    // Preferences are reset and started before the base fixture sets up, and reset again only
    // after it has torn down.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    FrameId MakeRoot() { return FrameCreate(parent, 8, BATTLE_ROOT_CHILD_CODE, &CBattleRootFrame::Proc, nullptr); }
    std::u16string StateText(FrameId battle) {
        TFArray<wchar> plain;
        CtlTextGetPlainText(FrameGetChild(battle, BATTLE_CHILD_STATE), &plain);
        return plain.Count() ? std::u16string(plain.Ptr()) : std::u16string();
    }
    // The row is a child code of the battle frame, orders or pets, and the index is the hand slot.
    CBattleSlotFrame* Slot(FrameId battle, int32_t row, int32_t index) {
        return CBattleSlotFrame::FromFrameId(FrameGetChild(FrameGetChild(battle, row), index));
    }
    static void Advance(CBattleSlotFrame* slot, float dt) {
        // The slot reads only the first entry of the array.
        const float times[2] = {dt, dt};
        Send(slot->ThisFrame(), FRAME_MSG_ADVANCE, times, 0);
    }
    // A press inside the slot and then a release, which upInside places inside or outside to tell
    // a click from a cancelled press.
    void Click(CBattleSlotFrame* slot, bool upInside = true) {
        Mouse(slot->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true, 1);
        Mouse(slot->ThisFrame(), FRAME_MSG_MOUSE_UP, 0, upInside, 0);
    }

    McTest::CRecordingMaterialCache m_cache;
    WorldViewTest::CFakeWorldView m_view;
    // GoogleTest runs TearDown before the fixture is destroyed, so the fakes are still there while
    // the base fixture tears down.
    CFakeBattles m_battles;
};

TEST_F(MiniBattleTest, RootShowsTheBattleOfTheControlledPlayerAndDropsItWhenItEnds) {
    // Set before the root is made: the label can read Fight only if SetBattle reads the current
    // state, as no change is broadcast.
    m_battles.state = 4;
    const FrameId root = MakeRoot();
    const FrameId battle = FrameGetChild(root, CHILD_BATTLE);
    ASSERT_NE(0u, battle);
    EXPECT_EQ(static_cast<IMinipetBattle*>(&m_battles), CBattleFrame::FromFrameId(battle)->GetBattle());
    EXPECT_EQ(u"Fight", StateText(battle));
    // Mini frames appear on a character notification, and none has been sent yet.
    EXPECT_EQ(0u, FrameGetChild(battle, CHILD_ACTIVE_MINI_ALLY));
    EXPECT_EQ(0u, FrameGetChild(battle, CHILD_ACTIVE_MINI_ENEMY));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(battle, BATTLE_CHILD_ORDERS)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(battle, BATTLE_CHILD_PETS)));

    // The forfeit button asks the battle.
    FrameNotifyRec rec = {FrameGetChild(battle, BATTLE_CHILD_FORFEIT), BATTLE_CHILD_FORFEIT, 3, 0, nullptr};
    Send(battle, FRAME_MSG_CHILD_NOTIFY, &rec, 0);
    EXPECT_EQ((std::vector<std::string>{"forfeit"}), m_battles.log);

    // The end of a battle the controlled character is not in leaves it, and
    // a second join of the controlled player keeps the battle shown.
    m_battles.inBattle = false;
    m_battles.Tell([&](IContextNotify* l) { l->OnBattleDestroyed(&m_battles); });
    EXPECT_EQ(battle, FrameGetChild(root, CHILD_BATTLE));
    m_battles.inBattle = true;
    m_battles.Tell([&](IContextNotify* l) { l->OnBattlePlayerAdded(&m_battles, ME); });
    EXPECT_EQ(battle, FrameGetChild(root, CHILD_BATTLE));
    // The battle frame is the first child and has no successor, so the second join created nothing
    // beside it.
    EXPECT_EQ(battle, FrameGetRelative(root, FRAME_REL_FIRST_CREATED, 0));
    EXPECT_EQ(0u, FrameGetRelative(root, FRAME_REL_NEXT_CREATED, battle));
    EXPECT_TRUE(m_log.Has("joined a second battle"));

    // With inBattle true again the same notification now removes the frame.
    m_battles.Tell([&](IContextNotify* l) { l->OnBattleDestroyed(&m_battles); });
    EXPECT_EQ(0u, FrameGetChild(root, CHILD_BATTLE));

    // Someone else joining shows nothing; the controlled player joining does.
    m_battles.Tell([&](IContextNotify* l) { l->OnBattlePlayerAdded(&m_battles, RIVAL); });
    EXPECT_EQ(0u, FrameGetChild(root, CHILD_BATTLE));
    m_battles.Tell([&](IContextNotify* l) { l->OnBattlePlayerAdded(&m_battles, ME); });
    EXPECT_NE(0u, FrameGetChild(root, CHILD_BATTLE));
}

TEST_F(MiniBattleTest, TheBattleCameraRunsFromFightPrepToTeardownOrTheFramesEnd) {
    const FrameId root = MakeRoot();
    // The value 8 is past the known states: it is logged, gets the label Unknown and leaves the
    // camera alone.
    const std::pair<uint32_t, std::u16string> states[] = {
        {2, u"Fight Prep"}, {3, u"Fight Hype"}, {7, u"Teardown"}, {8, u"Unknown"}, {0, u"Prep"}, {2, u"Fight Prep"}};
    for (const auto& [state, text] : states) {
        m_battles.SetState(state);
        EXPECT_EQ(text, StateText(FrameGetChild(root, CHILD_BATTLE)));
    }
    // Of the six states only 2, 7 and the final 2 reach the camera, giving on, off, on; 3, 8 and 0
    // add nothing.
    EXPECT_EQ((std::vector<std::string>{"8 on", "8 off", "8 on"}), m_view.modes);
    // The last state left the camera on, so the off that follows can come only from the battle
    // frame's destructor.
    FrameDestroy(root);
    EXPECT_EQ("8 off", m_view.modes.back());
    // Root, battle frame, rows and slots have all taken themselves off the list.
    EXPECT_TRUE(m_battles.listeners.empty());
}

TEST_F(MiniBattleTest, ActiveMinisFollowTheirPlayers) {
    const FrameId root = MakeRoot();
    const FrameId battle = FrameGetChild(root, CHILD_BATTLE);
    // One character serves both sides, since the side is chosen by player id and not by the
    // character.
    CharClient::ICharacter* mini = m_character;
    m_battles.Tell([&](IContextNotify* l) { l->OnBattlePlayerCharacterChanged(&m_battles, ME, mini); });
    m_battles.Tell([&](IContextNotify* l) { l->OnBattlePlayerCharacterChanged(&m_battles, RIVAL, mini); });
    EXPECT_NE(0u, FrameGetChild(battle, CHILD_ACTIVE_MINI_ALLY));
    EXPECT_NE(0u, FrameGetChild(battle, CHILD_ACTIVE_MINI_ENEMY));
    // A null character clears the rival's side and leaves the ally's frame in place.
    m_battles.Tell([&](IContextNotify* l) { l->OnBattlePlayerCharacterChanged(&m_battles, RIVAL, nullptr); });
    EXPECT_NE(0u, FrameGetChild(battle, CHILD_ACTIVE_MINI_ALLY));
    EXPECT_EQ(0u, FrameGetChild(battle, CHILD_ACTIVE_MINI_ENEMY));
}

TEST_F(MiniBattleTest, OrderSlotsPlayInTheirPhasesAndAnimateUntilTheNextChange) {
    const FrameId root = MakeRoot();
    const FrameId battle = FrameGetChild(root, CHILD_BATTLE);
    CBattleSlotFrame* slot = Slot(battle, BATTLE_CHILD_ORDERS, 2);
    ASSERT_NE(nullptr, slot);
    Content::CMinipetBattleOrderDef fight{}, hype{};
    fight.m_Flags = 1;
    hype.m_Flags = 1;
    hype.m_DurationRounds = 1;
    m_battles.Tell([&](IContextNotify* l) { l->OnBattleHandOrderChanged(&m_battles, 2, &fight); });
    EXPECT_EQ(&fight, slot->GetOrder());
    EXPECT_EQ(nullptr, Slot(battle, BATTLE_CHILD_ORDERS, 1)->GetOrder());  // another hand slot
    const struct {
        uint32_t state;
        const Content::CMinipetBattleOrderDef* order;
        bool playable;
    } cases[] = {{4, &fight, true}, {3, &fight, false}, {3, &hype, true}, {2, &fight, false}, {6, &hype, false}};
    // The state is written without a broadcast, so a correct answer shows that CanPlay reads it
    // from the battle. The fight order plays in 4 but not in 3 or 2, the hype order in 3 but not
    // in 6.
    for (const auto& c : cases) {
        m_battles.state = c.state;
        m_battles.Tell([&](IContextNotify* l) { l->OnBattleHandOrderChanged(&m_battles, 2, c.order); });
        EXPECT_EQ(c.playable, slot->CanPlay()) << c.state;
    }

    m_battles.state = 4;
    m_battles.Tell([&](IContextNotify* l) { l->OnBattleHandOrderChanged(&m_battles, 2, &fight); });
    Click(slot, false);  // released outside: nothing
    EXPECT_TRUE(m_battles.log.empty());
    EXPECT_EQ(0u, slot->GetFlags() & (FLAG_INPUT_IS_PRESSED | FLAG_INPUT_IS_HOVERING));
    Click(slot);
    EXPECT_EQ((std::vector<std::string>{"order 2"}), m_battles.log);
    EXPECT_NE(0u, slot->GetFlags() & FLAG_IS_ACTIVATING);
    EXPECT_FALSE(slot->CanPlay());
    Mouse(slot->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ(0u, slot->GetFlags() & FLAG_INPUT_IS_PRESSED);  // not while activating
    // Two steps add up to 0.25 + 0.6 = 0.85, which is past one round of 0.8, so the cell is back
    // at 0.
    Advance(slot, 0.25f);
    Advance(slot, 0.6f);
    EXPECT_FLOAT_NEAR(0.85f, slot->GetActivationTime());
    EXPECT_EQ(0u, BattleSlotActivationCell(slot->GetActivationTime()));  // floor(8.5) mod 8
    // A state change ends the activation, and the advance of a full second after it no longer
    // moves the clock.
    m_battles.SetState(5);
    EXPECT_EQ(0u, slot->GetFlags() & FLAG_IS_ACTIVATING);
    Advance(slot, 1.0f);
    EXPECT_FLOAT_NEAR(0.85f, slot->GetActivationTime());  // grows only while activating
}

TEST_F(MiniBattleTest, MinipetSlotsPlayOnlyInFightPrepWithoutALivingMini) {
    const FrameId root = MakeRoot();
    CBattleSlotFrame* slot = Slot(FrameGetChild(root, CHILD_BATTLE), BATTLE_CHILD_PETS, 0);
    ASSERT_NE(nullptr, slot);
    Content::CMinipetDef pet{};
    m_battles.state = 2;
    EXPECT_FALSE(slot->CanPlay());  // empty until the hand is told
    m_battles.Tell([&](IContextNotify* l) { l->OnBattleHandMinipetChanged(&m_battles, 0, &pet); });
    EXPECT_TRUE(slot->CanPlay());
    m_battles.localMini = m_character;  // alive
    EXPECT_FALSE(slot->CanPlay());
    // With no local mini again, the refusal in state 4 is due to the phase alone.
    m_battles.localMini = nullptr;
    m_battles.state = 4;
    EXPECT_FALSE(slot->CanPlay());
    m_battles.state = 2;
    Click(slot);
    EXPECT_EQ((std::vector<std::string>{"minipet 0"}), m_battles.log);
    // The activation draws the atlas; the slot frame is drawn for all four slots.
    const FrameId battle = FrameGetChild(root, CHILD_BATTLE);
    // Gives the frames a real size of 400 by 300 before drawing, the battle frame's native size.
    FrameSetPlacement(root, {0, 0}, {400, 300});
    FrameSetPlacement(battle, {0, 0}, {400, 300});
    Frame();
    EXPECT_EQ(1u, m_cache.Count(BATTLE_SLOT_ART_ACTIVATION, 35));
    // Eight slots exist, but the orders row is hidden, so only the four pet slots are drawn.
    EXPECT_EQ(4u, m_cache.Count(BATTLE_SLOT_ART_FRAME, 1));
    // A new hand ends the activation.
    m_battles.Tell([&](IContextNotify* l) { l->OnBattleHandMinipetChanged(&m_battles, 0, &pet); });
    EXPECT_EQ(0u, slot->GetFlags() & FLAG_IS_ACTIVATING);

    // The item tooltip while pointed at, for a minipet with an item; none without.
    const FrameId id = slot->ThisFrame();
    // This minipet has no item, so pointing at it opens nothing.
    Send(id, FRAME_MSG_MOUSE_OVER, 1, 0);
    EXPECT_EQ(0u, FrameGetChild(id, 0));
    Send(id, FRAME_MSG_MOUSE_OVER, 0, 0);
    // The slot keeps a pointer to pet, so the item is found at the next mouse-over without a new
    // hand notification.
    pet.m_Item.ptr = &m_defs.Material()->m_header;
    Send(id, FRAME_MSG_MOUSE_OVER, 1, 0);
    EXPECT_NE(0u, FrameGetChild(id, 0));
    // The highlight shows because the slot is playable again: state 2, no local mini and the
    // activation ended by the new hand.
    EXPECT_NE(0u, slot->GetFlags() & FLAG_INPUT_IS_HOVERING);
    Send(id, FRAME_MSG_MOUSE_OVER, 0, 0);
    EXPECT_EQ(0u, FrameGetChild(id, 0));
    EXPECT_EQ(0u, slot->GetFlags() & FLAG_INPUT_IS_HOVERING);
}

TEST_F(MiniBattleTest, OrderRechargeBlocksPlayUntilItIsFull) {
    const FrameId root = MakeRoot();
    CBattleSlotFrame* slot = Slot(FrameGetChild(root, CHILD_BATTLE), BATTLE_CHILD_ORDERS, 0);
    Content::CMinipetBattleOrderDef fight{};
    fight.m_Flags = 1;
    m_battles.state = 4;
    m_battles.Tell([&](IContextNotify* l) { l->OnBattleHandOrderChanged(&m_battles, 0, &fight); });
    // Fractions are 1 - remaining / total, so 3 of 4 gives 0.25 and 0.25 of 0.5 gives 0.5. A total
    // of 0 counts as full and does not block.
    const struct {
        float remaining, total, fraction;
        bool active;
    } cases[] = {{3, 4, 0.25f, true}, {0, 4, 1.0f, false}, {0, 0, 1.0f, false}, {1, 2, 0.5f, true},
                 {0.25f, 0.5f, 0.5f, true}};
    for (const auto& c : cases) {
        m_battles.rechargeRemaining = c.remaining;
        m_battles.rechargeTotal = c.total;
        // The recharge is polled, so new figures reach the slot's fraction and flag only with an
        // advance.
        Advance(slot, 0.1f);
        EXPECT_FLOAT_NEAR(c.fraction, slot->GetRechargeFraction());
        EXPECT_EQ(c.active, (slot->GetFlags() & FLAG_RECHARGE_IS_ACTIVE) != 0);
        EXPECT_EQ(!c.active, slot->CanPlay());
    }
}

TEST_F(MiniBattleTest, ActivationCellsRunTenASecondOverTheAtlas) {
    // Apart from 0 the times lie between tenths, where rounding cannot tip a cell. 0.79 gives 7,
    // 0.81 gives 8 mod 8 = 0, and 1.25 gives 12 mod 8 = 4.
    const std::pair<float, uint32_t> cells[] = {{0.0f, 0}, {0.15f, 1}, {0.45f, 4}, {0.79f, 7}, {0.81f, 0}, {1.25f, 4}};
    for (const auto& [time, cell] : cells)
        EXPECT_EQ(cell, BattleSlotActivationCell(time)) << time;
    // Cell 0 starts the row with the larger y, 64 to 128, and cell 5 is the second of the other
    // row, so x is 64 to 128 and y starts at 0.
    const RectF first = BattleSlotCellRect(0), fifth = BattleSlotCellRect(5);
    EXPECT_FLOAT_NEAR(0.0f, first.x0);
    EXPECT_FLOAT_NEAR(64.0f, first.y0);
    EXPECT_FLOAT_NEAR(128.0f, first.y1);
    EXPECT_FLOAT_NEAR(64.0f, fifth.x0);
    EXPECT_FLOAT_NEAR(0.0f, fifth.y0);
    EXPECT_FLOAT_NEAR(128.0f, fifth.x1);
}

// Only a press of the slot's own plays it, and the release ends the hover
// too; the battle's order recharge holds order slots only; a slot without
// a type never plays; every broadcast redraws the running animation.
TEST_F(MiniBattleTest, OnlyAPressedSlotPlaysAndOnlyOrderSlotsRecharge) {
    const FrameId root = MakeRoot();
    const FrameId battle = FrameGetChild(root, CHILD_BATTLE);
    CBattleSlotFrame* pet = Slot(battle, BATTLE_CHILD_PETS, 1);
    ASSERT_NE(nullptr, pet);
    Content::CMinipetDef def{};
    m_battles.state = 2;
    m_battles.Tell([&](IContextNotify* l) { l->OnBattleHandMinipetChanged(&m_battles, 1, &def); });
    ASSERT_TRUE(pet->CanPlay());
    // A release without a press before it, on a slot that could be played, must send no request.
    Mouse(pet->ThisFrame(), FRAME_MSG_MOUSE_UP, 0, true, 0);
    EXPECT_TRUE(m_battles.log.empty());
    EXPECT_EQ(0u, pet->GetFlags() & FLAG_IS_ACTIVATING);

    // The same figures would block an order slot at 0.25, but a minipet slot does not read them.
    m_battles.rechargeRemaining = 3;
    m_battles.rechargeTotal = 4;
    Advance(pet, 0.1f);
    EXPECT_EQ(0u, pet->GetFlags() & FLAG_RECHARGE_IS_ACTIVE);
    EXPECT_TRUE(pet->CanPlay());

    // Created without a row, so the test can give it the type 2, BATTLE_SLOT_TYPES, which no row
    // passes on.
    const FrameId loose = FrameCreate(parent, 0x30, 9, &CBattleSlotFrame::Proc, nullptr);
    CBattleSlotFrame* untyped = CBattleSlotFrame::FromFrameId(loose);
    ASSERT_NE(nullptr, untyped);
    untyped->SetSlot(&m_battles, 0, 2);
    EXPECT_FALSE(untyped->CanPlay());
    FrameDestroy(loose);

    // Sets the hover first, so that the check after the click shows the release clearing it while
    // the pointer has not left.
    Send(pet->ThisFrame(), FRAME_MSG_MOUSE_OVER, 1, 0);
    EXPECT_NE(0u, pet->GetFlags() & FLAG_INPUT_IS_HOVERING);
    Click(pet);
    EXPECT_EQ((std::vector<std::string>{"minipet 1"}), m_battles.log);
    EXPECT_EQ(0u, pet->GetFlags() & (FLAG_INPUT_IS_PRESSED | FLAG_INPUT_IS_HOVERING));
    FrameSetPlacement(root, {0, 0}, {400, 300});
    FrameSetPlacement(battle, {0, 0}, {400, 300});
    Frame();
    // The count runs on over frames, so it is kept here to compare with the one after the next
    // frame.
    const size_t drawn = m_cache.Count(BATTLE_SLOT_ART_ACTIVATION, 35);
    EXPECT_NE(0u, drawn);
    // No flag changes in this step; the further draw comes from Advance invalidating the content
    // each time.
    Advance(pet, 0.1f);
    Frame();
    EXPECT_GT(m_cache.Count(BATTLE_SLOT_ART_ACTIVATION, 35), drawn);
}

}  // namespace
