/*
 * Tests the guild bank dialog and its widgets against a fake bank session, which stores the bags,
 * events and permissions and records the requests it receives as strings. Widgets get the session
 * from the installed client context or, for the dialog, from the create parameter, so the fixtures
 * install the context before creating a frame. The tests then drive the widgets with frame
 * messages or session notifications, and check the resulting child frames, coded texts, observer
 * list and recorded calls. Changing the fake's data alone announces nothing: a test that wants a
 * live widget to react also calls the matching notification through Tell.
 */
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankDialog.h"

#include "Core/Basics/StrBuf.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankLog.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankTestSupport.h"
#include "Game/Ui/Widgets/GuildBank/GuildVaultBag.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Item/ItemConst.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::GuildBank;
using GuildBankTest::CEvent;

// Reads the encoded form of a text control, so that tests compare text ids and parameters and not
// translated words. A frame that is no text control gives an empty string, the same result as a
// control without text.
std::u16string Coded(FrameId text) {
    TFArray<wchar> coded;
    if (auto* control = CtlText::CCtlText::FromFrameId(text))
        control->GetCodedText(&coded);
    // The pointer is used only when the array has elements, because building a string from a null
    // pointer is undefined.
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

// Owns the fake session and context for one test and at most one open dialog. A test that destroys
// the dialog itself must set m_dialog back to 0.
class GuildBankWidgetsTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        // The context keeps a plain pointer to m_session. Both are fixture members, so they
        // outlive the frames that TearDown destroys.
        GuildClientContextSet(&m_context);
        m_context.session = &m_session;
    }
    void TearDown() override {
        // A dialog that has begun to close is still a valid frame while it wipes out, so it is
        // destroyed here as well. This happens before the context is cleared, because destroying
        // an open dialog ends its session.
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        GuildClientContextSet(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    void Open() {
        // The cast picks the IBankSession base, the type the page proc expects behind the create
        // parameter.
        m_dialog = CtlDialogCreate(parent, 0x914, 12, 0, &GuildBankDialogProc,
                                   static_cast<GuildClient::IBankSession*>(&m_session));
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    CGuildBankDialog* Dialog() const { return CGuildBankDialog::FromFrameId(m_page); }
    // The tab travels by address, so the local argument only has to live as long as this
    // synchronous send.
    void SelectTab(int32_t tab) const { FrameSendMsg(m_page, CTL_DIALOG_PAGE_MSG_TAB_SELECTED, &tab, nullptr); }
    // A widget standing alone under the test's parent.
    template <typename W>
    W* Make(int32_t code) {
        // The create parameter is null, so a widget made this way depends on the context for its
        // session. The code tells siblings under the same parent apart.
        return W::FromFrameId(FrameCreate(parent, 0x30, code, &W::Proc, nullptr));
    }

    DlgTest::CPrefScope m_prefs;
    GuildBankTest::CSession m_session;
    GuildBankTest::CContext m_context;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

// Checks the tab by the class of the page child: FromFrameId gives null for a frame of another
// class. The frame ids are taken before each tab change, since afterwards the child code leads to
// the new page.
TEST_F(GuildBankWidgetsTest, DialogOpensOnTheVaultAndEachTabChangeRebuildsItsPage) {
    Open();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->GetActiveTab(), 0u);
    const FrameId vault = FrameGetChild(m_page, GUILD_BANK_CHILD_PAGE);
    EXPECT_NE(CVault::FromFrameId(vault), nullptr);
    // The inventory column starts on the character's inventory, listed second.
    const FrameId column = FrameGetChild(vault, VAULT_CHILD_INVENTORY);
    EXPECT_EQ(CtlDropListGetSelectedCode(FrameGetChild(column, BANK_INVENTORY_CHILD_LOCATION)),
              static_cast<int32_t>(ConstItem::LOCATION_INVENTORY));
    SelectTab(1);
    // The page child is destroyed on a tab change and not hidden, so state kept only in a page is
    // lost when the player switches tabs.
    EXPECT_FALSE(FrameIsValid(vault));
    EXPECT_NE(CLog::FromFrameId(FrameGetChild(m_page, GUILD_BANK_CHILD_PAGE)), nullptr);
    // The dialog and the log list follow the session; the bag list went.
    EXPECT_EQ(m_session.observers.size(), 2u);
    const FrameId log = FrameGetChild(m_page, GUILD_BANK_CHILD_PAGE);
    // Selecting the tab that is already active is no shortcut: the log page is destroyed and built
    // again.
    SelectTab(1);
    EXPECT_FALSE(FrameIsValid(log));
    EXPECT_EQ(Dialog()->GetActiveTab(), 1u);
    TestSupport::CLogLines lines;
    // Tabs are 0 and 1, so 2 is the first value out of range. It is logged and the active tab
    // stays 1.
    SelectTab(2);
    EXPECT_TRUE(lines.Has("tab < GUILD_BANK_TABS"));
    EXPECT_EQ(Dialog()->GetActiveTab(), 1u);
}

// The page asks for 950 by 700 less the margins the dialog has at the time.
// The vault page: the inventory column 261 wide at the left, the bag list
// 15 to its right to the page's right edge, both of the page's height.
TEST_F(GuildBankWidgetsTest, TheVaultKeepsTheInventoryColumnLeftOfTheBagList) {
    CVault* vault = Make<CVault>(1);
    ASSERT_NE(vault, nullptr);
    // The rectangle starts at 10, 20 and not at the origin, so a layout that used only the width
    // and height would put the children in the wrong place. Its fields are left, bottom, right and
    // top, with y growing upwards.
    FrameLayoutRec layout = {900.0f, 600.0f, {10.0f, 20.0f, 910.0f, 620.0f}};
    Send(vault->ThisFrame(), FRAME_MSG_LAYOUT, &layout);
    const struct {
        int32_t child;
        // The column runs from 10 to 10 + 261 = 271, and the bag list from 271 + 15 = 286 to the
        // right edge at 910.
        float x0, x1;
    } cases[] = {{VAULT_CHILD_INVENTORY, 10.0f, 271.0f}, {VAULT_CHILD_VIEW, 286.0f, 910.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        FramePlacement placement = {};
        FrameGetPlacement(FrameGetChild(vault->ThisFrame(), c.child), &placement);
        EXPECT_NEAR(placement.left, c.x0, 0.01f);
        EXPECT_NEAR(placement.right, c.x1, 0.01f);
        EXPECT_NEAR(placement.bottom, 20.0f, 0.01f);
        EXPECT_NEAR(placement.top, 620.0f, 0.01f);
    }
}

TEST_F(GuildBankWidgetsTest, PageSizeIsTheDialogsLessItsMargins) {
    Open();
    const CtlDialogMargins margins = CtlDialogGetMargins(m_dialog);
    EXPECT_FLOAT_EQ(15.0f, margins.left);
    EXPECT_FLOAT_EQ(15.0f, margins.bottom);
    EXPECT_FLOAT_EQ(15.0f, margins.right);
    EXPECT_FLOAT_EQ(15.0f, margins.top);
    // With margins of 15 on each side the page asks for 950 - 30 = 920 by 700 - 30 = 670. The 2000
    // by 2000 offered is larger than that, so it does not limit the result.
    Vec2 size = FrameMeasureNativeSize(m_page, {2000.0f, 2000.0f});
    EXPECT_FLOAT_EQ(920.0f, size.x);
    EXPECT_FLOAT_EQ(670.0f, size.y);
    // Four different margins show which ones count for which axis: the width loses left and right,
    // 950 - 10 - 30 = 910, and the height loses bottom and top, 700 - 20 - 40 = 640.
    CtlDialogSetMargins(m_dialog, 10.0f, 20.0f, 30.0f, 40.0f);
    // New margins have to be followed by this call, so that the page's size is worked out again
    // and not taken from the earlier measurement.
    FrameInvalidateNativeSize(m_page);
    size = FrameMeasureNativeSize(m_page, {2000.0f, 2000.0f});
    EXPECT_FLOAT_EQ(910.0f, size.x);
    EXPECT_FLOAT_EQ(640.0f, size.y);
}

TEST_F(GuildBankWidgetsTest, TitleIsThePlainTextWithoutAGuildOrAMap) {
    class CGuild final : public GuildClient::IGuild {
        const wchar* GetName() const override { return u"Knights"; }
    } guild;
    // The first pass has no guild and the second has a guild but no current map. Either gap is
    // enough for the plain title.
    GuildClient::IGuild* const represented[] = {nullptr, &guild};
    for (GuildClient::IGuild* shown : represented) {
        m_context.guild = shown;
        Open();
        const std::u16string title = Coded(FrameGetChild(m_dialog, CTL_DIALOG_CHILD_TEXT_TITLE));
        // The encoded id is searched for inside the title, so the test does not depend on what
        // else the title control holds around it.
        EXPECT_NE(title.find(TextEncodeId(GUILD_BANK_TEXT_TITLE_PLAIN)), std::u16string::npos);
        EXPECT_EQ(title.find(TextEncodeId(GUILD_BANK_TEXT_TITLE)), std::u16string::npos);
        FrameDestroy(m_dialog);
    }
    m_dialog = 0;
}

// With a guild and a current map the title names both.
TEST_F(GuildBankWidgetsTest, TitleNamesTheGuildAndTheMapWhenThereAreBoth) {
    class CGuild final : public GuildClient::IGuild {
    public:
        const wchar* GetName() const override { return name.c_str(); }
        // The name is itself coded text, a literal wrapped in text 49787, because it is later
        // inserted as a string parameter into the coded title.
        std::u16string name = TextEncodeIdArgs(49787, {TextParamString(7, u"Knights")});
    } guild;
    m_context.guild = &guild;
    static Content::CMapDef map = {};
    map.m_header.m_contentType = Content::CMapDef::TYPE;
    map.m_TextName = 321;
    // The mission has to be in place with its map before Open, since the title is checked without
    // any later update.
    MissionTest::CSlot mission;
    mission.m_context.m_mapDef = &map.m_header;
    Open();
    const std::u16string title = Coded(FrameGetChild(m_dialog, CTL_DIALOG_CHILD_TEXT_TITLE));
    const std::u16string mapName = TextEncodeId(321);
    // The guild goes in as parameter 13 and the map name as parameter 14, both already encoded.
    const std::u16string named = TextEncodeIdArgs(
        GUILD_BANK_TEXT_TITLE, {TextParamString(13, guild.name.c_str()), TextParamString(14, mapName.c_str())});
    EXPECT_NE(title.find(named), std::u16string::npos);
    EXPECT_EQ(title.find(TextEncodeId(GUILD_BANK_TEXT_TITLE_PLAIN)), std::u16string::npos);
    // Destroyed here and not in TearDown, because guild and mission are locals that are gone by
    // the time TearDown runs.
    FrameDestroy(m_dialog);
    m_dialog = 0;
}

// The server ending the session and the player closing the dialog are opposite directions of one
// link. Here the dialog must drop its session pointer on the notification, so that its later
// destruction does not send End for a session that is already over.
TEST_F(GuildBankWidgetsTest, SessionEndingOnTheLogTabClosesTheDialogWithoutEndingAgain) {
    Open();
    SelectTab(1);
    m_session.EndFromServer();
    EXPECT_TRUE(m_session.observers.empty());
    // The page can still be asked for its session, because closing only starts the wipe and the
    // frames live on until they are destroyed.
    EXPECT_EQ(Dialog()->GetSession(), nullptr);
    EXPECT_EQ(CtlDialogGetWipeState(m_dialog), WIPE_STATE_OUT);
    FrameDestroy(m_dialog);
    m_dialog = 0;
    EXPECT_TRUE(m_session.calls.empty());
}

TEST_F(GuildBankWidgetsTest, AnotherSessionEndingLeavesTheDialogOpenOnItsOwn) {
    Open();
    GuildBankTest::CSession other;
    const size_t observers = m_session.observers.size();
    TestSupport::CLogLines lines;
    // Calls the handler directly with a session the dialog does not hold. It must compare the
    // argument with its own session before letting go: the mismatch is logged, and the pointer,
    // the observers and the open state stay as they were.
    Dialog()->OnSessionEnding(&other);
    EXPECT_TRUE(lines.Has("another session"));
    EXPECT_EQ(Dialog()->GetSession(), static_cast<GuildClient::IBankSession*>(&m_session));
    EXPECT_EQ(m_session.observers.size(), observers);
    EXPECT_NE(CtlDialogGetWipeState(m_dialog), WIPE_STATE_OUT);
}

TEST_F(GuildBankWidgetsTest, PlayerClosingTheDialogEndsTheSessionOnce) {
    Open();
    FrameDestroy(m_dialog);
    m_dialog = 0;
    // Comparing the whole list proves both that End was sent and that it was sent once, with no
    // other request beside it.
    EXPECT_EQ(m_session.calls, std::vector<std::string>{"End"});
    EXPECT_TRUE(m_session.observers.empty());
}

TEST_F(GuildBankWidgetsTest, DialogWithoutASessionIsLoggedAndCloses) {
    TestSupport::CLogLines lines;
    // A null session does not stop the dialog from being created. The page logs it and starts
    // closing, so the frame still exists here and TearDown destroys it.
    m_dialog = CtlDialogCreate(parent, 0x914, 12, 0, &GuildBankDialogProc, nullptr);
    EXPECT_TRUE(lines.Has("without a bank session"));
    EXPECT_EQ(CtlDialogGetWipeState(m_dialog), WIPE_STATE_OUT);
}

// Follows the bag list from creation through a replaced bag, a changed item and a layout to the
// end of the session. Each section's child code is its bag slot index, which is how the test finds
// bags 1 and 3.
TEST_F(GuildBankWidgetsTest, BagListHoldsASectionPerBagAndReplacesAnAnnouncedBag) {
    static const Content::CItemDef sword = {};
    // Bag 3 is added before bag 1, so the stacking check below shows that sections are ordered by
    // slot index and not by the order of adding.
    m_session.AddBag(3, 4);
    GuildBankTest::Bag& bag = m_session.AddBag(1, 8);
    bag.items[0] = {&sword, 1};
    bag.items[5] = {&sword, 2};
    CVaultView* view = Make<CVaultView>(1);
    ASSERT_NE(view, nullptr);
    const FrameId self = view->ThisFrame();
    const FrameId first = FrameGetChild(self, 1);
    ASSERT_NE(first, 0u);
    EXPECT_NE(FrameGetChild(self, 3), 0u);
    // Header: the used slots of the bag; content: one slot per bag slot.
    EXPECT_EQ(Coded(FrameGetChild(CtlCollapsibleGetHeaderFrame(first), VAULT_HEADER_CHILD_COUNT)),
              TextEncodeIdArgs(VAULT_TEXT_SLOT_COUNT, {TextParamNumber(1, 2), TextParamNumber(2, 8)}));
    const FrameId content = CtlCollapsibleGetContentFrame(first);
    // A bag of 8 has slot children 0 to 7, so the child at offset 7 exists and the one at offset 8
    // does not.
    EXPECT_NE(FrameGetChild(content, VAULT_BAG_CHILD_FIRST_SLOT + 7), 0u);
    EXPECT_EQ(FrameGetChild(content, VAULT_BAG_CHILD_FIRST_SLOT + 8), 0u);

    // Only the list itself is told, so the replacement of the section is its own work and not that
    // of another observer. The old frame id goes stale, and the same child code then leads to the
    // new section.
    m_session.Tell([&](GuildClient::IBankSessionNotify* n) {
        if (n == static_cast<GuildClient::IBankSessionNotify*>(view))
            n->OnBagAdded(&m_session, 1);
    });
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_NE(FrameGetChild(self, 1), 0u);

    // A new item recounts.
    bag.items[6] = {&sword, 1};
    // This one goes to all observers. Items now lie in slots 0, 5 and 6, so the header changes
    // from 2 to 3 of 8.
    m_session.Tell([&](GuildClient::IBankSessionNotify* n) { n->OnBagItemChanged(&m_session, 1, 6); });
    EXPECT_EQ(Coded(FrameGetChild(CtlCollapsibleGetHeaderFrame(FrameGetChild(self, 1)), VAULT_HEADER_CHILD_COUNT)),
              TextEncodeIdArgs(VAULT_TEXT_SLOT_COUNT, {TextParamNumber(1, 3), TextParamNumber(2, 8)}));

    // Sections stack from the top in bag order: bag 1 above bag 3.
    FrameLayoutRec layout = {600.0f, 900.0f, {0.0f, 0.0f, 600.0f, 900.0f}};
    Send(self, FRAME_MSG_LAYOUT, &layout);
    FramePlacement one = {}, three = {};
    FrameGetPlacement(FrameGetChild(self, 1), &one);
    FrameGetPlacement(FrameGetChild(self, 3), &three);
    // With y growing upwards, the first section's top is the page's top at 900, and each bottom
    // edge is the next section's top, without a gap.
    EXPECT_NEAR(one.top, 900.0f, 0.01f);
    EXPECT_GT(one.bottom, three.bottom);
    EXPECT_NEAR(one.bottom, three.top, 0.01f);

    m_session.EndFromServer();
    EXPECT_TRUE(m_session.observers.empty());
}

TEST_F(GuildBankWidgetsTest, CoinsShownSaturateAndRequestsUseTheCharactersCoins) {
    const struct {
        // The amounts sit around the 32-bit limit. 4294967295 is the largest that fits; 4294967296
        // would become 0 if it were merely cut to 32 bits, so it has to be clamped.
        uint64_t coins;
        uint32_t shown;
    } cases[] = {{0, 0}, {4294967295ull, 0xFFFFFFFFu}, {4294967296ull, 0xFFFFFFFFu}, {5000000000ull, 0xFFFFFFFFu}};
    for (const auto& c : cases)
        EXPECT_EQ(VaultCoinsForDisplay(c.coins), c.shown) << c.coins;

    m_session.AddBag(2, 1);
    CVaultBag* bag = Make<CVaultBag>(1);
    ASSERT_NE(bag, nullptr);
    bag->SetBag(2);
    // With 1000 coins allowed, 500 and 700 pass while 1001 and 4000 are refused before any request
    // reaches the session. Bag 2 is the last number of the deposit and the first of the
    // withdrawal, as coins go into it or out of it.
    m_session.allowCoins = 1000;
    bag->Deposit(500);
    bag->Withdraw(700);
    bag->Deposit(1001);
    bag->Withdraw(4000);
    EXPECT_EQ(m_session.calls, (std::vector<std::string>{"DepositCoins 3 500 2", "WithdrawCoins 2 700 3"}));
}

// The note on screen follows the session and not the editor: leaving the editor sends a request,
// and the label changes only when the session reports the new note.
TEST_F(GuildBankWidgetsTest, NoteEditorSendsItsTextOnEscapeAndShowsOnlyWhatTheSessionReports) {
    m_session.AddBag(0, 1).note = u"old";
    CVaultBagNote* note = Make<CVaultBagNote>(1);
    ASSERT_NE(note, nullptr);
    note->SetBag(0);
    const FrameId self = note->ThisFrame();
    const FrameId shown = FrameGetChild(self, VAULT_NOTE_CHILD_TEXT);
    const std::u16string before = Coded(shown);
    // A press on the note opens the editor and hides the label; both are children of the same
    // widget and swap visibility.
    FrameMouseMsg press = {0, 0, 5, 5, 1, 1, 0};
    Send(self, FRAME_MSG_MOUSE_DOWN, &press);
    ASSERT_TRUE(note->IsEditing());
    EXPECT_FALSE(FrameIsShown(shown));
    const FrameId edit = FrameGetChild(self, VAULT_NOTE_CHILD_EDIT);
    CtlEditSetText(edit, u"new words");
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_ESCAPE, 0, nullptr);
    EXPECT_FALSE(note->IsEditing());
    EXPECT_TRUE(FrameIsShown(shown));
    EXPECT_EQ(m_session.notes, std::vector<std::u16string>{u"new words"});
    // The request has been sent but nothing was reported back, so the label still holds the old
    // note.
    EXPECT_EQ(Coded(shown), before);

    m_session.bags[0].note = u"new words";
    m_session.Tell([&](GuildClient::IBankSessionNotify* n) { n->OnBagNoteChanged(&m_session, 0); });
    const std::u16string after = Coded(shown);
    EXPECT_NE(after, before);
    // Control characters in a server's note show as spaces; the note is
    // quoted against markup.
    m_session.bags[0].note = u"new\x01words";
    m_session.Tell([&](GuildClient::IBankSessionNotify* n) { n->OnBagNoteChanged(&m_session, 0); });
    EXPECT_EQ(Coded(shown), TextEncodeIdArgs(49787, {TextParamString(7, u"<quote=9>new words")}));
    // The control character became a space, so this note and the plain one reported before it give
    // the same coded text.
    EXPECT_EQ(after, Coded(shown));
}

TEST_F(GuildBankWidgetsTest, ItemSlotDragsPastTheThresholdOnlyWithAnItem) {
    static const Content::CItemDef sword = {};
    m_session.AddBag(4, 2).items[1] = {&sword, 3};
    CVaultItemSlot* empty = Make<CVaultItemSlot>(1);
    CVaultItemSlot* full = Make<CVaultItemSlot>(2);
    ASSERT_TRUE(empty && full);
    empty->SetSlot(4, 0);
    full->SetSlot(4, 1);
    EXPECT_EQ(full->GetItemDef(), &sword);
    EXPECT_EQ(empty->GetItemDef(), nullptr);

    // From 10, 10 a move to 12, 12 gives 4 + 4 = 8 and one to 13, 12 gives 9 + 4 = 13, so the drag
    // threshold lies between the two.
    FrameMouseMsg press = {0, 0, 10, 10, 1, 1, 0};
    FrameMouseMsg near = {0, 0, 12, 12, 1, 1, 0};  // squared distance 8
    FrameMouseMsg far = {0, 0, 13, 12, 1, 1, 0};   // 13
    Send(empty->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &press);
    Send(empty->ThisFrame(), FRAME_MSG_MOUSE_MOVE, &far);
    EXPECT_FALSE(FrameIsDragSource(empty->ThisFrame()));

    Send(full->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &press);
    Send(full->ThisFrame(), FRAME_MSG_MOUSE_MOVE, &near);
    EXPECT_FALSE(FrameIsDragSource(full->ThisFrame()));
    // Releasing the button disarms the drag: the far move that follows has no press before it and
    // must not start one.
    Send(full->ThisFrame(), FRAME_MSG_MOUSE_UP, &near);
    Send(full->ThisFrame(), FRAME_MSG_MOUSE_MOVE, &far);
    EXPECT_FALSE(FrameIsDragSource(full->ThisFrame()));

    Send(full->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &press);
    Send(full->ThisFrame(), FRAME_MSG_MOUSE_MOVE, &far);
    EXPECT_TRUE(FrameIsDragSource(full->ThisFrame()));
    EXPECT_EQ(FrameDragGetType(), static_cast<uint32_t>(Ui::Inventory::MOUSE_OP_CODE_GUILD_BANK_ITEM));
    // Ends the drag that the last move started, so that it does not outlast the test.
    FrameDragCancel();
}

TEST_F(GuildBankWidgetsTest, VaultDropsAskTheSessionAndSwapOnlyWhatItAllows) {
    static const Content::CItemDef sword = {};
    m_session.AddBag(0, 4);
    CVaultItemSlot* target = Make<CVaultItemSlot>(1);
    ASSERT_NE(target, nullptr);
    target->SetSlot(0, 3);
    Ui::Inventory::MouseOpGuildBankItem data = {&sword, 0, 3};  // its own slot is asked like any other
    for (const bool allowed : {true, false}) {
        m_session.allowItems = allowed;
        m_session.calls.clear();
        // The query writes its answer through this pointer, and the drop below passes the answered
        // effect on. A refusal leaves the effect at none, and the drop then sends no request.
        int32_t effect = 0;
        FrameDragMsg query = {0, 0, Ui::Inventory::MOUSE_OP_CODE_GUILD_BANK_ITEM, &data, 0, &effect, 0, 0};
        Send(target->ThisFrame(), FRAME_MSG_DRAG_QUERY, &query);
        EXPECT_EQ(effect, allowed ? Ui::Inventory::MOUSE_OP_EFFECT_SWAP : Ui::Inventory::MOUSE_OP_EFFECT_NONE);
        FrameDragMsg drop = {0, 0, Ui::Inventory::MOUSE_OP_CODE_GUILD_BANK_ITEM, &data, effect, &effect, 0, 0};
        Send(target->ThisFrame(), FRAME_MSG_DROP, &drop);
        EXPECT_EQ(m_session.calls, allowed ? std::vector<std::string>{"SwapItems 0 3 0 3"} : std::vector<std::string>{});
    }
}

// Lists the events behind the log's entries in the order the frames are walked. Frames that are no
// CLogEntry are skipped.
std::vector<const GuildClient::IBankEvent*> Shown(FrameId logList) {
    std::vector<const GuildClient::IBankEvent*> shown;
    const FrameId list = FrameGetChild(logList, LOG_LIST_CHILD_LIST);
    for (FrameId item = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0); item;
         item = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, item))
        if (const CLogEntry* entry = CLogEntry::FromFrameId(item))
            shown.push_back(entry->GetEvent());
    return shown;
}

