/*
 * Exercises a character's skill bar through its public calls and compares what comes out: notices
 * recorded as short strings, signals collected by the owner's fake agent, and messages and chat
 * lines collected by the host stub. A shared fixture builds a small world with a controlled
 * player, a skill bar and a hostile monster; each test then arranges palettes, items, life state
 * or distances and drives the bar. Taking a record also empties it, so a comparison covers what
 * happened since the previous take, and the order of statements in a test is part of what it
 * checks. The stubs for selection and content install themselves, or are installed by the fixture,
 * as process-wide contexts, which is why construction and teardown order matter.
 */
#include "Game/Char/CharSkillbarClient.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharKennel.h"
#include "Game/Char/CharOrder.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharSkillbarTestSupport.h"
#include "Game/Char/CombatBuff.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Item/ItemConst.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace CharClient;
using CharTest::CSkills;

namespace {

using Bytes = std::vector<uint8_t>;
using Signal = std::pair<uint32_t, Bytes>;

// A host whose preference flags and map type a test sets directly. A flag is on exactly while its
// number is in the set, so a test starts with all of them off and inserts the one it needs, such
// as 23 for deferred out-of-range uses.
class CBarHost final : public CharTest::CHost {
public:
    bool GetPrefFlag(uint32_t flag) override { return flags.count(flag) != 0; }
    uint32_t GetMapType() override { return mapType; }
    std::set<uint32_t> flags;
    uint32_t mapType = CHAR_MAP_TYPE_NONE;
};

// The selections the bar reads and sets, with its observers.
class CSelection final : public AgentSelection::IAgentSelection {
public:
    Agent::IAgent* GetLockedSelection() override { return locked; }
    bool AgentCanBeActionChaseSelection(Agent::IAgent*) override { return chasable; }
    // Clearing the chase is recorded as 0, so a history of {7, 0} reads as agent 7 being chased
    // and then let go.
    void SetActionChaseSelection(Agent::IAgent* agent) override { chase.push_back(agent ? agent->GetAgentId() : 0); }
    void RegisterNotify(AgentSelection::IAgentSelectionNotify* notify) override { observers.insert(notify); }
    void UnregisterNotify(AgentSelection::IAgentSelectionNotify* notify) override { observers.erase(notify); }
    // Walks a copy of the set, because an observer may unregister from inside its callback and
    // erasing from the set being walked would invalidate the iterator.
    void LockedChanged() {
        for (auto* notify : std::set(observers))
            notify->OnLockedSelectionChanged(nullptr);
    }
    Agent::IAgent* locked = nullptr;
    bool chasable = true;
    std::vector<AgentId> chase;
    std::set<AgentSelection::IAgentSelectionNotify*> observers;
};

// Definitions found by name, as the common and profession bar palettes are.
class CNamedContent final : public Content::IContext {
public:
    // Installs itself as the content context for its whole lifetime, and the destructor clears it
    // again, so lookups by the bar and the skill manager reach the maps below without any further
    // setup in a test.
    CNamedContent() { ContentContextSet(this); }
    ~CNamedContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        // A key without a string finds nothing, and a definition stored under the right name but
        // with another content type counts as not found too.
        const auto found = name.str ? byName.find(name.str) : byName.end();
        return found != byName.end() && found->second->GetContentType() == type ? found->second : nullptr;
    }
    // The iterator is an index into the list: the caller starts it at 0, each hit moves it one on,
    // and at the end the call returns null and leaves it where it is. The list order is therefore
    // the order in which the caller sees the referencing definitions.
    const Content::IContentDef* IterateRefSources(const Content::IContentDef* target, uint32_t* iterator) override {
        const auto found = sources.find(target);
        if (found == sources.end() || *iterator >= found->second.size())
            return nullptr;
        return found->second[(*iterator)++];
    }
    // Works like the walk over reference sources, with the list chosen by content type; a type
    // with no list ends at once.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        const auto found = byType.find(type);
        if (found == byType.end() || *iterator >= found->second.size())
            return nullptr;
        return found->second[(*iterator)++];
    }
    // The maps hold plain pointers and own nothing; a test fills them with definitions that have
    // to stay alive as long as the bar may look them up.
    std::map<std::u16string, const Content::IContentDef*> byName;
    std::map<uint32_t, std::vector<const Content::IContentDef*>> byType;
    // The definitions that reference a definition, in order.
    std::map<const Content::IContentDef*, std::vector<const Content::IContentDef*>> sources;
};

// No skill becomes 0, so that a change from an empty slot can be written in the same form as any
// other, as in "skill 10 0>4".
uint32_t IdOf(const Content::CSkillDef* skill) {
    return skill ? skill->m_DataId : 0;
}
std::string IdOf(Agent::IAgent* agent) {
    return agent ? std::to_string(agent->GetAgentId()) : "none";
}

// Turns each notice into one short string, so a test can compare both the content and the order of
// notices with a plain list. The fixture registers the one object with the bar and with the owning
// character, which puts the notices of both into a single sequence.
class CHeard final : public ISkillbarNotify, public ICharacterNotify {
public:
    void OnActivationInputCanceled(ICharacter*, uint32_t slot) override { Say("canceled", slot); }
    void OnSlotActivated(ICharacter*, uint32_t slot, Agent::IAgent* target) override {
        Say("activated " + std::to_string(slot) + " " + IdOf(target));
    }
    void OnActivationInputReleased(ICharacter*, uint32_t slot) override { Say("released", slot); }
    void OnSlotSkillChangedPre(ICharacter* c, uint32_t slot, const Content::CSkillDef* previous) override {
        Say("pre " + std::to_string(slot) + " " + std::to_string(IdOf(previous)));
        (void)c;
    }
    // Reads the new skill back from the bar during the notice instead of from an argument. A
    // matching string thus also shows that the bar already holds the new skill when it tells its
    // observers.
    void OnSlotSkillChanged(ICharacter* c, uint32_t slot, const Content::CSkillDef* previous) override {
        Say("skill " + std::to_string(slot) + " " + std::to_string(IdOf(previous)) + ">" +
            std::to_string(IdOf(c->GetSkillbar()->GetSlotSkillDef(slot))));
    }
    void OnSelectedSlotChanged(ICharacter*, int32_t previous, int32_t value) override {
        Say("selected " + std::to_string(previous) + " " + std::to_string(value));
    }
    void OnSlotInUseChanged(ICharacter*, uint32_t slot) override { Say("inuse", slot); }
    // Asks the bar for the bit while the notice runs: "pending" means it has just been set and
    // "answered" that it has just been cleared.
    void OnSlotPendingChanged(ICharacter* c, uint32_t slot) override {
        Say(std::string(c->GetSkillbar()->IsSlotPending(slot) ? "pending" : "answered"), slot);
    }
    void OnGroundTargetingBegin(ICharacter*, uint32_t slot, const Content::CSkillDef* skill) override {
        Say("ground " + std::to_string(slot) + " " + std::to_string(IdOf(skill)));
    }
    void OnGroundTargetingConfirm(ICharacter*) override { Say("confirm"); }
    // Records the activation that was there before the change. The bar gives 17, one past the last
    // slot 16, when there is none, so "range 17 none" marks the start of an activation and "range
    // 10 7" the end of one for slot 10 and agent 7.
    void OnOutOfRangeActivationChanged(ICharacter*, uint32_t previousSlot, Agent::IAgent* previousTarget,
                                       const Point3f*) override {
        Say("range " + std::to_string(previousSlot) + " " + IdOf(previousTarget));
    }
    // Rates are written as whole tenths to keep float formatting out of the strings: a change from
    // 1.0 to 2.0 reads "rate 10 now 20".
    void OnRechargeRateChanged(ICharacter* c, float previous) override {
        Say("rate " + std::to_string(static_cast<int>(previous * 10)) + " now " +
            std::to_string(static_cast<int>(c->GetSkillbar()->GetRechargeRate() * 10)));
    }
    void OnWeaponSwapTimerStarted(ICharacter*) override { Say("swap"); }
    // Unregisters from inside the notice, so the bar's observer list changes while the bar is
    // still telling its observers.
    void OnSkillbarDestroyed(ICharacter* c) override {
        Say("destroyed");
        c->GetSkillbar()->UnregisterNotify(this);
    }
    // The owner's notices.
    void OnSkillbarEvent(ICharacter*, const Content::IContentDef* def, uint32_t reason) override {
        const auto* skill = Content::ContentDefCast<Content::CSkillDef>(def);
        Say("refused " + std::to_string(IdOf(skill)) + " " + std::to_string(reason));
    }
    void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }

    void Say(const std::string& what) { events.push_back(what); }
    void Say(const std::string& what, uint32_t slot) { events.push_back(what + " " + std::to_string(slot)); }
    // Hands out the list and leaves an empty one behind, so the next comparison starts fresh. A
    // test that does not care about the notices of its setup calls this and drops the result.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

// Builds the six bytes expected for a use on a target: the code 16, the agent id in four bytes and
// the slot. The id starts at the odd offset 1, hence the memcpy. No target is written as id 0.
Bytes UseOnTarget(AgentId target, uint8_t slot) {
    Bytes b = {16, 0, 0, 0, 0, slot};
    memcpy(b.data() + 1, &target, 4);
    return b;
}

// Builds the fourteen bytes expected for a use at a position: the code 17, three four-byte floats
// at offsets 1, 5 and 9, and the slot in byte 13.
Bytes UseAtPosition(float x, float y, float z, uint8_t slot) {
    Bytes b(14);
    b[0] = 17;
    memcpy(b.data() + 1, &x, 4);
    memcpy(b.data() + 5, &y, 4);
    memcpy(b.data() + 9, &z, 4);
    b[13] = slot;
    return b;
}

// The release names no slot. It refers to whatever is pressed at that moment, so its place in the
// signal list relative to the uses matters.
const Bytes RELEASE = {18};

