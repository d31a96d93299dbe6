// The dye manager, its favourites and its layout over a recording game
// side, a recording composite and hand-built colour definitions.

#include "Game/Ui/Services/DyeManager/DmManager.h"

#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Composite/CpsStubCompositeTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Pref/PrefInternal.h"
#include "Tests/Support/FloatNear.h"

#include "Game/Content/ContentMaterialTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Content::CColorDef;
using Ui::Dye;

// Shared by the armour pieces that Equip builds. It has static storage, so their pointers to it
// hold for the whole run.
constexpr Content::TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
// Equipment slots of dye slots 0 and 1.
constexpr uint32_t SLOT_A = 5;
constexpr uint32_t SLOT_B = 7;

// One log for the fake world, the composite and the listener, so a test can check the order of
// calls across all three and not just within one.
std::vector<std::string>& Log() {
    static std::vector<std::string> s_log;
    return s_log;
}

std::string Id(Dye dye) {
    return dye ? std::to_string(dye->GetDataId()) : "none";
}

// Colours by data id, palettes and configuration entries by name.
class CContent final : public Content::IContext {
public:
    CContent() { ContentContextSet(this); }
    ~CContent() override { ContentContextSet(nullptr); }

    // Builds a colour that FindByDataId can find. Each material is given as its type and
    // brightness; the other parameters are the same for all of them. The content keeps ownership
    // and the returned pointer stays valid until it is destroyed.
    CColorDef* Color(uint32_t id, std::vector<std::pair<uint32_t, float>> materials = {}) {
        auto color = std::make_unique<CColorDef>();
        color->m_header.m_contentType = CColorDef::TYPE;
        color->m_DataId = id;
        auto& records = m_records.emplace_back();
        auto& pointers = m_pointers.emplace_back();
        for (const auto& [type, brightness] : materials)
            records.push_back(ContentTest::StoredMaterial(type, brightness, 1.0f, 0.0f, 1.0f, 1.0f));
        // The pointers are taken in a second pass because adding records can move the earlier
        // ones. Later colours do no harm: when the outer vectors grow they move the inner ones,
        // whose buffers stay where they are.
        for (const auto& record : records)
            pointers.push_back(&record);
        color->m_Material = {pointers.data(), static_cast<uint32_t>(pointers.size())};
        m_byId[id] = &color->m_header;
        m_colors.push_back(std::move(color));
        return m_colors.back().get();
    }
    // Removes the id from the lookup but keeps the colour object alive, so a test can still pass
    // its pointer to the favourites afterwards.
    void Forget(uint32_t id) { m_byId.erase(id); }
    void Name(const std::u16string& name, const Content::IContentDef* def) { m_byName[name] = def; }

    // Answers for colours alone; another type gives null even if the id is known.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        auto found = m_byId.find(dataId);
        return type == CColorDef::TYPE && found != m_byId.end() ? found->second : nullptr;
    }
    const Content::IContentDef* FindByName(uint32_t, const Content::NameKey& name) override {
        return FindByNameAnyType(name);
    }
    const Content::IContentDef* FindByNameAnyType(const Content::NameKey& name) override {
        auto found = m_byName.find(name.str ? name.str : u"");
        return found == m_byName.end() ? nullptr : found->second;
    }

private:
    std::vector<std::unique_ptr<CColorDef>> m_colors;
    std::vector<std::vector<Content::MaterialRecord>> m_records;
    std::vector<std::vector<const Content::MaterialRecord*>> m_pointers;
    std::map<uint32_t, const Content::IContentDef*> m_byId;
    std::map<std::u16string, const Content::IContentDef*> m_byName;
};

// The game side: the dyes the player owns, the equipped items with their
// dye ids, the requests sent and the inventory registrations.
class CWorld final : public Ui::IDyeWorld {
public:
    // Installs itself as the game side on construction and removes itself on destruction, so one
    // instance at a time should exist.
    CWorld() { DyeWorldSet(this); }
    ~CWorld() override { DyeWorldSet(nullptr); }