TEST_F(GuildBankWidgetsTest, LogRunsNewestFirstKeepingTheOrderOfEqualTimes) {
    // b and d share time 30, and b comes first in the session's list, so b must stay ahead of d:
    // the order is b, d, c, a.
    CEvent a, b, c, d, e;
    a.time = 10;
    b.time = 30;
    c.time = 20;
    d.time = 30;
    e.time = 40;
    m_session.events = {&a, &b, &c, &d};
    CLogList* log = Make<CLogList>(1);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(FrameHasClass(FrameGetChild(log->ThisFrame(), LOG_LIST_CHILD_LIST), Ui::CtlStripedListProc));
    EXPECT_EQ(Shown(log->ThisFrame()), (std::vector<const GuildClient::IBankEvent*>{&b, &d, &c, &a}));
    // The test does not add e to the session's events, so its entry can only come from the
    // notification's argument. At time 40 it belongs at the front, not at the end.
    m_session.Tell([&](GuildClient::IBankSessionNotify* n) { n->OnEventAdded(&m_session, &e); });
    EXPECT_EQ(Shown(log->ThisFrame()), (std::vector<const GuildClient::IBankEvent*>{&e, &b, &d, &c, &a}));
    EXPECT_EQ(log->GetEntryCount(), 5u);
}

