/*
 * Checks one trait line, its slots, its plus button and the page that holds such lines, against a
 * small made-up profession. The fixture supplies the content and the point settings. A test then
 * puts points into the trait manager, whose notifications refresh the frames, and reads the result
 * back from child frames looked up by code. Texts are compared in encoded form, so no translated
 * strings are needed. Messages to the server are counted from what the host recorded. How many
 * points a line accepts depends on the unlocked tier, which a test raises through a PvP map or
 * through a tier progress.
 */
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/ChtrPage.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/ChtrTraitLine.h"
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/ChtrTraitSlot.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/Trait/TraitWrapper.h"
#include "Game/Ui/Widgets/Trait/TraitImage.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include "Game/Pvp/PvpCliContext.h"

#include <vector>

namespace {

using namespace Ui::CharacterTraits;

// The first entry of the banner table, so a line of this type has art.
constexpr uint32_t LINE_TYPE = 2;

// Builds the line only when a test calls MakeLine, so that points, map and content can be set up
// before the first Build.
class ChtrTest : public SkTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // Text ids run along with the traits: minor 0 is named by text 500 and major 0 by text
        // 600. The tooltip tests rely on this.
        for (uint32_t i = 0; i < 3; ++i) {
            minors.push_back(content.Trait(10 + i, 500 + i));
            majors.push_back(content.Trait(20 + i, 600 + i));
        }
        line = content.TraitLine(LINE_TYPE, minors, majors);
        // Trait points from level 11: level 80 gives 70.
        content.SetInt(146, 11);
        // Points allowed per line at tiers 1 to 3.
        content.SetInt(147, 10);
        content.SetInt(149, 20);
        content.SetInt(151, 30);
    }
    // Reports a full set of line points, one entry per line of the profession. Only the first
    // entry is filled, so the points go to the line made in SetUp and not to one a test adds
    // later. The ASSERT leaves just this helper when it fails; the test itself goes on.
    void SetPoints(uint8_t points) {
        std::vector<uint8_t> all(content.profession.m_TraitLine.count, 0);
        all[0] = points;
        ASSERT_TRUE(Traits()->SetTraitState(nullptr, 0, nullptr, 0, all.data(), static_cast<uint32_t>(all.size())));
    }
    // The placement equals the native size of a line: less the margins of 22 and 10 across and 10
    // and 20 in height, 653 by 122 leaves art of 621 by 92, which is scale 1.
    CTraitLine* MakeLine() {
        m_line = FrameCreate(parent, 0x30, 4, ChtrTraitLineProc, nullptr);
        FrameSetPlacement(m_line, {0.0f, 0.0f}, {653.0f, 122.0f});
        CTraitLine* object = CTraitLine::FromFrameId(m_line);
        object->SetLine(line, m_character);
        return object;
    }
    FrameId Plus() const { return FrameGetChild(m_line, TRAIT_LINE_CHILD_PLUS); }
    std::u16string PlusText() const {
        const wchar* text = CtlBtnIconGetTooltip(Plus());
        return text ? std::u16string(text) : std::u16string();
    }
    size_t Sent(uint16_t msgId) const {
        size_t n = 0;
        // The message id is the first two bytes, low byte first. The size test comes first, so a
        // shorter message is never indexed; each match adds 1.
        for (const std::vector<uint8_t>& m : host.sent)
            n += m.size() >= 2 && (m[0] | m[1] << 8) == msgId;
        return n;
    }
    static std::u16string TipText(FrameId tip) { return Coded(FrameGetChild(CtlDialogGetPageFrame(tip), 0)); }

    EqpTest::CMapScope map;
    std::vector<Content::CTraitDef*> minors, majors;
    Content::CProfessionTraitLine* line = nullptr;
    FrameId m_line = 0;
    // A fixture member, so it outlasts the body of a test that hands its address to the content.
    Content::CProgressDef m_tiers = {};
};