    Dye GetFirstUnlockedDye() override { return owned.empty() ? nullptr : owned.front(); }
    // The last dye, or one that is not owned, gives null, which ends the walk in GetUnlockedDyes.
    Dye GetNextUnlockedDye(Dye dye) override {
        for (size_t i = 0; i + 1 < owned.size(); ++i)
            if (owned[i] == dye)
                return owned[i + 1];
        return nullptr;
    }
    bool IsDyeUnlocked(CharClient::ICharacter*, Dye dye) override {
        for (Dye own : owned)
            if (own == dye)
                return true;
        return false;
    }
    bool HasInventory(CharClient::ICharacter*) override { return true; }
    // Keeps the order of registration. StartPreview lets the layout register before the manager
    // does, so the layout is the front entry.
    void AddInventoryNotify(CharClient::ICharacter*, CharClient::IInventoryNotify* notify, const wchar*) override {
        listeners.push_back(notify);
    }
    void RemoveInventoryNotify(CharClient::ICharacter*, CharClient::IInventoryNotify* notify, const wchar*) override {
        std::erase(listeners, notify);
    }
    ItemClient::IItem* GetEquippedItem(CharClient::ICharacter*, uint32_t equipSlot) override {
        auto found = equipped.find(equipSlot);
        return found == equipped.end() ? nullptr : found->second;
    }
    // Writes the item id and the four dyes, for example "request 1: 11 14 none none". Nothing
    // answers by itself: a test plays the game's answer by calling the item's observers.
    void RequestDyeArmor(CharClient::ICharacter*, const Dye dyes[DYE_SLOT_COUNT], ItemClient::IItem* item) override {
        std::string line = "request " + std::to_string(item->GetId()) + ":";
        for (uint32_t i = 0; i < DYE_SLOT_COUNT; ++i)
            line += " " + Id(dyes[i]);
        Log().push_back(line);
    }
    bool GetItemDyeIds(CharClient::ICharacter*, ItemClient::IItem* item, uint32_t out[DYE_SLOT_COUNT]) override {
        auto found = itemDyes.find(item);
        if (found == itemDyes.end())
            return false;
        for (uint32_t i = 0; i < DYE_SLOT_COUNT; ++i)
            out[i] = found->second[i];
        return true;
    }
    // The same number as the race token of the fake composite below, so both describe one model.
    uint64_t GetModelKey() override { return 77; }
    uint32_t GetChannelMaterialClass(uint32_t channel, uint64_t, uint64_t) override { return materialClass[channel]; }
    bool IsChannelDyeable(uint32_t channel, uint64_t, uint64_t) override { return channel < dyeableChannels; }

    std::vector<Dye> owned;
    std::map<uint32_t, ItemClient::IItem*> equipped;
    std::map<ItemClient::IItem*, std::array<uint32_t, DYE_SLOT_COUNT>> itemDyes;
    std::vector<CharClient::IInventoryNotify*> listeners;
    // Indexed by colour channel. The zeros put every channel in class 0 until a test sets another.
    uint32_t materialClass[DYE_SLOT_COUNT] = {};
    uint32_t dyeableChannels = DYE_SLOT_COUNT;
};

// Logs paint and clear calls as "paint key/channel", where the key is the composite token of the
// armour, and keeps the last colour so that a test can check its parameters.
class CComposite final : public Composite::CStubComposite {
public:
    uint64_t GetRaceToken() const override { return 77; }
    void SetComponentOverrideColor(uint64_t key, uint32_t channel, const CompositeColor& color) override {
        Log().push_back("paint " + std::to_string(key) + "/" + std::to_string(channel) + " dye");
        last = color;
    }
    void ClearComponentOverrideColor(uint64_t key, uint32_t channel) override {
        Log().push_back("paint " + std::to_string(key) + "/" + std::to_string(channel) + " clear");
    }
    void Rebuild() override { Log().push_back("rebuild"); }

    CompositeColor last{};
};

// One object serves all three listener lists. It does not override the shutdown handlers, so it
// will not remove itself when told; Unlisten has to run before Shutdown.
class CListener final : public Ui::IDyeManagerNotify, public Ui::IDyeFavoritesNotify, public Ui::IDyeLayoutNotify {
public:
    void OnPreviewStarted() override { Log().push_back("PreviewStarted"); }
    void OnPreviewStopped() override { Log().push_back("PreviewStopped"); }
    void OnEraserActivated() override { Log().push_back("EraserActivated"); }
    void OnEraserDeactivated() override { Log().push_back("EraserDeactivated"); }
    void OnDyeSelected(Dye dye) override { Log().push_back("DyeSelected " + Id(dye)); }
    void OnSortTypeChanged(uint32_t type) override { Log().push_back("Sort " + std::to_string(type)); }
    void OnFavoriteAdded(Dye dye) override { Log().push_back("Added " + Id(dye)); }
    void OnFavoriteRemoved(Dye dye) override { Log().push_back("Removed " + Id(dye)); }
    void OnLayoutReverted() override { Log().push_back("Reverted"); }
    void OnLayoutApplied() override { Log().push_back("Applied"); }
    void OnLayoutChanged() override { Log().push_back("Changed"); }
};