TEST_F(GuildBankWidgetsTest, LogLeavesOutAnEventOfAnUnknownTypeAndShowsTheRest) {
    CEvent known, unknown;
    known.type = 4;
    known.coins = 25;
    unknown.type = 5;
    m_session.events = {&known, &unknown};
    TestSupport::CLogLines lines;
    CLogList* log = Make<CLogList>(1);
    ASSERT_NE(log, nullptr);
    // Checked before BankLogLine is called directly, so the message must come from building the
    // list.
    EXPECT_TRUE(lines.Has("bankEventType"));
    EXPECT_EQ(BankLogLine(unknown, &m_session), nullptr);
    EXPECT_NE(BankLogLine(known, &m_session), nullptr);
    // An item is linked; a deleted one without a configured replacement is
    // logged and the line still made.
    static Content::CItemDef sword = {};
    sword.m_DataId = 77;
    CEvent withItem, deleted;
    withItem.itemDef = &sword;
    withItem.itemQuantity = 3;
    EXPECT_NE(BankLogLine(withItem, &m_session), nullptr);
    EXPECT_NE(BankLogLine(deleted, &m_session), nullptr);
    EXPECT_TRUE(lines.Has("no replacement item"));
    const FrameId list = FrameGetChild(log->ThisFrame(), LOG_LIST_CHILD_LIST);
    for (FrameId item = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0); item;
         item = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, item)) {
        // An event of unknown type still has an entry frame in the list, but that entry has
        // neither a text nor a time child.
        const bool isKnown = CLogEntry::FromFrameId(item)->GetEvent() == &known;
        EXPECT_EQ(FrameGetChild(item, LOG_ENTRY_CHILD_TEXT) != 0, isKnown);
        EXPECT_EQ(FrameGetChild(item, LOG_ENTRY_CHILD_TIME) != 0, isKnown);
    }
}

