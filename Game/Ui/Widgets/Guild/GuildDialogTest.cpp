/*
 * Builds the guild window and the influence amount display as frames and checks them from outside,
 * through their child frames, the preferences and the calls a fake guild records. The first suite
 * opens the dialog and follows it through tab switches, changes of the represented guild and
 * destruction. The second holds the amount texts back in its set-up, so a test can look at a
 * display before its text resolves and again after Release. Expected texts are compared in coded
 * form, not as readable words.
 */
#include "Game/Ui/Widgets/Guild/GuildDialog.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildDialog;

// The window writes its tab here when it is destroyed and, while it is open, switches to a valid
// tab that is written here.
constexpr uint32_t PREF_LAST_TAB = 18;

class GuildDialogTest : public GuildWidgetTest::CFixture {
protected:
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x914, 40, 0, GuildDialogFrameProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    // The selected tab's page is child 0 of the page frame, so a tab switch shows up here as
    // another id.
    FrameId Shown() const { return FrameGetChild(m_page, 0); }
    int32_t Tab() const { return CtlDialogGetSelectedTab(m_dialog); }

    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(GuildDialogTest, TheWindowOpensOnTheFirstTabAndStoresTheLastOneWhenItCloses) {
    // Whatever is stored, a new window has to start on tab 0, even for 9, which no tab has.
    for (uint32_t stored : {0u, 2u, 3u, 4u, 9u}) {
        SCOPED_TRACE(stored);
        PrefSetValue(PREF_LAST_TAB, stored);
        Open();
        EXPECT_EQ(0, Tab());
        EXPECT_NE(0u, Shown());
        EXPECT_EQ(1u, UiGetDialogMgr()->IsDialogOpen(15));
        CtlDialogSelectTab(m_dialog, 3);
        const FrameId ranks = Shown();
        EXPECT_NE(0u, ranks);
        // Destruction is what stores the tab, so the preference is read after it: 3 replaces the
        // old value, also when that was 9.
        FrameDestroy(m_dialog);
        EXPECT_EQ(3u, PrefGetValue(PREF_LAST_TAB));
        EXPECT_EQ(0u, UiGetDialogMgr()->IsDialogOpen(15));
    }
}

TEST_F(GuildDialogTest, ThePreferenceSwitchesTheOpenWindowsTab) {
    Open();
    const FrameId main = Shown();
    // Tab 0 is already selected, so writing it must leave the page frame in place.
    PrefSetValue(PREF_LAST_TAB, 0);
    EXPECT_EQ(main, Shown());
    PrefSetValue(PREF_LAST_TAB, 2);
    EXPECT_EQ(2, Tab());
    EXPECT_FALSE(FrameIsValid(main));
    // No such tab: the window stays as it is.
    const FrameId influence = Shown();
    PrefSetValue(PREF_LAST_TAB, 7);
    EXPECT_EQ(influence, Shown());
}

TEST_F(GuildDialogTest, TheWindowWatchesTheGuildForItsLife) {
    Open();
    EXPECT_EQ((std::vector<std::string>{"Watch 7", "Lists+4"}), guild.calls);
    EXPECT_FALSE(guild.observers.empty());
    FrameDestroy(m_dialog);
    // Comparing the whole list also catches an extra call or a changed order: the two calls of the
    // opening, then their two counterparts.
    EXPECT_EQ((std::vector<std::string>{"Watch 7", "Lists+4", "Unwatch 7", "Lists-4"}), guild.calls);
    EXPECT_TRUE(guild.observers.empty());
}

TEST_F(GuildDialogTest, APlayerWhoStopsRepresentingTheGuildIsHandedToTheJoinDialog) {
    Open();
    // The window has to react inside this call, since no UI step comes before the expectations.
    player->SetGuildGuid(Guid{});
    // The toggle closes the open window, then the join dialog is asked for.
    EXPECT_EQ((std::vector<std::string>{"CloseDialog", "OpenGuildJoin"}), commands.heard);
    EXPECT_EQ((std::vector<std::string>{"Watch 7", "Lists+4", "Unwatch 7", "Lists-4"}), guild.calls);
    FrameDestroy(m_dialog);
    // Nothing is left to undo at destruction.
    EXPECT_EQ(4u, guild.calls.size());
}

TEST_F(GuildDialogTest, AnotherRepresentedGuildOnlyRenamesTheWindow) {
    Open();
    // A guid that is not empty must not take the path of the empty one, which closes the window
    // and asks for the join dialog.
    player->SetGuildGuid(GuildWidgetTest::Id(31));
    EXPECT_TRUE(commands.heard.empty());
    EXPECT_TRUE(FrameIsValid(m_page));
}

TEST_F(GuildDialogTest, TheTitleNamesTheGuildAndTheWorldWhenTheContentKnowsIt) {
    auto title = [this] {
        return Coded(FrameGetChild(m_dialog, CTL_DIALOG_CHILD_TEXT_TITLE));
    };
    auto shown = [](const wchar* text) {
        return Str(TextEncodeIdArgs(49787, {TextParamString(13, text)}));
    };
    Open();
    EXPECT_EQ(shown(guild.name.c_str()), title());
    FrameDestroy(m_dialog);
    Content::CWorldDef world = {};
    world.m_header.m_contentType = Content::CWorldDef::TYPE;
    // With a name text of 0 the world part of the title is expected to be text 49785 and not an
    // encoded 0.
    world.m_TextName = 0;
    content.Add(Content::CWorldDef::TYPE, 0, &world.m_header);
    Open();
    EXPECT_EQ(shown(TextEncodeIdArgs(195573, {TextParamString(13, guild.name.c_str()),
                                              TextParamString(14, TextEncodeId(49785))})),
              title());
}

TEST_F(GuildDialogTest, TheWindowGoesWithItsGuild) {
    Open();
    guild.Notify(&GuildClient::IGuildNotify::OnGuildDestroyed, static_cast<GuildClient::IGuild*>(&guild));
    // The test destroys nothing itself, so the notification alone has to take the page down and
    // remove the observer.
    EXPECT_FALSE(FrameIsValid(m_page));
    EXPECT_TRUE(guild.observers.empty());
}

TEST_F(GuildDialogTest, AWindowBuiltWithoutAGuildWatchesNothing) {
    guilds.represented = nullptr;
    Open();
    EXPECT_TRUE(guild.calls.empty());
    FrameDestroy(m_dialog);
    EXPECT_TRUE(guild.calls.empty());
}

class GuildInfluenceTest : public GuildWidgetTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_texts.Add(49784, u"-%num1%");
        m_texts.Install();
        // The amount texts wait until Release.
        m_texts.FileOf(49780).notReady = 1000;
        // 49780 serves amounts from zero up and 49784 negative ones, so both are held back.
        m_texts.FileOf(49784).notReady = 1000;
        m_display = FrameCreate(parent, 0x30, 5, GuildInfluenceDisplayProc, nullptr);
    }
    FrameId Text() const { return FrameGetChild(m_display, GUILD_INFLUENCE_CHILD_TEXT); }
    std::u16string Icon() const {
        auto* image = GuildObject<Ui::SimpleImage::CSimpleImageFrame>(FrameGetChild(m_display, GUILD_INFLUENCE_CHILD_ICON));
        return Str(image ? image->GetFileName() : nullptr);
    }
    static std::u16string Art(uint32_t id) { return McTest::CRecordingMaterialCache::IdPath(id); }
    static std::u16string Full(uint32_t id, uint32_t number) {
        return Str(TextEncodeIdArgs(id, {TextParamNumber(1, number)}));
    }
    // The short form nests two texts. The caller passes the number already divided by 1000: an
    // amount of 123456 is expected as 123.
    static std::u16string Thousands(uint32_t id, uint32_t number) {
        return Str(TextEncodeIdArgs(173620, {TextParamString(13, TextEncodeIdArgs(id, {TextParamNumber(1, number)}))}));
    }
    // This text carries neither number nor sign, so for such amounts the icon alone tells gain
    // from loss.
    static std::u16string Bunch() {
        return Str(TextEncodeIdArgs(49787, {TextParamString(7, u"A whole bunch (mkstr)")}));
    }

    void Release() {
        m_texts.FileOf(49780).notReady = 0;
        m_texts.FileOf(49784).notReady = 0;
        TextAdvance(40);
    }

    CharTest::CCombatTexts m_texts;
    FrameId m_display = 0;
};