// A behaviour record: id, then the bytes.
struct CBehavior {
    // The length comes from the vector, so a test can pass a record that stops short of a field.
    CBehavior(uint32_t id, const Bytes& bytes) {
        AgentBehaviorInit(&record);
        record.id = id;
        AgentBehaviorSetData(&record, static_cast<uint32_t>(bytes.size()), bytes.data());
    }
    ~CBehavior() { AgentBehaviorFree(&record); }
    AgentBehavior record;
};

// The controlled player's character at the origin (level 10, a zedovedo
// with 10 supply, full endurance) with its skill bar, and a hostile
// monster 50 units away.
class SkillbarTest : public ::testing::Test {
protected:
    // Sets up the world in the order the parts depend on each other: the selection context comes
    // before the skill bar, because the bar registers there when it is created, and stats,
    // endurance, inventory and profession are in place before the owner is finalized and
    // controlled.
    SkillbarTest() : self(3, CharTest::PlayerWord(2)), foe(7, CharTest::MonsterWord(1)) {
        AgentSelectionContextSet(&selection);
        context->PlayerCreate(2, u"Ann", Guid{});
        owner = context->CharacterCreate(&self);
        foeChar = context->CharacterCreate(&foe);
        EXPECT_TRUE(owner && foeChar);
        EXPECT_TRUE(owner->CreateCoreStats() && owner->CreateEndurance(100, 100, 100) && owner->CreateInventory());
        owner->GetCoreStats()->SetLevel(10);
        // Handed over to the owner and not deleted by the fixture. A test that destroys the
        // owner's profession must not use this pointer afterwards.
        profession = new CProfessionZedovedo(owner);
        profession->SetResource(10, 10);
        EXPECT_TRUE(owner->CreateProfession(profession));
        EXPECT_TRUE(owner->Finalize() && foeChar->Finalize());
        context->PlayerFind(2)->TakeControl(owner);
        // Attitude 1 makes the monster a foe. Tests later switch it to 0, 2 or 3 to see how a
        // press treats other attitudes.
        foeChar->NotifyAttitude(1);
        self.position = {0, 0, 0, 0};
        // Well inside the default range of 900 that the slot 10 helper gives its skill, so a press
        // goes out directly unless a test moves the monster or shortens the range.
        foe.position = {50, 0, 0, 0};
        EXPECT_TRUE(owner->CreateSkillbar());
        bar = owner->GetSkillbar();
        // The recorder is attached only after the bar exists and the message list is emptied last,
        // so the notices and messages of the setup do not show up in a test's first comparison.
        bar->RegisterNotify(&heard);
        owner->AddNotify(&heard);
        mgr = context->PlayerFind(2)->GetSkillMgr();
        host.sent.clear();
    }
    // The body of a destructor runs before the members go, so the selection context is already
    // cleared when the characters and their bars are torn down.
    ~SkillbarTest() override { AgentSelectionContextSet(nullptr); }

    // A learned ability in the server's slot 10.
    const Content::CSkillDef* InSlot10(float range = 900.0f, uint32_t flags = CharTest::SKILL_LAND) {
        // Ids count up from 101, which keeps them apart from the small ids that tests pick by
        // hand. The skill is not added to the skill manager, and the notices of the change are
        // dropped so the test starts with an empty record.
        const Content::CSkillDef* skill = skills.Ability(++lastId, range, flags);
        bar->SetSlot10Skill(skill, nullptr);
        heard.Take();
        return skill;
    }
    // A standard slot palette of its own for each slot (slots 1..3 share
    // their key), giving the slot its skill, learned.
    void Standard(const std::vector<std::pair<uint32_t, const Content::CSkillDef*>>& slots) {
        // Each skill is learned before its palette is set, because a standard slot stays empty for
        // an unlearned skill. The notices this causes stay in the record, so a test that compares
        // notices has to drain them first.
        for (const auto& [slot, skill] : slots) {
            mgr->AddSkill(skill, 0);
            mgr->SetStandardSlotPalette(&skills.SlotPalette({{slot, skill}})->m_header, slot);
        }
    }
    std::vector<Signal> TakeSignals() { return std::exchange(self.signals, {}); }
    // Moves the world's timers on by hand, so tests of delayed behaviour count steps instead of
    // waiting for real time.
    void Step(uint32_t steps = 1) {
        for (uint32_t i = 0; i < steps; ++i)
            world.Step();
    }

    // Members are built from top to bottom and destroyed in reverse, so the log, host and world
    // come first and outlive the objects that use them.
    TestSupport::CLogLines log;
    CBarHost host;
    AgentTest::CWorldScope world;
    CSelection selection;
    CNamedContent content;
    CSkills skills;
    uint32_t lastId = 100;
    // The player's agent has id 3 and the monster's id 7. The 7 is what appears in expected
    // strings such as "activated 10 7" and in the expected use bytes.
    CharTest::CFakeAgent self, foe;
    CharTest::CFakeAgent pet{9, CharTest::MonsterWord(7)};
    CharTest::CItemDefs defs;
    // Owns the fake items that a test equips. Being declared before the context, they are still
    // there while the owner's inventory is destroyed.
    std::vector<std::unique_ptr<CharTest::CFakeItem>> items;
    CHeard heard;
    // Declared after the agents, items, recorder and stubs, so it is destroyed before them and the
    // characters never outlive an agent or observer they point to.
    CharTest::CContextScope context;
    CCharacter* owner = nullptr;
    CCharacter* foeChar = nullptr;
    CProfessionZedovedo* profession = nullptr;
    CSkillbar* bar = nullptr;
    CSkillMgr* mgr = nullptr;
};

TEST_F(SkillbarTest, StandardServerAndProfessionSlotsTakeTheirSkillsFromTheirSources) {
    // Creating the bar was enough to register it with the selection, once.
    EXPECT_EQ(1u, selection.observers.count(bar));
    const Content::CSkillDef* a = skills.Ability(1);
    const Content::CSkillDef* b = skills.Ability(2);
    const Content::CSkillDef* linked = skills.Ability(3);
    // The link sits on the skill in slot 0, not in any palette; slot 12 has to be derived from
    // whatever slot 0 currently holds.
    CSkills::AbilityOf(a)->m_SkillToolbelt.ptr = &linked->m_header;
    Standard({{0, a}, {4, b}});
    EXPECT_EQ(a, bar->GetSlotSkillDef(0));
    EXPECT_EQ(b, bar->GetSlotSkillDef(4));
    // Slot 12 takes what the skill of standard slot 0 names for it.
    EXPECT_EQ(linked, bar->GetSlotSkillDef(12));
    for (uint32_t slot : {1u, 2u, 3u, 5u, 8u, 10u, 11u, 13u, 16u})
        EXPECT_EQ(nullptr, bar->GetSlotSkillDef(slot)) << slot;
    heard.Take();

    const Content::CSkillDef* server = skills.Ability(4);
    // This call fills slot 10 without the skill having been learned, and it keeps the target that
    // comes with the skill.
    bar->SetSlot10Skill(server, &foe);
    EXPECT_EQ(server, bar->GetSlotSkillDef(10));
    EXPECT_EQ(&foe, bar->GetSlot10Target());
    EXPECT_TRUE(bar->HasSlot10Skill());
    // The first notice comes before the change and names only the old skill; the second comes
    // after it. Id 0 stands for the empty slot.
    EXPECT_EQ((std::vector<std::string>{"pre 10 0", "skill 10 0>4"}), heard.Take());
    // A refresh with nothing changed is silent.
    bar->RefreshSkills();
    EXPECT_TRUE(heard.Take().empty());
    bar->SetSlot10Skill(nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"pre 10 4", "skill 10 4>0"}), heard.Take());
    // With no weapon equipped both hands report type 23 and the main hand has no palette.
    EXPECT_EQ(23u, bar->GetMainHandWeaponType());
    EXPECT_EQ(23u, bar->GetOffHandWeaponType());
    EXPECT_EQ(nullptr, bar->GetMainHandPalette());
}

// Skills come from the equipped items here, each through its own palette. The active weapon set
// and gathering slot are chosen first and the items equipped afterwards; no refresh is called, so
// equipping and unequipping alone must update the bar.
TEST_F(SkillbarTest, WeaponAndGatheringSlotsTakeThePalettesOfTheActiveItems) {
    const Content::CSkillDef* mainFirst = skills.Ability(1);
    const Content::CSkillDef* mainLast = skills.Ability(2);
    const Content::CSkillDef* offFirst = skills.Ability(3);
    const Content::CSkillDef* gathering = skills.Ability(4);
    // All four are learned up front, so an empty slot can only mean that no active item offers a
    // skill for it.
    for (const Content::CSkillDef* skill : {mainFirst, mainLast, offFirst, gathering})
        mgr->AddSkill(skill, 0);
    // Items are numbered from 1 in the order they are made, and the fixture's list keeps them
    // alive beyond this lambda.
    auto item = [&](Content::CItemDef* def) {
        items.push_back(std::make_unique<CharTest::CFakeItem>(static_cast<uint32_t>(items.size() + 1), def));
        return items.back().get();
    };
    // The definition exposes its weapon part as const, so the palette is attached through a cast
    // before the item is equipped.
    Content::CItemDef* sword = defs.Weapon(5);
    const_cast<Content::CItemWeapon*>(sword->GetItemWeapon())->m_SkillPalette.ptr =
        &skills.SlotPalette({{5, mainFirst}, {7, mainLast}})->m_header;
    Content::CItemDef* shield = defs.Weapon(16);
    const_cast<Content::CItemWeapon*>(shield->GetItemWeapon())->m_SkillPalette.ptr =
        &skills.SlotPalette({{8, offFirst}})->m_header;
    static constexpr Content::TypeRecord GATHERING = {0, u"Gathering", 0, 0, nullptr, 0, nullptr};
    Content::CItemGathering toolPart{};
    toolPart.m_record = &GATHERING;
    toolPart.m_SkillPalette.ptr = &skills.SlotPalette({{16, gathering}})->m_header;
    Content::CItemDef* tool = defs.Item(CHAR_ITEM_TYPE_GATHERING, &toolPart);

    CInventory* inventory = owner->GetInventory();
    ASSERT_TRUE(inventory->SetActiveWeaponSet(4));  // main hand 29, off hand 30
    ASSERT_TRUE(inventory->SetActiveGatherSlot(34));
    CharTest::CFakeItem* swordItem = item(sword);
    ASSERT_TRUE(inventory->EquipItem(swordItem, 29));
    ASSERT_TRUE(inventory->EquipItem(item(shield), 30));
    ASSERT_TRUE(inventory->EquipItem(item(tool), 34));
    // The array starts out all null, so the loop also checks that slots without an entry stay
    // empty. Slot 6 is one of them: the sword's palette covers only 5 and 7.
    const Content::CSkillDef* expected[17] = {};
    expected[5] = mainFirst;
    expected[7] = mainLast;
    expected[8] = offFirst;
    expected[16] = gathering;
    for (uint32_t slot = 0; slot < 17; ++slot)
        EXPECT_EQ(expected[slot], bar->GetSlotSkillDef(slot)) << slot;
    EXPECT_EQ(5u, bar->GetMainHandWeaponType());
    EXPECT_EQ(16u, bar->GetOffHandWeaponType());
    // Taking the sword off empties both of its slots at once and brings the main hand back to the
    // type reported for an empty hand.
    ASSERT_TRUE(inventory->UnequipItem(swordItem));
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(5));
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(7));
    EXPECT_EQ(23u, bar->GetMainHandWeaponType());
}