// Each event type has its own text; the line's parameters are the item
// quantity (2), the actor (13), the item (14), the two bags' names (15, 16)
// and the coins (17): an absent bag is text 49800, no coins text 49789 alone.
TEST_F(GuildBankWidgetsTest, ALogLineFillsItsTypesTextWithActorItemBagsAndCoins) {
    static Content::CItemDef sword = {};
    sword.m_DataId = 77;
    // Bag 1 is the only bag, so in the cases below bag 1 has the name text 5001 and bag 2 counts
    // as absent.
    m_session.AddBag(1, 10);
    auto literal = [](const wchar* text) { return std::u16string(TextEncodeIdArgs(49787, {TextParamString(7, text)})); };
    // "[", the link and "]", each a literal appended to what comes before.
    auto link = [](const std::u16string& before, const wchar* encoded) {
        const std::u16string open = before.empty() ? std::u16string(TextEncodeIdArgs(49787, {TextParamString(7, u"[")}))
                                                   : TextAppendIdArgs(before.c_str(), 49787, {TextParamString(7, u"[")});
        const std::u16string body = TextAppendIdArgs(open.c_str(), 49787, {TextParamString(7, encoded)});
        return std::u16string(TextAppendIdArgs(body.c_str(), 49787, {TextParamString(7, u"]")}));
    };
    TStrBuf<wchar> unknown, item, coins;
    // The test sets no actor on its events, so each line is expected to name the unknown user,
    // encoded as an NPC link.
    DataLinkEncodeNpc(&unknown, literal(u"Unknown User (mkstr)").c_str());
    const std::u16string actor = DataLinkWrapLiteral(unknown.Str());
    DataLinkEncodeItem(&item, 77);
    const std::u16string itemText = link(u"", item.Str());
    DataLinkEncodeCoins(&coins, 250);
    const std::u16string noCoins = TextEncodeId(49789);
    const std::u16string withCoins = link(noCoins, coins.Str());
    struct Case {
        uint32_t type, bag, secondBag, coins;
        uint32_t text, bagName, secondBagName;
    };
    // The bag numbers vary so that swapped parameters show up. In the second row bag 2 is absent
    // and bag 1 is second, giving 49800 and then 5001, with 250 coins; the first row has the names
    // the other way round and no coins.
    const Case cases[] = {{0, 1, 2, 0, 190815, 5001, 49800}, {1, 2, 1, 250, 190816, 49800, 5001},
                          {2, 1, 1, 0, 190817, 5001, 5001},  {3, 2, 2, 250, 190818, 49800, 49800},
                          {4, 1, 2, 0, 190819, 5001, 49800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CEvent event;
        event.type = c.type;
        event.bag = c.bag;
        event.secondBag = c.secondBag;
        event.coins = c.coins;
        event.itemDef = &sword;
        event.itemQuantity = 3;
        const std::u16string bagName = TextEncodeId(c.bagName);
        const std::u16string secondBagName = TextEncodeId(c.secondBagName);
        const std::u16string coinText = c.coins ? withCoins : noCoins;
        const std::u16string expected = TextEncodeIdArgs(
            c.text, {TextParamNumber(2, 3), TextParamString(13, actor.c_str()), TextParamString(14, itemText.c_str()),
                     TextParamString(15, bagName.c_str()), TextParamString(16, secondBagName.c_str()),
                     TextParamString(17, coinText.c_str())});
        const wchar* line = BankLogLine(event, &m_session);
        // Stops the test on a null line, since building a string from null in the next check is
        // undefined.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(std::u16string(line), expected);
    }
}

// Joins the inventory fixture with the fake guild bank, for drags that leave the vault. The base
// is set up first and torn down last, with the context cleared in between, before the session
// member goes.
class VaultWithdrawTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        GiveBags({20});
        GuildClientContextSet(&m_context);
        m_context.session = &m_session;
    }
    void TearDown() override {
        GuildClientContextSet(nullptr);
        CInventoryFixture::TearDown();
    }
    GuildBankTest::CSession m_session;
    GuildBankTest::CContext m_context;
    DlgTest::CPrefScope m_prefs;
};

