/*
 * Tests the kennel through a real context with an owner and a pet character, while a fake host
 * records the messages sent. The fixture creates the kennel and registers a recorder that turns
 * callbacks into strings, so a test can compare both the order and the number of notifications.
 * Cooldown tests pass their own clock values, and refusals are counted through the captured log.
 * Skill tests build small palettes whose rejected candidates stand before the expected one. The
 * last test swaps in its own content context to check when a pet can be charmed.
 */
#include "Game/Char/CharKennel.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharSkillbarTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <string>
#include <vector>

using namespace CharClient;

namespace {

// Writes each callback down as a short string in order of arrival. For the mode and the kennel
// value it asks the kennel during the call, which also checks that the new value is stored before
// observers are told.
class CRecorder final : public IKennelNotify {
public:
    void OnPetActivated(IKennel*, uint32_t slot) override { events.push_back("on " + std::to_string(slot)); }
    void OnPetDeactivated(IKennel*, uint32_t slot) override { events.push_back("off " + std::to_string(slot)); }
    void OnPetSlotChanged(IKennel*, uint32_t slot) override { events.push_back("slot " + std::to_string(slot)); }
    void OnPetModeChanged(IKennel* kennel) override {
        events.push_back("mode " + std::to_string(kennel->GetPetMode()));
    }
    void OnCompanionUnlocked(IKennel*, const Content::CCompanionDef*) override { events.push_back("unlocked"); }
    void OnKennelValueChanged(IKennel* kennel) override {
        events.push_back("value " + std::to_string(kennel->GetKennelValue()));
    }
    // The kennel's destructor expects an empty observer list after this call, so the recorder has
    // to take itself off here.
    void OnKennelDestroyed(IKennel* kennel) override { kennel->UnregisterNotify(this); }
    std::vector<std::string> events;
};

// The recorder is declared before the context and is therefore destroyed after it, so it is still
// alive for callbacks made while the context is torn down.
class KennelTest : public ::testing::Test {
protected:
    KennelTest() {
        context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        owner = context->CharacterCreate(&ownerAgent);
        EXPECT_TRUE(owner->Finalize());
        pet = context->CharacterCreate(&petAgent);
        EXPECT_TRUE(pet->Finalize());
        // The kennel starts with value 1 and pet mode 0; tests that expect no event for an
        // unchanged value rely on these two.
        EXPECT_TRUE(owner->CreateKennel(1, 0));
        kennel = owner->GetKennel();
        kennel->RegisterNotify(&recorder);
        for (uint32_t i = 0; i < 2; ++i) {
            companions[i].m_header.m_contentType = Content::CCompanionDef::TYPE;
            companions[i].m_Type = CHAR_KENNEL_COMPANION_KIND_PET;
            // Ids 40 and 41 fall into the same word of the unlocked bits, as bits 8 and 9.
            companions[i].m_DataId = 40 + i;
        }
    }

    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CRecorder recorder;
    CharTest::CContextScope context;
    // The owner's agent has id 3 and the pet's has id 9; the tests below use these numbers
    // directly as master and pet ids.
    CharTest::CFakeAgent ownerAgent{3, CharTest::PlayerWord(4)};
    CharTest::CFakeAgent petAgent{9, CharTest::MonsterWord(7)};
    CCharacter* owner = nullptr;
    CCharacter* pet = nullptr;
    CKennel* kennel = nullptr;
    Content::CCompanionDef companions[2]{};
};

TEST_F(KennelTest, TheSwapCooldownRunsOutAndStaysOut) {
    kennel->StartSwapCooldown(10000, 1000);
    // The cooldown runs from 1000 to 11000, so 6000 is 5000 of 10000 ms.
    EXPECT_FLOAT_NEAR(0.5f, kennel->GetSwapCooldownFractionAt(6000));
    // Reading exactly at the end already counts as run out, and this read also clears the
    // cooldown.
    EXPECT_FLOAT_NEAR(1.0f, kennel->GetSwapCooldownFractionAt(11000));
    // Were the interval still stored, 2000 would give 0.1.
    EXPECT_FLOAT_NEAR(1.0f, kennel->GetSwapCooldownFractionAt(2000));  // once out, the clock is not read
    // A cooldown started just before the clock wraps.
    kennel->StartSwapCooldown(1000, 0xFFFFFE00u);
    // The end wraps to 488 and the clock reads 238, yet the unsigned differences are still 750 and
    // 1000.
    EXPECT_FLOAT_NEAR(0.75f, kennel->GetSwapCooldownFractionAt(0xFFFFFE00u + 750u));
}

// Walks one pet through out, refused changes and away, then compares the whole event list, so that
// a refusal with a stray notification would show up.
TEST_F(KennelTest, PetsComeOutOneAtATimeAndSwapToTheirPartner) {
    EXPECT_TRUE(kennel->CanSwapPet());  // no pet out
    ASSERT_TRUE(kennel->SetPetSlot(0, u"Rex", &companions[0], nullptr));
    ASSERT_TRUE(kennel->ActivatePet(0, 9));
    EXPECT_EQ(static_cast<ICharacter*>(pet), kennel->GetActiveDederaPetCharacter());
    EXPECT_EQ(&companions[0], kennel->GetActiveCompanionDef());
    EXPECT_FALSE(kennel->CanSwapPet());  // slot 1 is empty
    ASSERT_TRUE(kennel->SetPetSlot(1, u"Max", &companions[1], nullptr));
    // No cooldown was started, so filling the partner slot is all that was needed.
    EXPECT_TRUE(kennel->CanSwapPet());
    // Never from one pet straight to another, nor from none to none.
    EXPECT_FALSE(kennel->ActivatePet(1, 9));
    // Going to no pet takes the slot count as slot and 0 as agent; any other agent id would be
    // refused.
    ASSERT_TRUE(kennel->ActivatePet(CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS, 0));
    EXPECT_FALSE(kennel->ActivatePet(CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS, 0));
    // Slot and agent pass the first check since no pet is out; the lookup of agent 77 then fails
    // before the active slot is changed.
    EXPECT_FALSE(kennel->ActivatePet(2, 77));  // no such character
    EXPECT_EQ(nullptr, kennel->GetActiveDederaPetCharacter());
    // The three refused activations leave no trace here.
    EXPECT_EQ((std::vector<std::string>{"slot 0", "on 0", "slot 1", "off 0"}), recorder.events);
    EXPECT_EQ(1u, log.Count("Pet character not found on activate, not even unsafe.", LOG_ERROR));
    // One error line for each refusal: slot 1 while slot 0 was out, none while none was out, and
    // the unknown agent 77.
    EXPECT_EQ(3u, log.Count("", LOG_ERROR));
}

TEST_F(KennelTest, SlotChangesAndModesAreToldOnlyWhenTheyDiffer) {
    ASSERT_TRUE(kennel->SetPetSlot(2, u"Rex", &companions[0], nullptr));
    // The same three values again must not be announced.
    ASSERT_TRUE(kennel->SetPetSlot(2, u"Rex", &companions[0], nullptr));
    ASSERT_TRUE(kennel->SetPetSlot(2, u"Rox", &companions[0], nullptr));
    // An empty name clears the old one, which is a change; the null name on the next line then is
    // none.
    ASSERT_TRUE(kennel->SetPetSlot(2, u"", &companions[0], nullptr));
    ASSERT_TRUE(kennel->SetPetSlot(2, nullptr, &companions[0], nullptr));  // missing and empty are the same
    EXPECT_EQ(nullptr, kennel->GetPetName(2));
    // Slot 4 is the first index past the four slots.
    EXPECT_FALSE(kennel->SetPetSlot(4, u"Rex", nullptr, nullptr));
    // Toggling: 0 -> 1, 1 -> 0, 2 -> 1; each sends 0x2E.
    const std::pair<uint32_t, uint32_t> toggles[] = {{0, 1}, {1, 0}, {2, 1}};
    for (auto [from, to] : toggles) {
        // Setting the starting mode is silent for 0 and 1, because the kennel already has them
        // from the fixture or the toggle before. Only the step to 2 adds an event of its own.
        kennel->SetPetMode(from);
        kennel->TogglePetMode();
        EXPECT_EQ(to, kennel->GetPetMode());
    }
    // Five accepted slot calls give three events: the first fill, the new name and the cleared
    // name.
    EXPECT_EQ((std::vector<std::string>{"slot 2", "slot 2", "slot 2", "mode 1", "mode 0", "mode 2", "mode 1"}),
              recorder.events);
    // One message for each toggle; SetPetMode alone sends nothing.
    EXPECT_EQ(3u, host.sent.size());
}

// The player's pet requests go to the server as asked; a checked swap
// waits for the cooldown, and a mode request takes effect at once.
TEST_F(KennelTest, PetRequestsGoToTheServer) {
    using Bytes = std::vector<uint8_t>;
    // The request reads the real clock, so the cooldown is made ten minutes long and cannot run
    // out during the test.
    kennel->StartSwapCooldown(600000, TimeGetMs());
    // Drops whatever the host recorded before, so that the list compared below starts with the
    // first request.
    host.sent.clear();
    kennel->RequestPetSwap();
    EXPECT_TRUE(host.sent.empty());
    kennel->RequestPetSwapUnchecked();
    // A zero duration ends the cooldown at once, which lets the checked swap through.
    kennel->StartSwapCooldown(0, TimeGetMs());
    kennel->RequestPetSwap();
    kennel->SendPetTargetCommand(3, &petAgent);
    kennel->SendPetTargetCommand(1, nullptr);
    kennel->SendPetCommand();
    kennel->RequestCompanionInSlot(2, &companions[1]);
    kennel->RequestPetRename(1, u"Rex");
    kennel->RequestPetMode(2);
    // The blocked first swap is missing here. The swaps end in 1 when unchecked and 0 when
    // checked. Agent id 9 and companion id 41 take four bytes, low byte first, and a command
    // without a target carries id 0. The name goes out as 16-bit units with a closing zero unit.
    const std::vector<Bytes> sent = {
        {0x29, 0, 1},
        {0x29, 0, 0},
        {0x2A, 0, 3, 9, 0, 0, 0},
        {0x2A, 0, 1, 0, 0, 0, 0},
        {0x2B, 0},
        {0xA5, 0, 2, 41, 0, 0, 0},
        {0x2F, 0, 1, 'R', 0, 'e', 0, 'x', 0, 0, 0},
        {0x2E, 0, 2},
    };
    EXPECT_EQ(sent, host.sent);
    // The mode is already in force without any answer from the server.
    EXPECT_EQ(2u, kennel->GetPetMode());
    // The kennel value is told only when it changes.
    kennel->SetKennelValue(1);
    kennel->SetKennelValue(5);
    // The companion and rename requests produced no slot event, since asking does not change a
    // slot.
    EXPECT_EQ((std::vector<std::string>{"mode 2", "value 5"}), recorder.events);
}

// Masters are given as agent ids: 3 is the owner, 9 the pet, and 13 and 14 name each other.
TEST_F(KennelTest, MinionsAreTheCharactersWhoseMasterChainLeadsToTheOwner) {
    CharTest::CFakeAgent minionAgent{11, CharTest::MonsterWord(7)}, strangerAgent{12, CharTest::MonsterWord(7)},
        loopA{13, CharTest::MonsterWord(7)}, loopB{14, CharTest::MonsterWord(7)};
    CCharacter* minion = context->CharacterCreate(&minionAgent);
    CCharacter* stranger = context->CharacterCreate(&strangerAgent);
    CCharacter* a = context->CharacterCreate(&loopA);
    CCharacter* b = context->CharacterCreate(&loopB);
    for (CCharacter* c : {minion, stranger, a, b})
        ASSERT_TRUE(c->Finalize());
    // The owner has no master and is the top of its own chain, so it counts.
    EXPECT_TRUE(kennel->IsMinion(&ownerAgent));
    EXPECT_FALSE(kennel->IsMinion(&petAgent));  // no master yet
    pet->SetOwner(3);
    // The chain is now 11, 9, 3, so the walk has to pass through the pet to reach the owner.
    minion->SetOwner(9);  // the pet's own minion
    EXPECT_TRUE(kennel->IsMinion(&petAgent));
    EXPECT_TRUE(kennel->IsMinion(&minionAgent));
    // This chain also ends at once, but at a character that is not the owner.
    EXPECT_FALSE(kennel->IsMinion(&strangerAgent));
    // Masters that name each other end the walk.
    a->SetOwner(14);
    b->SetOwner(13);
    // The walk goes back and forth between 13 and 14 until the step limit stops it, and must then
    // answer false.
    EXPECT_FALSE(kennel->IsMinion(&loopA));
}

// For a gadget only the id set with SetPetAgent matters; the test changes that id and the agent's
// type in turn.
TEST_F(KennelTest, TheActiveTurretIsTheOneGadgetMinion) {
    CharTest::CFakeAgent turret{20, 0}, other{21, CharTest::MonsterWord(7)};
    turret.agentType = other.agentType = AGENT_TYPE_GADGET;
    // No pet agent has been set yet, so no gadget can match.
    EXPECT_FALSE(kennel->IsMinion(&turret));
    kennel->SetPetAgent(20);
    EXPECT_TRUE(kennel->IsMinion(&turret));
    EXPECT_FALSE(kennel->IsMinion(&other));
    // A gadget agent is never walked as a character, even one the
    // character module holds under its agent.
    other.agentType = 0;
    CCharacter* character = context->CharacterCreate(&other);
    ASSERT_TRUE(character->Finalize());
    character->SetOwner(3);
    // As a plain character agent with the owner as master it passes, which shows that the refusal
    // after the type is switched back comes from the type alone.
    EXPECT_TRUE(kennel->IsMinion(&other));
    other.agentType = AGENT_TYPE_GADGET;
    EXPECT_FALSE(kennel->IsMinion(&other));
    // An id of 0 means no turret, and the same gadget stops counting.
    kennel->SetPetAgent(0);
    EXPECT_FALSE(kennel->IsMinion(&turret));
}

// The walk visits at most KENNEL_MASTER_CHAIN_MAX characters, the owner at
// the top included, and gives up on a longer chain.
TEST_F(KennelTest, TheMasterChainWalkStopsAtItsLimit) {
    // The agents are held by pointer so that their addresses stay the same while the vector grows.
    std::vector<std::unique_ptr<CharTest::CFakeAgent>> agents;
    AgentId master = 3;
    // Link 0 has the owner as master and each later link has the one before it, so a higher index
    // means a longer chain. The loop makes one link more than the limit.
    for (uint32_t i = 0; i <= KENNEL_MASTER_CHAIN_MAX; ++i) {
        agents.push_back(std::make_unique<CharTest::CFakeAgent>(AgentId(100 + i), CharTest::MonsterWord(7)));
        CCharacter* link = context->CharacterCreate(agents.back().get());
        ASSERT_TRUE(link->Finalize());
        link->SetOwner(master);
        master = agents.back()->GetAgentId();
    }
    // Link k and the k links above it, then the owner: k + 2 characters.
    EXPECT_TRUE(kennel->IsMinion(agents[KENNEL_MASTER_CHAIN_MAX - 2].get()));
    // Link 31 needs 33 characters including the owner, one beyond the limit of 32; link 30 above
    // needs exactly 32 and still succeeds.
    EXPECT_FALSE(kennel->IsMinion(agents[KENNEL_MASTER_CHAIN_MAX - 1].get()));
}

// Covers the three inputs in their order of weight: the companion's kind, the map, then the
// unlocked bit.
TEST_F(KennelTest, CompanionsUnlockByTheirIdOrOnPvpMaps) {
    EXPECT_FALSE(kennel->IsCompanionUnlocked(&companions[1]));
    ASSERT_TRUE(kennel->UnlockCompanion(&companions[1]));
    EXPECT_TRUE(kennel->IsCompanionUnlocked(&companions[1]));
    // Id 40 shares its word with the unlocked 41, so this checks that only a single bit was set.
    EXPECT_FALSE(kennel->IsCompanionUnlocked(&companions[0]));
    host.pvpMap = true;
    // No bit was set for this companion; the map alone opens it.
    EXPECT_TRUE(kennel->IsCompanionUnlocked(&companions[0]));
    // With the PvP map still on, the wrong kind must be enough to refuse.
    companions[0].m_Type = 3;  // not a pet companion
    EXPECT_FALSE(kennel->IsCompanionUnlocked(&companions[0]));
}

// The server's unlocked-companion words: bit n of word n / 32 is companion
// n; an id past the words is locked.
TEST_F(KennelTest, TheUnlockedCompanionWordsAreReadByTheCompanionsId) {
    // Sets the edge bits of both words: bit 31 of the first is id 31, and bits 0 and 31 of the
    // second are ids 32 and 63.
    const uint32_t words[2] = {1u << 31, (1u << 0) | (1u << 31)};
    CKennel kennel2(owner, 0, 0, words, 2);
    Content::CCompanionDef companion{};
    companion.m_Type = CHAR_KENNEL_COMPANION_KIND_PET;
    // The neighbours 30, 33 and 62 would catch a shift by one. Ids 64 and 200 fall into words 2
    // and 6, beyond the two given, and must read as locked without reaching into the array.
    const std::pair<uint32_t, bool> ids[] = {{30, false}, {31, true},  {32, true},  {33, false},
                                             {62, false}, {63, true},  {64, false}, {200, false}};
    for (auto [id, unlocked] : ids) {
        companion.m_DataId = id;
        EXPECT_EQ(unlocked, kennel2.IsCompanionUnlocked(&companion)) << id;
    }
}

// Builds the full path that the kennel follows, from companion to species to weapon to palette,
// and then breaks it piece by piece.
TEST_F(KennelTest, CompanionSkillsAreTheSpecialThenTheSpeciesWeaponsAtTheOwnersLevel) {
    ASSERT_TRUE(owner->CreateCoreStats());
    // Level 10 lies between the levels of the two candidates for slot 7, so the result shows that
    // the owner's level reaches the lookup.
    ASSERT_TRUE(owner->GetCoreStats()->SetEffectiveLevel(10));
    CharTest::CSkills skills;
    const Content::CSkillDef* special = skills.Ability(1);
    const Content::CSkillDef* bite = skills.Ability(2);
    const Content::CSkillDef* maul = skills.Ability(3);
    const Content::CSkillDef* howl = skills.Ability(4);
    const Content::CSkillDef* roar = skills.Ability(5);
    // Slot 7 has a level-12 skill before a level-0 one: the owner's level 10 takes the second.
    Content::CSkillPaletteSkill* late = skills.Candidate(roar);
    late->m_Level = 12;
    // Slots 5, 6 and 7 are the ones read for skill1, skill2 and skill3, so each gets a different
    // skill to reveal a mixed-up order.
    Content::CSkillPaletteDef* weaponPalette = skills.Palette(
        {skills.Entry(ConstCharSkillbarSlotKey(5), {skills.Candidate(bite)}),
         skills.Entry(ConstCharSkillbarSlotKey(6), {skills.Candidate(maul)}),
         skills.Entry(ConstCharSkillbarSlotKey(7), {late, skills.Candidate(howl)})});
    static constexpr Content::TypeRecord WEAPON_RECORD = {0, u"Weapon", 0, 0, nullptr, 0, nullptr};
    Content::CItemWeapon weaponPart{};
    weaponPart.m_record = &WEAPON_RECORD;
    weaponPart.m_Type = 3;
    // The palette hangs on the weapon part, not on the item, so both have to be linked before the
    // kennel can find it.
    weaponPart.m_SkillPalette.ptr = &weaponPalette->m_header;
    Content::CItemDef weapon{};
    weapon.m_header.m_contentType = Content::CItemDef::TYPE;
    weapon.m_Type = CHAR_ITEM_TYPE_WEAPON;
    weapon.m_TypePart = &weaponPart;
    Content::CSpeciesDef species{};
    species.m_header.m_contentType = Content::CSpeciesDef::TYPE;
    species.m_EquipMain.ptr = &weapon.m_header;
    companions[0].m_Species.ptr = &species.m_header;
    companions[0].m_DederaPetSpecialSkill.ptr =
        &skills.SlotPalette({{CHAR_SKILLBAR_SLOT_PET_SPECIAL, special}})->m_header;

    const Content::CSkillDef* got[4] = {};
    kennel->GetCompanionSkills(&companions[0], &got[0], &got[1], &got[2], &got[3]);
    EXPECT_EQ(special, got[0]);
    EXPECT_EQ(bite, got[1]);
    EXPECT_EQ(maul, got[2]);
    // The level-12 candidate stands first but is out of reach at level 10, so the next one is
    // taken.
    EXPECT_EQ(howl, got[3]);
    // Only the special skill asked for.
    const Content::CSkillDef* only = nullptr;
    // Null outputs must be skipped both when clearing and when filling.
    kennel->GetCompanionSkills(&companions[0], &only, nullptr, nullptr, nullptr);
    EXPECT_EQ(special, only);

    // A species weapon that is no weapon is logged; the special skill stays.
    weapon.m_Type = 3;
    kennel->GetCompanionSkills(&companions[0], &got[0], &got[1], &got[2], &got[3]);
    EXPECT_EQ(special, got[0]);
    // These entries still held skills from the first call, so null also proves that the outputs
    // are cleared.
    EXPECT_EQ(nullptr, got[1]);
    EXPECT_EQ(nullptr, got[3]);
    EXPECT_EQ(1u, log.Count("itemDef->GetItemType() == Content::ITEM_TYPE_WEAPON", LOG_ERROR));
    // Without a special skill or a weapon every output is null.
    companions[0].m_DederaPetSpecialSkill.ptr = nullptr;
    // The species itself stays, since without it the call would return before it looked at either
    // source.
    species.m_EquipMain.ptr = nullptr;
    kennel->GetCompanionSkills(&companions[0], &got[0], &got[1], &got[2], &got[3]);
    for (const Content::CSkillDef* skill : got)
        EXPECT_EQ(nullptr, skill);
}

// The three candidates stand from the highest level to the lowest and the first one within reach
// wins, so each owner level picks a different skill.
TEST_F(KennelTest, TheActivePetsSpecialSkillIsItsCompanionsAtTheOwnersLevel) {
    CharTest::CSkills skills;
    const Content::CSkillDef* early = skills.Ability(1);
    const Content::CSkillDef* first = skills.Ability(2);
    const Content::CSkillDef* late = skills.Ability(3);
    // The candidates of levels 10 and 1 are passed over below those levels.
    Content::CSkillPaletteSkill* levelled = skills.Candidate(late);
    levelled->m_Level = 10;
    Content::CSkillPaletteSkill* levelOne = skills.Candidate(first);
    levelOne->m_Level = 1;
    companions[1].m_DederaPetSpecialSkill.ptr =
        &skills.Palette({skills.Entry(ConstCharSkillbarSlotKey(CHAR_SKILLBAR_SLOT_PET_SPECIAL),
                                      {levelled, levelOne, skills.Candidate(early)})})
             ->m_header;
    ASSERT_TRUE(kennel->SetPetSlot(0, u"Rex", &companions[0], nullptr));
    ASSERT_TRUE(kennel->SetPetSlot(1, u"Max", &companions[1], nullptr));
    EXPECT_EQ(nullptr, kennel->GetActivePetSpecialSkill());  // no pet out
    ASSERT_TRUE(kennel->ActivatePet(1, 9));
    // Core stats do not exist yet, which counts as level 0 and leaves only the candidate without a
    // level.
    EXPECT_EQ(early, kennel->GetActivePetSpecialSkill());  // an owner without a level
    ASSERT_TRUE(owner->CreateCoreStats());
    ASSERT_TRUE(owner->GetCoreStats()->SetEffectiveLevel(10));
    // The candidate's level equals the owner's, and equal is enough.
    EXPECT_EQ(late, kennel->GetActivePetSpecialSkill());
    ASSERT_TRUE(owner->GetCoreStats()->SetEffectiveLevel(9));
    // One level lower loses the level-10 candidate but keeps the level-1 one.
    EXPECT_EQ(first, kennel->GetActivePetSpecialSkill());
    // A companion without a special skill palette, and an active slot the
    // server left without a companion.
    ASSERT_TRUE(kennel->ActivatePet(CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS, 0));
    // Slot 0 could not be activated directly from slot 1, hence the step to no pet before it.
    ASSERT_TRUE(kennel->ActivatePet(0, 9));
    EXPECT_EQ(nullptr, kennel->GetActivePetSpecialSkill());
    // The pet stays out while its slot loses the companion, so the query has to cope with an
    // active slot whose companion is null.
    ASSERT_TRUE(kennel->SetPetSlot(0, u"Rex", nullptr, nullptr));
    EXPECT_EQ(nullptr, kennel->GetActivePetSpecialSkill());
}

// The expected skill stands last, so it is reached only if every candidate before it is turned
// down.
TEST_F(KennelTest, PetSkillsTakeTheCandidatesThatAcceptAnyGameTypeProfessionAndHand) {
    CharTest::CSkills skills;
    const Content::CSkillDef* wanted = skills.Ability(1);
    // Each candidate before the last names one value the pet's skill bar
    // does not have (a game type, a profession state, a weapon, a buff).
    Content::CSkillPaletteSkill* pve = skills.Candidate(skills.Ability(2));
    // Both concrete game types are tried, 0 here and 1 on the next candidate, because the pet's
    // skill bar reports neither of them.
    pve->m_GameType = 0;
    Content::CSkillPaletteSkill* pvp = skills.Candidate(skills.Ability(3));
    pvp->m_GameType = 1;
    Content::CSkillPaletteSkill* state = skills.Candidate(skills.Ability(4));
    state->m_ProfessionState = 0;
    Content::CSkillPaletteSkill* sword = skills.Candidate(skills.Ability(5));
    // The pet's skill bar reports no weapon in either hand, so a candidate that asks for one
    // cannot match.
    sword->m_WeaponMainhand = 3;
    Content::CSkillPaletteSkill* buffed = skills.Candidate(skills.Ability(7));
    // The pet's skill bar denies every buff, which rules this candidate out.
    buffed->m_BuffSkill.ptr = &skills.Ability(8)->m_header;
    const uint32_t key = ConstCharSkillbarSlotKey(CHAR_SKILLBAR_SLOT_PET_SPECIAL);
    // A group for profession 0 is passed over; the one for any profession
    // is tried, and the palette is one for previews only.
    Content::CSkillPaletteDef* palette =
        skills.Palette({skills.Entry(key, {skills.Candidate(skills.Ability(6))}, 1),
                        skills.Entry(key, {pve, pvp, state, sword, buffed, skills.Candidate(wanted)},
                                     CharCommon::CHAR_PROFESSION_STATE_ANY)},
                       0, CharCommon::CHAR_SKILL_PALETTE_FLAG_PREVIEW);
    Content::CSpeciesDef species{};
    species.m_header.m_contentType = Content::CSpeciesDef::TYPE;
    // The species has no weapon but must be there, because without one GetCompanionSkills returns
    // before it resolves the special skill.
    companions[0].m_Species.ptr = &species.m_header;
    companions[0].m_DederaPetSpecialSkill.ptr = &palette->m_header;
    const Content::CSkillDef* special = nullptr;
    kennel->GetCompanionSkills(&companions[0], &special, nullptr, nullptr, nullptr);
    EXPECT_EQ(wanted, special);
}

}  // namespace

