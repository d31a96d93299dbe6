/*
 * Checks the instance notices, the kick dialog and the leave button against fake content, mission,
 * instance and hint contexts. The notice tests open a dialog, copy its coded text and destroy it
 * in one call, then compare the text and the number of logged errors. The kick fixture builds on
 * the same setup, adds a local character and listens for a broadcast. Contexts set globally here
 * must be cleared before the objects behind them die.
 */
#include "Game/Ui/Widgets/Dialog/DlgInstance.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrContent.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Instance/InsTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Hint/HintCliContext.h"
#include "Game/Poi/PoiTestSupport.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

Content::CHintDef LeaveHint() {
    Content::CHintDef hint{};
    hint.m_header = {nullptr, INSTANCE_LEAVE_HINT_TYPE, {}, {}, 0};
    // The id is not 0, because CHints starts with completed at 0 and would report a hint 0 as
    // already shown.
    hint.m_DataId = 66;
    return hint;
}

// Maps 1 to 4 of types 4, 5, 7 and 9; only map 15 has a definition.
class CContent final : public Content::IContext {
public:
    CContent() {
        map.m_header.m_contentType = Content::CMapDef::TYPE;
        map.m_DataId = 15;
        map.m_TextName = 1234;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CMapDef::TYPE && dataId == 15 ? &map.m_header : nullptr;
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        // The null check must come before the string is built, since constructing a std::u16string
        // from null is undefined. With withHint false the lookup misses whatever the name.
        return withHint && type == INSTANCE_LEAVE_HINT_TYPE && name.str && std::u16string(name.str) == INSTANCE_LEAVE_HINT
                   ? &hint.m_header
                   : nullptr;
    }
    uint32_t GetMapContentType(uint32_t mapId) override {
        static const uint32_t TYPES[] = {13, 4, 5, 7, 9};
        // The map id indexes the table, so map 2 gives 5. Ids from 5 up, 15 included, get 13 like
        // map 0, and the bound keeps the read inside the array.
        return mapId < 5 ? TYPES[mapId] : 13;
    }
    Content::CMapDef map = {};
    Content::CHintDef hint = LeaveHint();
    bool withHint = false;
};

class DlgInstanceTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        ContentContextSet(&m_content);
    }
    void TearDown() override {
        // m_content is a member of the fixture and dies after TearDown, so the global pointer is
        // cleared while it is still valid.
        ContentContextSet(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    // The notice's coded text.
    std::u16string Open(FrameProc proc) {
        const FrameId dialog = CtlDialogCreate(parent, 0x14, 26, 0, proc, nullptr);
        const FrameId text = FrameGetChild(CtlDialogGetPageFrame(dialog), INSTANCE_NOTICE_CHILD_TEXT);
        CtlText::CCtlText* control = CtlText::CCtlText::FromFrameId(text);
        TFArray<wchar> coded;
        if (control)
            control->GetCodedText(&coded);
        FrameDestroy(dialog);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    // The notices' own error lines (the texts they show are not loaded).
    size_t Errors() const {
        size_t n = 0;
        // With position 0, rfind can match only at the start, so a line that begins with "Ui:"
        // adds 1 and any other adds 0. The total covers the whole test so far, not just the last
        // dialog.
        for (const std::string& line : m_log.NarrowTexts(LOG_ERROR))
            n += line.rfind("Ui:", 0) == 0;
        return n;
    }

    CContent m_content;
    MissionTest::CSlot m_mission;
    TestSupport::CLogLines m_log;
};

TEST_F(DlgInstanceTest, TheBoundaryNoticeIsWordedByMapTypeAndAnyOtherIsLogged) {
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 48375}, {2, 49657}, {3, 46691}};
    for (const auto& [map, text] : cases) {
        m_mission.SetMap(map);
        EXPECT_EQ(std::u16string(TextEncodeId(text)), Open(DlgInstanceBoundaryProc)) << map;
    }
    EXPECT_EQ(3u, Errors());  // no definitions for maps 1 to 3
    // A type the notice has no words for is not fatal.
    m_mission.SetMap(4);
    EXPECT_EQ(std::u16string(TextEncodeId(48375)), Open(DlgInstanceBoundaryProc));
    // Map 4 has type 9 and falls back to the words of map 1. It adds 2 errors to the earlier 3:
    // the missing definition, as for the other maps, and the type without words.
    EXPECT_EQ(5u, Errors());
}