TEST_F(SkillbarTest, AnActiveDederaPetsBarTakesItsCompanionsSpecialInSlotEleven) {
    const Content::CSkillDef* special = skills.Ability(1);
    Content::CCompanionDef companion{};
    companion.m_header.m_contentType = Content::CCompanionDef::TYPE;
    // The palette offers the skill for every slot, so the later loop shows that the bar takes it
    // for slot 11 alone. The skill is not learned by anyone; the companion itself supplies it.
    companion.m_DederaPetSpecialSkill.ptr = &skills.EverySlot(special)->m_header;
    CCharacter* petChar = context->CharacterCreate(&pet);
    ASSERT_TRUE(petChar);
    petChar->SetOwner(self.GetAgentId());
    ASSERT_TRUE(petChar->Finalize() && petChar->CreateSkillbar());
    ASSERT_TRUE(owner->CreateKennel(1, 0));
    ASSERT_TRUE(owner->GetKennel()->SetPetSlot(0, u"Rex", &companion, nullptr));
    // Sitting in a kennel slot is not enough; the special appears once the pet has been activated
    // with its agent id.
    EXPECT_EQ(nullptr, petChar->GetSkillbar()->GetSlotSkillDef(11));
    ASSERT_TRUE(owner->GetKennel()->ActivatePet(0, pet.GetAgentId()));
    for (uint32_t slot = 0; slot < 17; ++slot)
        EXPECT_EQ(slot == 11 ? special : nullptr, petChar->GetSkillbar()->GetSlotSkillDef(slot)) << slot;
    // The master's own bar has no pet special.
    bar->RefreshSkills();
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(11));
    // Selecting the index just past the pet slots, with agent 0, leaves no pet active. The pet's
    // bar is then refreshed by hand before its slot is looked at.
    ASSERT_TRUE(owner->GetKennel()->ActivatePet(CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS, 0));
    petChar->GetSkillbar()->RefreshSkills();
    EXPECT_EQ(nullptr, petChar->GetSkillbar()->GetSlotSkillDef(11));
}

// The items that grant a skill: the bundle, the item in equipment slot 33
// and the gathering tools of slots 34 to 39, each through its weapon's or
// tool's skill list; a tool or a weapon in the other's slots, or an item in
// another slot, grants nothing.
TEST_F(SkillbarTest, TheBundleSlotThirtyThreeAndGatheringToolsGrantTheirSkills) {
    // Deliberately never learned, so its availability can only come from an equipped item.
    const Content::CSkillDef* granted = skills.Ability(7);
    static constexpr Content::TypeRecord WEAPON = {0, u"Weapon", 0, 0, nullptr, 0, nullptr};
    static constexpr Content::TypeRecord GATHERING = {0, u"Gathering", 0, 0, nullptr, 0, nullptr};
    Content::CItemWeapon weaponPart{};
    weaponPart.m_record = &WEAPON;
    weaponPart.m_SkillPalette.ptr = &skills.EverySlot(granted)->m_header;
    Content::CItemGathering toolPart{};
    toolPart.m_record = &GATHERING;
    // Tool and weapon share one palette. The grant in each case therefore depends only on the kind
    // of item and the slot it is in.
    toolPart.m_SkillPalette.ptr = weaponPart.m_SkillPalette.ptr;
    // Hides the fixture member of the same name. These definitions and items are locals, so every
    // case takes its item off again and nothing in the inventory is left pointing at them.
    CharTest::CItemDefs defs;
    CharTest::CFakeItem weapon(40, defs.Item(ConstItem::ITEM_TYPE_WEAPON, &weaponPart));
    CharTest::CFakeItem tool(41, defs.Item(ConstItem::ITEM_TYPE_GATHERING, &toolPart));
    CInventory* inventory = owner->GetInventory();
    EXPECT_FALSE(mgr->IsSkillAvailable(granted));
    struct Case {
        CharTest::CFakeItem* item;
        uint32_t slot;
        bool grants;
    };
    // The tool is tried at both ends of its slots, 34 and 39, and just outside them at 33 and 40.
    // The weapon is tried in the bundle slot and slot 33, and next to the latter at 32 and 34.
    const Case cases[] = {{&weapon, CHAR_EQUIP_SLOT_BUNDLE, true}, {&weapon, 33, true}, {&tool, 34, true},
                          {&tool, 39, true},   {&weapon, 34, false}, {&tool, 33, false},  {&weapon, 32, false},
                          {&tool, 40, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(inventory->EquipItem(c.item, c.slot)) << c.slot;
        EXPECT_EQ(c.grants, mgr->IsSkillAvailable(granted)) << c.slot;
        ASSERT_TRUE(inventory->UnequipItem(c.item)) << c.slot;
    }
}

TEST_F(SkillbarTest, AThiefsProfessionBarGrantsItsSkillsUnlearned) {
    const Content::CSkillDef* fromBar = skills.Ability(7);
    const Content::CSkillDef* elsewhere = skills.Ability(8);
    EXPECT_FALSE(mgr->IsSkillAvailable(fromBar));
    // The fixture has already given the owner a profession, so that one has to go before the thief
    // can be created.
    ASSERT_TRUE(owner->DestroyProfession());
    auto* thief = new CProfessionThief(owner);
    ASSERT_TRUE(owner->CreateProfession(thief));
    thief->SetProfessionBarOverride(&skills.EverySlot(fromBar)->m_header);
    // The bar's palette alone makes the skill available, without AddSkill. The second skill is in
    // no palette and stays unavailable, so the grant does not reach beyond the bar's own skills.
    EXPECT_TRUE(mgr->IsSkillAvailable(fromBar));
    EXPECT_FALSE(mgr->IsSkillAvailable(elsewhere));
}

// Adds one source of skills after another and checks which slots each of them takes. All four
// skills are learned and the later palettes cover every slot, so what a slot shows depends only on
// which source comes first for it.
TEST_F(SkillbarTest, ProfessionBarTransformationAndDownedPalettesTakeOverInTheirOrder) {
    const Content::CSkillDef* standard = skills.Ability(1);
    const Content::CSkillDef* fromBar = skills.Ability(2);
    const Content::CSkillDef* transformed = skills.Ability(3);
    const Content::CSkillDef* downed = skills.Ability(4);
    Standard({{0, standard}});
    mgr->AddSkill(fromBar, 0);
    mgr->AddSkill(transformed, 0);
    mgr->AddSkill(downed, 0);
    ASSERT_TRUE(owner->DestroyProfession());
    auto* thief = new CProfessionThief(owner);
    ASSERT_TRUE(owner->CreateProfession(thief));
    thief->SetProfessionBarOverride(&skills.EverySlot(fromBar)->m_header);
    // The profession bar fills slots 12..15 only.
    EXPECT_EQ(standard, bar->GetSlotSkillDef(0));
    for (uint32_t slot = 12; slot <= 15; ++slot)
        EXPECT_EQ(fromBar, bar->GetSlotSkillDef(slot)) << slot;
    // The override palette also offers its skill for slot 16, but the profession bar does not
    // reach that far.
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(16));

    Content::CTransformationSkills transformationSkills{};
    transformationSkills.m_SkillPalette.ptr = &skills.EverySlot(transformed)->m_header;
    Content::CTransformationDef transformation{};
    transformation.m_header.m_contentType = Content::CTransformationDef::TYPE;
    transformation.m_Skills = &transformationSkills;
    // The transformation's palette covers all slots as well, yet only 0 to 4 follow it. Slot 5
    // stays empty and slot 12 still belongs to the profession bar.
    ASSERT_TRUE(owner->GetTransformationMgr()->SetTransformation(0, &transformation));
    for (uint32_t slot = 0; slot <= 4; ++slot)
        EXPECT_EQ(transformed, bar->GetSlotSkillDef(slot)) << slot;
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(5));
    EXPECT_EQ(fromBar, bar->GetSlotSkillDef(12));

    // In state 5 the profession bar comes before the transformation on
    // every slot; a transformation with flag 8 keeps it away.
    thief->SetState(5);
    for (uint32_t slot = 0; slot < 17; ++slot)
        EXPECT_EQ(fromBar, bar->GetSlotSkillDef(slot)) << slot;
    // The flag is changed inside the definition already in use, which the bar cannot notice, so
    // the refresh has to be called by hand.
    transformation.m_Flags = 8;
    bar->RefreshSkills();
    EXPECT_EQ(transformed, bar->GetSlotSkillDef(0));
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(12));  // the standard slot's skill names nothing

    // Downed, the downed palette gives every slot, slot 10 included.
    InSlot10();
    // The bar looks this palette up by name, so it has to be in the content before the refresh.
    // The life state is set directly here and followed by an explicit refresh; the route through
    // signals is covered by the next test.
    content.byName[u"Vlm.Common.SkillPalette.Downed"] = &skills.EverySlot(downed)->m_header;
    owner->SetInitialLifeState(2);
    bar->RefreshSkills();
    for (uint32_t slot = 0; slot < 17; ++slot)
        EXPECT_EQ(downed, bar->GetSlotSkillDef(slot)) << slot;
}

