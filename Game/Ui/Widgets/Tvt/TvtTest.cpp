/*
 * Runs the TvT score window, score timer, supply counter and upgrade dialog against hand-made
 * content and checks what their frames show. The fixture installs fake content, host and hint
 * contexts plus a real TvT client context. Tests feed that client match state through its On...
 * calls, step the interface with fixed frame times, then read back positions, opacities and coded
 * texts. Outgoing messages and hints land in vectors, which tests clear before the step they want
 * to measure. State reported before a widget is created goes into its first layout, while later
 * reports make it slide or fade.
 */
#include "Game/Ui/Widgets/Tvt/TvtHud.h"
#include "Game/Ui/Widgets/Tvt/TvtScore.h"
#include "Game/Ui/Widgets/Tvt/TvtUpgrade.h"

#include "Core/Basics/SpringDamper.h"
#include "Core/Common/PropContext.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Hint/HintCliContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Money/SupplyMeter.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Ui;

// Fetches the text frame's encoded form, meaning the text id and its parameters, rather than
// displayed words. Comparisons therefore need no string table entries for the made-up ids such as
// 601 or 701.
std::u16string Coded(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return CtlTest::Str(coded);
}

// Copies the encoder's result at once, so a comparison doesn't depend on how long the returned
// buffer lasts. Null becomes an empty string, because building a string from a null pointer is
// undefined.
std::u16string Str(const wchar* coded) {
    return coded ? std::u16string(coded) : std::u16string();
}

// Minutes and seconds are passed as ready-made strings, not numbers, because their leading zeros
// have to survive: "00" and "01" would come out of a number as 0 and 1. Minutes take the first
// literal slot and seconds the next one.
std::u16string Minutes(uint32_t textId, const char16_t* minutes, const char16_t* seconds) {
    return Str(TextEncodeIdArgs(textId, {TextParamString(TEXT_PARAM_LITERAL_FIRST, minutes),
                                         TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, seconds)}));
}

std::u16string Number(uint32_t textId, uint32_t value) {
    return Str(TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)}));
}

// A TvT match: a 300 s pulse, objectives 5, 6 and 7 of type 0 worth 300
// each (k = 900 / 900 = 1), bonuses of 60 s and 120 s whose buffs raise
// stats 11 and 12, three team worlds, and for type 0 the upgrade lines 100
// (type 0, three upgrades), 101 (type 1, one) and 102 (type 0, one, needing
// line 100 at level 2).
class CTvtContent final : public Content::IContext {
public:
    // Wires the records together by pointers into this object's own arrays. A copy of the object
    // would still point into the one it was copied from, so the fixture holds a single instance
    // and passes its address.
    CTvtContent() {
        m_buffRecord.name = u"SkillBuff";
        for (uint32_t i = 0; i < 2; ++i) {
            // Modifier 0 is stat 11 with value 10 and modifier 1 is stat 12 with value 20. The
            // value 10 is what the bonus entry test later reads back.
            m_modifiers[i] = {nullptr, 11 + i, 10.0f * static_cast<float>(i + 1), 0, 0.0f};
            m_briefs[i].m_TextName = 900 + i;
            m_briefs[i].m_TextDescription = 910 + i;
        }
        // Bonus 0 raises stat 11; bonus 1 raises stats 11 and 12.
        m_modifierPtrs[0][0] = &m_modifiers[0];
        // Both bonuses share the modifier for stat 11, so the last bonus has two modifiers for two
        // bonuses. That is the largest number the bonus box accepts without clamping.
        m_modifierPtrs[1][0] = &m_modifiers[0];
        m_modifierPtrs[1][1] = &m_modifiers[1];
        for (uint32_t i = 0; i < 2; ++i) {
            m_tiers[i].m_DescriptionBrief = &m_briefs[i];
            // The modifier count follows the pointers set above: one for bonus 0 and two for bonus
            // 1.
            m_tiers[i].m_Modifier = {m_modifierPtrs[i], i + 1};
            m_tierPtrs[i] = &m_tiers[i];
            m_buffs[i].m_record = &m_buffRecord;
            m_buffs[i].m_Tier = {&m_tierPtrs[i], 1};
            m_skills[i].m_header.m_contentType = Content::CSkillDef::TYPE;
            m_skills[i].m_TypePart = &m_buffs[i];
            m_skills[i].m_FileIcon = {i ? u"buff1" : u"buff0", 0};
            // A bonus refers to its buff by the header of a skill definition. The way to the
            // modifiers leads from that skill through its type part to the buff, then the tier,
            // then the modifier list.
            m_bonuses[i].m_Buff.ptr = &m_skills[i].m_header;
            // With k = 1 the pacing in milliseconds turns into the same number of points as
            // seconds. Bonus 0 therefore spans scores 0 to 60, and bonus 1 the next 120, from 60
            // to 180.
            m_bonuses[i].m_Pacing = i ? 120000 : 60000;
            m_bonusPtrs[i] = &m_bonuses[i];
        }
        m_tvt.m_header.m_contentType = Content::CTvtDef::TYPE;
        m_tvt.m_ScorePulseTime = 300000;
        m_tvt.m_TvtBonus = {m_bonusPtrs, 2};

        const uint32_t lineIds[3] = {100, 101, 102}, lineTypes[3] = {0, 1, 0}, counts[3] = {3, 1, 1};
        uint32_t next = 0;
        for (uint32_t l = 0; l < 3; ++l) {
            Content::CTvtObjectiveUpgradeLineDef& line = m_lines[l];
            line.m_header.m_contentType = Content::CTvtObjectiveUpgradeLineDef::TYPE;
            line.m_DataId = lineIds[l];
            line.m_LineType = lineTypes[l];
            line.m_TextName = 800 + l;
            for (uint32_t u = 0; u < counts[l]; ++u, ++next) {
                Content::CTvtObjectiveUpgradeInfo& upgrade = m_upgrades[next];
                upgrade.m_FileIcon = {u"upgrade", 0};
                upgrade.m_TextName = 700 + next;
                upgrade.m_SupplyCost = 50;
                upgrade.m_CoinsCost = 100;
                upgrade.m_KarmaCost = 10;
                m_upgradePtrs[next] = &upgrade;
            }
            line.m_TvtObjectiveUpgradeInfo = {&m_upgradePtrs[next - counts[l]], counts[l]};
            m_linePtrs[l].ptr = &line.m_header;
        }
        m_upgrades[4].m_PrerequisiteLine.ptr = &m_lines[0].m_header;
        m_upgrades[4].m_PrerequisiteLevel = 2;
        m_type.m_Type = 0;
        m_type.m_ScoreValue = 300;
        m_type.m_UpgradeLine = {m_linePtrs, 3};
        m_typePtr = &m_type;
        m_tvt.m_TvtObjectiveTypeInfo = {&m_typePtr, 1};
        for (uint32_t i = 0; i < 3; ++i) {
            m_objectives[i].m_header.m_contentType = Content::CTvtObjectiveDef::TYPE;
            m_objectives[i].m_DataId = 5 + i;
            m_objectives[i].m_Type = 0;
            m_worlds[i].m_header.m_contentType = Content::CShardDef::TYPE;
            // World ids 21, 22 and 23 must match those the fixture gives to SetMatchWorlds. Their
            // name texts run in step, so team 2 with world 22 is named by text 601.
            m_worlds[i].m_DataId = 21 + i;
            m_worlds[i].m_TextName = 600 + i;
        }
    }
    // The caller owns the iterator and starts it at 0; a null result ends the walk. There is one
    // TvT definition and there are three objectives, and other types end at once, so upgrade lines
    // are reached through the objective type's pointers instead.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type == Content::CTvtDef::TYPE)
            return (*iterator)++ == 0 ? &m_tvt.m_header : nullptr;
        if (type == Content::CTvtObjectiveDef::TYPE && *iterator < 3)
            return &m_objectives[(*iterator)++].m_header;
        return nullptr;
    }
    // Finds objectives 5 to 7 and worlds 21 to 23. Other types and unknown ids give null.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type == Content::CTvtObjectiveDef::TYPE)
            for (Content::CTvtObjectiveDef& objective : m_objectives)
                if (objective.m_DataId == dataId)
                    return &objective.m_header;
        if (type == Content::CShardDef::TYPE)
            for (Content::CShardDef& world : m_worlds)
                if (world.m_DataId == dataId)
                    return &world.m_header;
        return nullptr;
    }

    // These three are public because tests change them in place: the bonus count, the modifiers
    // used for an oversized buff, and the prerequisite level. Each test has its own fixture
    // object, so such a change ends with the test.
    Content::CTvtDef m_tvt{};
    Content::CSkillBuffModifier m_modifiers[2]{};
    Content::CTvtObjectiveUpgradeInfo m_upgrades[5]{};

