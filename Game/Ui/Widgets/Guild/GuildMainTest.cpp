/*
 * Drives the guild window's main page through real frames against a fake guild and checks what the
 * page shows. A test sets up the guild's data first and then opens the page, because several
 * checks depend on what the page reads while it is being built. From there it sends mouse messages
 * or guild notifications and reads the child frames back. Texts are mostly compared in their coded
 * form, so the expectations name text ids instead of translated words.
 */
#include "Game/Ui/Widgets/Guild/GuildMain.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Guild/GdHistory.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"
#include "Game/Ui/Widgets/Guild/GuildPages.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildMain;

// Opening is left to the test and kept out of SetUp, so that rights, history or influence can be
// changed before the page reads them.
class GuildMainTest : public GuildWidgetTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The group carries the guild's own id and is linked here because the page builds no
        // children for a guild whose group is null.
        m_group.id = guild.id;
        guild.group = &m_group;
    }
    FrameId Open() {
        m_page = FrameCreate(parent, 0x30, 8, GuildMainPageProc, nullptr);
        return m_page;
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    // Presses button 0 on the entry whose list code is the feed number. A failed ASSERT here
    // leaves this helper only; the calling test goes on.
    void ClickFeed(int32_t feed) const {
        const FrameId entry = CtlFrameListGetItemFrameId(GuildMainGetFeedList(m_page), feed);
        ASSERT_NE(0u, entry);
        Mouse(entry, FRAME_MSG_MOUSE_DOWN, 0, true);
    }

    GuildWidgetTest::CGroup m_group;
    // The page opened last. Tests that open a second one destroy the first themselves.
    FrameId m_page = 0;
};

// The fixture links a group in SetUp, so it is taken away again before the page opens. No first
// child means that nothing at all was built.
TEST_F(GuildMainTest, AGuildWithoutItsPortalGroupGetsAnEmptyPage) {
    guild.group = nullptr;
    Open();
    EXPECT_EQ(0u, FrameGetRelative(m_page, FRAME_REL_FIRST_CREATED, 0));
}

// One OnTagChanged has to refresh the name as well as the tag: both are changed before it is sent,
// and no other notification follows for the name. Influence is checked with a negative amount too,
// so the display must keep the sign.
TEST_F(GuildMainTest, ThePageShowsTheGuildAndFollowsItsNameTagAndInfluence) {
    guild.influence = 250;
    Open();
    EXPECT_EQ(guild.name, Coded(Child(GUILD_MAIN_CHILD_NAME)));
    EXPECT_EQ(Str(TextEncodeIdArgs(189995, {TextParamString(13, guild.tag.c_str())})), Coded(Child(GUILD_MAIN_CHILD_TAG)));
    EXPECT_EQ(250, Ui::GuildDialog::GuildInfluenceGetAmount(Child(GUILD_MAIN_CHILD_INFLUENCE)));
    guild.name = GuildWidgetTest::Lit(u"Squires");
    guild.tag = GuildWidgetTest::Lit(u"SQ");
    guild.Notify(&GuildClient::IGuildNotify::OnTagChanged, static_cast<GuildClient::IGuild*>(&guild));
    EXPECT_EQ(guild.name, Coded(Child(GUILD_MAIN_CHILD_NAME)));
    EXPECT_EQ(Str(TextEncodeIdArgs(189995, {TextParamString(13, guild.tag.c_str())})), Coded(Child(GUILD_MAIN_CHILD_TAG)));
    guild.SetInfluence(-40);
    EXPECT_EQ(-40, Ui::GuildDialog::GuildInfluenceGetAmount(Child(GUILD_MAIN_CHILD_INFLUENCE)));
    // The page lets go of a guild that goes away.
    guild.Notify(&GuildClient::IGuildNotify::OnGuildDestroyed, static_cast<GuildClient::IGuild*>(&guild));
    // The page is destroyed after the guild has announced its end, and the observer list must then
    // be empty; an entry left in it would point to a page that no longer exists.
    FrameDestroy(m_page);
    EXPECT_TRUE(guild.observers.empty());
}

