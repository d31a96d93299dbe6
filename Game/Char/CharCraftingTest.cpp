/*
 * Checks the crafting manager on two levels. CraftingTest drives it directly with COwner as its
 * player and steps a test world so that the item timers fire; CraftingWireTest feeds message bytes
 * into a game connection and compares the bytes that go out. CRecipes supplies the content in
 * both, and CRecorder turns each callback into a string, so one comparison checks which events
 * came, in what order and with which old values. The content context is global, so the fixtures
 * set it on entry and clear it on exit.
 */
#include "Game/Char/CharCrafting.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace CharClient;

namespace {

// The player as the manager sees it, with its answers in public fields that a test sets and its
// notices kept for checking. The defaults let the fixture's recipe be crafted: station 2 is its
// discipline and there is room for 100.
class COwner final : public ICraftingOwner {
public:
    bool HasCharacter() const override { return true; }
    uint32_t CountHeld(const Content::IContentDef* item) const override {
        const auto found = held.find(item);
        return found == held.end() ? 0 : found->second;
    }
    bool CanHold(const Content::IContentDef*, uint32_t count) const override { return count <= room; }
    bool IsControlledPlayer() const override { return controlled; }
    uint32_t SelectedStationDiscipline() const override { return station; }
    void PostInventoryFull() override { ++inventoryFull; }
    void PostRecipeLearned(const Content::CCraftingRecipeDef* recipe) override { learned.push_back(recipe); }
    uint32_t ShownDiscipline() const override { return shown; }
    void SetShownDiscipline(uint32_t discipline) override { shown = discipline; }

    std::map<const Content::IContentDef*, uint32_t> held;
    uint32_t room = 100;
    bool controlled = true;
    uint32_t station = 2;
    // Past the last discipline, so the first active mask makes the manager choose a shown one.
    uint32_t shown = 9;
    uint32_t inventoryFull = 0;
    std::vector<const Content::CCraftingRecipeDef*> learned;
};

// Old values go into the strings: "rating 6 0 7" is discipline 6, previous rating 0, reason 7.
class CRecorder final : public ICraftingMgrNotify {
public:
    void OnDisciplineRatingChanged(CCraftingMgr*, uint32_t d, uint32_t old, uint32_t reason) override {
        events.push_back("rating " + std::to_string(d) + " " + std::to_string(old) + " " + std::to_string(reason));
    }
    void OnCraftProgress(CCraftingMgr*, uint32_t count) override { events.push_back("progress " + std::to_string(count)); }
    void OnDisciplineLevelChanged(CCraftingMgr*, uint32_t d, uint32_t old) override {
        events.push_back("level " + std::to_string(d) + " " + std::to_string(old));
    }
    void OnCraftingStateChanged(CCraftingMgr* mgr) override {
        // Asks the manager from inside the callback, which works only because Craft and
        // StopCrafting change the state before they notify.
        events.push_back(mgr->IsCurrentlyCrafting() ? "started" : "ended");
    }
    void OnActiveDisciplinesChanged(CCraftingMgr*, uint32_t old) override {
        events.push_back("disciplines " + std::to_string(old));
    }
    void OnRecipeLearned(CCraftingMgr*, const Content::CCraftingRecipeDef*) override { events.push_back("learned"); }
    void OnCraftingMgrDestroyed(CCraftingMgr*) override { events.push_back("destroyed"); }
    std::vector<std::string> events;
};

// The content: recipes by data id.
class CRecipes final : public Content::IContext {
public:
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type != Content::CCraftingRecipeDef::TYPE)
            return nullptr;
        const auto found = recipes.find(dataId);
        return found == recipes.end() ? nullptr : &found->second->m_header;
    }
    std::map<uint32_t, Content::CCraftingRecipeDef*> recipes;
};