private:
    // The remaining records are only reached through pointers set in the constructor. Growing an
    // array means changing the matching count there too, because the lists carry a pointer and a
    // separate length.
    Content::TypeRecord m_buffRecord{};
    const Content::CSkillBuffModifier* m_modifierPtrs[2][2] = {};
    Content::CSkillBuffDescriptionBrief m_briefs[2]{};
    Content::SkillBuffTierRecord m_tiers[2]{};
    const Content::SkillBuffTierRecord* m_tierPtrs[2] = {};
    Content::CSkillBuff m_buffs[2]{};
    Content::CSkillDef m_skills[2]{};
    Content::CTvtBonus m_bonuses[2]{};
    const Content::CTvtBonus* m_bonusPtrs[2] = {};
    Content::CTvtObjectiveUpgradeLineDef m_lines[3]{};
    const Content::CTvtObjectiveUpgradeInfo* m_upgradePtrs[5] = {};
    Content::ContentRef m_linePtrs[3]{};
    Content::CTvtObjectiveTypeInfo m_type{};
    const Content::CTvtObjectiveTypeInfo* m_typePtr = nullptr;
    Content::CTvtObjectiveDef m_objectives[3]{};
    Content::CShardDef m_worlds[3]{};
};

// Stands in for the game around the TvT client. It records outgoing messages byte for byte and
// answers the other queries with constants.
class CHost final : public TvtClient::ITvtHost {
public:
    uint32_t CurrentMapType() override { return 13; }
    // Reports no team and leaves the out parameter unwritten. The player's team in these tests is
    // the first argument of SetMatchWorlds.
    bool ControlledCharacterTeam(uint32_t*) override { return false; }
    // Copies the bytes, because the caller's buffer need not outlive the call. One entry per
    // message lets a test check both how many were sent and how long each one is.
    void SendGameMessage(const void* message, uint32_t bytes) override {
        const uint8_t* p = static_cast<const uint8_t*>(message);
        sent.emplace_back(p, p + bytes);
    }
    void PostLocalChat(const wchar*) override {}
    bool HasControlledPlayer() override { return true; }
    uint32_t PortalRequestForObject(const Guid&) override { return 0; }
    uint32_t PortalRequestForChannel() override { return 0; }
    uint32_t PortalRequest() override { return 0; }
    std::vector<std::vector<uint8_t>> sent;
};

// Writes each hint call down as a word in the order of arrival. A test can so tell one call from a
// repeated one, which a plain flag would hide.
class CHints final : public HintClient::CContext {
public:
    void OnTvtScoreTimerUrgent(bool urgent) override { events.push_back(urgent ? "urgent" : "calm"); }
    void OnTvtScoreOpened() override { events.emplace_back("opened"); }
    void OnTvtSupplyShown() override { events.emplace_back("supply"); }
    std::vector<std::string> events;
};

// Shared ground for the widget tests: a controlled character with inventory and core stats, and a
// connected match in which the player is on team 2 of three.
class TvtWidgetTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        // The base goes first because it provides the character used in the next two lines. The
        // asserts stop the setup there if the inventory or the core stats can't be made, since
        // later tests dereference both.
        CControlledFixture::SetUp();
        ASSERT_TRUE(m_character->CreateInventory());
        ASSERT_TRUE(m_character->CreateCoreStats());
        ContentContextSet(&m_content);
        TvtClient::TvtSetHost(&m_host);
        HintClientContextSet(&m_hints);
        // Widgets look the client up in this slot, so it has to be filled before a test creates
        // its first frame.
        PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = &m_tvt;
        m_tvt.OnConnect();
        // Player's team first, then the worlds of teams 1, 2 and 3. Tests call these teams red,
        // blue and green.
        m_tvt.SetMatchWorlds(2, 21, 22, 23);
    }
    void TearDown() override {
        // The base is torn down while content, host, hints and client are still installed, so code
        // that runs during its cleanup can reach them. An upgrade dialog, for example, may send a
        // message through the host when it is destroyed. The pointers are cleared afterwards,
        // because the objects behind them die with the fixture.
        CControlledFixture::TearDown();
        PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = nullptr;
        HintClientContextSet(nullptr);
        TvtClient::TvtSetHost(nullptr);
        ContentContextSet(nullptr);
    }
    // Builds a widget straight from its frame procedure, without a dialog around it. It is placed
    // at the parent's origin with an exact size, so expected positions can be worked out from that
    // size alone.
    template <typename CX>
    FrameId Create(Vec2 size, uint32_t styles = 0x10) {
        const FrameId id = FrameCreate(parent, styles, 7, &CX::Proc, nullptr);
        FrameSetPlacement(id, {0, 0}, size);
        return id;
    }
    // Advances in steps of at most 0.05 s, so springs see ordinary frame times and not one long
    // jump: 0.12 s becomes 0.05, 0.05 and 0.02. The small limit in the condition keeps rounding
    // left over from the subtractions from adding a nearly empty frame. Zero seconds run no frame.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }
    // Ranks: positions 1, 2, 3 for teams a, b, c (0: none).
    void Rank(uint32_t a, uint32_t b, uint32_t c) {
        // A zero merely skips the report, so a team ranked earlier keeps its position. Rank(0, 3,
        // 0) puts team 3 on position 2 and says nothing of positions 1 and 3.
        const uint32_t teams[3] = {a, b, c};
        for (uint32_t i = 0; i < 3; ++i)
            if (teams[i])
                m_tvt.OnTeamRanks(teams[i], i + 1, 0, i + 1, 0);
    }

    // Members are destroyed in reverse order, so the client, declared last, goes before the
    // content, host and hints it works with.
    TestSupport::CLogLines m_log;
    CTvtContent m_content;
    CHost m_host;
    CHints m_hints;
    TvtClient::CContext m_tvt;
};

//============================================================================
// Countdown and window
//============================================================================

TEST(TvtCountdownFormat, MinutesAreNotWrapped) {
    // Seconds are cut off, not rounded: 59999 ms reads 00:59 and 60500 ms reads 01:00. Minutes run
    // past the hour, so 3660000 ms is 61:00 and not 1:01:00.
    const struct {
        uint32_t ms;
        const char16_t* minutes;
        const char16_t* seconds;
    } cases[] = {{0, u"00", u"00"}, {59999, u"00", u"59"}, {60500, u"01", u"00"}, {3660000, u"61", u"00"}};
    for (const auto& c : cases) {
        // Each buffer is passed without a length, so the formatter has to stay within five
        // characters, terminator included.
        wchar minutes[5], seconds[5];
        Tvt::TvtCountdownFormat(c.ms, minutes, seconds);
        EXPECT_EQ(std::u16string(c.minutes), std::u16string(minutes)) << c.ms;
        EXPECT_EQ(std::u16string(c.seconds), std::u16string(seconds)) << c.ms;
    }
}