// The bar follows its character: a land skill leaves its slot while the
// character dives, and the downed palette takes the slots from a downed
// signal until the revival.
TEST_F(SkillbarTest, TheBarFollowsItsCharactersWaterGroupAndLifeSignals) {
    const Content::CSkillDef* land = skills.Ability(1);
    const Content::CSkillDef* downed = skills.Ability(2);
    mgr->AddSkill(downed, 0);
    Standard({{0, land}});
    ASSERT_EQ(land, bar->GetSlotSkillDef(0));
    // The second record is the first with its halves swapped, so it takes the character back to
    // where the dive began. No refresh is called in this test: the bar has to react to each
    // movement state and signal itself.
    const Agent::AgentStateRecord dive = {0, 0, 7, 2}, surface = {7, 2, 0, 0};
    ASSERT_TRUE(owner->OnMovementState(&dive));
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(0));
    ASSERT_TRUE(owner->OnMovementState(&surface));
    EXPECT_EQ(land, bar->GetSlotSkillDef(0));
    // Added only now, ahead of the downed signal, because that signal makes the bar look for the
    // palette by name.
    content.byName[u"Vlm.Common.SkillPalette.Downed"] = &skills.EverySlot(downed)->m_header;
    const uint8_t down[11] = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    owner->DispatchSignal(0, down, sizeof(down));
    EXPECT_EQ(downed, bar->GetSlotSkillDef(0));
    const uint8_t revive[2] = {20, 0};
    owner->DispatchSignal(0, revive, sizeof(revive));
    EXPECT_EQ(land, bar->GetSlotSkillDef(0));
}

// Several obstacles are put in place together and then removed one by one, so each refusal shows
// which check comes first. The target and combat checks are met while the recharge still runs, the
// recharge hides the missing resource, and the missing resource hides the missing endurance.
TEST_F(SkillbarTest, RefusedPressesPostTheirLineAndReasonInTheTablesOrder) {
    const Content::CSkillDef* skill = InSlot10();
    CSkills::AbilityOf(skill)->m_CostResourceMeter = 20;  // more than the 10 supply
    CSkills::AbilityOf(skill)->m_CostEndurance = 50.0f;
    owner->GetEndurance()->SetPoints(40);
    bar->StartSkillRecharge(skill, 500, 1000);
    owner->GetCoreStats()->SetProfessionValue(2);
    // Presses slot 10 and expects one chat line and one notice with the reason. Because the notice
    // list must match exactly, a refused press may not report an activation, and neither the
    // pressed state nor the pending bit may remain.
    auto refused = [&](uint32_t textId, uint32_t reason, Agent::IAgent* target, const char* what) {
        host.chatLines.clear();
        bar->ActivateSlot(10, target);
        ASSERT_EQ(1u, host.chatLines.size()) << what;
        EXPECT_EQ(1u, host.chatLines[0].channel) << what;
        EXPECT_EQ(6u, host.chatLines[0].kind) << what;
        EXPECT_EQ(std::u16string(TextEncodeId(textId)), host.chatLines[0].text) << what;
        EXPECT_EQ(std::vector<std::string>{"refused " + std::to_string(skill->m_DataId) + " " +
                                           std::to_string(reason)},
                  heard.Take())
            << what;
        EXPECT_FALSE(bar->IsActivationInputPressed(10)) << what;
        EXPECT_FALSE(bar->IsSlotPending(10)) << what;
    };
    const uint32_t base = skill->m_Flags;
    skill = bar->GetSlotSkillDef(10);
    // Tests write the flags straight into the definition without telling the bar, so each press
    // has to read them anew.
    auto* flags = &const_cast<Content::CSkillDef*>(skill)->m_Flags;

    *flags = base | 0x100000;
    // With this bit set the press needs a suitable target. None at all, attitude 0 and attitude 3
    // are turned away; attitude 2 passes and so runs into the next obstacle, the recharge.
    refused(46881, 3, nullptr, "no target");
    foeChar->NotifyAttitude(0);
    refused(46881, 3, &foe, "friendly");
    foeChar->NotifyAttitude(3);
    refused(46881, 3, &foe, "neutral");
    foeChar->NotifyAttitude(2);
    refused(48175, 4, &foe, "indifferent passes on to the recharge");

    *flags = base | 0x800000;
    owner->NotifyFlag4(1);
    host.mapType = 4;
    // Being in combat and the map type have to come together for this refusal. Changing either one
    // lets the press through to the recharge check.
    refused(49530, 5, &foe, "in combat");
    for (uint32_t kind : {2u, 3u, 9u, 10u, 11u, 12u}) {
        host.mapType = kind;
        refused(48175, 4, &foe, "a map where it may be used in combat");
    }
    host.mapType = 4;
    owner->NotifyFlag4(0);
    refused(48175, 4, &foe, "out of combat");

    *flags = base;
    // Zero of zero ends the running recharge, which uncovers the cost check: the skill costs 20
    // and the owner has 10.
    bar->StartSkillRecharge(skill, 0, 0);
    refused(47016, 2, &foe, "the profession's shortage");
    // Before the server names the profession the press is refused without a line.
    owner->GetCoreStats()->SetProfessionValue(0);
    host.chatLines.clear();
    heard.Take();
    TakeSignals();
    bar->ActivateSlot(10, &foe);
    EXPECT_TRUE(host.chatLines.empty());
    EXPECT_EQ(std::vector<std::string>{"refused " + std::to_string(skill->m_DataId) + " 2"}, heard.Take());
    EXPECT_TRUE(TakeSignals().empty());
    EXPECT_FALSE(bar->IsActivationInputPressed(10));
    owner->GetCoreStats()->SetProfessionValue(2);
    // Exactly the cost is enough, since 20 of 20 gets past this check. Endurance is now the
    // obstacle, with 40 points against a cost of 50, and raising it to exactly 50 clears that too.
    profession->SetResource(20, 20);
    refused(48813, 1, &foe, "endurance");
    owner->GetEndurance()->SetPoints(50);

    // A stun of kind 0 on track 1 refuses; a stun of another kind does not.
    auto stun = [](uint8_t kind) {
        Bytes b = {ORDER_STUN, ORDER_BASE_FLAG_TRACK, 0, 0, 0, 0, 0x10, 0x27, 0, 0, kind};
        return b;
    };
    CBehavior hard(1, stun(0));
    owner->OnCommandBegin(ORDER_COMMAND_FLAG_TRACK, &hard.record);
    refused(49543, 0, &foe, "stunned");
    // A stun of another kind, or one whose record ends before its kind byte,
    // lets the press use the skill.
    Bytes shortStun = stun(0);
    shortStun.pop_back();
    CBehavior daze(2, stun(1)), cut(3, shortStun);
    for (CBehavior* other : {&daze, &cut}) {
        // Begun on the same track as the hard stun, with no call to end that one first; the press
        // then follows the newer order.
        owner->OnCommandBegin(ORDER_COMMAND_FLAG_TRACK, &other->record);
        host.chatLines.clear();
        TakeSignals();
        bar->ActivateSlot(10, &foe);
        EXPECT_TRUE(host.chatLines.empty()) << other->record.id;
        EXPECT_EQ((std::vector<Signal>{{3, UseOnTarget(7, 10)}}), TakeSignals()) << other->record.id;
        // Puts the slot back for the next pass. A press still held would send a release ahead of
        // the next use and break the comparison.
        bar->ReleaseActivationInput(10);
        bar->SetSlotPending(10, false);
    }
}

TEST_F(SkillbarTest, APressUsesTheSkillAndMarksItPendingAndTheReleaseEndsTheInput) {
    const Content::CSkillDef* skill = InSlot10();
    bar->ActivateSlot(10, &foe);
    EXPECT_EQ((std::vector<Signal>{{3, UseOnTarget(7, 10)}}), TakeSignals());
    EXPECT_TRUE(bar->IsSlotPending(10));
    EXPECT_TRUE(bar->IsActivationInputPressed(10));
    // The pending bit is set before the activation is reported, so an observer of the activation
    // already finds the slot pending.
    EXPECT_EQ((std::vector<std::string>{"pending 10", "activated 10 7"}), heard.Take());
    bar->ReleaseActivationInput(3);  // not the pressed slot
    EXPECT_TRUE(TakeSignals().empty());
    bar->ReleaseActivationInput(10);
    EXPECT_EQ((std::vector<Signal>{{3, RELEASE}}), TakeSignals());
    EXPECT_FALSE(bar->IsActivationInputPressed(10));
    EXPECT_EQ(std::vector<std::string>{"released 10"}, heard.Take());

    // Flag 0x20000: no pending bit.
    bar->SetSlotPending(10, false);
    heard.Take();
    const_cast<Content::CSkillDef*>(skill)->m_Flags |= 0x20000;
    // Pressing without a target still sends the use, with agent id 0.
    bar->ActivateSlot(10, nullptr);
    EXPECT_EQ((std::vector<Signal>{{3, UseOnTarget(0, 10)}}), TakeSignals());
    EXPECT_FALSE(bar->IsSlotPending(10));
    // Pressing another slot releases the pressed one first; an empty slot
    // is pressed and told without any order.
    bar->ActivateSlot(3, &foe);
    EXPECT_EQ((std::vector<Signal>{{3, RELEASE}}), TakeSignals());
    EXPECT_TRUE(bar->IsActivationInputPressed(3));
    EXPECT_FALSE(bar->IsSlotPending(3));
    EXPECT_EQ((std::vector<std::string>{"activated 10 none", "released 10", "activated 3 7"}), heard.Take());
    // A cancel drops the press without a signal and is told as "canceled", whereas a release of a
    // used skill sends its byte and is told as "released".
    bar->CancelActivationInput();
    EXPECT_FALSE(bar->IsActivationInputPressed(3));
    EXPECT_TRUE(TakeSignals().empty());
    EXPECT_EQ(std::vector<std::string>{"canceled 3"}, heard.Take());
}