TEST_F(GuildInfluenceTest, AmountsShowTheirTextAndIcon) {
    struct Case {
        int64_t amount;
        std::u16string text;
        uint32_t icon;
        // Whether the display is still waiting for its text. The full text waits until it is
        // resolved, while the two shorter forms are shown at once.
        bool waits;
    };
    // The rows sit on both sides of each limit. 0xFFFFFFFF still gets the full text, and one more
    // gives 4294967296 / 1000 = 4294967 thousands. 4294967295999 still yields 4294967295
    // thousands, the largest 32-bit number, and one more needs the text without a number.
    // INT64_MIN has no positive counterpart in 64 bits, so its magnitude cannot come from a plain
    // negation.
    const Case cases[] = {
        {0, Full(49780, 0), 110215, true},
        {1234, Full(49780, 1234), 110215, true},
        {-5, Full(49784, 5), 110216, true},
        {0xFFFFFFFFll, Full(49780, 0xFFFFFFFFu), 110215, true},
        {0x100000000ll, Thousands(49780, 4294967), 110215, false},
        {-0x100000000ll, Thousands(49784, 4294967), 110216, false},
        {4294967295999ll, Thousands(49780, 4294967295u), 110215, false},
        {4294967296000ll, Bunch(), 110215, false},
        {INT64_MIN, Bunch(), 110216, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const FrameId display = FrameCreate(parent, 0x30, 6, GuildInfluenceDisplayProc, nullptr);
        GuildSetInfluence(display, c.amount);
        // Text and Icon read m_display, so it has to point at the display of this row.
        m_display = display;
        EXPECT_EQ(c.text, Coded(Text()));
        EXPECT_EQ(Art(c.icon), Icon());
        EXPECT_EQ(c.waits, GuildInfluenceIsWaiting(display));
        EXPECT_EQ(c.amount, GuildInfluenceGetAmount(display));
        FrameDestroy(display);
    }
}

TEST_F(GuildInfluenceTest, AHugeAmountWhileASmallOneResolvesShowsTheShortText) {
    GuildSetInfluence(m_display, 10);
    ASSERT_TRUE(GuildInfluenceIsWaiting(m_display));
    // 0x200000000 is 8589934592, which gives 8589934 thousands with the remainder dropped.
    GuildSetInfluence(m_display, 0x200000000ll);
    EXPECT_FALSE(GuildInfluenceIsWaiting(m_display));
    EXPECT_EQ(Thousands(49780, 8589934), Coded(Text()));
    // The small text resolving late changes nothing.
    Release();
    EXPECT_EQ(Thousands(49780, 8589934), Coded(Text()));
}

TEST_F(GuildInfluenceTest, AResolvedTextTooWideForItsPlaceTurnsShort) {
    GuildSetInfluence(m_display, 123456);
    Release();
    EXPECT_FALSE(GuildInfluenceIsWaiting(m_display));
    Layout(m_display, 400.0f, 40.0f);
    EXPECT_EQ(Full(49780, 123456), Coded(Text()));
    // Measured without a limit, so half of this width is sure to be too narrow. A width of 0 would
    // prove nothing, hence the assertion.
    const float wide = FrameMeasureNativeSize(Text(), {FRAME_SIZE_UNLIMITED, FRAME_SIZE_UNLIMITED}).x;
    ASSERT_GT(wide, 0.0f);
    Layout(m_display, wide / 2.0f, 40.0f);
    EXPECT_EQ(Thousands(49780, 123), Coded(Text()));
}

TEST_F(GuildInfluenceTest, HoveringTheAmountOpensItsTooltip) {
    GuildSetInfluence(m_display, 5);
    Mouse(m_display, FRAME_MSG_MOUSE_OVER, 0, false);
    EXPECT_EQ(0u, FrameGetChild(m_display, GUILD_INFLUENCE_CHILD_TOOLTIP));
    Mouse(m_display, FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_NE(0u, FrameGetChild(m_display, GUILD_INFLUENCE_CHILD_TOOLTIP));
}

TEST_F(GuildInfluenceTest, TheFrameSystemsEnterAndLeaveFlagsAreReadAsFlags) {
    GuildSetInfluence(m_display, 5);
    // The frame system passes 0 on leaving and 1 on entering, not a record.
    Send(m_display, FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(0u, FrameGetChild(m_display, GUILD_INFLUENCE_CHILD_TOOLTIP));
    // Read as the address of a mouse record, the 1 would be an invalid pointer.
    Send(m_display, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_NE(0u, FrameGetChild(m_display, GUILD_INFLUENCE_CHILD_TOOLTIP));
}

TEST_F(GuildInfluenceTest, AnUnchangedAmountIsNotShownAgain) {
    GuildSetInfluence(m_display, 77);
    Release();
    EXPECT_FALSE(GuildInfluenceIsWaiting(m_display));
    GuildSetInfluence(m_display, 77);
    EXPECT_FALSE(GuildInfluenceIsWaiting(m_display));
}

TEST_F(GuildInfluenceTest, ACrestFollowsItsGuildUntilItGoes) {
    const FrameId crest = FrameCreate(parent, 0x30, 7, GuildCrestProc, nullptr);
    GuildCrestFromFrame(crest)->SetGuild(GuildWidgetTest::Id(99));
    EXPECT_TRUE(guild.observers.empty());
    GuildCrestFromFrame(crest)->SetGuild(Guid{});
    EXPECT_TRUE(guild.observers.empty());
    GuildCrestFromFrame(crest)->SetGuild(guild.id);
    // An unknown guild and an empty guid left no observer behind, so exactly one must come from
    // the known guild.
    ASSERT_EQ(1u, guild.observers.size());
    // A guild without an emblem: the default crest art.
    EXPECT_FALSE(GuildCrestHasTexture(crest));
    Layout(crest, 64.0f, 64.0f);
    EXPECT_EQ(1u, materials.Count(GUILD_ART_DEFAULT_CREST, 1));
    // The crest has to let go of the guild during the notification, while its own frame lives on
    // until the test destroys it.
    guild.Notify(&GuildClient::IGuildNotify::OnGuildDestroyed, static_cast<GuildClient::IGuild*>(&guild));
    EXPECT_TRUE(guild.observers.empty());
    FrameDestroy(crest);
}

}  // namespace