// The second click on feed 2 shows that clicking a selected feed does not deselect it, which would
// give 4.
TEST_F(GuildMainTest, TheFirstFeedIsSelectedAndAClickedFeedChangesTheHistory) {
    Open();
    EXPECT_EQ(0u, GuildMainGetSelectedFeed(m_page));
    ClickFeed(2);
    EXPECT_EQ(2u, GuildMainGetSelectedFeed(m_page));
    ClickFeed(2);
    EXPECT_EQ(2u, GuildMainGetSelectedFeed(m_page));
    ClickFeed(0);
    EXPECT_EQ(0u, GuildMainGetSelectedFeed(m_page));
}

// The history's title names the selected feed.
TEST_F(GuildMainTest, TheHistoryTitleNamesTheSelectedFeed) {
    Open();
    // Fetched once, before the clicks: the title frame has to survive a change of feed, with only
    // its text replaced.
    const FrameId title = FrameGetChild(Child(GUILD_MAIN_CHILD_HISTORY), Ui::INSET_VIEW_CHILD_TITLE);
    const auto titled = [](uint32_t name) {
        return Str(TextEncodeIdArgs(189989, {TextParamString(13, TextEncodeId(name))}));
    };
    EXPECT_EQ(titled(189991), Coded(title));
    // The feed entries carry the same names, in feed order.
    const uint32_t names[] = {189991, 189993, 189992, 189994};
    // The ids do not rise with the feed number: feed 1 is 189993 and feed 2 is 189992. Computing
    // the id from the feed would swap these two names.
    for (int32_t feed = 0; feed < 4; ++feed) {
        const FrameId entry = CtlFrameListGetItemFrameId(GuildMainGetFeedList(m_page), feed);
        EXPECT_EQ(Str(TextEncodeId(names[feed])), Coded(FrameGetChild(entry, 1))) << feed;
    }
    // Feed 0 is missing here because its title was checked right after opening.
    for (const auto& [feed, name] : {std::pair{3, 189994u}, std::pair{1, 189993u}, std::pair{2, 189992u}}) {
        ClickFeed(feed);
        EXPECT_EQ(titled(name), Coded(title)) << feed;
    }
}

// The selected feed keeps its highlight; the pointer lights the others only.
TEST_F(GuildMainTest, TheSelectedFeedIsHighlightedAndThePointerLightsTheOthers) {
    Open();
    // Child 0 of a feed entry is its highlight. All four states are read together, so a highlight
    // left on at a former selection shows up as well.
    const auto lit = [this] {
        std::vector<bool> on;
        for (int32_t i = 0; i < 4; ++i)
            on.push_back(UiEntryHighlightIsOn(FrameGetChild(CtlFrameListGetItemFrameId(GuildMainGetFeedList(m_page), i), 0)));
        return on;
    };
    EXPECT_EQ((std::vector<bool>{true, false, false, false}), lit());
    ClickFeed(2);
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), lit());
    // Feed 1 is not selected, so it has to light up beside feed 2 and go dark again when the
    // pointer leaves.
    const FrameId hovered = CtlFrameListGetItemFrameId(GuildMainGetFeedList(m_page), 1);
    Mouse(hovered, FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_EQ((std::vector<bool>{false, true, true, false}), lit());
    Mouse(hovered, FRAME_MSG_MOUSE_OVER, 0, false);
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), lit());
    // The pointer leaving the selected feed leaves its highlight on.
    Mouse(CtlFrameListGetItemFrameId(GuildMainGetFeedList(m_page), 2), FRAME_MSG_MOUSE_OVER, 0, false);
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), lit());
}

// A click on the selected feed reports it again: the history is filled anew.
TEST_F(GuildMainTest, ClickingTheSelectedFeedReportsItAgain) {
    Open();
    const FrameId title = FrameGetChild(Child(GUILD_MAIN_CHILD_HISTORY), Ui::INSET_VIEW_CHILD_TITLE);
    // The selection stays at feed 0, so only a foreign text in the title can show that the click
    // wrote it again.
    CtlTextSetText(title, u"stale");
    ClickFeed(0);
    EXPECT_EQ(Str(TextEncodeIdArgs(189989, {TextParamString(13, TextEncodeId(189991))})), Coded(title));
}

