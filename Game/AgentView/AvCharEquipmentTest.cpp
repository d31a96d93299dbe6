// The equipment view over a real inventory: where weapons and the back
// item sit drawn and sheathed, the fade of a new attachment and the
// hiding of sockets.

#include "Game/AgentView/AvCharEquipment.h"

#include "Engine/Model/ModelAnimState.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace AgentView;

namespace {

class CItemModel final : public IAvEquipmentModel {
public:
    struct Play {
        uint64_t key;
        uint32_t flags;
        float offset;
        int stopsBefore;  // StopAnimations calls before the play
    };
    void Release() override { ++releases; }
    void SetVisibility(float v) override { visibility = v; }
    NModel::IModel* GetEngineModel() override { return reinterpret_cast<NModel::IModel*>(this); }
    bool PlayAnimation(const NModel::CModelAnimRequest& request) override {
        plays.push_back({request.token, request.flags, request.offset, stops});
        return true;
    }
    bool IsAnimationPlaying() override { return playing; }
    void StopAnimations() override { ++stops; }
    // The keys played since the last call.
    std::vector<uint64_t> TakeKeys() {
        std::vector<uint64_t> keys;
        for (const Play& play : plays)
            keys.push_back(play.key);
        plays.clear();
        return keys;
    }
    int releases = 0;
    float visibility = -1.0f;
    std::vector<Play> plays;
    bool playing = false;
    int stops = 0;
};

class CEquipmentHost final : public IAvEquipmentHost {
public:
    CEquipmentHost() { AvSetEquipmentHost(this); }
    ~CEquipmentHost() override { AvSetEquipmentHost(nullptr); }
    IAvEquipmentModel* LoadItemModel(ItemClient::IItem* item, uint32_t flags) override {
        loadFlags = flags;
        auto& model = models[item];
        model = std::make_unique<CItemModel>();
        return model.get();
    }
    void AttachToSocket(IAvModel* character, uint32_t socket, IAvEquipmentModel* model) override {
        EXPECT_EQ(characterModel, character);
        attached[socket] = model;
    }
    void DetachFromSocket(IAvModel* character, uint32_t socket, IAvEquipmentModel* model) override {
        EXPECT_EQ(characterModel, character);
        detached.push_back(model);
        if (attached[socket] == model)
            attached.erase(socket);
    }
    // The socket the item's model is on, or -1.
    int SocketOf(ItemClient::IItem* item) const {
        for (const auto& [socket, model] : attached)
            if (models.count(item) && models.at(item).get() == model)
                return static_cast<int>(socket);
        return -1;
    }
    std::map<ItemClient::IItem*, std::unique_ptr<CItemModel>> models;
    std::map<uint32_t, IAvEquipmentModel*> attached;
    std::vector<IAvEquipmentModel*> detached;
    uint32_t loadFlags = 99;
    IAvModel* characterModel = reinterpret_cast<IAvModel*>(uintptr_t{0x5000});
};

constexpr uint32_t SET_TERRESTRIAL_A = 4;  // main hand slot 29, off hand 30
constexpr uint32_t MAIN_HAND = 29;
constexpr uint32_t OFF_HAND = 30;
constexpr uint32_t BOW_LONG = 2;
constexpr uint32_t SHIELD = 16;
constexpr uint32_t GREATSWORD = 6;

class AvCharEquipmentTest : public ::testing::Test {
protected:
    AvCharEquipmentTest() {
        character = characters->CharacterCreate(&agent);
        EXPECT_TRUE(character->CreateInventory());
        inventory = character->GetInventory();
        inventory->SetActiveWeaponSet(SET_TERRESTRIAL_A);
        equipment.EquipmentSetModel(host.characterModel);
    }
    ~AvCharEquipmentTest() override {
        equipment.EquipmentDetach();
        characters->CharacterDestroy(character);
    }
    CharTest::CFakeItem* Equip(uint32_t id, const Content::CItemDef* def, uint32_t slot) {
        items.push_back(std::make_unique<CharTest::CFakeItem>(id, def));
        EXPECT_TRUE(inventory->EquipItem(items.back().get(), slot));
        return items.back().get();
    }

