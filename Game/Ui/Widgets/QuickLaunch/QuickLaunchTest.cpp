// The quick-launch tray: which buttons each scene holds, their order, the
// badges and the inventory's fullness picture.

#include "Game/Ui/Widgets/QuickLaunch/QlAlert.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mail/MailClientContext.h"
#include "Game/Mail/MailTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Qa/QualityAssuranceClientContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/View/ViewFakeContext.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ui::QuickLaunch;

// Applies the same filter as CTrayFrame::Create but without frames, so the table rules can be
// checked from a hand-written place. Codes come back in table order, which makes the comparisons
// check order as well as membership.
std::vector<int32_t> ShownCodes(const QuickLaunchWhere& where) {
    std::vector<int32_t> codes;
    for (const QuickLaunchEntry& entry : QL_TRAY_TABLE)
        if (QuickLaunchEntryShown(entry.flags, where))
            codes.push_back(entry.childCode);
    return codes;
}

TEST(QuickLaunchTableTest, EachSceneHoldsItsButtonsInOrder) {
    const std::vector<int32_t> gameplay = {QL_CHILD_HERO,     QL_CHILD_INVENTORY,    QL_CHILD_PARTY,
                                           QL_CHILD_CONTACTS, QL_CHILD_MAIL,         QL_CHILD_COMMERCE,
                                           QL_CHILD_TRADING_POST, QL_CHILD_PVP,      QL_CHILD_GAME_MENU};
    // The braces fill scene, mapLoaded, mapType, tvtMap and accountKind; demo is left at its
    // default of false unless a sixth value is given.
    EXPECT_EQ(gameplay, ShownCodes({VIEW_GAMEPLAY, true, 3, false, 1}));
    // With no map loaded the map rules are skipped, so the gameplay set is the same as on map type
    // 3.
    EXPECT_EQ(gameplay, ShownCodes({VIEW_GAMEPLAY, false, 0, false, 1}));
    // Map type 7: no PvP button.
    std::vector<int32_t> noPvp = gameplay;
    // Erasing the result of find needs the code to be in the list; an absent code would give
    // end(), which must not be erased.
    noPvp.erase(std::find(noPvp.begin(), noPvp.end(), QL_CHILD_PVP));
    EXPECT_EQ(noPvp, ShownCodes({VIEW_GAMEPLAY, true, 7, false, 1}));
    // A demo run has no contacts button.
    std::vector<int32_t> demo = gameplay;
    demo.erase(std::find(demo.begin(), demo.end(), QL_CHILD_CONTACTS));
    EXPECT_EQ(demo, ShownCodes({VIEW_GAMEPLAY, true, 3, false, 1, true}));
    // Login: the game menu only; character select: the contacts too;
    // elsewhere nothing.
    EXPECT_EQ(std::vector<int32_t>{QL_CHILD_GAME_MENU}, ShownCodes({VIEW_LOGIN, false, 0, false, 1}));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int32_t>{QL_CHILD_CONTACTS, QL_CHILD_GAME_MENU}),
              ShownCodes({VIEW_CHARACTER_SELECT, false, 0, false, 1}));
    EXPECT_EQ(std::vector<int32_t>{QL_CHILD_GAME_MENU}, ShownCodes({VIEW_CHARACTER_SELECT, false, 0, false, 1, true}));
    // Scene 1 has a flag, 0x20, but no table entry carries it. VIEW_GAME_LOAD has no case in
    // SceneBit and so gets 0. Both end in an empty tray by different routes.
    EXPECT_TRUE(ShownCodes({1, false, 0, false, 1}).empty());
    EXPECT_TRUE(ShownCodes({VIEW_GAME_LOAD, false, 0, false, 1}).empty());
}

// Tests the rule with flags made up here, because the one table entry that carries
// QL_FLAG_TVT_ONLY also carries QL_FLAG_NEVER and could not show the difference.
TEST(QuickLaunchTableTest, TheTeamMapRuleHoldsForOtherAccountKindsOnALoadedMap) {
    const uint32_t flags = QL_FLAG_GAMEPLAY | QL_FLAG_TVT_ONLY;
    EXPECT_TRUE(QuickLaunchEntryShown(flags, {VIEW_GAMEPLAY, true, 3, false, 1}));
    // The one hidden case: kind 2 on a loaded map that is not TvT. The lines after it lift one
    // condition each, first with a TvT map and then with no map.
    EXPECT_FALSE(QuickLaunchEntryShown(flags, {VIEW_GAMEPLAY, true, 3, false, 2}));
    EXPECT_TRUE(QuickLaunchEntryShown(flags, {VIEW_GAMEPLAY, true, 9, true, 2}));
    EXPECT_TRUE(QuickLaunchEntryShown(flags, {VIEW_GAMEPLAY, false, 0, false, 2}));
}