TEST_F(ChtrTest, SlotsStandInTheOrderThePointsReachThem) {
    map.SetPvp(true);
    MakeLine();
    Frame();
    // One slot per five points: 5, 10, 15, 20, 25 and 30, minor and major in turn.
    const std::vector<int32_t> order = {TRAIT_LINE_CHILD_MINOR, TRAIT_LINE_CHILD_MAJOR, TRAIT_LINE_CHILD_MINOR + 1,
                                        TRAIT_LINE_CHILD_MAJOR + 1, TRAIT_LINE_CHILD_MINOR + 2,
                                        TRAIT_LINE_CHILD_MAJOR + 2};
    // Starts below any valid position, so the first slot passes and each later one must lie
    // strictly to the right of the one before.
    float left = -1.0f;
    for (int32_t code : order) {
        SCOPED_TRACE(code);
        const FrameId slot = FrameGetChild(m_line, code);
        ASSERT_TRUE(slot);
        EXPECT_GT(FrameGetRect(slot).x0, left);
        left = FrameGetRect(slot).x0;
    }
    EXPECT_EQ(5u, Ui::ChtrSlotUnlockPoint(false, 0));
    EXPECT_EQ(25u, Ui::ChtrSlotUnlockPoint(false, 2));
    EXPECT_EQ(30u, Ui::ChtrSlotUnlockPoint(true, 2));
    // No point of the top tier opens a fourth slot.
    EXPECT_EQ(0u, Ui::ChtrSlotUnlockPoint(false, 3));
    EXPECT_EQ(0u, Ui::ChtrSlotUnlockPoint(true, 3));
}

// The number is child 0 of the trait image, which is itself a child of the slot under a different
// code for minor and major slots.
TEST_F(ChtrTest, EachSlotsTraitImageShowsThePointsThatOpenIt) {
    MakeLine();
    struct Case {
        int32_t code, image;
        uint32_t points;
    };
    const Case cases[] = {{TRAIT_LINE_CHILD_MINOR, Ui::TRAIT_SLOT_MINOR_CHILD_IMAGE, 5},
                          {TRAIT_LINE_CHILD_MINOR + 1, Ui::TRAIT_SLOT_MINOR_CHILD_IMAGE, 15},
                          {TRAIT_LINE_CHILD_MINOR + 2, Ui::TRAIT_SLOT_MINOR_CHILD_IMAGE, 25},
                          {TRAIT_LINE_CHILD_MAJOR, Ui::TRAIT_SLOT_MAJOR_CHILD_IMAGE, 10},
                          {TRAIT_LINE_CHILD_MAJOR + 1, Ui::TRAIT_SLOT_MAJOR_CHILD_IMAGE, 20},
                          {TRAIT_LINE_CHILD_MAJOR + 2, Ui::TRAIT_SLOT_MAJOR_CHILD_IMAGE, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const FrameId image = FrameGetChild(FrameGetChild(m_line, c.code), c.image);
        ASSERT_TRUE(image);
        const FrameId number = FrameGetChild(image, 0);
        ASSERT_TRUE(number);
        EXPECT_EQ(std::u16string(TextEncodeIdArgs(Ui::TRAIT_IMAGE_NUMBER_TEXT,
                                                  {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, c.points)})),
                  Coded(number));
    }
}

// The 25th point would bring the third minor, but a line that lists two gets no slot for it. Major
// slots don't depend on the traits listed, so the third one is still there.
TEST_F(ChtrTest, ALineWithTwoMinorTraitsGetsNoThirdMinorSlot) {
    line = content.TraitLine(3, {minors[0], minors[1]}, majors);
    MakeLine();
    EXPECT_TRUE(FrameGetChild(m_line, TRAIT_LINE_CHILD_MINOR + 1));
    EXPECT_FALSE(FrameGetChild(m_line, TRAIT_LINE_CHILD_MINOR + 2));
    EXPECT_TRUE(FrameGetChild(m_line, TRAIT_LINE_CHILD_MAJOR + 2));
}

