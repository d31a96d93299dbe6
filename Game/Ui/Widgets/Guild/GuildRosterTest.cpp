#include "Game/Ui/Widgets/Guild/GuildRoster.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildRoster;

constexpr uint32_t PREF_FILTER = 19;

TEST(GuildRosterRulesTest, TheSortPreferenceFallsBackToTheNameAscending) {
    struct Case {
        uint32_t value;
        uint32_t column;
        bool descending;
    };
    for (const Case& c : {Case{0, 0, false}, Case{6, 6, false}, Case{9 | 0x80000000u, 9, true},
                          Case{10, 2, false}, Case{10 | 0x80000000u, 2, false}, Case{0xFFFFFFFFu, 2, false}}) {
        SCOPED_TRACE(c.value);
        uint32_t column = 99;
        bool descending = true;
        GuildRosterSortFromPref(c.value, &column, &descending);
        EXPECT_EQ(c.column, column);
        EXPECT_EQ(c.descending, descending);
    }
    EXPECT_EQ(0x80000004u, GuildRosterSortToPref(4, true));
    EXPECT_EQ(4u, GuildRosterSortToPref(4, false));
}

TEST(GuildRosterRulesTest, TheNameColumnStaysAndTheSecondCraftFollowsTheFirst) {
    EXPECT_EQ(0x4u, GuildRosterFilterNormalize(0));
    EXPECT_EQ(0x184u, GuildRosterFilterNormalize(0x80));
    EXPECT_EQ(0x4u, GuildRosterFilterNormalize(0x100));
    EXPECT_EQ(0x4u, GuildRosterFilterSet(0x184, 7, false));
    EXPECT_EQ(0x194u, GuildRosterFilterSet(0x184, 4, true));
    EXPECT_EQ(0x184u, GuildRosterFilterSet(0x184, 12, false));
}

class GuildRosterTest : public GuildWidgetTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_self.id = GuildWidgetTest::Id(1);
        m_portal.client = &m_self;
        m_header = FrameCreate(parent, 0x30, 14, GuildRosterHeaderProc, nullptr);
    }
    FrameId Edit() const { return FrameGetChild(m_header, GUILD_ROSTER_HEADER_CHILD_EDIT); }
    FrameId Invite() const { return FrameGetChild(m_header, GUILD_ROSTER_HEADER_CHILD_INVITE); }
    void TypeName(const char16_t* name) {
        CtlEditSetText(Edit(), name);
        FrameNotifyParent(Edit(), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }

    GuildWidgetTest::CUser m_self;
    GuildWidgetTest::CPortal m_portal;
    FrameId m_header = 0;
};

TEST_F(GuildRosterTest, TheConfirmKeyInvitesAndASuccessEmptiesTheEdit) {
    EXPECT_FALSE(FrameIsEnabled(Invite()));
    TypeName(u"bob");
    EXPECT_TRUE(FrameIsEnabled(Invite()));
    FrameNotifyParent(Edit(), CTL_EDIT_NOTIFY_ENTER, 0, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Invite bob"}), m_portal.requests);
    EXPECT_FALSE(FrameIsEnabled(Invite()));
    EXPECT_FALSE(FrameIsEnabled(Edit()));
    // Another request's answer changes nothing.
    m_portal.Finish(99, 0);
    EXPECT_FALSE(FrameIsEnabled(Edit()));
    m_portal.Finish(1, 0);
    EXPECT_TRUE(FrameIsEnabled(Edit()));
    EXPECT_TRUE(FrameIsEnabled(Invite()));
    EXPECT_EQ(u"", Text(Edit()));
}

TEST_F(GuildRosterTest, AFailedInviteKeepsTheNameAndTheButtonOffUntilTheTextChanges) {
    TypeName(u"bob");
    FrameNotifyParent(Invite(), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    // A second press while the first is pending sends nothing.
    FrameNotifyParent(Invite(), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(1u, m_portal.requests.size());
    m_portal.Finish(1, 5);
    EXPECT_TRUE(FrameIsEnabled(Edit()));
    EXPECT_FALSE(FrameIsEnabled(Invite()));
    EXPECT_EQ(u"bob", Text(Edit()));
    TypeName(u"bobby");
    EXPECT_TRUE(FrameIsEnabled(Invite()));
}

TEST_F(GuildRosterTest, TheFilterMenuKeepsTheRulesInThePreference) {
    PrefSetValue(PREF_FILTER, 0x80);
    FrameNotifyParent(FrameGetChild(m_header, GUILD_ROSTER_HEADER_CHILD_FILTER), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    const FrameId menu = FrameGetChild(m_header, GUILD_ROSTER_HEADER_CHILD_MENU);
    ASSERT_NE(0u, menu);
    EXPECT_EQ(0x184u, PrefGetValue(PREF_FILTER));
    // The name column has no entry; the second crafting column neither.
    EXPECT_EQ(0u, FrameGetChild(menu, 2));
    EXPECT_EQ(0u, FrameGetChild(menu, 8));
    FrameNotifyParent(FrameGetChild(menu, 7), CTL_BTN_NOTIFY_UNCHECKED, 0, nullptr);
    EXPECT_EQ(0x4u, PrefGetValue(PREF_FILTER));
    FrameNotifyParent(FrameGetChild(menu, 9), CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
    EXPECT_EQ(0x204u, PrefGetValue(PREF_FILTER));
}

}  // namespace