// Follows the whole aiming sequence. The first press sends nothing, the release starts the aiming
// and keeps the slot pressed, a second press on the slot asks for confirmation, and only the call
// with a position sends the use.
TEST_F(SkillbarTest, AGroundTargetedSkillIsAimedOnReleaseAndUsedAtTheConfirmedPosition) {
    const Content::CSkillDef* skill = InSlot10(900.0f, CharTest::SKILL_LAND | 0x400);
    bar->ActivateSlot(10, &foe);
    EXPECT_TRUE(TakeSignals().empty());
    bar->ReleaseActivationInput(10);
    EXPECT_TRUE(TakeSignals().empty());
    EXPECT_TRUE(bar->IsActivationInputPressed(10));
    bar->ActivateSlot(10, &foe);
    EXPECT_EQ((std::vector<std::string>{"activated 10 7", "ground 10 " + std::to_string(skill->m_DataId), "confirm"}),
              heard.Take());
    // The use and the release go out together, in that order, and the input ends here without
    // another release call.
    bar->ActivatePressedSlotAtPosition({1.5f, 2.0f, -3.0f, 0});
    EXPECT_EQ((std::vector<Signal>{{3, UseAtPosition(1.5f, 2.0f, -3.0f, 10)}, {3, RELEASE}}), TakeSignals());
    EXPECT_TRUE(bar->IsSlotPending(10));
    EXPECT_FALSE(bar->IsActivationInputPressed(10));
    EXPECT_EQ((std::vector<std::string>{"pending 10", "released 10"}), heard.Take());

    // Pressing another slot while aiming cancels the aimed one first.
    bar->ActivateSlot(10, nullptr);
    // The press on slot 10 has sent no use yet, so it ends as "canceled". An ordinary skill that
    // is still held ends as "released" when another slot is pressed.
    bar->ActivateSlot(3, nullptr);
    EXPECT_EQ((std::vector<std::string>{"activated 10 none", "canceled 10", "activated 3 none"}), heard.Take());
    bar->CancelActivationInput();
    heard.Take();
    // A dead owner does not start aiming.
    const uint8_t death[11] = {4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    owner->DispatchSignal(0, death, sizeof(death));
    bar->ActivateSlot(10, nullptr);
    // For a living owner this release would begin the aiming. Here the press is reported and held,
    // but no "ground" notice follows.
    bar->ReleaseActivationInput(10);
    EXPECT_EQ(std::vector<std::string>{"activated 10 none"}, heard.Take());
    EXPECT_TRUE(bar->IsActivationInputPressed(10));
}

TEST_F(SkillbarTest, TheRangeTestComparesSquaredDistancesWithTheRangeRaisedToOne) {
    // The limit is range plus radius minus margin, and at least 1.0. For the first two rows 20 + 5
    // - 32 gives -7, which is raised to 1.0, so 1.0 is in range and 1.01 is not. In the last two
    // the limit is 13: 3, 4 and 12 make 169 squared, exactly 13 squared, while 12.1 goes beyond
    // it.
    const struct {
        float range, radius, margin;
        Point3f point;
        bool inRange;
    } cases[] = {
        {20, 5, 32, {1.0f, 0, 0, 0}, true},      // r = 1.0 at the minimum
        {20, 5, 32, {1.01f, 0, 0, 0}, false},
        {0, 0, 0, {0, 0, 1.0f, 0}, true},        // raised to 1.0
        {0.5f, 0, 0, {0.9f, 0, 0, 0}, true},
        {100, 1, 0, {101.0f, 0, 0, 0}, true},    // exactly r
        {100, 1, 0, {101.1f, 0, 0, 0}, false},
        {12, 1, 0, {3.0f, 4.0f, 12.0f, 0}, true},  // distance 13 in three axes
        {12, 1, 0, {3.0f, 4.0f, 12.1f, 0}, false},
    };
    for (const auto& c : cases) {
        const Content::CSkillDef* skill = skills.Ability(1, c.range);
        EXPECT_EQ(c.inRange, bar->IsInSkillRange(skill, c.point, c.radius, c.margin))
            << c.range << " " << c.radius << " " << c.margin << " " << c.point.x;
    }
    // The owner's own position is the origin of the test.
    self.position = {100, 0, 0, 0};
    // From the owner at 100 the point at 110 is exactly 10 away, which equals the range. Measured
    // from the world's origin it would be 110 and fail.
    EXPECT_TRUE(bar->IsInSkillRange(skills.Ability(1, 10), {110, 0, 0, 0}, 0, 0));
}

TEST_F(SkillbarTest, MaxSkillRangeIsTheLargestSlotRangeOrTheDefault) {
    // The default applies with no skills at all and also when all ranges are zero. It is no lower
    // bound: once slots hold 30 and 90 the answer is 90, although that is less than 144.
    EXPECT_FLOAT_NEAR(144.0f, bar->GetMaxSkillRange());
    Standard({{0, skills.Ability(1, 0.0f)}, {1, skills.Ability(2, 0.0f)}});
    EXPECT_FLOAT_NEAR(144.0f, bar->GetMaxSkillRange());
    Standard({{2, skills.Ability(3, 30.0f)}, {3, skills.Ability(4, 90.0f)}});
    EXPECT_FLOAT_NEAR(90.0f, bar->GetMaxSkillRange());
}

TEST_F(SkillbarTest, AnOutOfRangeUseIsRetriedOnTheTimerUntilTheTargetIsInRange) {
    // Preference flag 23 switches the deferral on; without it the same press would send its use
    // immediately, whatever the distance.
    host.flags.insert(23);
    const Content::CSkillDef* skill = InSlot10(100.0f);
    foe.position = {500, 0, 0, 0};
    bar->ActivateSlot(10, &foe);
    EXPECT_TRUE(TakeSignals().empty());
    // The press is kept as an activation with its slot, target, radius and point, and the target
    // is chased. There is no "pending" or "activated" notice yet, because no use has been sent.
    EXPECT_EQ(10u, bar->GetOutOfRangeActivationSlot());
    EXPECT_EQ(&foe, bar->GetOutOfRangeActivationTargetAgent());
    EXPECT_FLOAT_NEAR(1.0f, bar->GetOutOfRangeActivationTargetRadius());
    Point3f point;
    EXPECT_FLOAT_NEAR(500.0f, bar->GetOutOfRangeActivationTargetPoint(&point)->x);
    EXPECT_EQ((std::vector<std::string>{"range 17 none"}), heard.Take());
    EXPECT_EQ(std::vector<AgentId>{7}, selection.chase);
    EXPECT_TRUE(bar->IsActivationInputPressed(10));

    Step(5);
    EXPECT_TRUE(TakeSignals().empty());
    // In range of the timer's test: 100 + 1 - 32 = 69 units.
    foe.position = {69.5f, 0, 0, 0};
    // At 69.5 the target is within the skill's plain range of 100 but still outside the timer's
    // limit of 69, so nothing is sent. At 68.5 the next step sends the use.
    Step(3);
    EXPECT_TRUE(TakeSignals().empty());
    foe.position = {68.5f, 0, 0, 0};
    Step();
    EXPECT_EQ((std::vector<Signal>{{3, UseOnTarget(7, 10)}}), TakeSignals());
    EXPECT_TRUE(bar->IsSlotPending(10));
    // While the slot is pending the timer holds back, so ten more steps do not send the use twice.
    Step(10);
    EXPECT_TRUE(TakeSignals().empty());

    // The server clears the pending bit: a retry 200 ms later.
    bar->SetSlotPending(10, false);
    // Four steps are not enough and the fifth brings the retry, which shows the waiting time
    // starting again after the pending bit is cleared.
    Step(4);
    EXPECT_TRUE(TakeSignals().empty());
    Step();
    EXPECT_EQ((std::vector<Signal>{{3, UseOnTarget(7, 10)}}), TakeSignals());
    heard.Take();

    // The skill order marks the slot in use: the activation ends, and with
    // it the chase.
    bar->SetSlotInUse(10, true);
    EXPECT_EQ(17u, bar->GetOutOfRangeActivationSlot());
    EXPECT_FALSE(bar->IsSlotPending(10));
    EXPECT_EQ((std::vector<std::string>{"range 10 7", "inuse 10", "answered 10"}), heard.Take());
    EXPECT_EQ((std::vector<AgentId>{7, 0}), selection.chase);
    Step(10);
    EXPECT_TRUE(TakeSignals().empty());
    (void)skill;
}

// Ends an activation in three ways: the target dies, the slot gets another skill, and the target's
// character is destroyed. Each time the slot goes back to 17.
TEST_F(SkillbarTest, AnOutOfRangeActivationEndsWithItsTargetOrItsSlotsSkill) {
    host.flags.insert(23);
    InSlot10(100.0f);
    foe.position = {500, 0, 0, 0};
    bar->ActivateSlot(10, &foe);
    ASSERT_EQ(10u, bar->GetOutOfRangeActivationSlot());
    const uint8_t death[11] = {4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    foeChar->DispatchSignal(0, death, sizeof(death));
    EXPECT_EQ(17u, bar->GetOutOfRangeActivationSlot());
    heard.Take();

    // A new skill in the slot clears it.
    CharTest::CFakeAgent other(8, CharTest::MonsterWord(1));
    CCharacter* otherChar = context->CharacterCreate(&other);
    ASSERT_TRUE(otherChar && otherChar->Finalize());
    otherChar->NotifyAttitude(1);
    other.position = {500, 0, 0, 0};
    bar->ActivateSlot(10, &other);
    ASSERT_EQ(10u, bar->GetOutOfRangeActivationSlot());
    InSlot10(100.0f);
    EXPECT_EQ(17u, bar->GetOutOfRangeActivationSlot());
    // So does the target's destruction.
    bar->ActivateSlot(10, &other);
    ASSERT_EQ(10u, bar->GetOutOfRangeActivationSlot());
    context->CharacterDestroy(otherChar);
    EXPECT_EQ(17u, bar->GetOutOfRangeActivationSlot());
    TakeSignals();
    // Nothing is left for the timer to retry once the activation is gone.
    Step(10);
    EXPECT_TRUE(TakeSignals().empty());
}

// A gadget that keeps its observers, so a test can destroy it.
class CWatchedGadget final : public GadgetTest::CGadgetStub {
public:
    void AddNotify(GadgetClient::IGadgetNotify* notify) override { observers.insert(notify); }
    void RemoveNotify(GadgetClient::IGadgetNotify* notify) override { observers.erase(notify); }
    // Only tells the observers and leaves the object itself intact, so a test can still look at
    // its observers afterwards. A copy is walked, because observers remove themselves during the
    // notice.
    void Destroy() {
        for (auto* notify : std::set(observers))
            notify->OnGadgetDestroyed(this);
    }
    std::set<GadgetClient::IGadgetNotify*> observers;
};

TEST_F(SkillbarTest, AGadgetTargetIsWatchedUntilItsDestructionEndsTheActivation) {
    host.flags.insert(23);
    InSlot10(100.0f);
    // A foe whose agent is a gadget's.
    CharTest::CFakeAgent target(9, CharTest::MonsterWord(1));
    target.agentType = AGENT_TYPE_GADGET;
    CCharacter* targetChar = context->CharacterCreate(&target);
    ASSERT_TRUE(targetChar && targetChar->Finalize());
    targetChar->NotifyAttitude(1);
    target.position = {500, 0, 0, 0};
    CWatchedGadget gadget, other;
    GadgetTest::CContextStub gadgets;
    // Registered under the id of the target's agent, which ties this gadget to the target. The
    // second gadget is not registered at all.
    gadgets.Set(9, &gadget);
    GadgetClientContextSet(&gadgets);

    bar->ActivateSlot(10, &target);
    ASSERT_EQ(10u, bar->GetOutOfRangeActivationSlot());
    EXPECT_EQ(1u, gadget.observers.size());
    // Another gadget's end leaves the activation alone.
    other.Destroy();
    EXPECT_EQ(10u, bar->GetOutOfRangeActivationSlot());
    gadget.Destroy();
    EXPECT_EQ(17u, bar->GetOutOfRangeActivationSlot());
    EXPECT_TRUE(gadget.observers.empty());

    // Ending the activation any other way lets go of the gadget too.
    bar->ActivateSlot(10, &target);
    ASSERT_EQ(1u, gadget.observers.size());
    // Marking the slot in use ends the activation while the gadget still exists, so the bar has to
    // stop observing it by itself.
    bar->SetSlotInUse(10, true);
    EXPECT_EQ(17u, bar->GetOutOfRangeActivationSlot());
    EXPECT_TRUE(gadget.observers.empty());
    // The context stub and the target's agent are locals, so the global pointer is cleared and the
    // character destroyed before they go out of scope.
    GadgetClientContextSet(nullptr);
    TakeSignals();
    context->CharacterDestroy(targetChar);
}

TEST_F(SkillbarTest, WithoutTheFlagAgainstAFriendOrForALoopingUseTheUseGoesOutAtOnce) {
    const Content::CSkillDef* skill = InSlot10(100.0f);
    foe.position = {500, 0, 0, 0};
    // The target is 500 away with a range of 100, but flag 23 is off, so the use is sent without
    // any activation being kept.
    bar->ActivateSlot(10, &foe);
    EXPECT_EQ(17u, bar->GetOutOfRangeActivationSlot());
    EXPECT_EQ((std::vector<Signal>{{3, UseOnTarget(7, 10)}}), TakeSignals());
    host.flags.insert(23);
    foeChar->NotifyAttitude(0);
    bar->ActivateSlot(10, &foe);
    EXPECT_EQ(17u, bar->GetOutOfRangeActivationSlot());
    // The previous press was never released, so this press first releases it and then sends its
    // own use.
    EXPECT_EQ((std::vector<Signal>{{3, RELEASE}, {3, UseOnTarget(7, 10)}}), TakeSignals());
    // The first loop count below the second: never deferred.
    foeChar->NotifyAttitude(1);
    // The first count is left as it is and the second raised to 1, which is enough to rule out the
    // deferral. Setting it back to 0 makes the same press against the same foe wait again.
    CSkills::AbilityOf(skill)->m_LoopStepCount[1] = 1;
    bar->ActivateSlot(10, &foe);
    EXPECT_EQ(17u, bar->GetOutOfRangeActivationSlot());
    EXPECT_EQ((std::vector<Signal>{{3, RELEASE}, {3, UseOnTarget(7, 10)}}), TakeSignals());
    CSkills::AbilityOf(skill)->m_LoopStepCount[1] = 0;
    bar->ActivateSlot(10, &foe);
    EXPECT_EQ(10u, bar->GetOutOfRangeActivationSlot());
}

TEST_F(SkillbarTest, TheServersSlotStateChangesOnlyWhatDiffers) {
    bar->SetSlotPending(3, true);
    // Setting a bit that is already set, or clearing one that is already clear, tells the
    // observers nothing.
    bar->SetSlotPending(3, true);
    bar->SetSlotPending(4, false);
    EXPECT_EQ(std::vector<std::string>{"pending 3"}, heard.Take());
    // Being in use answers the pending request, so one call gives two notices, with the use
    // reported first.
    bar->SetSlotInUse(3, true);
    EXPECT_TRUE(bar->IsSlotInUse(3));
    EXPECT_EQ((std::vector<std::string>{"inuse 3", "answered 3"}), heard.Take());
    // Already in use: no notice, but the pending bit still goes.
    bar->SetSlotPending(3, true);
    heard.Take();
    bar->SetSlotInUse(3, true);
    EXPECT_FALSE(bar->IsSlotPending(3));
    EXPECT_EQ(std::vector<std::string>{"answered 3"}, heard.Take());
    bar->SetSlotInUse(3, false);
    EXPECT_FALSE(bar->IsSlotInUse(3));
    EXPECT_EQ(std::vector<std::string>{"inuse 3"}, heard.Take());

    bar->SetSelectedSlot(2);
    bar->SetSelectedSlot(2);
    EXPECT_TRUE(bar->IsSelectedSlot(2));
    bar->SetSelectedSlotFromServer(5);
    bar->SetSelectedSlotFromServer(5);
    bar->ClearSelectedSlot();
    EXPECT_TRUE(bar->IsSelectedSlot(-1));
    EXPECT_EQ((std::vector<std::string>{"selected -1 2", "selected 2 5", "selected 5 -1"}), heard.Take());
    bar->RequestTargetAgent(&foe);
    bar->RequestTargetAgent(nullptr);
    // Only the first selection, made by the player, is sent on; the repeated call, the selections
    // from the server and the clearing send nothing. Each target request goes out, and a null
    // target is sent as id 0.
    EXPECT_EQ((std::vector<Bytes>{{0x40, 0, 2, 0, 0, 0}, {0x41, 0, 7, 0, 0, 0}, {0x41, 0, 0, 0, 0, 0}}), host.sent);
}

// Asking the server for a skill in a slot waits while the slot's skill is
// recharging: the refusal line stands in for the request.
TEST_F(SkillbarTest, ASlotRequestIsRefusedWhileTheSlotsSkillRecharges) {
    const Content::CSkillDef* there = InSlot10();
    const Content::CSkillDef* wanted = skills.Ability(++lastId);
    ASSERT_TRUE(bar->StartSkillRecharge(there, 500, 1000));
    host.chatLines.clear();
    // The request is stopped on the client: nothing is sent and the chat line is the one a press
    // on a recharging slot gives.
    mgr->RequestSlotSkill(wanted, 10);
    EXPECT_TRUE(host.sent.empty());
    ASSERT_EQ(1u, host.chatLines.size());
    EXPECT_EQ(1u, host.chatLines[0].channel);
    EXPECT_EQ(6u, host.chatLines[0].kind);
    EXPECT_EQ(std::u16string(TextEncodeId(48175)), host.chatLines[0].text);
    // An empty slot, and a slot whose skill is done recharging, take it.
    mgr->RequestSlotSkill(wanted, 3);
    ASSERT_TRUE(bar->StartSkillRecharge(there, 0, 0));
    mgr->RequestSlotSkill(wanted, 10);
    // Still the one line from the refused request, so the two accepted requests added none.
    EXPECT_EQ(1u, host.chatLines.size());
    ASSERT_EQ(2u, host.sent.size());
    for (uint32_t i = 0; i < 2; ++i) {
        // Each request has seven bytes. The skill id is read from offset 2 with memcpy and the
        // slot is the last byte, which shows that the first request was for slot 3 and the second
        // for slot 10.
        ASSERT_EQ(7u, host.sent[i].size());
        EXPECT_EQ(0x3F, host.sent[i][0]);
        uint32_t id = 0;
        memcpy(&id, &host.sent[i][2], sizeof(id));
        EXPECT_EQ(wanted->m_DataId, id);
    }
    EXPECT_EQ(3, host.sent[0][6]);
    EXPECT_EQ(10, host.sent[1][6]);
}

// A slot's unlock progress: each unlock kind has its own configured
// requirement (defaults 10, 20, 30 and 40), progress beyond it is whole, and
// other kinds have none.
TEST_F(SkillbarTest, ASlotsUnlockProgressIsTheSkillsProgressOverItsKindsRequirement) {
    const Content::CSkillDef* skill = skills.Ability(++lastId);
    // Makes sure the skill counts as not learned, since a learned skill is complete whatever its
    // progress.
    mgr->RemoveSkill(skill);
    mgr->SetSkillProgress(skill, 15);
    // With a progress of 15, kind 6 gives 15/10, capped at 1; kind 7 gives 15/20 = 0.75; kind 8
    // gives 15/30 = 0.5; and kind 9 gives 15/40 = 0.375. Kinds 5 and 10 lie just outside and give
    // 0.
    const std::vector<std::pair<uint32_t, float>> cases = {
        {5, 0.0f}, {6, 1.0f}, {7, 0.75f}, {8, 0.5f}, {9, 0.375f}, {10, 0.0f},
    };
    for (const auto& [kind, progress] : cases)
        EXPECT_FLOAT_NEAR(progress, mgr->GetSlotUnlockProgress(skill, kind)) << kind;
    mgr->SetSkillProgress(skill, 400);
    EXPECT_FLOAT_NEAR(1.0f, mgr->GetSlotUnlockProgress(skill, 9));
    // Learned, the skill is available whatever its kind.
    mgr->AddSkill(skill, 0);
    EXPECT_FLOAT_NEAR(1.0f, mgr->GetSlotUnlockProgress(skill, 3));
}

// A skill's palette information comes from the first palette among the
// definitions that reference it, and a palette of kind 2 is not for sale.
TEST_F(SkillbarTest, TheFirstPaletteThatReferencesASkillGivesItsKindAndValue) {
    const Content::CSkillDef* sold = skills.Ability(++lastId);
    const Content::CSkillDef* kept = skills.Ability(++lastId);
    const Content::CSkillDef* loose = skills.Ability(++lastId);
    Content::CSkillPaletteDef* notForSale = skills.Palette({}, 2);
    notForSale->m_WeaponType = 5;
    Content::CSkillPaletteDef* shop = skills.Palette({}, 0);
    shop->m_WeaponType = 7;
    const Content::CTraitDef* trait = skills.Trait(1);
    // The order of these lists decides the outcome. The trait in front is passed over because it
    // is not a palette; the first two skills have the same two palettes in opposite order and so
    // get different answers.
    content.sources[&sold->m_header] = {&trait->m_header, &shop->m_header, &notForSale->m_header};
    content.sources[&kept->m_header] = {&notForSale->m_header, &shop->m_header};
    content.sources[&loose->m_header] = {&trait->m_header};
    struct Case {
        const Content::CSkillDef* skill;
        uint32_t kind, value;
        bool purchasable;
    };
    // The third skill has no palette at all and gets kind 11 and value 23. As the value starts at
    // 0 in each pass, the 23 must have been written by the call.
    for (const Case& c : {Case{sold, 0, 7, true}, Case{kept, 2, 5, false}, Case{loose, 11, 23, true}}) {
        uint32_t value = 0;
        EXPECT_EQ(c.kind, mgr->GetSkillPaletteInfo(c.skill, &value)) << c.skill->m_DataId;
        EXPECT_EQ(c.value, value) << c.skill->m_DataId;
        EXPECT_EQ(c.kind, mgr->GetSkillPaletteKind(c.skill));
        EXPECT_EQ(c.purchasable, mgr->CanPurchaseSkill(c.skill)) << c.skill->m_DataId;
    }
    mgr->PurchaseSkill(sold);
    ASSERT_EQ(1u, host.sent.size());
    ASSERT_EQ(6u, host.sent[0].size());
    EXPECT_EQ(0x9B, host.sent[0][0]);
    uint32_t id = 0;
    memcpy(&id, &host.sent[0][2], sizeof(id));
    EXPECT_EQ(sold->m_DataId, id);
    // Learned, it is no longer for sale.
    mgr->AddSkill(sold, 0);
    EXPECT_FALSE(mgr->CanPurchaseSkill(sold));
}

// The skills a slot key offers walk the character's profession list, then
// its race's list, and stop at each skill with a palette for the key, the
// profession and the skill that is not for previews only. The total skill
// points count the unlocked skills of the profession list only.
TEST_F(SkillbarTest, PaletteSkillsWalkTheProfessionThenTheRaceListAndTotalsCountTheProfessionsUnlocked) {
    // Builds a profession list, a second profession's list and a race list, and gives each skill a
    // palette that differs in one respect, so each skill left out of the walk is left out for a
    // reason of its own.
    constexpr uint32_t KEY = 77;
    owner->GetCoreStats()->SetProfessionValue(3);
    std::vector<std::unique_ptr<Content::CUnlockableSkill>> entries;
    // Entries are held by unique_ptr, so the pointers handed out here stay valid while the vector
    // grows.
    auto entry = [&](const Content::CSkillDef* skill, int32_t cost) {
        entries.push_back(std::make_unique<Content::CUnlockableSkill>());
        entries.back()->m_Name.ptr = &skill->m_header;
        entries.back()->m_PointCost = cost;
        return entries.back().get();
    };
    const Content::CSkillDef* first = skills.Ability(++lastId);
    const Content::CSkillDef* previewOnly = skills.Ability(++lastId);
    const Content::CSkillDef* otherProfession = skills.Ability(++lastId);
    const Content::CSkillDef* foreign = skills.Ability(++lastId);
    const Content::CSkillDef* racial = skills.Ability(++lastId);
    // A cost below zero counts as none.
    const Content::CSkillDef* costless = skills.Ability(++lastId);
    std::vector<const Content::CUnlockableSkill*> own = {entry(first, 2), entry(previewOnly, 5),
                                                         entry(otherProfession, 7), entry(costless, -3)};
    std::vector<const Content::CUnlockableSkill*> elsewhere = {entry(foreign, 100)};
    std::vector<const Content::CUnlockableSkill*> race = {entry(racial, 11)};
    Content::CProfessionDef ownDef{}, otherDef{};
    ownDef.m_header.m_contentType = otherDef.m_header.m_contentType = Content::CProfessionDef::TYPE;
    otherDef.m_Type = 4;
    otherDef.m_Skill = {elsewhere.data(), static_cast<uint32_t>(elsewhere.size())};
    ownDef.m_Type = 3;
    ownDef.m_Skill = {own.data(), static_cast<uint32_t>(own.size())};
    Content::CRaceDef raceDef{};
    raceDef.m_header.m_contentType = Content::CRaceDef::TYPE;
    raceDef.m_Race = owner->GetCoreStats()->GetRace();
    raceDef.m_Skill = {race.data(), static_cast<uint32_t>(race.size())};
    // The other profession is listed first, so the lookup has to match the type with the
    // character's value 3 and cannot just take the first definition.
    content.byType[Content::CProfessionDef::TYPE] = {&otherDef.m_header, &ownDef.m_header};
    content.byType[Content::CRaceDef::TYPE] = {&raceDef.m_header};
    auto palette = [&](const Content::CSkillDef* skill, uint32_t key, uint32_t profession, uint32_t flags) {
        Content::CSkillPaletteDef* def =
            skills.Palette({skills.Entry(key, {skills.Candidate(skill)}, profession)}, 0, flags);
        // Palettes are found through the skill's reference sources, in the order of these calls.
        // That is why the first skill's palette for another key, registered earlier, has to be
        // passed over.
        content.sources[&skill->m_header].push_back(&def->m_header);
        return def;
    };
    // The first skill's first palette is for another key.
    palette(first, KEY + 1, 3, 0);
    const Content::CSkillPaletteDef* firstPalette = palette(first, KEY, 3, 0);
    palette(previewOnly, KEY, 3, 1);
    palette(otherProfession, KEY, 4, 0);
    // Key and profession fit, but the skill stands only in the other profession's list, so the
    // walk must not offer it.
    palette(foreign, KEY, 3, 0);
    const Content::CSkillPaletteDef* racialPalette = palette(racial, KEY, 3, 0);
    auto walk = [&] {
        std::vector<std::pair<const Content::CUnlockableSkill*, const Content::CSkillPaletteDef*>> found;
        const Content::CUnlockableSkill* at = nullptr;
        const Content::CSkillPaletteDef* with = nullptr;
        uint32_t cursor = 0;
        // One cursor, started at 0, carries the position through both lists. When the walk ends
        // the call also sets both results to null, which is checked below.
        while (mgr->FindNextPaletteSkill(KEY, &at, &with, &cursor))
            found.push_back({at, with});
        EXPECT_EQ(nullptr, at);
        EXPECT_EQ(nullptr, with);
        return found;
    };
    using Found = std::vector<std::pair<const Content::CUnlockableSkill*, const Content::CSkillPaletteDef*>>;
    // A character's own bar is never a preview.
    EXPECT_EQ((Found{{own[0], firstPalette}, {race[0], racialPalette}}), walk());

    mgr->SetSkillPoints(12);
    EXPECT_EQ(12u, mgr->GetTotalSkillPoints());
    for (const Content::CSkillDef* skill : {first, otherProfession, foreign, racial, costless})
        mgr->AddSkill(skill, 0);
    // The 12 points held, plus 2 for the first skill and 7 for the one whose palette belongs to
    // another profession, since palettes do not matter here. The cost of -3 adds nothing, the
    // skills with costs 100 and 11 are not in this profession's list, and the preview skill is not
    // unlocked.
    EXPECT_EQ(12u + 2u + 7u, mgr->GetTotalSkillPoints());
    // A profession without a definition offers only its race's skills and
    // adds nothing to the points.
    owner->GetCoreStats()->SetProfessionValue(5);
    // The race's skill now has a palette for profession 3 and one for profession 5, and the walk
    // has to return the second.
    const Content::CSkillPaletteDef* fifthPalette = palette(racial, KEY, 5, 0);
    EXPECT_EQ((Found{{race[0], fifthPalette}}), walk());
    EXPECT_EQ(12u, mgr->GetTotalSkillPoints());
}

TEST_F(SkillbarTest, RechargesAndTheRechargeRateRefuseWhatTheQueueCannotHold) {
    const Content::CSkillDef* skill = InSlot10();
    EXPECT_FALSE(bar->IsSlotRecharging(10));
    EXPECT_TRUE(bar->StartSkillRecharge(skill, 500, 1000));
    EXPECT_TRUE(bar->IsSlotRecharging(10));
    EXPECT_FALSE(bar->IsSkillReady(skill));
    CharCommon::SkillRechargeInfo info{};
    // The call fills the structure passed in and returns that same pointer.
    EXPECT_EQ(&info, bar->GetSlotRecharge(&info, 10));
    EXPECT_FALSE(bar->IsSlotRecharging(3));  // no skill
    EXPECT_TRUE(bar->StartSkillRecharge(skill, 0, 0));
    EXPECT_FALSE(bar->IsSlotRecharging(10));
    // More time remaining than the whole recharge lasts is refused and logged, and the slot stays
    // as it was.
    EXPECT_FALSE(bar->StartSkillRecharge(skill, 2000, 1000));
    EXPECT_FALSE(bar->IsSlotRecharging(10));

    // The rate is 1.0 already, so this succeeds without a notice.
    EXPECT_TRUE(bar->SetRechargeRate(1.0f));
    EXPECT_TRUE(heard.Take().empty());
    EXPECT_TRUE(bar->SetRechargeRate(2.0f));
    EXPECT_FLOAT_NEAR(2.0f, bar->GetRechargeRate());
    EXPECT_EQ(std::vector<std::string>{"rate 10 now 20"}, heard.Take());
    // NaN compares false with everything, so a plain test for values of zero or less would let it
    // through. All four values are refused with one log line each, and the rate stays at 2.0.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(bar->SetRechargeRate(bad));
    EXPECT_FLOAT_NEAR(2.0f, bar->GetRechargeRate());
    EXPECT_EQ(4u, log.Count("recharge rate", LOG_ERROR));
    EXPECT_EQ(1u, log.Count("recharge of 2000 of 1000 ms", LOG_ERROR));
    EXPECT_TRUE(heard.Take().empty());
}

TEST_F(SkillbarTest, TheConditionSkillRefreshesTheSlotsOnlyWhenThePairChanges) {
    const Content::CSkillDef* plain = skills.Ability(1);
    const Content::CSkillDef* chained = skills.Ability(2);
    const Content::CSkillDef* condition = skills.Ability(3);
    Content::CSkillPaletteSkill* chainCandidate = skills.Candidate(chained);
    // This candidate applies only with the right condition skill and a count of 2. It stands first
    // in the entry, so it wins once the condition is met, and until then the slot falls through to
    // the plain skill.
    chainCandidate->m_SkillChainSkill.ptr = &condition->m_header;
    chainCandidate->m_SkillChainCount = 2;
    const Content::CSkillPaletteDef* palette = skills.Palette(
        {skills.Entry(ConstCharSkillbarSlotKey(4), {chainCandidate, skills.Candidate(plain)})});
    mgr->AddSkill(plain, 0);
    mgr->AddSkill(chained, 0);
    mgr->SetStandardSlotPalette(&palette->m_header, 4);
    EXPECT_EQ(plain, bar->GetSlotSkillDef(4));
    heard.Take();
    bar->SetConditionSkill(condition, 1);
    EXPECT_EQ(plain, bar->GetSlotSkillDef(4));
    bar->SetConditionSkill(condition, 2);
    EXPECT_EQ(chained, bar->GetSlotSkillDef(4));
    EXPECT_EQ(condition, bar->GetConditionSkill());
    EXPECT_EQ(2u, bar->GetConditionValue());
    EXPECT_EQ((std::vector<std::string>{"pre 4 1", "skill 4 1>2"}), heard.Take());
    // The same pair again refreshes nothing, even after the content moved.
    chainCandidate->m_SkillChainCount = 3;
    bar->SetConditionSkill(condition, 2);
    EXPECT_EQ(chained, bar->GetSlotSkillDef(4));
    bar->SetConditionSkill(nullptr, 0);
    EXPECT_EQ(plain, bar->GetSlotSkillDef(4));
}

TEST_F(SkillbarTest, ABuffComingAndGoingRefreshesTheSlotsThatAskForIt) {
    static constexpr Content::TypeRecord BUFF = {0, u"SkillBuff", 0, 0, nullptr, 0, nullptr};
    // A minimal buff skill put together by hand, as the candidate below needs a definition it can
    // name as its required buff.
    Content::CSkillBuff buffPart{};
    buffPart.m_record = &BUFF;
    Content::CSkillDef buff{};
    buff.m_header.m_contentType = Content::CSkillDef::TYPE;
    buff.m_Type = 1;
    buff.m_TypePart = &buffPart;
    const Content::CSkillDef* skill = skills.Ability(1);
    Content::CSkillPaletteSkill* candidate = skills.Candidate(skill);
    candidate->m_BuffSkill.ptr = &buff.m_header;
    mgr->AddSkill(skill, 0);
    mgr->SetStandardSlotPalette(&skills.Palette({skills.Entry(ConstCharSkillbarSlotKey(0), {candidate})})->m_header, 0);
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(0));
    auto* buffs = static_cast<CombatClient::CBuffMgr*>(owner->GetBuffMgr());
    // The buff is added and later removed under the same number, 5. No refresh is called in
    // between, so the bar has to follow the buff manager by itself.
    ASSERT_TRUE(buffs->AddBuff(nullptr, &buff, 5, 0, 1, 1));
    EXPECT_EQ(skill, bar->GetSlotSkillDef(0));
    buffs->RemoveBuff(nullptr, 5);
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(0));
}