    CharTest::CHost charHost;
    CharTest::CContextScope characters;
    CEquipmentHost host;
    CharTest::CItemDefs defs;
    CharTest::CFakeAgent agent{3, CharTest::MonsterWord(1)};
    CharClient::CCharacter* character = nullptr;
    CharClient::CInventory* inventory = nullptr;
    std::vector<std::unique_ptr<CharTest::CFakeItem>> items;
    CAvCharEquipment equipment;
};

TEST_F(AvCharEquipmentTest, WeaponsMoveBetweenSheathAndHandWithTheStance) {
    CharTest::CFakeItem* bow = Equip(1, defs.Weapon(BOW_LONG), MAIN_HAND);
    equipment.EquipmentAttach(inventory, false);
    EXPECT_EQ(4u, host.loadFlags);  // not the controlled character
    EXPECT_EQ(2, host.SocketOf(bow));
    EXPECT_EQ(reinterpret_cast<NModel::IModel*>(host.models[bow].get()), equipment.EquipmentMainHandModel());
    equipment.EquipmentCombatStanceChanged(true);
    EXPECT_EQ(3, host.SocketOf(bow));

    // While gathering the weapons are sheathed.
    equipment.EquipmentGatheringChanged(true);
    EXPECT_EQ(2, host.SocketOf(bow));
    equipment.EquipmentGatheringChanged(false);
    EXPECT_EQ(3, host.SocketOf(bow));

    // Unequipping lets the model go.
    ASSERT_TRUE(inventory->UnequipItem(bow));
    EXPECT_EQ(-1, host.SocketOf(bow));
    EXPECT_EQ(1, host.models[bow]->releases);
    EXPECT_EQ(nullptr, equipment.EquipmentMainHandModel());

    // A shield in the off hand: socket 5 drawn, socket 0 sheathed.
    CharTest::CFakeItem* shield = Equip(2, defs.Weapon(SHIELD), OFF_HAND);
    EXPECT_EQ(5, host.SocketOf(shield));
    EXPECT_EQ(reinterpret_cast<NModel::IModel*>(host.models[shield].get()), equipment.EquipmentOffHandModel());
    equipment.EquipmentCombatStanceChanged(false);
    EXPECT_EQ(0, host.SocketOf(shield));

    // A new character model takes the attachments; without one there are
    // none, though the entry keeps its socket.
    host.attached.clear();
    host.characterModel = reinterpret_cast<IAvModel*>(uintptr_t{0x6000});
    equipment.EquipmentSetModel(host.characterModel);
    EXPECT_EQ(0, host.SocketOf(shield));
    host.attached.clear();
    equipment.EquipmentSetModel(nullptr);
    equipment.EquipmentCombatStanceChanged(true);
    EXPECT_TRUE(host.attached.empty());
    EXPECT_EQ(5u, equipment.GetEntry(EquipmentIndexFromSlot(OFF_HAND)).GetLinkedSocket());
}

// A view made while the character already stands in combat stance or
// gathers places the weapons as the character stands, not as sheathed.
TEST_F(AvCharEquipmentTest, AViewAttachedLatePlacesTheWeaponsByTheCharactersCurrentStance) {
    struct Case {
        uint32_t stance;  // the weapons-drawn notice's value
        uint32_t gathering;
        int socket;
    };
    const Case cases[] = {{0, 0, 2}, {8, 0, 3}, {8 | 1, 0, 3}, {8, 1, 2}, {0, 1, 2}};
    CharTest::CFakeItem* bow = Equip(1, defs.Weapon(BOW_LONG), MAIN_HAND);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stance " << c.stance << " gathering " << c.gathering);
        character->NotifyFlag5(c.stance);
        character->NotifyFlag6(c.gathering);
        CAvCharEquipment late;
        late.EquipmentSetModel(host.characterModel);
        late.EquipmentAttach(inventory, false);
        EXPECT_EQ(c.socket, host.SocketOf(bow));
        EXPECT_EQ(c.socket == 3, late.GetEntry(EquipmentIndexFromSlot(MAIN_HAND)).IsDrawn());
        late.EquipmentDetach();
    }
}