// Goes through a real dialog to cover the page's creation as well: the opened hint has to arrive
// once, while the page is being built and before any frame has run.
TEST_F(TvtWidgetTest, TheWindowBuildsItsSixBoxesAndTheCountdownFollowsThePulse) {
    const FrameId dialog = CtlDialogCreate(parent, 0x904, 52, 0, &Tvt::CTvtGameScore::Proc, nullptr);
    const FrameId window = CtlDialogGetPageFrame(dialog);
    ASSERT_NE(0u, window);
    EXPECT_EQ(std::vector<std::string>{"opened"}, m_hints.events);
    // The loop depends on the child codes being consecutive, with the countdown first and the
    // bonus progress last. A new box outside that span would go unchecked.
    for (int32_t code = Tvt::GS_CHILD_COUNTDOWN; code <= Tvt::GS_CHILD_BONUS_PROGRESS; ++code)
        EXPECT_NE(0u, FrameGetChild(window, code)) << code;
    EXPECT_FLOAT_NEAR(650.0f, FrameGetNativeSize(window).x);

    // The time is set after the window exists, so the text has to follow on the next frame. The
    // expected value also shows that the 0.05 s step isn't taken off the time: 3659950 ms would
    // read 60:59.
    m_tvt.SetScoreTime(3660000, 0);
    ui.Frame(0.05f);
    const FrameId text = FrameGetChild(FrameGetChild(window, Tvt::GS_CHILD_COUNTDOWN), 0);
    EXPECT_EQ(Minutes(Tvt::TVT_TEXT_COUNTDOWN, u"61", u"00"), Coded(text));
}

// The boxes stack down from the top, 10 apart after the team scores; the
// pie stands at the left under them, the holdings beside it 10 further on.
TEST_F(TvtWidgetTest, TheWindowStacksItsBoxesDownFromTheTopWithTheirGaps) {
    const FrameId window = Create<Tvt::CTvtGameScore>({650.0f, 650.0f});
    ui.Frame(0.05f);
    // Looks the rectangle up by child code. All of them are taken after the same frame, so their
    // edges can be compared with each other.
    const auto rect = [window](int32_t code) { return FrameGetRect(FrameGetChild(window, code)); };
    const RectF countdown = rect(Tvt::GS_CHILD_COUNTDOWN), points = rect(Tvt::GS_CHILD_POINTS);
    const RectF bonus = rect(Tvt::GS_CHILD_BONUS), progress = rect(Tvt::GS_CHILD_BONUS_PROGRESS);
    const RectF chart = rect(Tvt::GS_CHILD_CHART), ownership = rect(Tvt::GS_CHILD_OWNERSHIP);
    // In a window 650 high the countdown covers 650 down to 615, and the team scores start right
    // there without a gap.
    EXPECT_FLOAT_NEAR(650.0f, countdown.y1);  // y grows upward
    EXPECT_FLOAT_NEAR(35.0f, countdown.y1 - countdown.y0);
    EXPECT_FLOAT_NEAR(0.0f, countdown.x0);
    EXPECT_FLOAT_NEAR(650.0f, countdown.x1);
    EXPECT_FLOAT_NEAR(countdown.y0, points.y1);
    EXPECT_FLOAT_NEAR(points.y0 - 10.0f, bonus.y1);
    EXPECT_FLOAT_NEAR(bonus.y0 - 10.0f, progress.y1);
    EXPECT_FLOAT_NEAR(progress.y0 - 10.0f, chart.y1);
    EXPECT_FLOAT_NEAR(0.0f, chart.x0);
    EXPECT_GT(chart.x1, chart.x0);
    EXPECT_FLOAT_NEAR(chart.x1 + 10.0f, ownership.x0);
    EXPECT_FLOAT_NEAR(650.0f, ownership.x1);
    // An upper limit with one unit of slack, not an exact place: the holdings may start lower than
    // the pie but may not reach up into the progress box.
    EXPECT_LE(ownership.y1, progress.y0 - 10.0f + 1.0f);
}

//============================================================================
// Team score row and ownership box
//============================================================================

TEST_F(TvtWidgetTest, TeamBoxesStandInScoreOrderAndSlideWhenItChanges) {
    // Score and ranks are reported before the row exists. Otherwise the boxes would slide to their
    // places and the exact positions after one frame would not hold.
    m_tvt.OnTeamScore(2, 40);
    Rank(2, 1, 3);
    const FrameId row = Create<Tvt::CGsPointBox>({700, 80});
    ui.Frame(0.05f);
    // Children are coded by team number, not by position. The handles therefore stay with their
    // teams when the order changes.
    const FrameId blue = FrameGetChild(row, 2), red = FrameGetChild(row, 1), green = FrameGetChild(row, 3);
    ASSERT_TRUE(blue && red && green);
    // The first layout places the boxes at once.
    EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(blue).x);
    // Boxes stand 220 apart, so position n starts at 220 * (n - 1): 0, 220 and 440.
    EXPECT_FLOAT_NEAR(220.0f, FrameGetPosition(red).x);
    EXPECT_FLOAT_NEAR(440.0f, FrameGetPosition(green).x);
    EXPECT_EQ(Number(Tvt::TVT_TEXT_TEAM_SCORE, 40),
              Coded(FrameGetChild(blue, Tvt::CGsTeamPointBox::CHILD_SCORE)));
    EXPECT_EQ(Str(TextEncodeId(601)), Coded(FrameGetChild(blue, Tvt::CGsTeamPointBox::CHILD_NAME)));
    auto* marker = Tvt::CGsTeamIcon::FromFrameId(FrameGetChild(blue, Tvt::CGsTeamPointBox::CHILD_ICON));
    ASSERT_NE(nullptr, marker);
    EXPECT_EQ(Tvt::CGsTeamIcon::FLAG_PLAYER_TEAM, marker->GetFlags()) << "blue is the player's team";

    // Red overtakes blue: red slides left, reaching its place exactly.
    Rank(1, 2, 3);
    ui.Frame(0.05f);
    // After a single frame the box must be strictly between its old place at 220 and its new one
    // at 0. Either end would mean that it jumped or never started.
    const float midway = FrameGetPosition(red).x;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 220.0f);
    // Five seconds let the spring settle, so the final positions can be compared with the exact
    // targets.
    Run(5.0f);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(red).x);
    EXPECT_FLOAT_NEAR(220.0f, FrameGetPosition(blue).x);
}

// Inside a team box: the score at the bottom left 10 in, the name at the
// top 15 down; the own team's marker before the name, 5 from it.
TEST_F(TvtWidgetTest, TheOwnTeamsBoxPutsItsMarkerBeforeTheName) {
    Rank(2, 1, 3);
    const FrameId row = Create<Tvt::CGsPointBox>({700, 80});
    ui.Frame(0.05f);
    using Box = Tvt::CGsTeamPointBox;
    for (const uint32_t team : {2u, 1u}) {  // blue is the player's team
        const FrameId box = FrameGetChild(row, static_cast<int32_t>(team));
        const RectF at = FrameGetRect(box);
        // Turns a child's rectangle into coordinates relative to its team box. The boxes stand at
        // different x, so without this the expected numbers would differ from team to team.
        const auto inBox = [box, at](int32_t code) {
            const RectF r = FrameGetRect(FrameGetChild(box, code));
            return RectF{r.x0 - at.x0, r.y0 - at.y0, r.x1 - at.x0, r.y1 - at.y0};
        };
        const RectF score = inBox(Box::CHILD_SCORE), name = inBox(Box::CHILD_NAME), marker = inBox(Box::CHILD_ICON);
        EXPECT_FLOAT_NEAR(10.0f, score.x0) << team;
        EXPECT_FLOAT_NEAR(0.0f, score.y0) << team;  // y grows upward
        EXPECT_FLOAT_NEAR(80.0f - 15.0f, name.y1) << team;
        if (team == 2) {
            EXPECT_FLOAT_NEAR(10.0f, marker.x0);
            EXPECT_FLOAT_NEAR(16.0f, marker.x1 - marker.x0);
            EXPECT_FLOAT_NEAR(80.0f - 15.0f, marker.y1);
            // The name starts after the left margin, the marker and the gap: 10 + 16 + 5 = 31. In
            // another team's box the marker's width drops out but the gap stays, which gives 15.
            EXPECT_FLOAT_NEAR(10.0f + 16.0f + 5.0f, name.x0);
        } else {
            EXPECT_FLOAT_NEAR(10.0f + 5.0f, name.x0) << "no marker, no room for it";
        }
    }
}