TEST_F(SkillbarTest, OnlySkillEquipmentSlotsRefreshTheBar) {
    const Content::CSkillDef* skill = skills.Ability(1);
    Content::CSkillPaletteSkill* candidate = skills.Candidate(skill);
    mgr->AddSkill(skill, 0);
    mgr->SetStandardSlotPalette(&skills.Palette({skills.Entry(ConstCharSkillbarSlotKey(0), {candidate})})->m_header, 0);
    ASSERT_EQ(skill, bar->GetSlotSkillDef(0));
    // The cases sit at the edges of two runs of slots: 24 to 36 and 48 to 53 refresh the bar,
    // while their neighbours 23, 37, 47 and 54 do not.
    const struct {
        uint32_t equipSlot;
        bool refreshes;
    } cases[] = {{23, false}, {24, true}, {29, true},  {36, true}, {37, false},
                 {47, false}, {48, true}, {53, true}, {54, false}};
    for (const auto& c : cases) {
        // The owner is level 10, so with 99 a refresh would empty the slot. The slot being empty
        // after the call thus tells whether the equip notice caused a refresh.
        candidate->m_Level = 99;
        bar->OnItemEquipped(owner, c.equipSlot);
        EXPECT_EQ(c.refreshes, bar->GetSlotSkillDef(0) == nullptr) << c.equipSlot;
        candidate->m_Level = 0;
        bar->OnItemUnequipped(owner, nullptr, c.equipSlot);
        EXPECT_EQ(skill, bar->GetSlotSkillDef(0)) << c.equipSlot;
        // Starts the next case from a freshly computed bar, whether or not this slot causes
        // refreshes.
        bar->RefreshSkills();
    }
}