// The history control wraps its item list, so the class is checked on the inner list and not on
// the control itself.
TEST_F(GuildMainTest, TheFeedsAndTheHistoryAreStripedLists) {
    Open();
    EXPECT_TRUE(FrameHasClass(GuildMainGetFeedList(m_page), Ui::CtlStripedListProc));
    EXPECT_TRUE(
        FrameHasClass(Ui::GuildHistory::GuildHistoryListGetItems(GuildMainGetHistoryList(m_page)), Ui::CtlStripedListProc));
}

// A message of the day event is listed under feed 0 and feed 2 but not under feed 3. The event
// stands in for the whole record: it answers GetMotdEvent with itself and the other kinds with
// null.
TEST_F(GuildMainTest, TheHistoryShowsTheSelectedFeedsEvents) {
    struct CEvent final : GuildClient::IGuildHistoryListEvent, GuildClient::IGuildHistoryListEventMotd {
        uint32_t GetEventTime() const override { return 5; }
        uint32_t GetType() const override { return 2; }
        const GuildClient::IGuildHistoryListEventInfluenceCombined* GetInfluenceCombined() const override {
            return nullptr;
        }
        const GuildClient::IGuildHistoryListEventInfluenceSingle* GetInfluenceSingle() const override { return nullptr; }
        const GuildClient::IGuildHistoryListEventMotd* GetMotdEvent() const override { return this; }
        const GuildClient::IGuildHistoryListEventUpgrade* GetUpgrade() const override { return nullptr; }
        const Guid* GetAuthorId() const override { return &author; }
        const wchar* GetText() const override { return text.c_str(); }
        Guid author{};
        std::u16string text = GuildWidgetTest::Lit(u"x");
    } motd;
    guild.history.push_back(&motd);
    Open();
    // The same item list is kept through the clicks; it is emptied and refilled, not replaced.
    const FrameId items = Ui::GuildHistory::GuildHistoryListGetItems(GuildMainGetHistoryList(m_page));
    EXPECT_FALSE(CtlFrameListIsEmpty(items));
    ClickFeed(3);
    EXPECT_TRUE(CtlFrameListIsEmpty(items));
    ClickFeed(2);
    EXPECT_FALSE(CtlFrameListIsEmpty(items));
}

// The right is granted between two openings, so this covers what the box reads while it is built.
// Changes to an open page are covered by TheMotdBoxFollowsTheOwnRankOnly.
TEST_F(GuildMainTest, OnlyMembersWhoMaySetTheMotdCanClickItsBox) {
    Open();
    EXPECT_EQ(0u, FrameMouseGetEnable(Child(GUILD_MAIN_CHILD_MOTD)));
    FrameDestroy(m_page);
    guild.maySetMotd = true;
    Open();
    EXPECT_EQ(0x17u, FrameMouseGetEnable(Child(GUILD_MAIN_CHILD_MOTD)));
    // The box answers the mouse on its heading strip only.
    struct Case {
        float x, y;
        bool inside;
    };
    // With a height of 182 and a heading of 30 the strip starts at 182 - 30 = 152, so y 152 is
    // inside and 151 is not. Larger y is nearer the heading. The outer edges count as inside: x
    // 200 and y 182 hit, while x -1 and 201 miss.
    for (const Case& c : {Case{10, 181, true}, Case{10, 152, true}, Case{10, 151, false}, Case{-1, 170, false},
                          Case{201, 170, false}, Case{200, 182, true}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.inside, GuildMotdHitTest(c.x, c.y, 200.0f, 182.0f));
    }
}