// Teams 3 and 1 hold positions 2 and 3 and nobody holds position 1. Placement has to count the
// teams present instead of using the position itself, or the first slot would stay empty.
TEST_F(TvtWidgetTest, APositionWithoutATeamLeavesNoGap) {
    Rank(0, 3, 0);
    m_tvt.OnTeamRanks(1, 3, 0, 3, 0);
    const FrameId row = Create<Tvt::CGsPointBox>({700, 80});
    const FrameId box = Create<Tvt::CGsOwnershipBox>({300, 256});
    ui.Frame(0.05f);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(FrameGetChild(row, 3)).x);
    EXPECT_FLOAT_NEAR(220.0f, FrameGetPosition(FrameGetChild(row, 1)).x);
    // The ownership rows close up under the heading the same way.
    EXPECT_FLOAT_NEAR(160.0f, FrameGetPosition(FrameGetChild(box, 3)).y);
    EXPECT_FLOAT_NEAR(96.0f, FrameGetPosition(FrameGetChild(box, 1)).y);
}

// Team 1 holds two of the three objectives and team 2 none. The rate is the sum of the score
// values held, 2 * 300 = 600.
TEST_F(TvtWidgetTest, OwnershipRowsCountHoldingsAndDimTheEmptyOnes) {
    m_tvt.OnObjectiveOwner(1, 5);
    m_tvt.OnObjectiveOwner(1, 6);
    Rank(1, 2, 3);
    const FrameId box = Create<Tvt::CGsOwnershipBox>({300, 256});
    ui.Frame(0.05f);
    const FrameId red = FrameGetChild(box, 1), blue = FrameGetChild(box, 2);
    ASSERT_TRUE(red && blue);
    EXPECT_GT(FrameGetPosition(red).y, FrameGetPosition(blue).y) << "position 1 stands on top";
    // Counter 3 shows objective type 0.
    auto* held = Tvt::CGsObjCount::FromFrameId(FrameGetChild(red, 3));
    auto* none = Tvt::CGsObjCount::FromFrameId(FrameGetChild(blue, 3));
    ASSERT_TRUE(held && none);
    EXPECT_EQ(2u, held->GetCount());
    EXPECT_EQ(0u, none->GetCount());
    EXPECT_EQ(Number(Tvt::TVT_TEXT_SCORE_RATE, 600),
              Coded(FrameGetChild(red, Tvt::CGsObjSummaryBox::CHILD_RATE)));
    EXPECT_EQ(Number(Tvt::TVT_TEXT_COUNT, 0), Coded(FrameGetChild(FrameGetChild(blue, 3), 0)));

    // A capture refreshes the rows.
    m_tvt.OnObjectiveOwner(2, 6);
    // No frame runs between the capture and these checks, so the counters have to be updated by
    // the report itself. The pointers fetched earlier are used again, which means the rows must be
    // refreshed in place and not rebuilt.
    EXPECT_EQ(1u, held->GetCount());
    EXPECT_EQ(1u, none->GetCount());

    EXPECT_EQ(0u, Tvt::TvtCounterIcon(3, 1)) << "type 3 has no counter";
    EXPECT_EQ(17135955u, Tvt::TvtCounterIcon(4, 1));
    EXPECT_EQ(0u, Tvt::TvtCounterIcon(0, 4));
}

// The heading takes the top 32 of 256, leaving 224 for the background and the rows. Each row is 64
// high, so they stand at 224 - 64 = 160, then 96, then 32.
TEST_F(TvtWidgetTest, OwnershipRowsStackUnderTheHeadingAndSlideUpOrDownWhenTheHoldingsReorder) {
    Rank(1, 2, 3);
    const FrameId box = Create<Tvt::CGsOwnershipBox>({300, 256});
    ui.Frame(0.05f);
    const FrameId heading = FrameGetChild(box, Tvt::CGsOwnershipBox::CHILD_HEADING);
    const FrameId background = FrameGetChild(box, Tvt::CGsOwnershipBox::CHILD_BACKGROUND);
    ASSERT_TRUE(heading && background);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(heading).x);
    EXPECT_FLOAT_NEAR(224.0f, FrameGetPosition(heading).y);
    EXPECT_FLOAT_NEAR(32.0f, FrameGetSize(heading).y);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(background).x);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(background).y);
    EXPECT_FLOAT_NEAR(224.0f, FrameGetSize(background).y);
    const FrameId red = FrameGetChild(box, 1), blue = FrameGetChild(box, 2), green = FrameGetChild(box, 3);
    // The first layout puts the rows in place at once, 64 high from the heading down.
    const struct {
        FrameId row;
        float y;
        // The stacking order is 151 minus the position: 150, 149 and 148. The better placed row is
        // drawn above the others while they slide past each other.
        int32_t order;
    } first[] = {{red, 160.0f, 150}, {blue, 96.0f, 149}, {green, 32.0f, 148}};
    for (const auto& r : first) {
        EXPECT_FLOAT_NEAR(r.y, FrameGetPosition(r.row).y);
        EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(r.row).x);
        EXPECT_FLOAT_NEAR(300.0f, FrameGetSize(r.row).x);
        EXPECT_FLOAT_NEAR(64.0f, FrameGetSize(r.row).y);
        EXPECT_EQ(r.order, FrameGetZOrder(r.row));
    }

    // Red drops to the last place: blue slides up to the top from the first change on.
    m_tvt.OnTeamRanks(1, 3, 0, 3, 0);
    ui.Frame(0.05f);
    const float midway = FrameGetPosition(blue).y;
    EXPECT_GT(midway, 96.0f);
    EXPECT_LT(midway, 160.0f);
    // Blue moves up to the first slot because position 1 is now empty, yet its reported position
    // is still 2, hence 151 - 2 = 149. Slot and stacking order come from different numbers.
    EXPECT_EQ(149, FrameGetZOrder(blue)) << "the order follows the position, not the row";
    Run(5.0f);
    EXPECT_FLOAT_NEAR(160.0f, FrameGetPosition(blue).y);

    // Green takes the lead: it slides up, the others down, and they stop on their places.
    Rank(3, 1, 2);
    ui.Frame(0.05f);
    const float rising = FrameGetPosition(green).y;
    EXPECT_GT(rising, 32.0f);
    EXPECT_LT(rising, 160.0f);
    EXPECT_EQ(150, FrameGetZOrder(green));
    Run(5.0f);
    EXPECT_FLOAT_NEAR(160.0f, FrameGetPosition(green).y);
    EXPECT_FLOAT_NEAR(96.0f, FrameGetPosition(red).y);
    EXPECT_FLOAT_NEAR(32.0f, FrameGetPosition(blue).y);
}

//============================================================================
// Pie
//============================================================================

TEST_F(TvtWidgetTest, ThePieSplitsEvenlyWithoutHoldingsAndBecomesOneDiscWhenOneTeamHoldsAll) {
    // The pie starts with no objective owned, and its two boundaries settle at two thirds and one
    // third, an equal share for each of the three teams.
    const FrameId chart = Create<Tvt::CGsComparisonChartBox>({256, 256});
    auto* pie = Tvt::CGsWorldPie::FromFrameId(FrameGetChild(chart, 0));
    ASSERT_NE(nullptr, pie);
    Run(5.0f);
    EXPECT_NEAR(0.666f, pie->BoundaryA(), 1e-3f);
    EXPECT_NEAR(0.333f, pie->BoundaryB(), 1e-3f);

    // Objectives 5 to 7 are all that the content has, so after this loop the other two teams hold
    // nothing.
    for (uint32_t objective = 5; objective <= 7; ++objective)
        m_tvt.OnObjectiveOwner(2, objective);
    Run(5.0f);
    // The tight comparison is deliberate. A spring that merely comes close to 1 would leave thin
    // slivers of the other colours, so the values are set to the limit exactly.
    EXPECT_FLOAT_NEAR(1.0f, pie->BoundaryA());
    EXPECT_FLOAT_NEAR(1.0f, pie->BoundaryB()) << "blue holds everything: the values snap";
}

//============================================================================
// Bonuses
//============================================================================