TEST_F(ChtrTest, ThePlusButtonSaysWhatTheNextPointGives) {
    map.SetPvp(true);  // tier 3
    // The 5th point opens the first minor slot, so the tooltip holds that trait's name. The
    // expected text has no joined bonus part, since an empty bonus leaves the name as it is.
    SetPoints(4);
    MakeLine();
    EXPECT_TRUE(FrameIsEnabled(Plus()));
    const std::u16string minor = ContentTextToString(500);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(60817, {TextParamString(13, minor.c_str())})), PlusText());

    SetPoints(9);  // the 10th point opens a major slot: the line's name
    const std::u16string name = Ui::ChtrLineName(LINE_TYPE);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(60817, {TextParamString(13, name.c_str())})), PlusText());

    // The cap of the top tier. Points are still left to spend here, so this reaches the text for a
    // full line and not the one for having no points.
    SetPoints(static_cast<uint8_t>(ConstCharTraitTierMaxPoints(3)));
    EXPECT_FALSE(FrameIsEnabled(Plus()));
    EXPECT_EQ(std::u16string(TextEncodeId(60815)), PlusText());

    // Every point spent: no points left whatever the line holds.
    ASSERT_TRUE(Stats()->SetLevel(11));
    // Level 11 is the first that gives a trait point, so there is exactly one and this spends it.
    // The line is far below its cap, which shows that the lack of points is looked at first.
    SetPoints(1);
    EXPECT_FALSE(FrameIsEnabled(Plus()));
    EXPECT_EQ(std::u16string(TextEncodeId(60816)), PlusText());
}

TEST_F(ChtrTest, AFullTierNamesTheNextTier) {
    // Without the tier progress the character stands at tier 0.
    MakeLine();
    // At tier 0 a line with no points is already at its cap, so the button is shut and names tier
    // 1 as the next one.
    EXPECT_FALSE(FrameIsEnabled(Plus()));
    const std::u16string tier1 = ConstCharTierGetText(1);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(192444, {TextParamString(13, tier1.c_str())})), PlusText());
}

TEST_F(ChtrTest, ReachingATierOpensThePlusWithoutARebuild) {
    Content::CProgressDef& tiers = m_tiers;
    tiers.m_header.m_contentType = Content::CProgressDef::TYPE;
    tiers.m_DataId = 7;
    tiers.m_DataType = Content::PROGRESS_DATA_TYPE_COUNTER;
    tiers.m_Lifetime = 0x08;
    content.SetNamed(152, &tiers.m_header);
    McTest::CRecordingMaterialCache materials;
    MakeLine();
    EXPECT_FALSE(FrameIsEnabled(Plus()));
    ui.Frame();
    // Counts the shade that BuildContent draws over each tier above the unlocked one: three at
    // tier 0, two once tier 1 is reached.
    EXPECT_EQ(3u, materials.Count(465302, 1));  // every tier shaded
    // The mouse over tier 1 shows why it is shut.
    Mouse(m_line, FRAME_MSG_MOUSE_OVER, 0, true);
    // The over message has to come first: it only sets the flag, and the move then finds the tier
    // and builds the tooltip. The point (50, 50) lies in the art, which starts at (22, 10), and
    // left of the end of tier 1 at 323.
    Mouse(m_line, FRAME_MSG_MOUSE_MOVE, 0, true, 0, 50.0f, 50.0f);
    ASSERT_EQ(1u, CTraitLine::FromFrameId(m_line)->GetHoveredTier());
    EXPECT_NE(0u, FrameGetChild(m_line, TRAIT_LINE_CHILD_TOOLTIP));
    // Drops the requests of the first drawing, so the later count covers the redraw alone.
    materials.requests.clear();
    // The tier is the fourth counter of the progress.
    const uint32_t tier = 1;
    ASSERT_TRUE(m_character->GetPlayer()->GetProgressMgr()->SetProgressCounts(&tiers, &tier, 1));
    ASSERT_EQ(1u, Ui::TraitGetUnlockedTier(m_character));
    // No SetLine and no mouse message comes in between. The progress notification alone has to
    // enable the button, remove the tooltip of a tier that is now open, and ask for a redraw.
    EXPECT_TRUE(FrameIsEnabled(Plus()));
    EXPECT_EQ(0u, FrameGetChild(m_line, TRAIT_LINE_CHILD_TOOLTIP));
    ui.Frame();
    EXPECT_EQ(2u, materials.Count(465302, 1));
    const std::u16string tier1 = ConstCharTierGetText(1);
    EXPECT_NE(std::u16string(TextEncodeIdArgs(192444, {TextParamString(13, tier1.c_str())})), PlusText());
}

