/*
 * Opens the instance join dialog over fake content, character and instance contexts and checks
 * which form appears, what a press sends and what makes the dialog close. The fixture builds an
 * offer from content data ids, lets DlgInstanceJoinIsDungeon choose the page as a caller would,
 * then presses buttons by notifying their parent. Joins land in a list on the fake instance
 * context, and closing is read from the dialog's wipe state. A closing dialog's frame still
 * exists, so tests that open a second form destroy the first one themselves.
 */
#include "Game/Ui/Widgets/Dialog/DlgInstanceJoin.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Instance/InsTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using InstanceClient::InstanceJoinable;

// Entry 7 a story entry, 8 a repeatable one, each on its own map.
class CContent final : public Content::IContext {
public:
    // Entry 7 becomes a story entry at level 12 with map name text 107, entry 8 a repeatable one
    // at level 30 with text 108. Each entry keeps a pointer to its map's header, which stays valid
    // because std::map does not move its elements on insertion.
    CContent() {
        for (auto [id, type, level] : {std::tuple{7u, 1u, 12}, {8u, 0u, 30}}) {
            Content::CMapDef& map = maps[id];
            map.m_header.m_contentType = Content::CMapDef::TYPE;
            map.m_LevelRange[0] = level;
            map.m_TextName = 100 + id;
            Content::CInstanceEntryDef& entry = entries[id];
            entry.m_header.m_contentType = Content::CInstanceEntryDef::TYPE;
            entry.m_DataId = id;
            entry.m_Type = type;
            entry.m_Map.ptr = &map.m_header;
        }
    }
    // Answers only for type 15 and ids 7 and 8. Id 55 therefore serves the tests as an entry whose
    // content is unknown; maps are reached through the entry's pointer instead.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        const auto it = entries.find(dataId);
        return type == 15 && it != entries.end() ? &it->second.m_header : nullptr;
    }
    std::map<uint32_t, Content::CMapDef> maps;
    std::map<uint32_t, Content::CInstanceEntryDef> entries;
};

// Keeps the join requests in order as group and data id pairs, so a test can also prove that none
// was sent.
class CInstance final : public InstanceTest::CFake {
public:
    void RequestJoin(uint32_t group, uint32_t dataId) override { joins.push_back({group, dataId}); }
    std::vector<std::pair<uint32_t, uint32_t>> joins;
};

// An offer of the group with entries of these data ids.
InstanceJoinable Offer(uint32_t group, const std::vector<uint32_t>& ids, uint32_t flags, const wchar* label) {
    InstanceJoinable offer;
    offer.instanceEntryGroupIndex = group;
    offer.joinableFlags = flags;
    for (uint32_t id : ids) {
        InstanceClient::InstanceEntry entry;
        entry.text = label;
        entry.instanceEntryDataId = id;
        offer.validInstanceEntries.Add(entry);
    }
    return offer;
}

class DlgInstanceJoinTest : public CtlTest::CFixture {
protected:
    // The order matters: player 2 must exist before it can be found to take control, and the agent
    // carries the word of that same player. The character has to be finalized first.
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        ContentContextSet(&m_content);
        m_context->PlayerCreate(2, u"Ann", Guid{});
        m_character = m_context->CharacterCreate(&m_agent);
        ASSERT_TRUE(m_character && m_character->Finalize());
        m_context->PlayerFind(2)->TakeControl(m_character);
    }
    // The dialog goes first, while the content context it was opened with is still set. A test may
    // already have destroyed it, hence the validity check.
    void TearDown() override {
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        ContentContextSet(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    // Every dialog opened here offers group 9. The offer is a local that ends with this call, so a
    // page has to take what it needs while it is being created.
    void Open(std::vector<uint32_t> ids, uint32_t flags = 0) {
        const InstanceJoinable offer = Offer(9, ids, flags, u"label");
        m_dungeon = DlgInstanceJoinIsDungeon(&offer);
        m_dialog = CtlDialogCreate(parent, 0x14, 21, 0, m_dungeon ? DlgDungeonInstanceJoinProc : DlgInstanceJoinProc,
                                   &offer);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    // Probes codes 0 to 7 in ascending order, so expected lists must be ascending too.
    std::vector<int32_t> Children() const {
        std::vector<int32_t> out;
        for (int32_t code = 0; code < 8; ++code)
            if (Child(code))
                out.push_back(code);
        return out;
    }
    static void Press(FrameId button) { FrameNotifyParent(button, CTL_BTN_NOTIFY_CLICKED, 0, nullptr); }
    bool Closing() const { return CtlDialogGetWipeState(m_dialog) == WIPE_STATE_OUT; }

    TestSupport::CLogLines m_log;
    CContent m_content;
    CInstance m_instance;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_agent{3, CharTest::PlayerWord(2)};
    CharClient::CCharacter* m_character = nullptr;
    bool m_dungeon = false;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(DlgInstanceJoinTest, TheDungeonFormNeedsAStoryEntryAndAnOfferThatAllowsIt) {
    // In turn: no story entry, a story entry refused by flag 4, an id without content, and no
    // entries at all.
    const std::pair<std::vector<uint32_t>, uint32_t> plain[] = {{{8}, 0}, {{7, 8}, 4}, {{55}, 0}, {{}, 0}};
    for (const auto& [ids, flags] : plain) {
        const InstanceJoinable offer = Offer(0, ids, flags, u"");
        EXPECT_FALSE(DlgInstanceJoinIsDungeon(&offer)) << flags;
    }
    // The story entry comes second here, so the search may not stop at the first entry.
    const InstanceJoinable offer = Offer(0, {8, 7}, 0, u"");
    EXPECT_TRUE(DlgInstanceJoinIsDungeon(&offer));
}

TEST_F(DlgInstanceJoinTest, ARowJoinsWithTheGroupAndItsEntryOrLeaves) {
    // Id 55 has no content definition, yet the plain form still gives it a row and joins with it.
    Open({8, 55}, 4);
    ASSERT_FALSE(m_dungeon);
    EXPECT_EQ((std::vector<int32_t>{0, 1}), Children());
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(21));
    // A notification from a child that is not a row is ignored.
    uint32_t other = 8;
    FrameNotifyParent(FrameCreate(m_page, 0, 101, FrameDefProc, nullptr), INSTANCE_ENTRY_NOTIFY_JOIN, 0, &other);
    EXPECT_TRUE(m_instance.joins.empty());
    EXPECT_FALSE(Closing());
    Press(FrameGetChild(Child(1), INSTANCE_ENTRY_CHILD_JOIN));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{9, 55}}), m_instance.joins);
    EXPECT_TRUE(Closing());
    FrameDestroy(m_dialog);
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(21));
    Open({8});
    Press(FrameGetChild(Child(0), INSTANCE_ENTRY_CHILD_LEAVE));
    EXPECT_TRUE(Closing());
    // Still the one join from the first dialog: leaving sends none.
    EXPECT_EQ(1u, m_instance.joins.size());
}