TEST_F(TvtWidgetTest, BonusRangesAreHalfOpenAndThePastKeepsTheLastMatch) {
    // Each limit is tested on both sides. A score of 60 already belongs to bonus 1, and at 180 no
    // range is left, so the search fails.
    const struct {
        float score;
        bool found;
        uint32_t index;
    } cases[] = {{0.0f, true, 0}, {59.9f, true, 0}, {60.0f, true, 1}, {179.0f, true, 1}, {180.0f, false, 0}};
    for (const auto& c : cases) {
        Tvt::TvtBonusRange range{};
        EXPECT_EQ(c.found, Tvt::TvtFindBonusRange(m_content.m_tvt, 1.0f, c.score, &range)) << c.score;
        // The index is compared only when a range was found, because the content of the range
        // after a failed search isn't part of the check.
        if (c.found) {
            EXPECT_EQ(c.index, range.index) << c.score;
        }
    }

    // A score of 70 lies in bonus 1's range from 60 to 180, so the text counts from the range's
    // start: 70 - 60 = 10 of 180 - 60 = 120.
    m_tvt.OnTeamScore(2, 70);
    const FrameId box = Create<Tvt::CGsBonusProgressBox>({400, 60});
    auto* progress = Tvt::CGsBonusProgressBox::FromFrameId(box);
    ASSERT_NE(nullptr, progress);
    EXPECT_EQ(60u, progress->GetLo());
    EXPECT_EQ(180u, progress->GetHi());
    EXPECT_EQ(Str(TextEncodeIdArgs(Tvt::TVT_TEXT_BONUS_NUMBERS, {TextParamNumber(1, 10), TextParamNumber(2, 120)})),
              Coded(FrameGetChild(box, Tvt::CGsBonusProgressBox::CHILD_NUMBERS)));
    m_tvt.OnTeamScore(2, 500);  // past the last bonus
    // The search finds nothing at 500, so the box has to keep the bonus and limits it had from the
    // score of 70.
    EXPECT_EQ(m_content.m_tvt.GetTvtBonus(1), progress->GetBonus());
    EXPECT_EQ(180u, progress->GetHi());
}

// The bonus bar eases over half a second: a second after a change it has
// gone most of the way (the bars' usual two seconds would leave it at a
// quarter).
TEST_F(TvtWidgetTest, TheBonusBarCatchesUpWithinASecond) {
    // Half of the bar's range, so the fill has some distance to travel and its speed can be
    // measured.
    m_tvt.OnTeamScore(2, 120);  // 60 of bonus 1's 120
    const FrameId box = Create<Tvt::CGsBonusProgressBox>({400, 60});
    const FrameId bar = FrameGetChild(box, Tvt::CGsBonusProgressBox::CHILD_BAR);
    ASSERT_NE(0u, bar);
    Run(1.0f);
    float end = 0.0f, extra = 0.0f, last = 0.0f;
    CtlProgressGetEnds(bar, &end, &extra);
    // The settled end serves as the yardstick, which spares the test from knowing the bar's own
    // units.
    Run(10.0f);
    CtlProgressGetEnds(bar, &last, &extra);
    ASSERT_GT(last, 0.0f);
    EXPECT_GT(end, 0.8f * last);
    // The bar may not run past its final place either; 0.01 allows for float error.
    EXPECT_LE(end, last + 0.01f);
}

// The tooltip is created on entering and destroyed on leaving, not just shown and hidden. That is
// why the child's existence is tested. The message carries its flag as a plain value, so reading
// it as a pointer to a record would go wrong.
TEST_F(TvtWidgetTest, TheProgressTooltipOpensAndClosesWithTheFrameSystemsOverFlag) {
    m_tvt.OnTeamScore(2, 70);
    const FrameId box = Create<Tvt::CGsBonusProgressBox>({400, 60});
    // The frame system sends 1 on entering and 0 on leaving, no record.
    Send(box, FRAME_MSG_MOUSE_OVER, 1u);
    EXPECT_NE(0u, FrameGetChild(box, Tvt::CGsBonusProgressBox::CHILD_TOOLTIP));
    Send(box, FRAME_MSG_MOUSE_OVER, 0u);
    EXPECT_EQ(0u, FrameGetChild(box, Tvt::CGsBonusProgressBox::CHILD_TOOLTIP));
}

// At 70 points the first bonus, complete at 60, is in force and the second, complete at 180,
// isn't. The value for stat 11 is therefore the 10 from bonus 0's modifier.
TEST_F(TvtWidgetTest, BonusEntriesShowTheCurrentValuesAndDimUntouchedStats) {
    m_tvt.OnTeamScore(2, 70);  // bonus 0 reached: its buff raises stat 11 only
    const FrameId box = Create<Tvt::CGsBonusBox>({500, 190});
    // The entries sit in a frame list on the page of a dialog, one dialog per column. Item codes
    // run on across both columns, so the right column starts with item 1.
    const auto entry = [box](int32_t column, int32_t code) {
        const FrameId page = CtlDialogGetPageFrame(FrameGetChild(box, column));
        return Tvt::CGsBonusEntry::FromFrameId(CtlFrameListGetItemFrameId(page, code));
    };
    // The last bonus's buff has two modifiers: one entry per column.
    Tvt::CGsBonusEntry* left = entry(Tvt::CGsBonusBox::CHILD_LEFT, 0);
    Tvt::CGsBonusEntry* right = entry(Tvt::CGsBonusBox::CHILD_RIGHT, 1);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(11u, left->GetStat());
    EXPECT_EQ(11u, right->GetStat()) << "entry i shows bonus i";
    EXPECT_EQ(10u, left->GetValue());
}

// The last bonus's buff decides how many entries are built. Each entry i also needs a bonus i, so
// a longer modifier list has to be cut to the number of bonuses.
TEST_F(TvtWidgetTest, MoreModifiersThanBonusesAreClampedAndLogged) {
    m_content.m_tvt.m_TvtBonus.count = 1;  // one bonus whose buff has one modifier: fine
    {
        const FrameId box = Create<Tvt::CGsBonusBox>({500, 190});
        EXPECT_NE(0u, CtlFrameListGetItemFrameId(CtlDialogGetPageFrame(FrameGetChild(box, 1)), 0));
        FrameDestroy(box);
    }
    // Two bonuses, the last with three modifiers.
    m_content.m_tvt.m_TvtBonus.count = 2;
    // The accessor hands out a const pointer, but the record is a non-const member of the
    // fixture's content, so casting the const away and writing to it is well defined.
    const Content::SkillBuffTierRecord* tier = Tvt::TvtBuffTier(m_content.m_tvt.GetTvtBonus(1)->GetBuff());
    ASSERT_NE(nullptr, tier);
    const_cast<Content::SkillBuffTierRecord*>(tier)->m_Modifier.count = 3;
    const Content::CSkillBuffModifier* extra[3] = {&m_content.m_modifiers[0], &m_content.m_modifiers[1],
                                                   &m_content.m_modifiers[1]};
    // The count is raised before the longer array is put in place. This works because no bonus box
    // exists at that moment and nothing reads the list in between.
    const auto saved = tier->m_Modifier.data;
    const_cast<Content::SkillBuffTierRecord*>(tier)->m_Modifier.data = extra;
    const FrameId box = Create<Tvt::CGsBonusBox>({500, 190});
    EXPECT_TRUE(m_log.Has("3 modifiers for 2 bonuses"));
    // Items 0 and 1 are the two that fit; item 2 would have belonged to the third modifier and
    // must not exist.
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(CtlDialogGetPageFrame(FrameGetChild(box, 2)), 2));
    FrameDestroy(box);
    // The replacement list is a local array, while the content lives on through TearDown. The old
    // pointer and count go back together so that the record never outlives what it points to.
    const_cast<Content::SkillBuffTierRecord*>(tier)->m_Modifier = {saved, 2};
}

//============================================================================
// Score timer and supply counter
//============================================================================