class CraftingTest : public ::testing::Test {
protected:
    CraftingTest() {
        m_recipe.m_header.m_contentType = Content::CCraftingRecipeDef::TYPE;
        // Id 70 lies in the third word of the known-recipe bits, so learning it makes the empty
        // array grow by more than one word.
        m_recipe.m_DataId = 70;
        m_recipe.m_Flags = 1u << 2;  // discipline 2
        m_recipe.m_RatingRequired = 0;
        m_recipe.m_TimeToCraftMs = 1000;
        m_recipe.m_OutputItemCount = 1;
        m_content.recipes[70] = &m_recipe;
        ContentContextSet(&m_content);
        m_mgr.AddNotify(&m_recorder);
        m_mgr.SetActiveDisciplines(1u << 2);
        // Setting the mask above recorded an event; the tests start from an empty list.
        m_recorder.events.clear();
    }
    ~CraftingTest() override { ContentContextSet(nullptr); }

    TestSupport::CLogLines m_log;  // the crafting configuration uses its built-in values
    MsgTest::CScope m_scope;
    CharTest::CHost m_host;
    AgentTest::CWorldScope m_world;
    CRecipes m_content;
    Content::CCraftingRecipeDef m_recipe{};
    COwner m_owner;
    CRecorder m_recorder;
    // Declared last and so destroyed first: its destructor still calls the recorder, which must be
    // alive then.
    CCraftingMgr m_mgr{&m_owner};
};

TEST_F(CraftingTest, ARunSendsTheRequestAndTimesEachItemFaster) {
    ASSERT_TRUE(m_mgr.Craft(&m_recipe, 3));
    // Little-endian: message id 24 in two bytes, then recipe 70 and quantity 3 in four bytes each.
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{24, 0, 70, 0, 0, 0, 3, 0, 0, 0}}), m_host.sent);
    EXPECT_FALSE(m_mgr.Craft(&m_recipe, 1));  // one run at a time
    // Built-in rules: each item takes half the time of the one before, at
    // least 12.5%: 1000, 500 and 250 ms, with 40 ms steps.
    m_world.StepTo(24);
    // Times round up to whole steps: 1000 / 40 = 25, 500 / 40 = 12.5 makes 13 and 250 / 40 = 6.25
    // makes 7. The items therefore end at steps 25, 38 and 45, each checked one step before and at
    // the end.
    EXPECT_EQ(3u, m_mgr.GetCraftRemaining());
    m_world.StepTo(25);
    EXPECT_EQ(2u, m_mgr.GetCraftRemaining());
    m_world.StepTo(37);
    EXPECT_EQ(2u, m_mgr.GetCraftRemaining());
    m_world.StepTo(38);
    EXPECT_EQ(1u, m_mgr.GetCraftRemaining());
    m_world.StepTo(44);
    EXPECT_TRUE(m_mgr.IsCurrentlyCrafting());
    m_world.StepTo(45);
    EXPECT_FALSE(m_mgr.IsCurrentlyCrafting());
    // The last item ends the run before its progress is reported, so "ended" comes ahead of
    // "progress 1".
    EXPECT_EQ((std::vector<std::string>{"started", "progress 3", "progress 2", "ended", "progress 1"}),
              m_recorder.events);
}

TEST_F(CraftingTest, CraftabilityReasonsAndAFullInventory) {
    uint32_t reasons = 0;
    EXPECT_TRUE(m_mgr.GetCraftability(&m_recipe, &reasons));
    // At a station of another discipline, with no discipline of the recipe active.
    m_owner.station = 5;
    m_mgr.SetActiveDisciplines(1u << 5);
    EXPECT_FALSE(m_mgr.GetCraftability(&m_recipe, &reasons));
    // CRAFT_REASON_RATING is absent although discipline 2 is inactive now: IsRatingReached looks
    // at inactive disciplines too, and level 0 meets the minimum of 0.
    EXPECT_EQ(CRAFT_REASON_NO_DISCIPLINE | CRAFT_REASON_NO_STATION, reasons);
    EXPECT_FALSE(m_mgr.Craft(&m_recipe, 1));
    // No room for the output: the player is told and nothing is sent.
    m_owner.station = 2;
    m_mgr.SetActiveDisciplines(1u << 2);
    m_owner.room = 0;
    EXPECT_FALSE(m_mgr.Craft(&m_recipe, 1));
    EXPECT_TRUE(m_host.sent.empty());
    // Ingredients bound the count; without ingredients there is no bound.
    EXPECT_EQ(UINT32_MAX, m_mgr.GetMaxCraftCount(&m_recipe));
}