// The content may name the tier progress through a configuration entry
// that refers to it.
TEST_F(ChtrTest, TheTierProgressMayBeNamedThroughAConfigurationEntry) {
    m_tiers.m_header.m_contentType = Content::CProgressDef::TYPE;
    m_tiers.m_DataId = 7;
    m_tiers.m_DataType = Content::PROGRESS_DATA_TYPE_COUNTER;
    m_tiers.m_Lifetime = 0x08;
    Content::TypeNameEntry progressType = {};
    progressType.type = Content::CProgressDef::TYPE;
    Content::CConfigurationDef configuration = {};
    configuration.m_header.m_contentType = Content::CConfigurationDef::TYPE;
    configuration.m_Type = &progressType;
    // The entry's value is a pointer to the progress header, tagged with the content type it
    // refers to. The configuration entry, not the progress, is then stored under the name.
    configuration.m_Value =
        ContentVariantMakeU64(Content::CProgressDef::TYPE, reinterpret_cast<uintptr_t>(&m_tiers.m_header));
    content.SetNamed(152, &configuration.m_header);
    const uint32_t tier = 2;
    ASSERT_TRUE(m_character->GetPlayer()->GetProgressMgr()->SetProgressCounts(&m_tiers, &tier, 1));
    EXPECT_EQ(2u, Ui::TraitGetUnlockedTier(m_character));
}

TEST_F(ChtrTest, ThePlusSpendsAPointAndEachReportedPointPlaysAGlow) {
    map.SetPvp(true);
    SetPoints(3);
    MakeLine();
    // Stands in for a click: the line receives the button's notification and asks for one point
    // more than it has, here the 4th.
    FrameNotifyParent(Plus(), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(1u, Sent(CharClient::CHAR_CMSG_TRAIT_PAIR));
    EXPECT_FALSE(FrameGetChild(m_line, TRAIT_LINE_CHILD_EFFECT));  // only once the server says so

    // Two reports in a row start two glows in neighbouring child codes. Starting the second
    // doubles the speed of the first, so the older one gives way sooner.
    SetPoints(4);
    SetPoints(5);
    auto* first = CUpgradeEffect::FromFrameId(FrameGetChild(m_line, TRAIT_LINE_CHILD_EFFECT));
    auto* second = CUpgradeEffect::FromFrameId(FrameGetChild(m_line, TRAIT_LINE_CHILD_EFFECT + 1));
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_NEAR(2.0f, first->GetSpeed());
    EXPECT_FLOAT_NEAR(1.0f, second->GetSpeed());
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(1, 5)})),
              Coded(FrameGetChild(m_line, TRAIT_LINE_CHILD_POINTS)));
    // Effects end on their own.
    const FrameId effect = FrameGetChild(m_line, TRAIT_LINE_CHILD_EFFECT + 1);
    // At most 100 steps of 0.1, so a glow that never ended would fail the check below and not hang
    // the run.
    for (int i = 0; i < 100 && FrameIsValid(effect); ++i)
        ui.Frame(0.1f);
    EXPECT_FALSE(FrameIsValid(effect));
}