TEST_F(TvtWidgetTest, TheScoreTimerShowsInTheLastMinuteOnly) {
    // Two minutes are outside the window in which the timer shows. The new timer fades out from
    // the start and reports calm once.
    m_tvt.SetScoreTime(120000, 0);
    const FrameId timer = Create<Tvt::CTvtScoreTimer>({200, 40});
    auto* object = Tvt::CTvtScoreTimer::FromFrameId(timer);
    ui.Frame(0.05f);
    EXPECT_NE(uint32_t{Pvp::PVP_FADE_IN}, object->GetFade().State());
    EXPECT_EQ(std::vector<std::string>{"calm"}, m_hints.events);
    Run(3.0f);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(timer));

    // The timer is shown for times above 500 ms and up to 60500 ms, that is, the last minute to
    // the nearest second. The rows alternate between shown and hidden, so every step has to cause
    // a real change of state.
    const struct {
        uint32_t ms;
        bool shown;
    } cases[] = {{60500, true}, {60501, false}, {501, true}, {500, false}};
    for (const auto& c : cases) {
        m_tvt.SetScoreTime(c.ms, 0);
        ui.Frame(0.05f);
        EXPECT_EQ(c.shown ? uint32_t{Pvp::PVP_FADE_IN} : uint32_t{Pvp::PVP_FADE_OUT}, object->GetFade().State())
            << c.ms;
        // The anchor's flag turns with the start of a fade, not with its end: only one frame has
        // passed since the time was set.
        EXPECT_EQ(c.shown ? 1u : 0u, AnchorPointGetFlags(Tvt::TVT_ANCHOR_SCORE_TIMER)) << c.ms;
    }
    // The last case left 500 ms, which the format cuts down to 00:00.
    EXPECT_EQ(Minutes(Tvt::TVT_TEXT_TIMER, u"00", u"00"), Coded(FrameGetChild(timer, 1)));

    // Shown and idle inside the window: every frame starts the fade-in again.
    m_tvt.SetScoreTime(30000, 0);
    Run(3.0f);
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(timer));
    m_hints.events.clear();
    ui.Frame(0.05f);
    ui.Frame(0.05f);
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IN}, object->GetFade().State());
    // Starting the fade-in again must not set the opacity back to 0, or a timer that is fully
    // visible would flicker on each frame.
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(timer));
    EXPECT_FALSE(m_hints.events.empty());
}

// The timer fades in over the spring of half a second and out over the one
// of 0.3 s, and tells the hints once at each turn; faded out and at rest it
// stays quiet.
TEST_F(TvtWidgetTest, TheScoreTimerFadesInAndOutAtItsOwnPace) {
    // Starts outside the window and lets the timer come to rest, so that the first turn below
    // begins from an opacity of exactly 0.
    m_tvt.SetScoreTime(120000, 0);
    const FrameId timer = Create<Tvt::CTvtScoreTimer>({200, 40});
    Run(3.0f);
    ASSERT_FLOAT_NEAR(0.0f, FrameGetOpacity(timer));
    EXPECT_EQ(std::vector<std::string>{"calm"}, m_hints.events) << "once, not every frame at rest";
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IDLE}, Tvt::CTvtScoreTimer::FromFrameId(timer)->GetFade().State());
    const struct {
        uint32_t ms;
        // The second turn starts where the first one ended. The run of three seconds at the end of
        // the loop has to bring the opacity to its target before the next fade is measured.
        float smoothTime, from, to;
        const char* hint;
    } turns[] = {{30000, 0.5f, 0.0f, 1.0f, "urgent"}, {500, 0.3f, 1.0f, 0.0f, "calm"}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.ms);
        m_hints.events.clear();
        m_tvt.SetScoreTime(turn.ms, 0);
        ui.Frame(0.05f);
        EXPECT_EQ(std::vector<std::string>{turn.hint}, m_hints.events);
        // The reference spring is made after the frame that starts the turn, because that frame
        // begins the fade without moving the opacity yet. From there both take the same 0.05 s
        // steps and must agree on each one.
        CSpringDamper reference{turn.smoothTime, turn.from, turn.to, 0.0f};
        for (int frame = 0; frame < 4; ++frame) {
            ui.Frame(0.05f);
            reference.Update(0.05f);
            EXPECT_FLOAT_NEAR(reference.m_value, FrameGetOpacity(timer)) << frame;
            // The text frame gets the same opacity as the timer itself, so the two can't drift
            // apart during a fade.
            EXPECT_FLOAT_NEAR(reference.m_value, FrameGetOpacity(FrameGetChild(timer, 1))) << frame;
        }
        Run(3.0f);
        EXPECT_FLOAT_NEAR(turn.to, FrameGetOpacity(timer));
    }
}

// The number has to be right as soon as the counter exists and after each inventory change,
// without waiting for a frame. The hint is different: it comes once, after the fade-in is over.
TEST_F(TvtWidgetTest, TheSupplyCounterFollowsTheInventoryAndReportsItsFadeIn) {
    m_character->GetInventory()->SetTvtSupply(4);
    const FrameId counter = Create<Tvt::CTvtPlayerSupplyCounter>({300, 300});
    EXPECT_EQ(Number(Tvt::TVT_TEXT_SUPPLY, 4), Coded(FrameGetChild(counter, 0)));
    ui.Frame(0.05f);
    m_character->GetInventory()->SetTvtSupply(9);
    EXPECT_EQ(Number(Tvt::TVT_TEXT_SUPPLY, 9), Coded(FrameGetChild(counter, 0))) << "updated during the fade-in";
    // Only one frame has run, so the fade-in is still under way and no hint may have been sent
    // yet.
    EXPECT_TRUE(m_hints.events.empty());
    Run(5.0f);
    EXPECT_EQ(std::vector<std::string>{"supply"}, m_hints.events);
    EXPECT_EQ(1u, AnchorPointGetFlags(Tvt::TVT_ANCHOR_SUPPLY_COUNTER));
}

//============================================================================
// Objective upgrades
//============================================================================

class TvtUpgradeTest : public TvtWidgetTest {
protected:
    // Objective 5 open for upgrading with the three lines at the levels.
    void Offer(uint8_t level100, uint8_t level101, uint8_t level102, uint32_t supply = 100) {
        // A level is the number of upgrades already built on the line at the same index, so the
        // two arrays must keep the same order. The default supply of 100 covers an upgrade's cost
        // of 50.
        const uint32_t lines[3] = {100, 101, 102};
        const uint8_t states[3] = {level100, level101, level102};
        m_tvt.OnUpgradeOffer(5, supply, lines, 3, states, 3);
    }
    // Keeps the outer dialog in m_dialog, since that is what a test destroys to close it, and
    // returns the page inside, which holds the columns and details. The frame in between lets the
    // layout settle.
    FrameId Open() {
        m_dialog = CtlDialogCreate(parent, 0x904, 51, 0, &TvT::CTvtObjectiveUpgradeDlg::Proc, nullptr);
        ui.Frame(0.05f);
        return CtlDialogGetPageFrame(m_dialog);
    }
    TvT::CUpgradeFrame* Tile(FrameId dialog, int32_t column, int32_t line, int32_t tile) {
        return TvT::CUpgradeFrame::FromFrameId(FrameGetChild(FrameGetChild(FrameGetChild(dialog, column), line), tile));
    }
    // Sets balances, it doesn't deduct anything. Tests call it before Select or Show, so that the
    // check made there works with the new amounts.
    void Pay(uint32_t coins, uint32_t karma) {
        m_character->GetInventory()->SetCoins(coins);
        m_character->GetCoreStats()->SetKarma(karma);
    }
    FrameId m_dialog = 0;
};