TEST(QuickLaunchTableTest, FullnessPictureFromNinetyPercent) {
    // Each row is used, total and expected picture. 89/100 is just under the threshold, 9/10 and
    // 90/100 sit exactly on it, and 0/0 must return before the division.
    const uint32_t cases[][3] = {{89, 100, 0}, {9, 10, 111747}, {90, 100, 111747}, {99, 100, 111747},
                                 {100, 100, 111748}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c[2], QuickLaunchFullnessArt(c[0], c[1])) << c[0] << "/" << c[1];
}

// A content that answers one map's type.
class CMapTypes final : public Content::IContext {
public:
    // Installs itself for its lifetime and leaves the context null afterwards, not the one that
    // was set before. Two of these alive at once would therefore disturb each other.
    CMapTypes() { ContentContextSet(this); }
    ~CMapTypes() override { ContentContextSet(nullptr); }
    // Map 5 is the id that the fixture loads; other ids answer 0. The type can be changed by a
    // test, but that has to happen before the tray is made, as the tray reads it on creation.
    uint32_t GetMapContentType(uint32_t mapId) override { return mapId == 5 ? type : 0; }
    uint32_t type = 3;
};

using MailTest::CMailbox;
using MailTest::CParcel;

// Sets up a gameplay scene on map 5 with a controlled character that has an inventory. Members are
// built in declaration order and destroyed in reverse, so the view and content fakes exist before
// the map and character helpers and outlive them.
class QuickLaunchTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        previousView = ViewSetContextForTest(&view);
        view.view = VIEW_GAMEPLAY;
        current.mission.SetMap(5);
        ASSERT_TRUE(character->CreateInventory());
        controlled.Control();
    }
    // The base fixture is torn down while the fake view is still installed; the earlier view comes
    // back last.
    void TearDown() override {
        CFixture::TearDown();
        ViewSetContextForTest(previousView);
    }
    // The scene, map and demo flag are read during this call, so a test sets them beforehand.
    FrameId MakeTray() { return FrameCreate(parent, 0x30, 0, &CTrayFrame::Proc, nullptr); }
    // An empty array gives an empty string, so a text frame without text compares unequal instead
    // of reading through an empty buffer.
    static std::u16string Plain(FrameId text) {
        TFArray<wchar> plain;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_PLAIN_TEXT, nullptr, &plain);
        return plain.Count() ? std::u16string(plain.Ptr()) : std::u16string();
    }
    // Returns the encoded form, which can be compared with TextEncodeIdArgs output without
    // depending on the wording of the text.
    static std::u16string Coded(FrameId text) {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    ViewTest::CFakeContext view;
    View::IContext* previousView = nullptr;
    CMapTypes content;
    HudWidgetTest::CMap current;
    HudWidgetTest::CControlled controlled;
    // Shortcuts into controlled, which must stay declared above them because these initialisers
    // read it.
    CharClient::CPlayer* player = controlled.player;
    CharClient::CCharacter* character = controlled.character;
    McTest::CRecordingMaterialCache materials;
};

class CBugReports final : public QualityAssuranceClient::CIdleContext {
public:
    void OpenBugReportDialog() override { ++opened; }
    int opened = 0;
};