// The author line names the MOTD's author when the portal knows the user, as
// plain text, and is empty otherwise.
TEST_F(GuildMainTest, TheMotdAuthorLineNamesAKnownAuthorAsText) {
    GuildWidgetTest::CPortal portal;
    GuildWidgetTest::CUser author;
    author.id = GuildWidgetTest::Id(44);
    // The name contains markup on purpose: unless the page quotes it, the tags would act on the
    // line instead of being shown as letters.
    author.name = u"<c=#FF0000>Red</c>";
    portal.client = &author;
    // The line's text, its markup protected.
    const auto authorLine = [this] {
        TFArray<wchar> text;
        if (auto* control = Ui::GuildDialog::GuildObject<CtlText::CCtlText>(
                FrameGetChild(Child(GUILD_MAIN_CHILD_MOTD), GUILD_MOTD_CHILD_AUTHOR)))
            control->GetDecodedText(&text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    };
    // Id 45 belongs to nobody the portal knows, as its one user has id 44.
    guild.motdAuthor = GuildWidgetTest::Id(45);
    Open();
    EXPECT_EQ(u"", authorLine());
    FrameDestroy(m_page);
    guild.motdAuthor = GuildWidgetTest::Id(44);
    Open();
    EXPECT_EQ(MarkupQuoted(author.name.c_str(), MARKUP_QUOTE_ONE_LINE), authorLine());
}

// A rank change refreshes the box only when it is the player's own rank.
TEST_F(GuildMainTest, TheMotdBoxFollowsTheOwnRankOnly) {
    GuildWidgetTest::CRecord own(nullptr, nullptr), other(nullptr, nullptr);
    guilds.ownRole = &own;
    Open();
    const FrameId box = Child(GUILD_MAIN_CHILD_MOTD);
    // The right changes silently here. The other rank's notification must leave the box as it was,
    // and the own rank's must make it ask again.
    guild.maySetMotd = true;
    guild.Notify(&GuildClient::IGuildNotify::OnRoleChanged, static_cast<GuildClient::IGuild*>(&guild),
                 static_cast<GuildClient::IRole*>(&other));
    EXPECT_EQ(0u, FrameMouseGetEnable(box));
    guild.Notify(&GuildClient::IGuildNotify::OnRoleChanged, static_cast<GuildClient::IGuild*>(&guild),
                 static_cast<GuildClient::IRole*>(&own));
    EXPECT_EQ(0x17u, FrameMouseGetEnable(box));
    // A changed message refreshes the box too, and this can take the right away as well as grant
    // it.
    guild.maySetMotd = false;
    guild.Notify(&GuildClient::IGuildNotify::OnMotdChanged, static_cast<GuildClient::IGuild*>(&guild));
    EXPECT_EQ(0u, FrameMouseGetEnable(box));
}

TEST_F(GuildMainTest, AClickOnTheMotdBoxOpensOneEditor) {
    guild.maySetMotd = true;
    Open();
    const FrameId box = Child(GUILD_MAIN_CHILD_MOTD);
    // Button 2 must not open the editor; button 0 does.
    Mouse(box, FRAME_MSG_MOUSE_DOWN, 2, true);
    EXPECT_EQ(0u, FrameGetChild(box, GUILD_MOTD_CHILD_EDITOR));
    Mouse(box, FRAME_MSG_MOUSE_DOWN, 0, true);
    const FrameId editor = FrameGetChild(box, GUILD_MOTD_CHILD_EDITOR);
    EXPECT_NE(0u, editor);
    Mouse(box, FRAME_MSG_MOUSE_DOWN, 0, true);
    // A second click replaces the editor: the old frame is gone and another one stands under the
    // same child code.
    EXPECT_FALSE(FrameIsValid(editor));
    EXPECT_NE(0u, FrameGetChild(box, GUILD_MOTD_CHILD_EDITOR));
}

// Needs the whole dialog around the page, since the click is expected to close the window. The
// page is then the first child of the dialog's page frame.
TEST_F(GuildMainTest, TheJoinButtonLeavesTheWindowForTheJoinDialog) {
    const FrameId dialog = CtlDialogCreate(parent, 0x914, 40, 0, GuildDialogFrameProc, nullptr);
    m_page = FrameGetChild(CtlDialogGetPageFrame(dialog), 0);
    ASSERT_NE(0u, Child(GUILD_MAIN_CHILD_JOIN));
    FrameNotifyParent(Child(GUILD_MAIN_CHILD_JOIN), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    // The order counts: the window closes before the join dialog is asked for.
    EXPECT_EQ((std::vector<std::string>{"CloseDialog", "OpenGuildJoin"}), commands.heard);
}

}  // namespace