// A monster the server told to hide its equipment shows no item models,
// whether the word came before the view or before the item.
TEST_F(AvCharEquipmentTest, AMonsterWithHiddenEquipmentShowsNoItemModels) {
    CharTest::CFakeItem* bow = Equip(1, defs.Weapon(BOW_LONG), MAIN_HAND);
    character->SetFlagBit(CharClient::CHAR_FLAG_14, true);
    equipment.EquipmentAttach(inventory, false);
    CharTest::CFakeItem* shield = Equip(2, defs.Weapon(SHIELD), OFF_HAND);
    EXPECT_TRUE(host.models.empty());
    EXPECT_TRUE(host.attached.empty());
    EXPECT_EQ(nullptr, equipment.EquipmentMainHandModel());
    EXPECT_EQ(nullptr, equipment.EquipmentOffHandModel());
    std::vector<NModel::IModel*> models;
    equipment.EquipmentCollectModels(&models);
    EXPECT_TRUE(models.empty());

    // Without the word the same monster shows them.
    character->SetFlagBit(CharClient::CHAR_FLAG_14, false);
    CAvCharEquipment shown;
    shown.EquipmentSetModel(host.characterModel);
    shown.EquipmentAttach(inventory, false);
    EXPECT_EQ(2, host.SocketOf(bow));
    EXPECT_EQ(1u, host.models.count(shield));
    shown.EquipmentDetach();
}

// Only the active weapon set's weapons are worn: one-handed weapons in the
// sheath sockets of their hands and in the hands when drawn; the other set's
// weapon nowhere.
TEST_F(AvCharEquipmentTest, OnlyTheActiveSetsWeaponsAreWorn) {
    constexpr uint32_t ONE_HANDED = 4;
    constexpr uint32_t SET_B_MAIN_HAND = 31;
    CharTest::CFakeItem* main = Equip(1, defs.Weapon(ONE_HANDED), MAIN_HAND);
    CharTest::CFakeItem* off = Equip(2, defs.Weapon(ONE_HANDED), OFF_HAND);
    CharTest::CFakeItem* other = Equip(3, defs.Weapon(ONE_HANDED), SET_B_MAIN_HAND);
    equipment.EquipmentAttach(inventory, false);
    EXPECT_EQ(6, host.SocketOf(main));
    EXPECT_EQ(7, host.SocketOf(off));
    EXPECT_EQ(-1, host.SocketOf(other));
    equipment.EquipmentCombatStanceChanged(true);
    EXPECT_EQ(4, host.SocketOf(main));
    EXPECT_EQ(3, host.SocketOf(off));
    EXPECT_EQ(-1, host.SocketOf(other));
    EXPECT_TRUE(equipment.GetEntry(EquipmentIndexFromSlot(MAIN_HAND)).IsDrawn());
    equipment.EquipmentCombatStanceChanged(false);
    EXPECT_EQ(6, host.SocketOf(main));
    EXPECT_FALSE(equipment.GetEntry(EquipmentIndexFromSlot(MAIN_HAND)).IsDrawn());
}

// A back item that comes while a sheathed weapon holds the back socket
// waits; the weapon stays.
TEST_F(AvCharEquipmentTest, ABackItemDoesNotTakeTheSocketOfASheathedWeapon) {
    CharTest::CFakeItem* shield = Equip(2, defs.Weapon(SHIELD), OFF_HAND);
    equipment.EquipmentAttach(inventory, false);
    CharTest::CFakeItem* cape = Equip(5, defs.Item(ConstItem::ITEM_TYPE_BACK, nullptr), 1);
    EXPECT_EQ(0, host.SocketOf(shield));
    EXPECT_EQ(-1, host.SocketOf(cape));
}

// A weapon equipped into a sheath next to the back item (socket 2) takes the
// back item off.
TEST_F(AvCharEquipmentTest, AWeaponEquippedIntoABigSheathTakesTheBackItemOff) {
    CharTest::CFakeItem* cape = Equip(5, defs.Item(ConstItem::ITEM_TYPE_BACK, nullptr), 1);
    equipment.EquipmentAttach(inventory, false);
    EXPECT_EQ(0, host.SocketOf(cape));
    CharTest::CFakeItem* sword = Equip(1, defs.Weapon(GREATSWORD), MAIN_HAND);
    EXPECT_EQ(2, host.SocketOf(sword));
    EXPECT_EQ(-1, host.SocketOf(cape));
    EXPECT_EQ(AV_EQUIPMENT_NONE, equipment.GetEntry(EquipmentIndexFromSlot(1)).GetLinkedSocket());
}