// Creates the holder directly, since the table's flags keep this button out of any tray. It covers
// the spec's literal tooltip and the path from the icon's notification to the click function.
TEST_F(QuickLaunchTest, TheBugReportButtonOpensTheBugReportDialog) {
    CBugReports reports;
    QualityAssuranceClientContextSet(&reports);
    const FrameId holder = FrameCreate(parent, 0x10, 9, QuickLaunchBugReportProc, nullptr);
    const FrameId icon = FrameGetChild(holder, 0);
    ASSERT_TRUE(icon);
    // Expects the tooltip with the literal argument, which shows that the second tooltip message
    // in THolder::Create replaced the bare label.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49787, {TextParamString(7, u"File a Bug Report")})),
              std::u16string(CtlBtnIconGetTooltip(icon)));
    FrameNotifyRec rec = {icon, 0, CTL_BTN_NOTIFY_CLICKED, 0, nullptr};
    Send(holder, FRAME_MSG_CHILD_NOTIFY, &rec);
    EXPECT_EQ(1, reports.opened);
    FrameDestroy(holder);
    // The context points at a local object, so it is cleared before the test returns.
    QualityAssuranceClientContextSet(nullptr);
}

TEST_F(QuickLaunchTest, TheGameplayTrayLaysItsButtonsOutLeftToRight) {
    // Set before MakeTray so that the PvP entry is filtered out, which leaves eight of the nine
    // gameplay buttons.
    content.type = 7;
    const FrameId tray = MakeTray();
    const std::vector<int32_t> order = {QL_CHILD_HERO,     QL_CHILD_INVENTORY,    QL_CHILD_PARTY, QL_CHILD_CONTACTS,
                                        QL_CHILD_MAIL,     QL_CHILD_COMMERCE,     QL_CHILD_TRADING_POST,
                                        QL_CHILD_GAME_MENU};
    EXPECT_EQ(0u, FrameGetChild(tray, QL_CHILD_PVP));
    EXPECT_EQ(0u, FrameGetChild(tray, QL_CHILD_BUG_REPORT));
    const Vec2 native = FrameMeasureNativeSize(tray, {1000.0f, 100.0f});
    EXPECT_FLOAT_NEAR(8 * 32.0f, native.x);
    EXPECT_FLOAT_NEAR(32.0f, native.y);
    // The tray is given exactly its native width but a height of 40, so vertical centring becomes
    // visible: (40 - 32) / 2 = 4. Across, the button at index 3 starts at 3 * 32 = 96, which shows
    // that the missing PvP button leaves no gap.
    FrameSetRect(tray, {0.0f, 0.0f, native.x, 40.0f});
    Frame();
    for (size_t i = 0; i < order.size(); ++i) {
        const RectF rect = FrameGetRect(FrameGetChild(tray, order[i]));
        EXPECT_FLOAT_NEAR(32.0f * static_cast<float>(i), rect.x0) << order[i];
        EXPECT_FLOAT_NEAR(4.0f, rect.y0) << order[i];
    }
    FrameDestroy(tray);
}

TEST_F(QuickLaunchTest, OutsideTheGameOnlyTheGameMenuShows) {
    view.view = VIEW_LOGIN;
    // An owner may hand it a notify pointer.
    int owner = 0;
    const FrameId tray = FrameCreate(parent, 0x30 | FRAME_STYLE_NOTIFY_PARAM, 0, &CTrayFrame::Proc, FrameParam(&owner));
    EXPECT_NE(0u, FrameGetChild(tray, QL_CHILD_GAME_MENU));
    EXPECT_EQ(0u, FrameGetChild(tray, QL_CHILD_HERO));
    // One button's width: table entries without a child add nothing to the native size.
    EXPECT_FLOAT_NEAR(32.0f, FrameMeasureNativeSize(tray, {1000.0f, 100.0f}).x);
    FrameDestroy(tray);
}

// Goes through the badge's states in turn: hidden when new, shown with a count, hidden again by a
// count of 0, then shown by a symbol even though the last count was 0.
TEST_F(QuickLaunchTest, AlertShowsACountOrASymbol) {
    const FrameId alert = FrameCreate(parent, 0x90, 2, &CAlert::Proc, nullptr);
    CAlert* badge = CAlert::FromFrameId(alert);
    ASSERT_NE(nullptr, badge);
    EXPECT_FALSE(badge->IsShown());
    badge->SetCount(3);
    EXPECT_TRUE(badge->IsShown());
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 3)})),
              Coded(FrameGetChild(alert, 0)));
    badge->SetCount(0);
    EXPECT_FALSE(badge->IsShown());
    badge->SetSymbol(IAlert::SYMBOL_ATTENTION);
    EXPECT_TRUE(badge->IsShown());
    FrameDestroy(alert);
}