// The rating text is the recipe's minimum rating, red while no discipline
// of the recipe reaches it.
TEST_F(CraftingTest, TheRatingTextIsRedWhileTheRatingIsNotReached) {
    const auto has = [](const wchar* text, const char16_t* part) {
        return std::u16string(text).find(part) != std::u16string::npos;
    };
    // No rating was set, so the level is 0: a minimum of 0 is reached and 5 is not.
    for (const int32_t required : {0, 5}) {
        m_recipe.m_RatingRequired = required;
        // The expected part comes from the same encoder, so the test does not depend on how text
        // is coded.
        const std::u16string rating(TextEncodeIdArgs(
            49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, static_cast<uint32_t>(required))}));
        const wchar* text = m_mgr.GetRecipeRatingText(&m_recipe);
        const bool red = !m_mgr.IsRatingReached(&m_recipe);
        EXPECT_EQ(required != 0, red);
        EXPECT_TRUE(has(text, rating.c_str())) << required;
        EXPECT_EQ(red, has(text, u"<c=#ff0000>")) << required;
        EXPECT_EQ(red, has(text, u"</c>")) << required;
        if (!red) {
            EXPECT_EQ(rating, std::u16string(text));
        }
    }
}

// A recipe the player has not learned is listed by its type, inside the
// unknown-recipe text.
TEST_F(CraftingTest, AnUnknownRecipeIsListedByItsTypeInTheUnknownRecipeText) {
    m_recipe.m_Type = 3;
    const std::u16string type(ConstCharRecipeTypeGetText(3));
    const std::u16string unknown(
        TextEncodeIdArgs(CHAR_TEXT_UNKNOWN_RECIPE, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, type.c_str())}));
    const std::u16string text(m_mgr.GetRecipeListText(&m_recipe));
    EXPECT_NE(std::u16string::npos, text.find(unknown));
    m_mgr.LearnRecipe(70);
    EXPECT_EQ(std::u16string::npos, std::u16string(m_mgr.GetRecipeListText(&m_recipe)).find(unknown));
}

TEST_F(CraftingTest, RatingsLevelsDisciplinesAndRecipes) {
    m_mgr.SetDisciplineRating(2, 0, 1);  // unchanged: nothing
    EXPECT_TRUE(m_recorder.events.empty());
    m_mgr.SetDisciplineRating(2, 5, 1);
    m_mgr.SetDisciplineRating(9, 5, 1);  // from the server, out of range: dropped
    EXPECT_TRUE(m_log.Has("above the last one"));
    // The shown discipline (9, none) moved to the first active one.
    EXPECT_EQ(2u, m_owner.shown);
    m_mgr.SetActiveDisciplines(0);
    EXPECT_EQ(8u, m_owner.shown);
    EXPECT_FALSE(m_mgr.IsRecipeKnown(70));
    // Word 3125 is far past the end of the array, which is still empty.
    EXPECT_FALSE(m_mgr.IsRecipeKnown(100000));
    m_mgr.LearnRecipe(70);
    m_mgr.LearnRecipe(5000000);  // the content has no such recipe: no growth
    EXPECT_TRUE(m_mgr.IsRecipeKnown(70));
    // Two recipes were taught, but the one the content lacks is dropped before any notice.
    EXPECT_EQ(1u, m_owner.learned.size());
    uint32_t index = 0;
    EXPECT_EQ(&m_recipe, m_mgr.NextKnownRecipe(&index));
    EXPECT_EQ(70u, index);
    // Three words hold 96 bits, so this call looks at ids 71 to 95 and finds no bit set.
    EXPECT_EQ(nullptr, m_mgr.NextKnownRecipe(&index));
    // Without the content's experience table the level stays 0.
    EXPECT_EQ((std::vector<std::string>{"rating 2 0 1", "disciplines 4", "learned"}), m_recorder.events);
}