TEST_F(DlgInstanceJoinTest, WithdrawingTheGroupOrTheCharacterFallingClosesTheDialog) {
    Open({8});
    ASSERT_EQ(1u, m_instance.notifies.size());
    // Group 3 is not the group on offer, so its removal must leave the dialog open; group 9 is.
    m_instance.notifies[0]->OnJoinableRemoved(3);
    EXPECT_FALSE(Closing());
    m_instance.notifies[0]->OnJoinableRemoved(9);
    EXPECT_TRUE(Closing());
    FrameDestroy(m_dialog);
    EXPECT_TRUE(m_instance.notifies.empty());
    Open({7, 8});
    m_context->CharacterDestroy(m_character);
    EXPECT_TRUE(Closing());
}

TEST_F(DlgInstanceJoinTest, TheCharactersDeathOrDownedStateClosesEitherForm) {
    // Signals 4 (death) and 5 (downed), 11 bytes each.
    for (const uint8_t signal : {uint8_t{4}, uint8_t{5}}) {
        // The same two entries give the dungeon form with flags 0 and the plain form with flags 4.
        for (const uint32_t flags : {0u, 4u}) {
            Open({7, 8}, flags);
            EXPECT_FALSE(Closing());
            // The signal number is the first byte; the other ten are zero.
            const uint8_t record[11] = {signal};
            m_character->DispatchSignal(0, record, sizeof(record));
            EXPECT_TRUE(Closing()) << "signal " << int(signal) << (m_dungeon ? ", dungeon" : "");
            FrameDestroy(m_dialog);
            // Alive again for the next form.
            const uint8_t revive[2] = {20};
            m_character->DispatchSignal(0, revive, sizeof(revive));
        }
    }
}

TEST_F(DlgInstanceJoinTest, TheDungeonFormOffersTheStoryAndTheRepeatableEntryByTheirLevels) {
    Open({7});
    ASSERT_TRUE(m_dungeon);
    EXPECT_EQ((std::vector<int32_t>{DUNGEON_JOIN_CHILD_TITLE, DUNGEON_JOIN_CHILD_STORY, DUNGEON_JOIN_CHILD_LEAVE}),
              Children());
    FrameDestroy(m_dialog);
    Open({7, 8});
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3, 4}), Children());
    Press(Child(DUNGEON_JOIN_CHILD_REPEATABLE));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{9, 8}}), m_instance.joins);
    EXPECT_TRUE(Closing());
    FrameDestroy(m_dialog);
    // With the entries reversed the story button must still send 7, so buttons go by entry type
    // and not by position.
    Open({8, 7});
    Press(Child(DUNGEON_JOIN_CHILD_STORY));
    EXPECT_EQ((std::pair<uint32_t, uint32_t>{9, 7}), m_instance.joins.back());
}

TEST_F(DlgInstanceJoinTest, ADungeonOfferNamingUnknownContentIsLoggedAndLeftOut) {
    // Entry 7 alone is enough to choose the dungeon form; the unknown 55 then makes the page log
    // one error and close without building its buttons.
    Open({7, 55});
    ASSERT_TRUE(m_dungeon);
    EXPECT_TRUE(Closing());
    EXPECT_EQ(0u, Child(DUNGEON_JOIN_CHILD_LEAVE));
    EXPECT_EQ(1u, m_log.NarrowTexts(LOG_ERROR).size());
}

}  // namespace