// The view follows one inventory: a second attach, or one without an
// inventory, changes nothing.
TEST_F(AvCharEquipmentTest, TheViewFollowsTheFirstInventoryItIsGiven) {
    CAvCharEquipment empty;
    empty.EquipmentAttach(nullptr, true);
    EXPECT_EQ(nullptr, empty.GetInventory());
    equipment.EquipmentAttach(inventory, false);
    equipment.EquipmentAttach(inventory, true);
    Equip(1, defs.Weapon(BOW_LONG), MAIN_HAND);
    EXPECT_EQ(4u, host.loadFlags) << "still loaded as another character's";
}

// While gathering, a tool equipped into the active gathering slot takes the
// place of the one shown before: the old model leaves the hand, the new one
// is put there.
TEST_F(AvCharEquipmentTest, ANewToolInTheActiveGatheringSlotReplacesTheShownOne) {
    constexpr uint32_t FORAGING = 34;
    constexpr uint32_t LOGGING = 35;
    constexpr uint32_t MINING = 36;
    const Content::CItemDef* tool = defs.Item(ConstItem::ITEM_TYPE_GATHERING, nullptr);
    CharTest::CFakeItem* sickle = Equip(1, tool, FORAGING);
    character->NotifyFlag6(1);
    equipment.EquipmentAttach(inventory, false);
    EXPECT_EQ(4, host.SocketOf(sickle));
    ASSERT_TRUE(inventory->SetActiveGatherSlot(LOGGING));
    CItemModel* sickleModel = host.models[sickle].get();
    CharTest::CFakeItem* axe = Equip(2, tool, LOGGING);
    EXPECT_EQ(4, host.SocketOf(axe));
    EXPECT_EQ(1, sickleModel->releases);
    EXPECT_EQ(1, std::count(host.detached.begin(), host.detached.end(), sickleModel));

    // Not gathering, the tool is off the hand; a tool that replaces it then
    // has nothing to take off.
    equipment.EquipmentGatheringChanged(false);
    EXPECT_EQ(-1, host.SocketOf(axe));
    host.detached.clear();
    ASSERT_TRUE(inventory->SetActiveGatherSlot(MINING));
    CharTest::CFakeItem* pick = Equip(3, tool, MINING);
    EXPECT_EQ(-1, host.SocketOf(pick));
    EXPECT_TRUE(host.detached.empty());
}

TEST_F(AvCharEquipmentTest, AShieldSheathedOnTheBackSocketPushesTheBackItemAway) {
    CharTest::CFakeItem* cape = Equip(5, defs.Item(ConstItem::ITEM_TYPE_BACK, nullptr), 1);
    equipment.EquipmentAttach(inventory, true);
    EXPECT_EQ(0u, host.loadFlags);
    EXPECT_EQ(0, host.SocketOf(cape));
    CharTest::CFakeItem* shield = Equip(2, defs.Weapon(SHIELD), OFF_HAND);
    EXPECT_EQ(0, host.SocketOf(shield));
    EXPECT_EQ(-1, host.SocketOf(cape));
    // Drawn, the shield leaves socket 0 and the back item may return.
    equipment.EquipmentCombatStanceChanged(true);
    EXPECT_EQ(5, host.SocketOf(shield));
    EXPECT_EQ(0, host.SocketOf(cape));
}

// The view hears of every change of what is equipped and where: the sound
// reads the weapons again.
class CChanges final : public IAvEquipmentEffects {
public:
    void AddItemEffects(ItemClient::IItem*) override {}
    void RemoveItemEffects(ItemClient::IItem*) override {}
    bool IsAppearanceReplaced() override { return false; }
    void OnEquippedItemsChanged() override { ++changes; }
    int changes = 0;
};