class DyeManagerTest : public testing::Test {
protected:
    void SetUp() override {
        PrefResetForTest();
        // Empty timer hooks go in before PrefInit, so that writing a preference starts no real
        // timer.
        PrefContextSetTimerHooks([](uint32_t, float) {}, [](uint32_t) {});
        PrefInit();
        Log().clear();
        // Each dye has two materials with different brightness, 0.5 and 0.25, which lets a test
        // tell from the painted colour which one was chosen.
        for (uint32_t id : {1u, 11u, 12u, 13u, 14u, 15u, 16u})
            dyes[id] = content.Color(id, {{0, 0.5f}, {2, 0.25f}});
        // Dye 1 is the default one, which the list of unlocked dyes leaves out, and dye 16 is
        // known to the content but not owned. The order matters: the first dye that is not the
        // default becomes the brush in Init.
        world.owned = {dyes[1], dyes[11], dyes[12], dyes[13], dyes[14], dyes[15]};
        identity = content.Color(99);
        // Apply finds its identity dye through this name, so an erased channel appears as 99 in
        // the request lines.
        content.Name(u"Vlm.Common.Color.Dye Identity", &identity->m_header);
        manager.AddNotify(&listener);
        manager.GetFavorites()->AddNotify(&listener);
        manager.GetLayout()->AddNotify(&listener);
    }
    void TearDown() override {
        // Stopping may still apply edits and tell listeners, so it comes first, while the listener
        // is registered. Then Unlisten empties the lists, which Shutdown asserts.
        manager.StopPreview();
        Unlisten();
        // Many tests use the manager without Init, and Shutdown asserts that Init has run.
        if (manager.IsInitialized())
            manager.Shutdown();
        PrefContextDestroy();
        PrefContextSetTimerHooks(nullptr, nullptr);
        PrefResetForTest();
    }