TEST_F(SkillbarTest, AServerTargetReportGoesOutOnlyWhenTheLockedSelectionDiffers) {
    selection.locked = &foe;
    selection.LockedChanged();
    EXPECT_TRUE(host.sent.empty());  // flag 8 off
    host.flags.insert(8);
    selection.LockedChanged();
    EXPECT_EQ((std::vector<Bytes>{{0x9C, 0}}), host.sent);
    // Now the server's target and the locked selection agree, so the next change notice sends
    // nothing and the count stays at one.
    bar->SetServerTargetAgent(&foe);
    selection.LockedChanged();
    EXPECT_EQ(1u, host.sent.size());
}

TEST_F(SkillbarTest, TheWeaponSwapTimerRunsToOneAndThenStaysThere) {
    // A duration of zero starts nothing: no notice, and the progress reads as finished.
    bar->StartWeaponSwapTimer(0);
    EXPECT_TRUE(heard.Take().empty());
    EXPECT_FLOAT_NEAR(1.0f, bar->GetWeaponSwapProgress());
    // So long that one percent of it cannot pass between this call and the reading below, which
    // keeps the upper bound stable on a slow machine.
    bar->StartWeaponSwapTimer(100000000);
    EXPECT_EQ(std::vector<std::string>{"swap"}, heard.Take());
    const float progress = bar->GetWeaponSwapProgress();
    EXPECT_GE(progress, 0.0f);
    EXPECT_LT(progress, 0.01f);
    bar->StartWeaponSwapTimer(1);
    // The short timer replaces the long one still running. The comparison with 1.0 is exact, so
    // the progress has to stop at one and not run past it.
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return bar->GetWeaponSwapProgress() == 1.0f; }));
    EXPECT_FLOAT_NEAR(1.0f, bar->GetWeaponSwapProgress());
}