TEST_F(AvCharEquipmentTest, EquippingUnequippingAndSwappingWeaponSetsAreTold) {
    CChanges changes;
    equipment.EquipmentSetEffects(&changes);
    equipment.EquipmentAttach(inventory, false);
    EXPECT_EQ(0, changes.changes);
    CharTest::CFakeItem* sword = Equip(1, defs.Weapon(GREATSWORD), MAIN_HAND);
    EXPECT_EQ(1, changes.changes);
    inventory->SetActiveWeaponSet(6);
    EXPECT_EQ(2, changes.changes);
    ASSERT_TRUE(inventory->UnequipItem(sword));
    EXPECT_EQ(3, changes.changes);
    equipment.EquipmentSetEffects(nullptr);
}

TEST_F(AvCharEquipmentTest, ANewAttachmentFadesInAndHiddenSocketsStayHiddenUntilTheLastShow) {
    CharTest::CFakeItem* sword = Equip(1, defs.Weapon(GREATSWORD), MAIN_HAND);
    equipment.EquipmentAttach(inventory, false);
    CItemModel* model = host.models[sword].get();
    EXPECT_FLOAT_NEAR(0.0f, model->visibility);
    equipment.EquipmentUpdate(0.125f);
    EXPECT_FLOAT_NEAR(0.5f, model->visibility);
    equipment.EquipmentUpdate(0.125f);
    EXPECT_FLOAT_NEAR(1.0f, model->visibility);

    // An item change restarts the fade from 0.05.
    const std::vector<ItemClient::IItemNotify*> observers = sword->observers;
    for (ItemClient::IItemNotify* observer : observers)
        observer->OnItemChanged(sword);
    EXPECT_FLOAT_NEAR(AV_EQUIPMENT_REFADE, equipment.GetEntry(EquipmentIndexFromSlot(MAIN_HAND)).GetBlend());
    equipment.EquipmentUpdate(1.0f);

    equipment.EquipmentHideSocket(AV_SOCKET_HIDE_COUNTED);
    equipment.EquipmentHideSocket(AV_SOCKET_HIDE_COUNTED);
    equipment.EquipmentShowSocket(AV_SOCKET_HIDE_COUNTED);
    EXPECT_FLOAT_NEAR(AV_SOCKET_HIDDEN, equipment.GetSocketHidden(AV_SOCKET_HIDE_COUNTED));
    equipment.EquipmentShowSocket(AV_SOCKET_HIDE_COUNTED);
    EXPECT_FLOAT_NEAR(0.0f, equipment.GetSocketHidden(AV_SOCKET_HIDE_COUNTED));

    // Hidden on request: an ended skill does not show it again.
    equipment.EquipmentHideOnRequest();
    EXPECT_FLOAT_NEAR(0.0f, model->visibility);
    equipment.EquipmentSkillEnded(true);
    EXPECT_FLOAT_NEAR(0.0f, model->visibility);
    equipment.EquipmentShowOnRequest();
    EXPECT_FLOAT_NEAR(1.0f, model->visibility);

    std::vector<NModel::IModel*> models;
    equipment.EquipmentCollectModels(&models);
    EXPECT_EQ(1u, models.size());
}