// At level 0 the first upgrade of a line is next and those after it are locked, which shows in the
// tile's status and its lock picture.
TEST_F(TvtUpgradeTest, ALadderAtLevelZeroLocksAllButItsFirstUpgrade) {
    Offer(0, 0, 0);
    const FrameId dialog = Open();
    auto* object = TvT::CTvtObjectiveUpgradeDlg::FromFrameId(dialog);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(2u, object->GetColumnCount()) << "line types 0 and 1";
    auto* column = TvT::CCategoryFrame::FromFrameId(FrameGetChild(dialog, 1));
    ASSERT_NE(nullptr, column);
    EXPECT_EQ(2u, column->GetLineCount());
    EXPECT_FLOAT_NEAR(417.0f, TvT::TvtLineHeight(3));
    // The column is 50 higher than the line with three upgrades, the taller of its two: 417 + 50 =
    // 467.
    EXPECT_FLOAT_NEAR(467.0f, FrameGetNativeSize(FrameGetChild(dialog, 1)).y);

    const FrameId line = FrameGetChild(FrameGetChild(dialog, 1), 1);
    // These are child codes of connectors, 100 plus the number of the upgrade above the gap. They
    // happen to equal the data ids of two upgrade lines but have nothing to do with them.
    EXPECT_NE(0u, FrameGetChild(line, 101));
    EXPECT_NE(0u, FrameGetChild(line, 102));
    EXPECT_EQ(0u, FrameGetChild(line, 103)) << "three upgrades, two connectors";
    auto* connector = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(line, 101));
    ASSERT_NE(nullptr, connector);
    wchar unlit[FILE_ID_PATH_CHARS] = {};
    // The expected picture is turned into a path the same way as the frame's own file name, so the
    // two can be compared as strings.
    ASSERT_TRUE(FileMakeIdPath(TvT::TVT_ART_CONNECTOR_UNLIT, unlit));
    EXPECT_EQ(Str(unlit), Str(connector->GetFileName())) << "level 0 lights no connector";

    const struct {
        int32_t tile;
        uint32_t status;
        bool locked;
    } tiles[] = {{1, TvT::TVT_UPGRADE_NEXT, false}, {2, TvT::TVT_UPGRADE_LOCKED, true}, {3, TvT::TVT_UPGRADE_LOCKED, true}};
    for (const auto& t : tiles) {
        TvT::CUpgradeFrame* tile = Tile(dialog, 1, 1, t.tile);
        ASSERT_NE(nullptr, tile) << t.tile;
        EXPECT_EQ(t.status, tile->GetTile().detail.status) << t.tile;
        EXPECT_EQ(t.locked, FrameIsShown(FrameGetChild(FrameGetChild(FrameGetChild(FrameGetChild(dialog, 1), 1), t.tile),
                                                       TvT::CUpgradeFrame::CHILD_LOCK)))
            << t.tile;
    }
    // Line 102 needs line 100 at level 2.
    EXPECT_FALSE(Tile(dialog, 1, 2, 1)->GetTile().detail.prerequisiteMet);
}

// Each step changes one condition and selects again. The exact price of 100 coins and 10 karma has
// to be enough, and one coin less must switch the button off.
TEST_F(TvtUpgradeTest, BuyIsOfferedOnlyWhenEverythingIsMetAndSendsTheLinesId) {
    Offer(0, 0, 0);
    const FrameId dialog = Open();
    const FrameId details = FrameGetChild(dialog, TvT::CTvtObjectiveUpgradeDlg::CHILD_DETAILS);
    const FrameId buy = FrameGetChild(details, TvT::CDetailsFrame::CHILD_BUY);
    ASSERT_NE(0u, buy);
    // Nothing has been picked yet, so there is nothing to buy.
    EXPECT_FALSE(FrameIsEnabled(buy));

    Pay(100, 10);
    Tile(dialog, 1, 1, 1)->Select();
    EXPECT_TRUE(FrameIsEnabled(buy));
    Pay(99, 10);
    Tile(dialog, 1, 1, 1)->Select();
    EXPECT_FALSE(FrameIsEnabled(buy)) << "coins short";
    Pay(100, 10);
    Tile(dialog, 1, 1, 2)->Select();
    EXPECT_FALSE(FrameIsEnabled(buy)) << "locked";
    Tile(dialog, 1, 2, 1)->Select();
    EXPECT_FALSE(FrameIsEnabled(buy)) << "prerequisite not met";

    Tile(dialog, 1, 1, 1)->Select();
    m_host.sent.clear();
    // Hands the details pane the notification for its buy button directly, so no mouse input or
    // layout is involved.
    FrameNotifyRec press = {buy, TvT::CDetailsFrame::CHILD_BUY, 3, 0, nullptr};
    Send(details, FRAME_MSG_CHILD_NOTIFY, &press);
    ASSERT_EQ(1u, m_host.sent.size());
    // The message is a 16-bit id followed by the 32-bit id of the line. It names no upgrade, so
    // the receiver has to take the line's next one.
    ASSERT_EQ(6u, m_host.sent[0].size());
    uint16_t msgId = 0;
    uint32_t line = 0;
    std::memcpy(&msgId, m_host.sent[0].data(), 2);
    // Copied out because the line id starts at offset 2, where a 32-bit read through a cast
    // pointer could be misaligned.
    std::memcpy(&line, m_host.sent[0].data() + 2, 4);
    EXPECT_EQ(TvtClient::TVT_MSG_CHOOSE_UPGRADE, msgId);
    EXPECT_EQ(100u, line);

    // Not enough supply on a type-0 line; a type-1 line never lacks supply.
    Offer(0, 0, 0, 10);
    auto* object = TvT::CTvtObjectiveUpgradeDlg::FromFrameId(dialog);
    // Refresh picks up the new offer with a supply of 10 against a cost of 50. Coins and karma
    // still suffice and the picked upgrade is still the next one, so the missing supply alone
    // disables the button.
    object->Refresh();
    // Tiles are looked up again after the refresh instead of keeping old pointers, which leaves
    // the dialog free to rebuild them.
    EXPECT_FALSE(Tile(dialog, 1, 1, 1)->GetTile().detail.supplyEnough);
    EXPECT_TRUE(Tile(dialog, 2, 1, 1)->GetTile().detail.supplyEnough);
    EXPECT_FALSE(FrameIsEnabled(buy)) << "the refresh shows the picked upgrade again";
}

// The number 50 is the upgrade's own supply cost, not the 100 that the offer has in stock.
TEST_F(TvtUpgradeTest, TheDetailsShowTheSupplyCostBesideTheCoinsAndKarma) {
    Offer(0, 0, 0);
    const FrameId dialog = Open();
    Tile(dialog, 1, 1, 1)->Select();
    const FrameId details = FrameGetChild(dialog, TvT::CTvtObjectiveUpgradeDlg::CHILD_DETAILS);
    const FrameId supply = FrameGetChild(details, TvT::CDetailsFrame::CHILD_SUPPLY);
    ASSERT_NE(0u, supply);
    EXPECT_TRUE(FrameIsShown(supply));
    TFArray<wchar> coded;
    auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(supply, SUPPLY_METER_CHILD_TEXT));
    ASSERT_NE(nullptr, text);
    text->GetCodedText(&coded);
    ASSERT_TRUE(coded.Count());
    EXPECT_EQ(TextEncodeIdArgs(METER_TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 50)}),
              std::u16string(coded.Ptr()));
}