namespace {

// Species 7 (the pet's), charmable, and the one companion that is that
// species as a pet.
class CCharmContent final : public Content::IContext {
public:
    // The object installs itself as the content context for as long as it lives, so a test only
    // has to create one on the stack.
    CCharmContent() {
        species.m_header.m_contentType = Content::CSpeciesDef::TYPE;
        species.m_Flags = 1u << 26;
        ContentContextSet(this);
    }
    // Clears the context again so that no later lookup reaches the destroyed object.
    ~CCharmContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CSpeciesDef::TYPE && dataId == 7 ? &species.m_header : nullptr;
    }
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // The iterator starts at 0 and the increment happens only for the companion type, so the
        // first call yields the companion and the next one ends the walk. With a null companion
        // the walk is empty.
        return type == Content::CCompanionDef::TYPE && companion && (*iterator)++ == 0 ? &companion->m_header
                                                                                        : nullptr;
    }
    Content::CSpeciesDef species{};
    Content::CCompanionDef* companion = nullptr;
};

// First sets up a case where charming is allowed, then changes one condition at a time and expects
// a refusal.
TEST_F(KennelTest, APetIsCharmedOnlyByItsProfessionOnItsMapsWhileTheKennelLacksIt) {
    CCharmContent content;
    content.companion = &companions[0];
    companions[0].m_Species.ptr = &content.species.m_header;
    ASSERT_TRUE(owner->CreateCoreStats());
    owner->GetCoreStats()->SetProfessionValue(4);
    host.mapType = CHAR_MAP_TYPE_PET_CHARMING;
    // This has to succeed first; without it the refusals below could come from an incomplete
    // setup.
    EXPECT_TRUE(owner->CanCharmPet(pet));

    struct Case {
        const char* what;
        uint32_t mapType, profession, speciesFlags;
        bool speciesIsPet;
    };
    // Each row keeps three of the four working values and spoils one, so every refusal has a
    // single cause.
    const Case refused[] = {
        {"another map type", 5, 4, 1u << 26, true},
        {"another profession", CHAR_MAP_TYPE_PET_CHARMING, 3, 1u << 26, true},
        {"a species that cannot be charmed", CHAR_MAP_TYPE_PET_CHARMING, 4, 0, true},
        {"a species that is no pet", CHAR_MAP_TYPE_PET_CHARMING, 4, 1u << 26, false},
    };
    for (const Case& c : refused) {
        // All four values are written on each pass, so nothing carries over from the row before.
        host.mapType = c.mapType;
        owner->GetCoreStats()->SetProfessionValue(c.profession);
        content.species.m_Flags = c.speciesFlags;
        content.companion = c.speciesIsPet ? &companions[0] : nullptr;
        EXPECT_FALSE(owner->CanCharmPet(pet)) << c.what;
    }
    // Puts the working values back, so the refusals that follow come from the argument or the
    // kennel and not from the last row.
    host.mapType = CHAR_MAP_TYPE_PET_CHARMING;
    owner->GetCoreStats()->SetProfessionValue(4);
    content.species.m_Flags = 1u << 26;
    content.companion = &companions[0];
    EXPECT_FALSE(owner->CanCharmPet(nullptr));
    EXPECT_FALSE(owner->CanCharmPet(owner));  // a player is no pet
    // Once the kennel holds the pet, it cannot be charmed again.
    ASSERT_TRUE(kennel->UnlockCompanion(&companions[0]));
    // Nothing but the unlock differs from the setup that was accepted at the start.
    EXPECT_FALSE(owner->CanCharmPet(pet));
}

}  // namespace