TEST_F(AvCharEquipmentTest, ASkillStepsContentFlagsHideTheHandSocketsUntilTheSkillEnds) {
    equipment.EquipmentAttach(inventory, false);
    struct Case {
        uint32_t flags;
        bool hidden[AV_EQUIPMENT_SOCKETS];
    };
    const Case cases[] = {
        {0, {}},
        {0x800, {false, false, false, true, false, true, false, false}},
        {0x1000, {false, false, false, false, true, false, false, false}},
        {0x1800, {false, false, false, true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        equipment.EquipmentApplyContentFlags(c.flags);
        EXPECT_TRUE(equipment.AreContentFlagsApplied()) << c.flags;
        for (uint32_t s = 0; s < AV_EQUIPMENT_SOCKETS; ++s)
            EXPECT_FLOAT_NEAR(c.hidden[s] ? AV_SOCKET_HIDDEN : 0.0f, equipment.GetSocketHidden(s))
                << c.flags << " socket " << s;
        equipment.EquipmentSkillEnded(true);
        EXPECT_FALSE(equipment.AreContentFlagsApplied());
        EXPECT_FLOAT_NEAR(0.0f, equipment.GetSocketHidden(4));
    }
}

TEST_F(AvCharEquipmentTest, AnEmoteHidesTheEquipmentAsItsFlagsSay) {
    equipment.EquipmentAttach(inventory, false);
    struct Case {
        bool hasDef;
        uint32_t flags;
        bool stance;
        bool hidden;
    };
    const Case cases[] = {
        {false, 0, false, true}, {true, 0, false, true}, {true, 1, true, false},
        {true, 2, false, false}, {true, 2, true, true},  {true, 3, true, false},
    };
    for (const Case& c : cases) {
        equipment.EquipmentShowAll();
        equipment.EquipmentCombatStanceChanged(c.stance);
        Content::CEmoteDef emote{};
        emote.m_Flags = c.flags;
        equipment.EquipmentEmoteStarted(c.hasDef ? &emote : nullptr);
        EXPECT_FLOAT_NEAR(c.hidden ? AV_SOCKET_HIDDEN : 0.0f, equipment.GetSocketHidden(0))
            << c.hasDef << " " << c.flags << " " << c.stance;
    }
}

}  // namespace

// The back item the outfit wears comes back once the weapon that took its
// place is drawn or gathering ends.
TEST_F(AvCharEquipmentTest, TheWornBackItemReturnsWhenTheSheathedWeaponLeavesItsPlace) {
    constexpr uint32_t PVP_BACK = 41;
    constexpr uint32_t PVP_OUTFIT = 2;
    ASSERT_TRUE(inventory->SetActiveOutfit(PVP_OUTFIT));
    CharTest::CFakeItem* pvpCape = Equip(6, defs.Item(ConstItem::ITEM_TYPE_BACK, nullptr), PVP_BACK);
    CharTest::CFakeItem* sword = Equip(1, defs.Weapon(GREATSWORD), MAIN_HAND);
    equipment.EquipmentAttach(inventory, true);
    EXPECT_EQ(2, host.SocketOf(sword));
    EXPECT_EQ(-1, host.SocketOf(pvpCape));

    equipment.EquipmentCombatStanceChanged(true);
    EXPECT_EQ(4, host.SocketOf(sword));
    EXPECT_EQ(0, host.SocketOf(pvpCape));
    equipment.EquipmentCombatStanceChanged(false);
    EXPECT_EQ(-1, host.SocketOf(pvpCape));

    equipment.EquipmentGatheringChanged(true);
    equipment.EquipmentCombatStanceChanged(true);
    EXPECT_EQ(2, host.SocketOf(sword));
    equipment.EquipmentGatheringChanged(false);
    EXPECT_EQ(4, host.SocketOf(sword));
    EXPECT_EQ(0, host.SocketOf(pvpCape));
}

TEST_F(AvCharEquipmentTest, TheOutfitChoosesWhichBackItemIsShown) {
    constexpr uint32_t PVP_BACK = 41;
    constexpr uint32_t PVP_OUTFIT = 2;
    CharTest::CFakeItem* cape = Equip(5, defs.Item(ConstItem::ITEM_TYPE_BACK, nullptr), 1);
    CharTest::CFakeItem* pvpCape = Equip(6, defs.Item(ConstItem::ITEM_TYPE_BACK, nullptr), PVP_BACK);
    equipment.EquipmentAttach(inventory, true);
    EXPECT_EQ(0, host.SocketOf(cape));
    EXPECT_EQ(0u, host.models.count(pvpCape)) << "the outfit does not wear it";

    ASSERT_TRUE(inventory->SetActiveOutfit(PVP_OUTFIT));
    EXPECT_EQ(-1, host.SocketOf(cape));
    EXPECT_EQ(1, host.models[cape]->releases);
    EXPECT_EQ(0, host.SocketOf(pvpCape));
    // A state group chooses the same back slot: nothing is taken off.
    equipment.EquipmentStateGroupChanged(1);
    EXPECT_EQ(0, host.SocketOf(pvpCape));
    EXPECT_EQ(0, host.models[pvpCape]->releases);

    ASSERT_TRUE(inventory->SetActiveOutfit(0));
    EXPECT_EQ(0, host.SocketOf(cape));
    EXPECT_EQ(-1, host.SocketOf(pvpCape));

    // An outfit whose back slot is empty takes the back item off and shows
    // none.
    ASSERT_TRUE(inventory->UnequipItem(pvpCape));
    ASSERT_TRUE(inventory->SetActiveOutfit(PVP_OUTFIT));
    EXPECT_EQ(-1, host.SocketOf(cape));
    EXPECT_EQ(AV_EQUIPMENT_NONE, equipment.GetEntry(EquipmentIndexFromSlot(PVP_BACK)).GetLinkedSocket());
}

TEST_F(AvCharEquipmentTest, DrawingAndSheathingPlayTheirAnimationsAndTheIdleFollowsOnceTheyEnd) {
    using Keys = std::vector<uint64_t>;
    CharTest::CFakeItem* sword = Equip(1, defs.Weapon(GREATSWORD), MAIN_HAND);
    equipment.EquipmentAttach(inventory, false);
    CItemModel* model = host.models[sword].get();
    // Taken sheathed: the sheathed idle, from the default start, nothing
    // pending.
    ASSERT_EQ(1u, model->plays.size());
    EXPECT_EQ(TokenFromStringA("sheatha"), model->plays[0].key);
    EXPECT_EQ(0x10u, model->plays[0].flags);
    model->plays.clear();
    equipment.EquipmentUpdate(0.1f);
    EXPECT_TRUE(model->plays.empty());

    // Drawing plays the draw from its start; while it runs nothing else
    // plays, then the drawn idle follows once.
    model->playing = true;
    equipment.EquipmentCombatStanceChanged(true);
    ASSERT_EQ(1u, model->plays.size());
    EXPECT_EQ(TokenFromStringA("drawinga"), model->plays[0].key);
    EXPECT_EQ(0x10u, model->plays[0].flags);
    model->plays.clear();
    equipment.EquipmentUpdate(0.1f);
    EXPECT_EQ(Keys{}, model->TakeKeys());
    model->playing = false;
    equipment.EquipmentUpdate(0.1f);
    EXPECT_EQ(Keys{TokenFromStringA("drawna")}, model->TakeKeys());
    equipment.EquipmentUpdate(0.1f);
    EXPECT_EQ(Keys{}, model->TakeKeys());

    // The same stance again changes nothing; sheathing plays the sheathe.
    equipment.EquipmentCombatStanceChanged(true);
    EXPECT_EQ(Keys{}, model->TakeKeys());
    model->playing = true;
    equipment.EquipmentCombatStanceChanged(false);
    EXPECT_EQ(Keys{TokenFromStringA("stowinga")}, model->TakeKeys());

    // An item change while the sheathe plays restarts the fade but leaves
    // the play alone; once it is over, a change plays the idle again.
    auto changed = [&] {
        const std::vector<ItemClient::IItemNotify*> observers = sword->observers;
        for (ItemClient::IItemNotify* observer : observers)
            observer->OnItemChanged(sword);
    };
    changed();
    EXPECT_EQ(Keys{}, model->TakeKeys());
    EXPECT_FLOAT_EQ(0.05f, equipment.GetEntry(6).GetBlend());
    model->playing = false;
    equipment.EquipmentUpdate(0.0f);
    EXPECT_EQ(Keys{TokenFromStringA("sheatha")}, model->TakeKeys());
    changed();
    EXPECT_EQ(Keys{TokenFromStringA("sheatha")}, model->TakeKeys());
}

TEST_F(AvCharEquipmentTest, AGatheringToolsAnimationsTakeTheKindOfItsToolRecord) {
    static constexpr Content::TypeRecord GATHERING_RECORD = {0, u"Gathering", 0, 0, nullptr, 0, nullptr};
    Content::CItemGathering record{};
    record.m_record = &GATHERING_RECORD;
    record.m_Type = 2;
    CharTest::CFakeItem* pick = Equip(1, defs.Item(ConstItem::ITEM_TYPE_GATHERING, &record), 36);
    ASSERT_TRUE(inventory->SetActiveGatherSlot(36));
    equipment.EquipmentAttach(inventory, false);
    CItemModel* model = host.models[pick].get();
    EXPECT_EQ(std::vector<uint64_t>{TokenFromStringA("sheathc")}, model->TakeKeys());
    equipment.EquipmentGatheringChanged(true);
    EXPECT_EQ(std::vector<uint64_t>{TokenFromStringA("drawingc")}, model->TakeKeys());

    // A kind past the letters has no animation keys: nothing plays.
    record.m_Type = 6;
    ASSERT_TRUE(inventory->UnequipItem(pick));
    CharTest::CFakeItem* hoe = Equip(2, defs.Item(ConstItem::ITEM_TYPE_GATHERING, &record), 36);
    CItemModel* hoeModel = host.models[hoe].get();
    EXPECT_EQ(4, host.SocketOf(hoe));
    equipment.EquipmentGatheringChanged(false);
    equipment.EquipmentUpdate(0.1f);
    EXPECT_TRUE(hoeModel->plays.empty());
}

TEST_F(AvCharEquipmentTest, AnEntryObservesItsItemUntilItLetsItGo) {
    const ItemClient::IItemNotify* entry = &equipment.GetEntry(6);  // slot 29
    auto observed = [&](CharTest::CFakeItem* item) {
        return std::count(item->observers.begin(), item->observers.end(), entry);
    };
    CharTest::CFakeItem* sword = Equip(1, defs.Weapon(GREATSWORD), MAIN_HAND);
    equipment.EquipmentAttach(inventory, false);
    EXPECT_EQ(1, observed(sword));
    ASSERT_TRUE(inventory->UnequipItem(sword));
    EXPECT_EQ(0, observed(sword));
    // A second item taken in place of the first (the slot's item replaced
    // while the view missed its removal).
    CharTest::CFakeItem* first = Equip(2, defs.Weapon(GREATSWORD), MAIN_HAND);
    EXPECT_EQ(1, observed(first));
    items.push_back(std::make_unique<CharTest::CFakeItem>(3, defs.Weapon(GREATSWORD)));
    CharTest::CFakeItem* second = items.back().get();
    equipment.EquipmentDetach();
    EXPECT_EQ(0, observed(first));
    ASSERT_TRUE(inventory->UnequipItem(first));
    ASSERT_TRUE(inventory->EquipItem(second, MAIN_HAND));
    equipment.EquipmentAttach(inventory, false);
    EXPECT_EQ(1, observed(second));
}

TEST_F(AvCharEquipmentTest, ABowActionPlaysOnTheMainHandWeaponUntilItsIdleIsPlayedAgain) {
    CharTest::CFakeItem* bow = Equip(1, defs.Weapon(BOW_LONG), MAIN_HAND);
    CharTest::CFakeItem* shield = Equip(2, defs.Weapon(SHIELD), OFF_HAND);
    equipment.EquipmentAttach(inventory, false);
    equipment.EquipmentCombatStanceChanged(true);
    equipment.EquipmentUpdate(0.1f);
    CItemModel* model = host.models[bow].get();
    CItemModel* offHand = host.models[shield].get();
    model->plays.clear();
    offHand->plays.clear();
    NModel::CModelAnimRequest request;
    auto act = [&](const char* name) {
        const uint64_t token = TokenFromStringA(name);
        request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
        request.flags = 4;
        equipment.EquipmentPlayOnMainHand(request);
    };
    act("wswing");
    EXPECT_TRUE(model->plays.empty());
    EXPECT_EQ(0, model->stops);
    act("bdraw");
    ASSERT_EQ(1u, model->plays.size());
    EXPECT_EQ(TokenFromStringA("bdraw"), model->plays[0].key);
    EXPECT_EQ(0x14u, model->plays[0].flags);
    EXPECT_EQ(1, model->plays[0].stopsBefore);
    EXPECT_TRUE(offHand->plays.empty());
    model->plays.clear();
    equipment.EquipmentReplayMainHandIdle();
    EXPECT_EQ(std::vector<uint64_t>{TokenFromStringA("drawna")}, model->TakeKeys());
    EXPECT_TRUE(offHand->plays.empty());

    // Without a main-hand weapon neither reaches the off hand.
    ASSERT_TRUE(inventory->UnequipItem(bow));
    act("bdraw");
    equipment.EquipmentReplayMainHandIdle();
    EXPECT_TRUE(offHand->plays.empty());
    EXPECT_EQ(0, offHand->stops);
}