// The mailbox is filled before the tray exists, so the first check covers the count taken on
// creation; the later ones cover updates to a living button.
TEST_F(QuickLaunchTest, MailBadgeCountsUnreadMailsUpToTheHighCount) {
    CMailbox mailbox;
    const uint32_t high = ConfigGetInt(QL_CONFIG_MAIL_COUNT_HIGH);
    ASSERT_GT(high, 1u);
    // Two unread parcels and one read one: the expected count is 2, not 3.
    mailbox.parcels.assign(2, CParcel(0));
    mailbox.parcels.emplace_back(0x10);  // read
    const FrameId tray = MakeTray();
    const FrameId mail = FrameGetChild(tray, QL_CHILD_MAIL);
    const FrameId alert = FrameGetChild(mail, 2);
    ASSERT_NE(0u, alert);
    EXPECT_TRUE(FrameIsShown(alert));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 2)})),
              Coded(FrameGetChild(alert, 0)));

    // Exactly the high count, the first value that turns the number into "!".
    mailbox.parcels.assign(high, CParcel(0));
    mailbox.Read();
    EXPECT_EQ(std::u16string(u"!"), Plain(FrameGetChild(alert, 0)));
    EXPECT_TRUE(FrameIsShown(alert));

    mailbox.parcels.assign(3, CParcel(0x10));
    mailbox.Read();
    EXPECT_FALSE(FrameIsShown(alert));
    FrameDestroy(tray);
    // Destroying the tray must also take the mail button off the mailbox's listener list, or the
    // mailbox would go on calling a button that is gone.
    EXPECT_TRUE(mailbox.listeners.empty());
}

TEST_F(QuickLaunchTest, HeroBadgeAndLaunchFlagFollowUnspentTraitPoints) {
    Ui::CController controller;
    // Installed before the tray is made, because the flag is checked straight after creation.
    UiSetAnimController(&controller);
    const uint32_t start = ConstCharTraitPoints(0);
    // Finds the lowest level that grants more points than the starting value, instead of assuming
    // one. The search stops at 80, and the assertion after it fails the test if the points never
    // rise.
    uint32_t level = 1;
    while (level < 80 && ConstCharTraitPoints(level) <= start)
        ++level;
    ASSERT_GT(ConstCharTraitPoints(level), start);

    const FrameId tray = MakeTray();
    const FrameId hero = FrameGetChild(tray, QL_CHILD_HERO);
    ASSERT_NE(0u, hero);
    const FrameId alert = FrameGetChild(hero, 2);
    ASSERT_NE(0u, alert);
    // The starting points come from game constants, so the expectation is derived from them: with
    // 0 points both badge and flag are down, otherwise both are up.
    EXPECT_EQ(start > 0, FrameIsShown(alert));
    // The mail button, made after it with no mail, leaves the hero's flag up.
    EXPECT_EQ(start > 0, controller.IsLaunchButtonActive());
    EXPECT_EQ(0u, FrameGetChild(hero, 0));

    // More points with the level: the badge, the flag and the animation.
    ASSERT_TRUE(character->GetCoreStats()->SetLevel(level));
    // The same tray is checked again without being rebuilt, so the hero button has to react to the
    // level change itself.
    EXPECT_TRUE(FrameIsShown(alert));
    EXPECT_TRUE(controller.IsLaunchButtonActive());
    EXPECT_NE(0u, FrameGetChild(hero, 0));
    FrameDestroy(tray);
    // The controller is a local, so the global pointer is cleared before it goes out of scope, and
    // after the tray has been destroyed.
    UiSetAnimController(nullptr);
}

// The animation is child 0 of the hero button and is created on demand, so its presence is the
// test. Setting the points to 0 must not create it; setting them to 2 must.
TEST_F(QuickLaunchTest, SkillPointsStartTheHeroButtonsAttentionAnimation) {
    const FrameId tray = MakeTray();
    const FrameId hero = FrameGetChild(tray, QL_CHILD_HERO);
    EXPECT_EQ(0u, FrameGetChild(hero, 0));
    player->GetSkillMgr()->SetSkillPoints(0);
    EXPECT_EQ(0u, FrameGetChild(hero, 0));
    player->GetSkillMgr()->SetSkillPoints(2);
    EXPECT_NE(0u, FrameGetChild(hero, 0));
    FrameDestroy(tray);
}

}  // namespace