TEST_F(ChtrTest, AMajorSlotOpensAtTenPointsAndSendsOnlyARealChoice) {
    map.SetPvp(true);
    SetPoints(9);
    MakeLine();
    const FrameId slot = FrameGetChild(m_line, TRAIT_LINE_CHILD_MAJOR);
    // The object is kept across the point changes below, so this also shows that the slot is
    // updated in place and not built again.
    auto* major = Ui::CTraitSlotMajor::FromFrameId(slot);
    ASSERT_TRUE(major);
    EXPECT_TRUE(major->IsLocked());
    Mouse(slot, FRAME_MSG_MOUSE_OVER, 0, true);
    const std::u16string name = Ui::ChtrLineName(LINE_TYPE);
    FrameId tip = FrameGetChild(slot, Ui::TRAIT_SLOT_MAJOR_CHILD_TOOLTIP);
    ASSERT_TRUE(tip);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49671, {TextParamString(13, name.c_str())})), TipText(tip));

    // The mouse stays where it is, so the open tooltip has to change its text when the points
    // arrive.
    SetPoints(10);
    EXPECT_FALSE(major->IsLocked());
    tip = FrameGetChild(slot, Ui::TRAIT_SLOT_MAJOR_CHILD_TOOLTIP);
    ASSERT_TRUE(tip);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49106, {TextParamString(13, name.c_str())})), TipText(tip));

    // The button opens the list: three traits and the empty entry.
    FrameNotifyParent(FrameGetChild(slot, Ui::TRAIT_SLOT_MAJOR_CHILD_BUTTON), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    FrameId list = FrameGetChild(slot, Ui::TRAIT_SLOT_MAJOR_CHILD_SELECT);
    ASSERT_TRUE(list);
    // Picks the empty entry while no trait is chosen. That changes nothing, so the list closes and
    // no message goes out.
    major->OnTraitSelected(list, nullptr, 0);
    EXPECT_FALSE(FrameIsValid(list));
    EXPECT_EQ(0u, Sent(CharClient::CHAR_CMSG_SELECT_MAJOR_TRAIT));

    FrameNotifyParent(FrameGetChild(slot, Ui::TRAIT_SLOT_MAJOR_CHILD_BUTTON), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    list = FrameGetChild(slot, Ui::TRAIT_SLOT_MAJOR_CHILD_SELECT);
    major->OnTraitSelected(list, majors[1], 0);
    // Still one in all: the earlier empty pick sent nothing.
    EXPECT_EQ(1u, Sent(CharClient::CHAR_CMSG_SELECT_MAJOR_TRAIT));
    EXPECT_FALSE(FrameIsValid(list));

    // Losing the points closes an open list and fades the button out.
    FrameNotifyParent(FrameGetChild(slot, Ui::TRAIT_SLOT_MAJOR_CHILD_BUTTON), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    list = FrameGetChild(slot, Ui::TRAIT_SLOT_MAJOR_CHILD_SELECT);
    ASSERT_TRUE(list);
    SetPoints(0);
    EXPECT_FALSE(FrameIsValid(list));
    // The button fades over several frames, so the opacity is followed until it reaches 0, for at
    // most 200 steps of 0.05.
    for (int i = 0; i < 200 && major->GetOpacity() > 0.0f; ++i)
        ui.Frame(0.05f);
    EXPECT_FLOAT_NEAR(0.0f, major->GetOpacity());
}

TEST_F(ChtrTest, TheServerFlagAndAPvpMatchThatFixesTraitsCloseTheMajorChoice) {
    PvpClient::CContext pvp;
    PvpClientContextSet(&pvp);
    SetPoints(10);
    MakeLine();
    const FrameId slot = FrameGetChild(m_line, TRAIT_LINE_CHILD_MAJOR);
    const FrameId button = FrameGetChild(slot, Ui::TRAIT_SLOT_MAJOR_CHILD_BUTTON);
    ASSERT_TRUE(button);
    EXPECT_TRUE(FrameIsEnabled(button));

    // The flag is reported by the character and shows on the button at once, both when set and
    // when cleared, without a change of points.
    m_character->NotifyFlag4(1);
    EXPECT_FALSE(FrameIsEnabled(button));
    m_character->NotifyFlag4(0);
    EXPECT_TRUE(FrameIsEnabled(button));

    // Setting 6 in the match phase fixes the traits, on a PvP map only.
    pvp.StartGame(3, 0, PvpClient::PVP_GAME_FLAG_MATCH_PHASE, PvpClient::PVP_SETTING_6);
    // Each new point total makes the slot look at the match again. The values 11 and 12 differ
    // from the one before, so both are real changes, and both keep the slot open by points.
    SetPoints(11);
    EXPECT_TRUE(FrameIsEnabled(button));
    map.SetPvp(true);
    SetPoints(12);
    EXPECT_FALSE(FrameIsEnabled(button));
    // The match context is a local. The line goes first, while the context is still set, and the
    // global pointer is cleared before the local ends.
    FrameDestroy(m_line);
    PvpClientContextSet(nullptr);
}

// In a box of 50 by 50 the centre and the middle of an edge are inside, the edge itself included.
// Points near opposite corners are outside, though they lie in the box.
TEST_F(ChtrTest, TheMajorSlotIsADiamond) {
    EXPECT_TRUE(Ui::ChtrMajorSlotHit(25.0f, 25.0f, 50.0f, 50.0f));
    EXPECT_FALSE(Ui::ChtrMajorSlotHit(1.0f, 1.0f, 50.0f, 50.0f));
    EXPECT_FALSE(Ui::ChtrMajorSlotHit(49.0f, 49.0f, 50.0f, 50.0f));
    EXPECT_TRUE(Ui::ChtrMajorSlotHit(25.0f, 50.0f, 50.0f, 50.0f));
}

TEST_F(ChtrTest, LineTypesWithoutArtOrBeyondTheTableAreDrawnAndNamedSafely) {
    // The art number follows the position in the table, not the type: type 11 is the tenth entry
    // and type 13 the eleventh, so their files are neighbours although type 12 is left out.
    EXPECT_EQ(357081u, ChtrLineBannerArt(2));
    EXPECT_EQ(357090u, ChtrLineBannerArt(11));
    EXPECT_EQ(357091u, ChtrLineBannerArt(13));
    EXPECT_EQ(357120u, ChtrLineBannerArt(64));
    for (uint32_t type : {0u, 1u, 12u, 59u, 65u, 200u})
        EXPECT_EQ(0u, ChtrLineBannerArt(type)) << type;
    TestSupport::CLogLines log;
    // Type 70 falls back to the first text of the range, while type 64 still has its own.
    EXPECT_EQ(std::u16string(TextEncodeId(49545)), std::u16string(Ui::ChtrLineName(70)));
    EXPECT_EQ(std::u16string(TextEncodeId(49545 + 64)), std::u16string(Ui::ChtrLineName(64)));
    // A line of such a type still builds and draws.
    line = content.TraitLine(90, {minors[0]}, {majors[0]});
    MakeLine();
    Frame();
    EXPECT_TRUE(FrameGetChild(m_line, TRAIT_LINE_CHILD_NAME));
}

TEST_F(ChtrTest, TheTierGapHoversNoTier) {
    // Twice the native width, so native positions are doubled: tier 1 ends at 602 and tier 2
    // starts at 610. The second point, at 606, is in the gap.
    const RectF art = {0.0f, 0.0f, 621.0f * 2.0f, 92.0f};
    EXPECT_EQ(1u, ChtrTierAt(art, {10.0f, 10.0f}));
    EXPECT_EQ(0u, ChtrTierAt(art, {(301.0f + 2.0f) * 2.0f, 10.0f}));
    EXPECT_EQ(2u, ChtrTierAt(art, {(301.0f + 6.0f) * 2.0f, 10.0f}));
    EXPECT_EQ(3u, ChtrTierAt(art, {(301.0f + 200.0f) * 2.0f, 10.0f}));
}

TEST_F(ChtrTest, ThePageShowsOneLinePerProfessionLineAndTierHeadersOnTheFirst) {
    // Adds a second line to the one from SetUp, so the page must show two and no third.
    content.TraitLine(3, {minors[0]}, {majors[0]});
    const FrameId page = FrameCreate(parent, 0x30, 5, ChtrPageProc, nullptr);
    const FrameId first = FrameGetChild(page, CHTR_PAGE_CHILD_LINE_FIRST);
    const FrameId second = FrameGetChild(page, CHTR_PAGE_CHILD_LINE_FIRST + 1);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(FrameGetChild(page, CHTR_PAGE_CHILD_LINE_FIRST + 2));
    // Header codes count from 1, like the tiers, so +1 is the header of tier 1.
    EXPECT_TRUE(FrameGetChild(first, TRAIT_LINE_CHILD_TIER_HEADER + 1));
    EXPECT_FALSE(FrameGetChild(second, TRAIT_LINE_CHILD_TIER_HEADER + 1));
    // Outside the PvP lobby the refund button is empty.
    EXPECT_FALSE(FrameGetChild(FrameGetChild(page, CHTR_PAGE_CHILD_REFUND), CHTR_REFUND_CHILD_BUTTON));
    // A profession change rebuilds every line.
    Stats()->SetProfessionValue(PROFESSION);
    Stats()->SetProfessionValue(2);
    EXPECT_FALSE(FrameIsValid(first));
}

}  // namespace