// Tests the pane on its own with hand-filled details. This reaches combinations, such as a next
// upgrade under construction, that the offers used here don't produce.
TEST_F(TvtUpgradeTest, TheDetailsNameStatusAndPrerequisiteAndOfferBuyOnlyForTheNextUpgradeAllCanPayFor) {
    const FrameId pane = FrameCreate(parent, 0x30, 8, &TvT::CDetailsFrame::Proc, nullptr);
    auto* details = TvT::CDetailsFrame::FromFrameId(pane);
    ASSERT_NE(nullptr, details);
    const FrameId buy = FrameGetChild(pane, TvT::CDetailsFrame::CHILD_BUY);
    const FrameId status = FrameGetChild(pane, TvT::CDetailsFrame::CHILD_STATUS);
    const FrameId prerequisite = FrameGetChild(pane, TvT::CDetailsFrame::CHILD_PREREQUISITE);
    const auto statusText = [](uint32_t id) {
        return Str(TextEncodeIdArgs(TvT::TVT_TEXT_STATUS, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 1),
                                                           TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(id))}));
    };
    // The upgrade costs 100 coins and 10 karma.
    const struct {
        uint32_t status;
        // The first row meets every condition, and each row after it breaks exactly one. A wrong
        // button state thus points to the condition that was missed.
        bool underConstruction, prerequisiteMet, supplyEnough;
        uint32_t coins, karma;
        bool buy;
        // Missing coins, karma, supply or prerequisite leave the status text at next. Construction
        // under way replaces it, even though the status itself is still next.
        uint32_t statusId;
    } cases[] = {
        {TvT::TVT_UPGRADE_NEXT, false, true, true, 100, 10, true, TvT::TVT_TEXT_STATUS_NEXT},
        {TvT::TVT_UPGRADE_BUILT, false, true, true, 100, 10, false, TvT::TVT_TEXT_STATUS_BUILT},
        {TvT::TVT_UPGRADE_LOCKED, false, true, true, 100, 10, false, TvT::TVT_TEXT_STATUS_LOCKED},
        {TvT::TVT_UPGRADE_NEXT, true, true, true, 100, 10, false, TvT::TVT_TEXT_UNDER_CONSTRUCTION},
        {TvT::TVT_UPGRADE_NEXT, false, false, true, 100, 10, false, TvT::TVT_TEXT_STATUS_NEXT},
        {TvT::TVT_UPGRADE_NEXT, false, true, false, 100, 10, false, TvT::TVT_TEXT_STATUS_NEXT},
        {TvT::TVT_UPGRADE_NEXT, false, true, true, 99, 10, false, TvT::TVT_TEXT_STATUS_NEXT},
        {TvT::TVT_UPGRADE_NEXT, false, true, true, 100, 9, false, TvT::TVT_TEXT_STATUS_NEXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " building " << c.underConstruction << " met "
                                        << c.prerequisiteMet << " supply " << c.supplyEnough << " coins " << c.coins
                                        << " karma " << c.karma);
        Pay(c.coins, c.karma);
        TvT::TvtUpgradeDetail detail;
        detail.status = c.status;
        detail.underConstruction = c.underConstruction;
        detail.prerequisiteMet = c.prerequisiteMet;
        detail.supplyEnough = c.supplyEnough;
        detail.upgrade = &m_content.m_upgrades[0];
        details->Show(detail);
        EXPECT_EQ(c.buy, FrameIsEnabled(buy));
        EXPECT_EQ(statusText(c.statusId), Coded(status));
        EXPECT_FALSE(FrameIsShown(prerequisite)) << "the first upgrade needs nothing";
        EXPECT_TRUE(FrameIsShown(FrameGetChild(pane, TvT::CDetailsFrame::CHILD_ICON)));
    }

    // The last upgrade needs an upgrade of the first line (the level counts from 1): green when met,
    // red when not.
    const struct {
        // The level counts from 1 while the upgrades are stored from 0, so level 2 names entry 1
        // with text 701 and level 1 names entry 0 with text 700.
        int32_t level;
        bool met;
        uint32_t requiredName;
    } prerequisites[] = {{2, true, 701}, {2, false, 701}, {1, true, 700}};
    for (const auto& p : prerequisites) {
        SCOPED_TRACE(testing::Message() << "level " << p.level << " met " << p.met);
        // Changes the shared content record before the detail is shown, because the pane reads the
        // level through the detail's upgrade pointer.
        m_content.m_upgrades[4].m_PrerequisiteLevel = p.level;
        TvT::TvtUpgradeDetail detail;
        detail.status = TvT::TVT_UPGRADE_NEXT;
        detail.prerequisiteMet = p.met;
        detail.upgrade = &m_content.m_upgrades[4];
        details->Show(detail);
        EXPECT_TRUE(FrameIsShown(prerequisite));
        EXPECT_EQ(Str(TextEncodeIdArgs(TvT::TVT_TEXT_PREREQUISITE,
                                       {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(p.requiredName)),
                                        TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, p.met ? u"#00FF00" : u"#FF0000")})),
                  Coded(prerequisite));
    }
}

// Positions are measured from the bottom, so the first upgrade has the largest y. Tiles are 136
// apart, at 277, 141 and 5, and each connector lies between the two tiles it joins.
TEST_F(TvtUpgradeTest, ALadderHangsFirstUpgradeOnTopWithTheConnectorsLitAsFarAsItIsBuilt) {
    Offer(1, 0, 0);
    const FrameId dialog = Open();
    const FrameId line = FrameGetChild(FrameGetChild(dialog, 1), 1);
    ASSERT_NE(0u, line);
    ui.Frame(0.05f);
    EXPECT_FLOAT_NEAR(150.0f, FrameGetSize(line).x);
    EXPECT_FLOAT_NEAR(417.0f, FrameGetSize(line).y);
    EXPECT_FLOAT_NEAR(382.0f, FrameGetPosition(FrameGetChild(line, TvT::CLineFrame::CHILD_NAME)).y);
    const struct {
        int32_t code;
        Vec2 at;
    } places[] = {{3, {20.0f, 5.0f}}, {102, {59.0f, 125.0f}}, {2, {20.0f, 141.0f}}, {101, {59.0f, 261.0f}},
                  {1, {20.0f, 277.0f}}};
    for (const auto& p : places) {
        const Vec2 at = FrameGetPosition(FrameGetChild(line, p.code));
        EXPECT_FLOAT_NEAR(p.at.x, at.x) << p.code;
        EXPECT_FLOAT_NEAR(p.at.y, at.y) << p.code;
    }
    wchar lit[FILE_ID_PATH_CHARS] = {}, unlit[FILE_ID_PATH_CHARS] = {};
    ASSERT_TRUE(FileMakeIdPath(TvT::TVT_ART_CONNECTOR_LIT, lit));
    ASSERT_TRUE(FileMakeIdPath(TvT::TVT_ART_CONNECTOR_UNLIT, unlit));
    const auto art = [line](int32_t code) {
        return Str(SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(line, code))->GetFileName());
    };
    // A connector is lit once the upgrade above it is built: with level 1 that holds for code 101,
    // while 102 waits for level 2.
    EXPECT_EQ(Str(lit), art(101)) << "one upgrade built lights the first connector";
    EXPECT_EQ(Str(unlit), art(102));
    EXPECT_EQ(uint32_t{TvT::TVT_UPGRADE_BUILT}, Tile(dialog, 1, 1, 1)->GetTile().detail.status);
    EXPECT_EQ(uint32_t{TvT::TVT_UPGRADE_NEXT}, Tile(dialog, 1, 1, 2)->GetTile().detail.status);
}

TEST_F(TvtUpgradeTest, ClosingEndsTheUpgradingAndARefreshWithoutAnObjectiveChangesNothing) {
    Offer(2, 0, 0);
    const FrameId dialog = Open();
    auto* object = TvT::CTvtObjectiveUpgradeDlg::FromFrameId(dialog);
    EXPECT_TRUE(Tile(dialog, 1, 2, 1)->GetTile().detail.prerequisiteMet);
    EXPECT_EQ(uint32_t{TvT::TVT_UPGRADE_BUILT}, Tile(dialog, 1, 1, 2)->GetTile().detail.status);

    m_tvt.CloseUpgradeOffer();
    // With no objective open the refresh has no lines to show, and the dialog must keep its two
    // columns instead of emptying itself.
    object->Refresh();
    EXPECT_EQ(2u, object->GetColumnCount());
    m_host.sent.clear();
    // Destroying the outer dialog takes the page with it, so the dialog and object variables must
    // not be used after this point.
    FrameDestroy(m_dialog);
    EXPECT_TRUE(m_host.sent.empty()) << "no objective open: nothing to close";

    Offer(0, 0, 0);
    Open();
    // Cleared after opening, so that just the message caused by closing is counted.
    m_host.sent.clear();
    FrameDestroy(m_dialog);
    ASSERT_EQ(1u, m_host.sent.size());
    // Cancelling sends the bare 16-bit id with no payload, unlike choosing an upgrade, which adds
    // the line.
    ASSERT_EQ(2u, m_host.sent[0].size());
    uint16_t msgId = 0;
    std::memcpy(&msgId, m_host.sent[0].data(), 2);
    EXPECT_EQ(TvtClient::TVT_MSG_CANCEL_UPGRADE, msgId);
}

}  // namespace