// Crafting on a game connection: the requests go out through the module's
// send schemas, and the server's crafting messages reach the crafting
// manager of the player they name (player 4).
class CraftingWireTest : public ::testing::Test {
protected:
    CraftingWireTest() {
        recipe.m_header.m_contentType = Content::CCraftingRecipeDef::TYPE;
        recipe.m_DataId = 70;
        recipe.m_Flags = 1u << 2;
        recipe.m_TimeToCraftMs = 1000;
        recipe.m_OutputItemCount = 1;
        content.recipes[70] = &recipe;
        ContentContextSet(&content);
        host.conn = conn.mc;
        player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        player->GetCraftingMgr()->AddNotify(&recorder);
    }
    ~CraftingWireTest() override {
        // The recorder is declared after the context and so dies first; left on the list, it could
        // still be called by a manager that goes later.
        player->GetCraftingMgr()->RemoveNotify(&recorder);
        ContentContextSet(nullptr);
    }

    // Builds the frame that the server messages here share: a two-byte id, the four-byte player
    // id, then the message's own fields. A failed assertion returns from this helper only, so the
    // calling test runs on.
    void Feed(uint16_t id, uint32_t playerId, const std::vector<uint8_t>& rest = {}) {
        std::vector<uint8_t> wire;
        MsgTest::Put16(wire, id);
        MsgTest::Put32(wire, playerId);
        wire.insert(wire.end(), rest.begin(), rest.end());
        ASSERT_TRUE(conn.Feed(wire).IsSuccess());
    }
    // The prefix is the second argument but comes first in the output: Bytes({9, 7}, {6}) is the
    // byte 6 followed by 9 and 7 in four bytes each.
    static std::vector<uint8_t> Bytes(std::initializer_list<uint32_t> u32s, std::initializer_list<uint8_t> prefix = {}) {
        std::vector<uint8_t> out(prefix);
        for (uint32_t v : u32s)
            MsgTest::Put32(out, v);
        return out;
    }
    CCraftingMgr* Mgr() { return player->GetCraftingMgr(); }

    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CRecipes content;
    Content::CCraftingRecipeDef recipe{};
    CharTest::CContextScope context;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    COwner owner;
    CRecorder recorder;
    CPlayer* player = nullptr;
};

TEST_F(CraftingWireTest, ARunAndItsCancelGoOutAsMessages24And23) {
    ASSERT_NE(nullptr, conn.mc);
    CCraftingMgr mgr(&owner);
    mgr.CancelCrafting();  // nothing in progress: nothing sent
    EXPECT_TRUE(conn.Sent().empty());
    mgr.SetActiveDisciplines(1u << 2);
    ASSERT_TRUE(mgr.Craft(&recipe, 3));
    EXPECT_EQ((std::vector<uint8_t>{24, 0, 70, 0, 0, 0, 3, 0, 0, 0}), conn.Sent());
    mgr.CancelCrafting();
    // Only message 23 is expected, so Sent() must hand over what went out since the last read.
    EXPECT_EQ((std::vector<uint8_t>{23, 0}), conn.Sent());
    EXPECT_TRUE(mgr.IsCurrentlyCrafting());  // until the server answers
}