TEST_F(DlgInstanceTest, TheClosingNoticeNamesTheLastPublicMapOrMap15) {
    // The test sets no public map, so the notice falls back to map 15, whose name text is 1234 in
    // CContent.
    const std::u16string expected =
        TextEncodeIdArgs(49616, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, ContentTextToString(1234))});
    EXPECT_EQ(expected, Open(DlgInstanceClosingProc));
    EXPECT_EQ(0u, Errors());
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(DIALOG_INSTANCE_CLOSING));
}

//============================================================================
// Kick dialog
//============================================================================

// A kick is flag bit 2, the leave offer flag bit 1.
class CInstance final : public InstanceTest::CFake {
public:
    // Both flags are read live from the fields. Changing a field tells nobody, so a test with an
    // open dialog must also send the notification.
    bool IsFlagBit2Set() const override { return kick; }
    bool IsFlagBit1Set() const override { return offer; }
    bool kick = false;
    bool offer = false;
};


class DlgInstanceKickTest : public DlgInstanceTest {
protected:
    void SetUp() override {
        DlgInstanceTest::SetUp();
        m_context->PlayerCreate(2, u"Ann", Guid{});
        CharClient::CCharacter* character = m_context->CharacterCreate(&m_agent);
        ASSERT_TRUE(character && character->Finalize());
        m_context->PlayerFind(2)->TakeControl(character);
        // Removal in TearDown must pass the same three values. The last one, this, is how the
        // static handler reaches the fixture.
        FrameRegisterBroadcast(0x1000005C, Heard, this);
    }
    void TearDown() override {
        FrameUnregisterBroadcast(0x1000005C, Heard, this);
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        DlgInstanceTest::TearDown();
    }
    static void Heard(uint32_t, const void* param, void* user) {
        static_cast<DlgInstanceKickTest*>(user)->worldMap.push_back(*static_cast<const uint32_t*>(param));
    }
    void OpenKick() {
        m_dialog = CtlDialogCreate(parent, 0x14, 29, 0, DlgInstanceKickProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    void Press(int32_t code) const { FrameNotifyParent(Child(code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr); }
    bool Closing() const { return CtlDialogGetWipeState(m_dialog) == WIPE_STATE_OUT; }
    std::vector<int32_t> Children() const {
        std::vector<int32_t> out;
        for (int32_t code = 0; code < 4; ++code)
            if (Child(code))
                out.push_back(code);
        return out;
    }

    CInstance m_instance;
    PoiTest::CShrines m_poi;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_agent{3, CharTest::PlayerWord(2)};
    std::vector<uint32_t> worldMap;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(DlgInstanceKickTest, WithNeitherStateTheDialogClosesAtOnce) {
    OpenKick();
    EXPECT_TRUE(Closing());
    EXPECT_TRUE(m_instance.calls.empty());
}

TEST_F(DlgInstanceKickTest, TheChoicesFollowTheKickStateAndTheLeaveOffer) {
    m_instance.offer = true;
    OpenKick();
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), Children());
    // The flag changes before the notification, so a handler that queries it sees the kick. The
    // open dialog then swaps child 0 for child 2, while 1 and 3 stay.
    m_instance.kick = true;
    for (InstanceClient::IContextNotify* notify : m_instance.notifies)
        notify->OnFlag2Set();
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Children());
    Press(INSTANCE_KICK_CHILD_LEAVE);
    EXPECT_EQ(std::vector<std::string>{"Leave"}, m_instance.calls);
    EXPECT_TRUE(Closing());
}

TEST_F(DlgInstanceKickTest, ReturnGoesThroughTheWorldMapOutsideAnInstance) {
    m_instance.kick = true;
    m_poi.Add(1, true, true);
    m_mission.SetMap(2);  // an outpost
    OpenKick();
    Press(INSTANCE_KICK_CHILD_RETURN);
    EXPECT_EQ(std::vector<uint32_t>{1}, worldMap);
    EXPECT_TRUE(m_instance.calls.empty());
    EXPECT_FALSE(Closing());
    // On an instance map the return message goes.
    m_mission.SetMap(1);
    // The dialog is still the one opened on map 2, so the map that counts is the one at the press,
    // not at opening.
    Press(INSTANCE_KICK_CHILD_RETURN);
    EXPECT_EQ(std::vector<std::string>{"Return"}, m_instance.calls);
    EXPECT_TRUE(Closing());
}

TEST_F(DlgInstanceKickTest, TheWorldMapFadesTheDialogOutAndInWithoutClosingIt) {
    m_instance.kick = true;
    OpenKick();
    UiGetDialogMgr()->DialogOpened(DIALOG_WORLD_MAP);
    // At most 100 steps of 0.1, so a fade that never finishes fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 100 && FrameGetOpacity(m_dialog) > 0.0f; ++i)
        ui.Advance(0.1f);
    EXPECT_NEAR(0.0f, FrameGetOpacity(m_dialog), 1e-4f);
    UiGetDialogMgr()->DialogClosed(DIALOG_WORLD_MAP);
    for (int i = 0; i < 100 && FrameGetOpacity(m_dialog) < 1.0f; ++i)
        ui.Advance(0.1f);
    EXPECT_NEAR(1.0f, FrameGetOpacity(m_dialog), 1e-4f);
    EXPECT_FALSE(Closing());
}

// A shown hint is recorded and counts as complete from then on.
class CHints final : public HintClient::CContext {
public:
    bool IsHintComplete(uint32_t hintId) override { return hintId == completed; }
    // Keeps just the last id shown, so showing a second hint would make the first count as
    // incomplete again.
    void ShowHint(uint32_t hintId) override {
        completed = hintId;
        ++shows;
    }
    // Recorded apart from completed, so a test can tell closing a hint from showing it.
    void CompleteHint(uint32_t hintId) override { closed.push_back(hintId); }
    uint32_t completed = 0;
    int shows = 0;
    std::vector<uint32_t> closed;
};

TEST_F(DlgInstanceKickTest, TheLeaveButtonShowsItsHintOnceThenGoesAndLeaves) {
    CHints hints;
    HintClientContextSet(&hints);
    m_content.withHint = true;
    // The first pass shows the hint and thereby marks it complete; the second finds it complete,
    // yet the attention child is there both times.
    for (int use = 0; use < 2; ++use) {
        const FrameId button = FrameCreate(parent, 0x10, 24, DlgInstanceLeaveButtonProc, nullptr);
        EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(DIALOG_INSTANCE_LEAVE_BUTTON));
        EXPECT_NE(0u, FrameGetChild(button, INSTANCE_LEAVE_CHILD_ATTENTION));
        FrameNotifyParent(FrameGetChild(button, INSTANCE_LEAVE_CHILD_BUTTON), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
        // The click has destroyed the button frame, so its id must not be used for child lookups
        // after this.
        EXPECT_FALSE(FrameIsValid(button));
        EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(DIALOG_INSTANCE_LEAVE_BUTTON));
    }
    EXPECT_EQ(1, hints.shows);
    EXPECT_TRUE(hints.closed.empty());
    EXPECT_EQ((std::vector<std::string>{"Leave", "Leave"}), m_instance.calls);
    // Content without the hint: logged, and the button still leaves.
    m_content.withHint = false;
    const FrameId button = FrameCreate(parent, 0x10, 24, DlgInstanceLeaveButtonProc, nullptr);
    FrameNotifyParent(FrameGetChild(button, INSTANCE_LEAVE_CHILD_BUTTON), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(3u, m_instance.calls.size());
    // The loop checked no error count, so this also shows that both passes with the hint present
    // logged none.
    EXPECT_EQ(1u, Errors());
    // The hints object is local to this test, and TearDown resets the content context but not this
    // one.
    HintClientContextSet(nullptr);
}

// Uses the plain fixture, which creates no player or character. The kick flag is set because with
// neither flag the dialog closes for another reason.
TEST_F(DlgInstanceTest, AKickWithoutACharacterIsLoggedAndCloses) {
    CInstance instance;
    instance.kick = true;
    const FrameId dialog = CtlDialogCreate(parent, 0x14, 29, 0, DlgInstanceKickProc, nullptr);
    EXPECT_EQ(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(dialog));
    EXPECT_EQ(1u, Errors());
    // The dialog must go before instance, which is destroyed at the end of this scope.
    FrameDestroy(dialog);
}

}  // namespace