TEST_F(SkillbarTest, APreviewShowsTheSkillAHighLevelCharacterWouldHave) {
    const Content::CSkillDef* unlearned = skills.Ability(1);
    const Content::CSkillDef* learned = skills.Ability(2);
    // Sets the palette without learning the skill, which is why the fixture's helper is not used
    // for this slot.
    mgr->SetStandardSlotPalette(&skills.SlotPalette({{1, unlearned}})->m_header, 1);
    Standard({{2, learned}});
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(1));
    // The preview ignores that the skill is not learned, while the ordinary slot stays empty. A
    // learned skill looks the same either way, and a slot without a palette has nothing to
    // preview.
    EXPECT_EQ(unlearned, bar->GetSlotSkillDefForPreview(1));
    EXPECT_EQ(learned, bar->GetSlotSkillDefForPreview(2));
    EXPECT_EQ(nullptr, bar->GetSlotSkillDefForPreview(3));
}

TEST_F(SkillbarTest, DestructionTellsTheObserversAndLeavesTheSelection) {
    ASSERT_TRUE(owner->DestroySkillbar());
    // This is the only notice; the bar does not report its slots emptying one by one.
    EXPECT_EQ(std::vector<std::string>{"destroyed"}, heard.Take());
    // Had the bar stayed registered, the next selection change would call an object that no longer
    // exists.
    EXPECT_TRUE(selection.observers.empty());
}

}  // namespace