// The player's own manager: its character's inventory, the station the
// host reports and the player's game connection.
TEST_F(CraftingWireTest, APlayerCraftsAtTheSelectedStationOnly) {
    host.conn = conn.mc;
    CharTest::CFakeAgent agent(3, CharTest::PlayerWord(4));
    CCharacter* character = context->CharacterCreate(&agent);
    ASSERT_TRUE(character->Finalize());
    ASSERT_TRUE(character->CreateInventory());
    // Room for the output: a bag of ten slots.
    CharTest::CItemDefs defs;
    recipe.m_OutputItem.ptr = defs.Material();
    CharTest::CFakeItem bag(900, defs.Bag(10));
    CInventory* inventory = character->GetInventory();
    ASSERT_TRUE(inventory->SetInventorySlotCount(CHAR_INVENTORY_BAG_MAX_SIZE));
    ASSERT_TRUE(inventory->SetBag(0, &bag));
    player->TakeControl(character);
    Mgr()->SetActiveDisciplines(1u << 2);
    EXPECT_FALSE(Mgr()->Craft(&recipe, 2));  // no station selected
    host.station = 5;
    EXPECT_FALSE(Mgr()->Craft(&recipe, 2));  // a station of another discipline
    host.station = 2;
    ASSERT_TRUE(Mgr()->Craft(&recipe, 2));
    // One request for three calls: the two refused ones sent nothing.
    EXPECT_EQ((std::vector<uint8_t>{24, 0, 70, 0, 0, 0, 2, 0, 0, 0}), conn.Sent());
    // The server ends the run.
    Feed(0x46, 4);
    EXPECT_FALSE(Mgr()->IsCurrentlyCrafting());
    EXPECT_EQ((std::vector<std::string>{"disciplines 0", "started", "ended"}), recorder.events);
    host.conn = nullptr;
    // The bag is local to the test while the character belongs to the context, so it has to leave
    // the inventory before it is destroyed.
    ASSERT_TRUE(inventory->RemoveBag(&bag));
}

TEST_F(CraftingWireTest, TheServersCraftingMessagesReachThePlayersManager) {
    Feed(0x44, 4, {(1u << 2) | (1u << 6)});
    EXPECT_EQ((1u << 2) | (1u << 6), Mgr()->GetActiveDisciplines());
    // The crafting screen's stored discipline (0, inactive) moves to the
    // first active one; one that stays active is kept.
    EXPECT_EQ(2u, host.prefValues[CRAFTING_PREF_LAST_DISCIPLINE]);
    host.prefValues[CRAFTING_PREF_LAST_DISCIPLINE] = 6;
    Feed(0x44, 4, {(1u << 6) | (1u << 7)});
    EXPECT_EQ(6u, host.prefValues[CRAFTING_PREF_LAST_DISCIPLINE]);
    Feed(0x44, 4, {(1u << 2) | (1u << 6)});
    // Discipline 6 in one byte, then rating 9 and reason 7.
    Feed(0x45, 4, Bytes({9, 7}, {6}));
    EXPECT_EQ(9u, Mgr()->GetDisciplineRating(6));
    Feed(0x45, 4, Bytes({9, 7}, {8}));  // past the last discipline: logged, dropped
    EXPECT_TRUE(log.Has("above the last one", LOG_ERROR));
    Feed(0x43, 4, {70, 0});
    EXPECT_TRUE(Mgr()->IsRecipeKnown(70));
    // The whole set: bits 1 and 33; then cleared.
    Feed(0x1ff, 4, Bytes({2, 2}, {2}));
    // The message above carried a count of 2 and two words of value 2: bit 1 of word 0 is id 1 and
    // bit 1 of word 1 is id 33. It replaces the set, so 70 is gone.
    EXPECT_FALSE(Mgr()->IsRecipeKnown(70));
    EXPECT_TRUE(Mgr()->IsRecipeKnown(1));
    EXPECT_TRUE(Mgr()->IsRecipeKnown(33));
    // The two bytes read as 65535; ClearKnownRecipes caps the reserve at 2048 words.
    Feed(0x42, 4, {0xFF, 0xFF});
    EXPECT_FALSE(Mgr()->IsRecipeKnown(1));
    Feed(0x1fe, 4);
    Feed(0x46, 4);  // nothing in progress: nothing to tell
    // Old masks: 68 is 4 | 64 and 192 is 64 | 128. Replacing and clearing the whole set leaves no
    // event, nor does the dropped rating.
    EXPECT_EQ((std::vector<std::string>{"disciplines 0", "disciplines 68", "disciplines 192", "rating 6 0 7",
                                        "learned"}),
              recorder.events);
    // A player the context does not know.
    Feed(0x46, 9);
    EXPECT_TRUE(log.Has("names player 9", LOG_ERROR));
}