    // An armour piece with its own dye on channel 0, equipped in a slot
    // with the dye ids the game reports for it.
    CharTest::CFakeItem* Equip(uint32_t equipSlot, uint32_t itemId, std::array<uint32_t, 4> dyeIds) {
        auto armor = std::make_unique<Content::CItemArmor>();
        armor->m_record = &ARMOR_RECORD;
        // Makes log lines readable: item 1 is painted under key 1001, item 2 under 1002.
        armor->m_CompositeToken = 1000 + itemId;
        // Dye 16 is the default that the eraser puts back on channel 0. As the player does not own
        // it, it cannot be mistaken for a chosen dye.
        armor->m_ColorChannel1.ptr = &dyes[16]->m_header;
        auto def = std::make_unique<Content::CItemDef>();
        def->m_header.m_contentType = Content::CItemDef::TYPE;
        def->m_TypePart = armor.get();
        auto item = std::make_unique<CharTest::CFakeItem>(itemId, def.get());
        // The raw pointers stored here and in the definition stay valid when the owners move into
        // the vectors below, because moving a unique_ptr does not move its object.
        world.equipped[equipSlot] = item.get();
        world.itemDyes[item.get()] = dyeIds;
        m_armors.push_back(std::move(armor));
        m_defs.push_back(std::move(def));
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    // Clears the log afterwards, so tests start with an empty one and do not see PreviewStarted.
    // Pieces have to be equipped before this call for the layout to read them.
    void StartPreview() {
        manager.StartPreview(Character(), &composite);
        Log().clear();
    }
    void Unlisten() {
        manager.RemoveNotify(&listener);
        manager.GetFavorites()->RemoveNotify(&listener);
        manager.GetLayout()->RemoveNotify(&listener);
    }
    // The address of an int stands for a character. It works as an identity alone: the fake world
    // ignores its character arguments and nothing here looks inside.
    CharClient::ICharacter* Character() { return reinterpret_cast<CharClient::ICharacter*>(&m_character); }
    // Reads the stored ids directly, so a test also sees zeros and ids without a colour, which
    // GetDyes hides.
    std::vector<uint32_t> FavoritePrefs() {
        std::vector<uint32_t> values;
        for (uint32_t pref = 10; pref <= 13; ++pref)
            values.push_back(PrefGetValue(pref));
        return values;
    }

    // The content and the world are declared before the manager, so they are installed before it
    // is built and are destroyed after it.
    CContent content;
    CWorld world;
    CComposite composite;
    CListener listener;
    Ui::CManager manager;
    std::map<uint32_t, CColorDef*> dyes;
    CColorDef* identity = nullptr;

private:
    int m_character = 0;
    std::vector<std::unique_ptr<Content::CItemArmor>> m_armors;
    std::vector<std::unique_ptr<Content::CItemDef>> m_defs;
    std::vector<std::unique_ptr<CharTest::CFakeItem>> m_items;
};

TEST_F(DyeManagerTest, AFifthFavouriteDropsTheOldestFirstAndRemovalClosesTheGap) {
    // The value after the four favourites belongs to another setting; here
    // it names a dye, which must be neither read nor written.
    const uint32_t after = Ui::DYE_PREF_FAVORITE_FIRST + Ui::DYE_FAVORITES_MAX;
    PrefSetValue(after, 16);
    ASSERT_EQ(16u, PrefGetValue(after));
    StartPreview();
    for (uint32_t id : {11u, 12u, 13u, 14u})
        manager.GetFavorites()->Add(dyes[id]);
    EXPECT_EQ((std::vector<uint32_t>{14, 13, 12, 11}), FavoritePrefs());
    // Room for five with value 14 holding a real dye id: a count of 4 shows that the limit on
    // favourites ends the walk, not the size of the array or a missing colour.
    Dye five[5] = {};
    EXPECT_EQ(4u, manager.GetFavorites()->GetDyes(five, 5));
    Log().clear();

    manager.GetFavorites()->Add(dyes[15]);
    // The dropped dye is announced before the new one, although a single call to Add causes both.
    EXPECT_EQ((std::vector<std::string>{"Removed 11", "Added 15"}), Log());
    EXPECT_EQ((std::vector<uint32_t>{15, 14, 13, 12}), FavoritePrefs());
    EXPECT_EQ(16u, PrefGetValue(after));

    Log().clear();
    manager.GetFavorites()->Remove(dyes[14]);
    EXPECT_EQ((std::vector<std::string>{"Removed 14"}), Log());
    // The freed last place is emptied and not filled from value 14, which still holds 16.
    EXPECT_EQ((std::vector<uint32_t>{15, 13, 12, 0}), FavoritePrefs());

    // A favourite whose colour left the content is skipped, the walk goes on.
    content.Forget(15);
    Dye out[4] = {};
    ASSERT_EQ(2u, manager.GetFavorites()->GetDyes(out, 4));
    EXPECT_EQ(dyes[13], out[0]);
    EXPECT_EQ(dyes[12], out[1]);
    EXPECT_FALSE(manager.GetFavorites()->IsFavorite(dyes[15]));
}

// Favourites are read up to the first empty value and as many as asked for;
// a dye added twice is removed at its newest place; no dye changes nothing.
TEST_F(DyeManagerTest, FavouritesStopAtAGapAndRemoveTheNewestCopy) {
    StartPreview();
    for (uint32_t id : {11u, 12u, 11u})
        manager.GetFavorites()->Add(dyes[id]);
    // The adds give 11, then 12, 11, then 11, 12, 11: the second copy goes in front and the first
    // one stays.
    EXPECT_EQ((std::vector<uint32_t>{11, 12, 11, 0}), FavoritePrefs());
    Dye out[4] = {};
    EXPECT_EQ(2u, manager.GetFavorites()->GetDyes(out, 2));
    EXPECT_FALSE(manager.GetFavorites()->IsEmpty());
    Log().clear();
    manager.GetFavorites()->Remove(dyes[11]);
    // The copy at the front goes and the rest moves up by one. Removing dye 11 once therefore
    // leaves the older copy stored.
    EXPECT_EQ((std::vector<uint32_t>{12, 11, 0, 0}), FavoritePrefs());
    manager.GetFavorites()->Remove(nullptr);
    manager.GetFavorites()->Add(nullptr);
    manager.GetFavorites()->Remove(dyes[15]);  // not a favourite
    EXPECT_EQ((std::vector<uint32_t>{12, 11, 0, 0}), FavoritePrefs());
    // The two calls with null and the removal of a dye that is not stored send nothing, so just
    // the first removal is logged.
    EXPECT_EQ((std::vector<std::string>{"Removed 11"}), Log());

    // A gap ends the walk.
    PrefSetValue(Ui::DYE_PREF_FAVORITE_FIRST + 1, 0);
    PrefSetValue(Ui::DYE_PREF_FAVORITE_FIRST + 2, 13);
    // The values are now 12, 0, 13, 0. The walk writes 12 and stops at the zero, so dye 13 is not
    // found by IsFavorite either.
    EXPECT_EQ(1u, manager.GetFavorites()->GetDyes(out, 4));
    EXPECT_FALSE(manager.GetFavorites()->IsFavorite(dyes[13]));
}

TEST_F(DyeManagerTest, OnlyOwnedDyesBecomeFavouritesAndNoneOutsideAPreview) {
    // Without a preview there is no character to ask: nothing is added.
    EXPECT_FALSE(manager.GetFavorites()->Toggle(dyes[11]));
    manager.GetFavorites()->Add(dyes[11]);
    EXPECT_TRUE(manager.GetFavorites()->IsEmpty());

    StartPreview();
    // Dye 16 exists in the content, so this refusal comes from ownership, not from a failed
    // lookup.
    EXPECT_FALSE(manager.GetFavorites()->Toggle(dyes[16]));  // not owned
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(manager.GetFavorites()->Toggle(dyes[11]));
    EXPECT_TRUE(manager.GetFavorites()->IsFavorite(dyes[11]));
    // False here means removed; for dye 16 above the same value meant refused. The log tells the
    // two apart.
    EXPECT_FALSE(manager.GetFavorites()->Toggle(dyes[11]));
    EXPECT_TRUE(manager.GetFavorites()->IsEmpty());
    EXPECT_EQ((std::vector<std::string>{"Added 11", "Removed 11"}), Log());
}

// None of this needs Init or a preview. Five log lines come from six calls because repeats are
// treated differently: a second ActivateEraser and the sort type already in force are silent,
// while selecting the same dye again is announced again.
TEST_F(DyeManagerTest, BrushEraserAndSortTellTheirChangesInOrder) {
    manager.ActivateEraser();
    manager.ActivateEraser();
    // The eraser is still on, so this one call gives two lines, EraserDeactivated before
    // DyeSelected.
    manager.SelectDye(dyes[12]);
    manager.SelectDye(dyes[12]);
    manager.SetSortType(Ui::DYE_SORT_BY_SET);
    manager.SetSortType(Ui::DYE_SORT_BY_HUE);
    EXPECT_EQ((std::vector<std::string>{"EraserActivated", "EraserDeactivated", "DyeSelected 12", "DyeSelected 12",
                                        "Sort 0"}),
              Log());
    EXPECT_FALSE(manager.IsEraserActive());
    EXPECT_EQ(dyes[12], manager.GetSelectedDye());
}

TEST_F(DyeManagerTest, UnlockedDyesLeaveOutTheDefaultAndInitFallsBackToIt) {
    Dye out[8] = {};
    // Six dyes are owned, and dye 1 is left out although it comes first, which gives 5 and puts
    // dye 11 in front.
    ASSERT_EQ(5u, manager.GetUnlockedDyes(out, 8));
    EXPECT_EQ(dyes[11], out[0]);
    EXPECT_EQ(2u, manager.GetUnlockedDyes(out, 2));

    // Shutdown requires every listener to be gone.
    Unlisten();
    manager.Init();
    EXPECT_EQ(dyes[11], manager.GetSelectedDye());
    manager.Shutdown();

    world.owned = {dyes[1]};
    // Init may run again because Shutdown cleared the initialised flag. With the default as the
    // single owned dye the list is empty, so the brush falls back to dye 1. TearDown does the
    // matching Shutdown.
    manager.Init();
    EXPECT_EQ(dyes[1], manager.GetSelectedDye());
}

TEST_F(DyeManagerTest, APreviewStartsOnceAndRegistersWithTheInventory) {
    Equip(SLOT_A, 1, {11, 12, 0, 0});
    StartPreview();
    EXPECT_TRUE(manager.IsPreviewing());
    // Two registrations for one preview: the layout follows equipment changes and the manager the
    // end of the inventory.
    EXPECT_EQ(2u, world.listeners.size());
    EXPECT_FALSE(manager.GetLayout()->IsChanged());
    EXPECT_EQ(dyes[12], manager.GetLayout()->GetDye(SLOT_A, 1));

    int other = 0;
    // Even with another character the second start is ignored: nothing is logged and no further
    // listener is registered.
    manager.StartPreview(reinterpret_cast<CharClient::ICharacter*>(&other), &composite);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(2u, world.listeners.size());

    manager.StopPreview();
    // No request line comes before this, since an unedited layout has nothing to apply.
    EXPECT_EQ((std::vector<std::string>{"PreviewStopped"}), Log());
    EXPECT_TRUE(world.listeners.empty());
    EXPECT_FALSE(manager.GetCharacter());
}

TEST_F(DyeManagerTest, SetDyePaintsTheChannelWithTheDyesMaterialOfItsClass) {
    Equip(SLOT_A, 1, {11, 12, 0, 0});
    StartPreview();
    world.materialClass[1] = 1;  // material index 2
    manager.SelectDye(dyes[13]);
    Log().clear();
    manager.GetLayout()->SetDye(SLOT_A, 1);
    EXPECT_EQ((std::vector<std::string>{"paint 1001/1 dye", "Changed"}), Log());
    // Class 1 selects the material with brightness 0.25; the 0.5 of the other material would show
    // that the wrong one had been taken.
    EXPECT_FLOAT_NEAR(0.25f, composite.last.brightness);
    EXPECT_TRUE(manager.GetLayout()->IsSlotChanged(SLOT_A));
    EXPECT_EQ(dyes[13], manager.GetLayout()->GetDye(SLOT_A, 1));

    // A material class the composite data should not hold is left out.
    world.materialClass[2] = 3;
    Log().clear();
    manager.GetLayout()->SetDye(SLOT_A, 2);
    // The paint line is missing, but the table did change, so listeners are still told.
    EXPECT_EQ((std::vector<std::string>{"Changed"}), Log());
}

TEST_F(DyeManagerTest, ApplySendsChangedPiecesAndRebuildsOnceWhenTheLastAnswers) {
    CharTest::CFakeItem* a = Equip(SLOT_A, 1, {11, 12, 0, 0});
    CharTest::CFakeItem* b = Equip(SLOT_B, 2, {11, 11, 11, 11});
    Equip(2, 3, {13, 13, 13, 13});  // dye slot 2, never changed
    StartPreview();
    // Piece 1 gets an owned dye and piece 2 its own default through the eraser, so both ways of
    // filling a request are covered by one Apply.
    manager.SelectDye(dyes[14]);
    manager.GetLayout()->SetDye(SLOT_A, 1);
    // The eraser puts the piece's own dye back, which goes out as the identity.
    manager.ActivateEraser();
    manager.GetLayout()->SetDye(SLOT_B, 0);
    Log().clear();

    manager.GetLayout()->Apply();
    // Requests follow the order of dye slots, and the piece in slot 2 sends none because its row
    // did not change. Unchanged colours go along in the same request, and empty ones appear as
    // none.
    EXPECT_EQ((std::vector<std::string>{"request 1: 11 14 none none", "request 2: 99 11 11 11", "Applied"}), Log());
    // The saved table already matches while both items are still waiting; IsChanged says nothing
    // about outstanding answers.
    EXPECT_FALSE(manager.GetLayout()->IsChanged());
    EXPECT_EQ(2u, manager.GetLayoutImpl()->GetWaitingCount());
    ASSERT_EQ(1u, a->observers.size());

    Log().clear();
    // Piece 2 is still waiting, so this answer clears the overrides of piece 1 on all four
    // channels and causes no rebuild.
    a->observers[0]->OnItemColorsChanged(a);
    EXPECT_EQ((std::vector<std::string>{"paint 1001/0 clear", "paint 1001/1 clear", "paint 1001/2 clear",
                                        "paint 1001/3 clear"}),
              Log());
    EXPECT_TRUE(a->observers.empty());
    Log().clear();
    b->observers[0]->OnItemColorsChanged(b);
    ASSERT_FALSE(Log().empty());
    // The last answer rebuilds first and clears its overrides after that, hence the check of the
    // front line.
    EXPECT_EQ("rebuild", Log().front());
    EXPECT_EQ(0u, manager.GetLayoutImpl()->GetWaitingCount());
}

TEST_F(DyeManagerTest, APieceChangedAgainBeforeTheAnswerWaitsOnce) {
    CharTest::CFakeItem* a = Equip(SLOT_A, 1, {11, 12, 0, 0});
    StartPreview();
    manager.SelectDye(dyes[14]);
    manager.GetLayout()->SetDye(SLOT_A, 0);
    manager.GetLayout()->Apply();
    manager.SelectDye(dyes[15]);
    manager.GetLayout()->SetDye(SLOT_A, 0);
    Log().clear();
    // The first Apply made dye 14 the saved one, so dye 15 counts as a new change and a second
    // request goes out. The item is already in the wait list and is not added again.
    manager.GetLayout()->Apply();
    EXPECT_EQ((std::vector<std::string>{"request 1: 15 12 none none", "Applied"}), Log());
    EXPECT_EQ(1u, manager.GetLayoutImpl()->GetWaitingCount());
    ASSERT_EQ(1u, a->observers.size());

    // A destroyed item ends its wait in the same way as an answer, so the list keeps no pointer to
    // it and the observer is gone.
    a->observers[0]->OnItemDestroyed(a);
    EXPECT_EQ(0u, manager.GetLayoutImpl()->GetWaitingCount());
    EXPECT_TRUE(a->observers.empty());
}

TEST_F(DyeManagerTest, StoppingAPreviewAppliesWhatWasNotApplied) {
    Equip(SLOT_A, 1, {11, 12, 0, 0});
    StartPreview();
    manager.ActivateEraser();
    // Selecting a dye switches the eraser off, so the next SetDye paints with dye 14 and
    // StopPreview has no eraser to announce.
    manager.SelectDye(dyes[14]);
    manager.GetLayout()->SetDye(SLOT_A, 3);
    Log().clear();
    manager.StopPreview();
    // The edit goes out before PreviewStopped, because StopPreview applies while it still knows
    // the character.
    EXPECT_EQ((std::vector<std::string>{"request 1: 11 12 none 14", "Applied", "PreviewStopped"}), Log());
}

TEST_F(DyeManagerTest, RevertsRestoreTheSavedDyes) {
    Equip(SLOT_A, 1, {11, 12, 0, 0});
    Equip(SLOT_B, 2, {13, 13, 13, 13});
    StartPreview();
    manager.SelectDye(dyes[14]);
    manager.GetLayout()->SetDye(SLOT_A, 0);
    manager.GetLayout()->SetDye(SLOT_B, 0);
    Log().clear();

    // Every row goes back, but only this slot's appearance is cleared.
    manager.GetLayout()->RevertSlot(SLOT_A);
    EXPECT_FALSE(manager.GetLayout()->IsChanged());
    EXPECT_EQ((std::vector<std::string>{"paint 1001/0 clear", "paint 1001/1 clear", "paint 1001/2 clear",
                                        "paint 1001/3 clear", "Changed"}),
              Log());

    manager.GetLayout()->SetDye(SLOT_B, 2);
    Log().clear();
    manager.GetLayout()->RevertDye(SLOT_B, 2);
    // Reverting one colour clears a single channel, in contrast to the four lines of a whole slot.
    EXPECT_EQ((std::vector<std::string>{"paint 1002/2 clear", "Changed"}), Log());
    EXPECT_EQ(dyes[13], manager.GetLayout()->GetDye(SLOT_B, 2));

    // Without a preview character the tables are still copied back.
    manager.GetLayout()->SetDye(SLOT_B, 1);
    // Stopping applies the last edit, so nothing is left to revert. RevertAll then finds no
    // character, makes no paint or rebuild call and just reports.
    manager.StopPreview();
    Log().clear();
    manager.GetLayout()->RevertAll();
    EXPECT_EQ((std::vector<std::string>{"Reverted"}), Log());
}

TEST_F(DyeManagerTest, InventoryChangesRefreshOrEmptyTheRows) {
    CharTest::CFakeItem* a = Equip(SLOT_A, 1, {11, 12, 0, 0});
    StartPreview();
    // The front entry is the layout, which registers before the manager. The test calls it
    // directly, as the game would when equipment changes.
    CharClient::IInventoryNotify* layout = world.listeners.front();
    layout->OnItemUnequipped(nullptr, a, SLOT_A);
    // Taking a piece off empties its rows without telling listeners.
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(nullptr, manager.GetLayout()->GetDye(SLOT_A, 0));
    EXPECT_FALSE(manager.GetLayout()->IsChanged());

    Equip(SLOT_B, 2, {13, 0, 0, 14});
    // The piece was equipped after the preview began, so the layout learns of it from this call
    // and reads its ids into both tables. That is why IsChanged stays false below.
    layout->OnItemEquipped(nullptr, SLOT_B);
    EXPECT_EQ((std::vector<std::string>{"Changed"}), Log());
    EXPECT_EQ(dyes[14], manager.GetLayout()->GetDye(SLOT_B, 3));
    EXPECT_FALSE(manager.GetLayout()->IsChanged());
    layout->OnItemEquipped(nullptr, 1);  // not dyeable
    // Still the one line from the piece before: a slot without a dye slot is ignored without a
    // notification.
    EXPECT_EQ(1u, Log().size());

    // The inventory going away ends the preview.
    Log().clear();
    // Loops over a copy because the handlers remove themselves from world.listeners while it runs.
    // The layout comes first and releases its own registration, after which the manager stops the
    // preview. The character must be the one in preview, since the manager asserts it.
    for (CharClient::IInventoryNotify* notify : std::vector(world.listeners))
        notify->OnInventoryDestroyed(Character());
    EXPECT_FALSE(manager.IsPreviewing());
    EXPECT_TRUE(world.listeners.empty());
}

// Uses no fixture, because these are free functions; the content it needs is created halfway
// through.
TEST(DyeFunctions, SlotsMaterialsAndColours) {
    // The position is the dye slot and the value the equipment slot, so dye slot 0 is equipment
    // slot 5 and dye slot 16 is 43. The loop checks both directions.
    const uint32_t order[17] = {5, 7, 2, 4, 6, 3, 17, 14, 16, 18, 15, 45, 47, 42, 44, 46, 43};
    for (uint32_t slot = 0; slot < 17; ++slot) {
        EXPECT_EQ(slot, DyeEquipSlotToDyeSlot(order[slot]));
        EXPECT_EQ(order[slot], DyeDyeSlotToEquipSlot(slot));
    }
    // An equipment slot that cannot be dyed gives DYE_SLOT_NONE, and a dye slot past the last one
    // gives 59 in the other direction.
    EXPECT_EQ(DYE_SLOT_NONE, DyeEquipSlotToDyeSlot(0));
    EXPECT_EQ(DYE_SLOT_NONE, DyeEquipSlotToDyeSlot(58));
    EXPECT_EQ(59u, DyeDyeSlotToEquipSlot(17));
    // Classes 0 to 2 become their number plus one, and from 3 on there is no index, which SetDye
    // takes as a sign not to paint.
    EXPECT_EQ(1u, DyeMaterialToIndex(0));
    EXPECT_EQ(3u, DyeMaterialToIndex(2));
    EXPECT_EQ(DYE_MATERIAL_INDEX_NONE, DyeMaterialToIndex(3));
    EXPECT_EQ(0u, DyeCountItemChannels(nullptr));

    CContent content;
    CColorDef* neutral = content.Color(5, {{0, 0.0f}});
    // Filled with known values, so that a failed conversion can be seen to leave them alone.
    uint8_t rgb[4] = {1, 2, 3, 4};
    // No palette in the content: logged, nothing written.
    EXPECT_FALSE(DyeColorToRgbDefault(rgb, neutral));
    EXPECT_EQ(1, rgb[0]);

    Content::CColorPaletteDef palette{};
    palette.m_header.m_contentType = Content::CColorPaletteDef::TYPE;
    palette.m_BaseRGB[0] = 200;
    palette.m_BaseRGB[1] = 100;
    palette.m_BaseRGB[2] = 50;
    content.Name(u"Vlm.Common.Color.Dye", &palette.m_header);
    ASSERT_TRUE(DyeColorToRgbDefault(rgb, neutral));
    // A neutral material leaves the palette's base colour as it is: 200, 100, 50 comes out again,
    // with 255 as the fourth byte. The bytes are compared as ints so that a failure prints
    // numbers, not characters.
    EXPECT_EQ((std::vector<int>{200, 100, 50, 255}), (std::vector<int>{rgb[0], rgb[1], rgb[2], rgb[3]}));
}

}  // namespace