// The receiving slot here belongs to the inventory, so an allowed drop is a move and not a swap,
// and the request is a withdrawal.
TEST_F(VaultWithdrawTest, InventorySlotsTakeVaultItemsTheSessionLetsGo) {
    static const Content::CItemDef sword = {};
    const FrameId id = FrameCreate(parent, 0x30, 10, &Ui::Inventory::CItemSlotFrame::Proc, nullptr);
    auto* slot = Ui::Inventory::CItemSlotFrame::FromFrameId(id);
    ASSERT_NE(slot, nullptr);
    slot->SetLocation(m_inventory, 4, ConstItem::LOCATION_INVENTORY);
    Ui::Inventory::MouseOpGuildBankItem data = {&sword, 2, 7};
    for (const bool allowed : {false, true}) {
        m_session.allowItems = allowed;
        m_session.calls.clear();
        int32_t effect = 0;
        FrameDragMsg query = {0, 0, Ui::Inventory::MOUSE_OP_CODE_GUILD_BANK_ITEM, &data, 0, &effect, 0, 0};
        Send(id, FRAME_MSG_DRAG_QUERY, &query);
        EXPECT_EQ(effect, allowed ? Ui::Inventory::MOUSE_OP_EFFECT_MOVE : Ui::Inventory::MOUSE_OP_EFFECT_NONE);
        FrameDragMsg drop = {0, 0, Ui::Inventory::MOUSE_OP_CODE_GUILD_BANK_ITEM, &data, effect, &effect, 0, 0};
        Send(id, FRAME_MSG_DROP, &drop);
        EXPECT_EQ(m_session.calls,
                  allowed ? std::vector<std::string>{"WithdrawItem 2 7 3 4"} : std::vector<std::string>{});
    }
}

}  // namespace