TEST_F(CraftingWireTest, TheModulesOtherRequestsPackByTheirSchemas) {
    host.conn = conn.mc;
    context->SendClientReady();
    // Ids count separately per direction: 0x45 sent is this request, while 0x45 received is a
    // discipline rating.
    EXPECT_EQ((std::vector<uint8_t>{0x45, 0}), conn.Sent());
    const uint8_t data[3] = {7, 8, 9};
    context->PrefSaved(data, 3);
    EXPECT_EQ((std::vector<uint8_t>{0x93, 0, 3, 0, 7, 8, 9}), conn.Sent());
    CharTest::CFakeAgent agent(3, CharTest::PlayerWord(4));
    CCharacter* character = context->CharacterCreate(&agent);
    ASSERT_NE(nullptr, character);
    const CharPing pings[2] = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    ASSERT_TRUE(character->SendMapPings(pings, 2, 5));
    // Id, then a one-byte count of pings; the positions follow as raw float bits, 0x3F800000 being
    // 1.0f, and the last value is the 5 of the call.
    std::vector<uint8_t> expected = {0x30, 0, 2};
    for (uint32_t bits : {0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u, 5u})
        MsgTest::Put32(expected, bits);
    EXPECT_EQ(expected, conn.Sent());
    const CharStrokePoint points[1] = {{1.0f, 2.0f}};
    ASSERT_TRUE(character->SendMapStroke(7, points, 1, 5));
    // The stroke's first argument, 7, goes ahead of the one-byte point count.
    expected = {0x31, 0, 7, 1};
    for (uint32_t bits : {0x3F800000u, 0x40000000u, 5u})
        MsgTest::Put32(expected, bits);
    EXPECT_EQ(expected, conn.Sent());
    const CItemRef deck(9), target(6), mini(8);
    ASSERT_TRUE(character->RequestMiniDeckActivate(&deck, 3));
    // An item goes out as its four-byte id, and the small arguments after it take one byte each.
    EXPECT_EQ((std::vector<uint8_t>{0x32, 0, 9, 0, 0, 0, 3}), conn.Sent());
    ASSERT_TRUE(character->RequestMiniDeckMove(&deck, &target, 0, 1, 2));
    EXPECT_EQ((std::vector<uint8_t>{0x34, 0, 9, 0, 0, 0, 6, 0, 0, 0, 0, 1, 2}), conn.Sent());
    ASSERT_TRUE(character->RequestMiniDeckUnequip(&deck, 1, 2, 3));
    EXPECT_EQ((std::vector<uint8_t>{0x35, 0, 9, 0, 0, 0, 1, 2, 3}), conn.Sent());
    character->SendAliveRequest();
    EXPECT_EQ((std::vector<uint8_t>{0x19, 0}), conn.Sent());
    host.conn = nullptr;
}

TEST(CraftingMgr, DestructionTellsTheObservers) {
    AgentTest::CWorldScope world;
    COwner owner;
    CRecorder recorder;
    {
        // The inner scope ends the manager while the recorder can still be called.
        CCraftingMgr mgr(&owner);
        mgr.AddNotify(&recorder);
        // The second call finds the entry already there, so "destroyed" is heard once.
        mgr.AddNotify(&recorder);
    }
    EXPECT_EQ((std::vector<std::string>{"destroyed"}), recorder.events);
}

}  // namespace
