/*
 * Exercises objective rows and the bar, text, timer and bullet frames they are built from. A test
 * makes an objective, creates a row or a single control under the fixture's parent, then changes
 * the objective or sends a message and reads the result back from child frames found by their
 * code. Sounds and completion notices are the other two outputs: both pile up in fixture lists
 * during a test, so a check covers everything since the list was last emptied. Objectives,
 * definitions and stub contexts are locals that rows reach by pointer, so rows are destroyed
 * before these go out of scope.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblBlocks.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"
#include "Game/Ui/Widgets/ObjectiveList/OblObjective.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTestSupport.h"

#include "Game/AgentView/AuContext.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentValue.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DynEvent/EventClientTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Objective/ObjectiveAgents.h"
#include "Game/Objective/ObjectiveKinds.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Ui::ObjectiveList;
using OblTest::CFakeObjective;

// Keeps the cue numbers in the order they were played, so a test can compare the whole sequence,
// including that nothing sounded.
class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// Puts a recording sound context behind the controls for the length of one test and adds helpers
// for reading cues and completion notices.
class OblObjectiveTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        AuContextSet(&au);
    }
    void TearDown() override {
        CControlledFixture::TearDown();
        // The recorder stays installed during the base teardown and is taken out afterwards. It
        // must be taken out, because the context is a pointer to a member that dies with the
        // fixture.
        AuContextSet(nullptr);
    }
    // Hands over the cues and leaves the list empty, so each call reports only what sounded since
    // the call before.
    std::vector<uint32_t> TakeCues() { return std::exchange(au.cues, {}); }
    // Counts over the whole notice list without emptying it. Expected values are therefore running
    // totals, unless a test clears the list between its parts.
    size_t CompleteNotices() const {
        return static_cast<size_t>(std::count_if(notices.begin(), notices.end(), [](const CtlTest::Notice& n) {
            return n.notifyId == OBL_NOTIFY_COMPLETE;
        }));
    }

    CRecordingAu au;
};

TEST_F(OblObjectiveTest, AProgressBarSoundsTheQuarterItCrosses) {
    // One change gives at most one cue, that of the first edge met in the direction of travel.
    // Rising, an edge counts when it is reached: 0.25, 0.5, 0.75 and 1.0 give 134 to 137, so 0.1
    // to 1.0 sounds only 134. Falling, 0.75, 0.5 and 0.25 count when the value drops below them
    // and give 134 to 136, and reaching 0 gives 137. So 0.5 to 0.25 sounds 135 for leaving 0.5,
    // 0.49 to 0.25 is silent, and 0.25 to 0 sounds 136 rather than 137.
    const struct {
        float from, to;
        std::vector<uint32_t> cues;
    } rows[] = {
        {0.1f, 1.0f, {134}}, {0.6f, 0.1f, {135}}, {0.3f, 0.6f, {135}}, {0.8f, 1.0f, {137}}, {0.8f, 0.95f, {}},
        {0.2f, 0.0f, {137}}, {0.2f, 0.1f, {}},    {0.9f, 0.7f, {134}}, {0.5f, 0.5f, {}},
        // Each quarter's edges, rising and falling.
        {0.1f, 0.25f, {134}}, {0.25f, 0.5f, {135}}, {0.5f, 0.75f, {136}}, {0.75f, 1.0f, {137}},
        {0.75f, 0.5f, {134}}, {0.5f, 0.25f, {135}}, {0.25f, 0.0f, {136}}, {1.0f, 0.75f, {}},
        {0.24f, 0.0f, {137}}, {0.1f, 0.24f, {}},    {0.49f, 0.25f, {}},   {0.26f, 0.49f, {}},
        {0.5f, 0.74f, {}},
    };
    for (const auto& row : rows) {
        // Each row needs a fresh bar, since the cue depends on the value held before. On a reused
        // bar, setting the start value would itself be a change and could sound.
        const FrameId bar = FrameCreate(parent, 0x10, 5, OblProgressBarProc, nullptr);
        ProgressBarParams params = {row.from, 0, 0, 0, 0, nullptr};
        FrameSendMsg(bar, OBL_MSG_72, &params, nullptr);
        EXPECT_TRUE(TakeCues().empty());  // a new bar's first value is silent
        params.progress = row.to;
        FrameSendMsg(bar, OBL_MSG_72, &params, nullptr);
        EXPECT_EQ(row.cues, TakeCues()) << row.from << " -> " << row.to;
        float ratio = 0.0f;
        ASSERT_TRUE(OblProgressBarGetParams(bar, &params, &ratio));
        EXPECT_FLOAT_NEAR(row.to, ratio);
        FrameDestroy(bar);
    }
    // A ratio set directly counts as the bar's value.
    const FrameId bar = FrameCreate(parent, 0x10, 5, OblProgressBarProc, nullptr);
    // The step from 0.1 to 1.0 must sound 134 as in the first table row. If the direct ratio did
    // not count as a value, the next message would be the bar's first and stay silent.
    const float direct = 0.1f;
    FrameSendMsg(bar, OBL_MSG_71, &direct, nullptr);
    ProgressBarParams params = {1.0f, 0, 0, 0, 0, nullptr};
    FrameSendMsg(bar, OBL_MSG_72, &params, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{134}, TakeCues());
    FrameDestroy(bar);
}

TEST_F(OblObjectiveTest, AProgressOutsideZeroToOneIsClampedAndSilentOnItsFirstValue) {
    // NaN has its own row because it compares false with every number, so a clamp made of plain
    // less-than and greater-than tests would let it through. It is expected to end as 0.
    const struct {
        float given, kept;
    } rows[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& row : rows) {
        const FrameId bar = FrameCreate(parent, 0x10, 5, OblProgressBarProc, nullptr);
        ProgressBarParams params = {row.given, 0, 0, 0, 0, nullptr};
        FrameSendMsg(bar, OBL_MSG_72, &params, nullptr);
        // Starts outside the valid range, so a getter that leaves the ratio unwritten cannot pass
        // for a kept 0.
        float ratio = -1.0f;
        // The getter overwrites params as well as ratio. The progress checked below is thus the
        // value the bar kept, not the one passed in.
        ASSERT_TRUE(OblProgressBarGetParams(bar, &params, &ratio));
        EXPECT_FLOAT_NEAR(row.kept, params.progress) << row.given;
        EXPECT_FLOAT_NEAR(row.kept, ratio) << row.given;
        FrameDestroy(bar);
    }
    TakeCues();
}

TEST_F(OblObjectiveTest, AProgressTextColoursItsNumbersAndSoundsAChange) {
    // Equal numbers are white with either flag value, 0 of 0 included. For unequal numbers the
    // flag picks the colour: 3 of 5 is C5331B with 1 and BFD47A with 0.
    const struct {
        uint32_t first, second, flags;
        std::u16string code;
    } rows[] = {{3, 5, 1, u"#C5331B"}, {3, 5, 0, u"#BFD47A"}, {5, 5, 1, u"#FFFFFF"}, {0, 0, 0, u"#FFFFFF"}};
    for (const auto& row : rows)
        EXPECT_EQ(row.code, std::u16string(ProgressTextColorCode(row.first, row.second, row.flags)));

    const FrameId text = FrameCreate(parent, 0x10, 5, OblProgressTextProc, nullptr);
    // A format that is no coded text shows nothing and ends nothing.
    ProgressTextParams bad = {1, 4, 0, u"x\x01", u"y", nullptr};
    FrameSendMsg(text, OBL_MSG_73, &bad, nullptr);
    // Drops whatever the malformed format may have sounded, so the next check sees only the first
    // valid text.
    TakeCues();
    // The coded string is held in a local because params carries just a raw pointer into it and is
    // sent three times.
    const std::u16string format = TextEncodeId(46922);
    ProgressTextParams params = {1, 4, 0, format.c_str(), nullptr, nullptr};
    FrameSendMsg(text, OBL_MSG_73, &params, nullptr);
    EXPECT_TRUE(TakeCues().empty());  // nothing was shown before
    FrameSendMsg(text, OBL_MSG_73, &params, nullptr);
    EXPECT_TRUE(TakeCues().empty());  // the same numbers
    // Only the first number moves, from 1 to 2 of 4. That is enough to count as a change and sound
    // 138.
    params.first = 2;
    FrameSendMsg(text, OBL_MSG_73, &params, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{138}, TakeCues());
}

TEST_F(OblObjectiveTest, APercentCounterRoundsItsTextButCompletesOnlyAtOne) {
    CFakeObjective objective(4);
    objective.scaling = true;
    // 0.996 of 100 is 99.6, which the text rounds to 100 of 100. No completion may be reported
    // yet, so the row has to test the unrounded fraction and not the number it shows.
    objective.percent = 0.996f;
    const FrameId row = ObjectiveRowCreate(parent, 9, &objective, 2);
    ASSERT_NE(0u, row);
    EXPECT_EQ(1u, objective.listeners.size());
    uint32_t first = 0, second = 0;
    ASSERT_TRUE(OblProgressTextGetNumbers(FrameGetChild(row, 1), &first, &second));
    EXPECT_EQ(100u, first);
    EXPECT_EQ(100u, second);
    EXPECT_EQ(0u, CompleteNotices());
    objective.percent = 1.0f;
    objective.Changed();
    EXPECT_EQ(1u, CompleteNotices());
    // The objective outlives the row here, so a row that stayed in the listener list would leave a
    // dangling pointer for the next change.
    FrameDestroy(row);
    EXPECT_TRUE(objective.listeners.empty());
}

TEST_F(OblObjectiveTest, ACountCounterShowsItsCountsAndABarCounterTheRowColour) {
    CFakeObjective objective(4);
    objective.count = 3;
    objective.target = 8;
    const FrameId row = ObjectiveRowCreate(parent, 9, &objective, 2);
    uint32_t first = 0, second = 0;
    ASSERT_TRUE(OblProgressTextGetNumbers(FrameGetChild(row, 1), &first, &second));
    EXPECT_EQ(3u, first);
    EXPECT_EQ(8u, second);
    FrameDestroy(row);

    // The same objective type now asks for a bar instead of a text. The bar takes the same child
    // code, 1, so a reader has to know which control to expect there.
    objective.bar = true;
    objective.percent = 0.25f;
    // The last argument of the row's creation picks the fill colour: 1 gives BFD47A and 3 gives
    // EECB4B.
    for (uint32_t kind : {1u, 3u}) {
        const FrameId barRow = ObjectiveRowCreate(parent, 9, &objective, kind);
        ProgressBarParams params = {};
        float ratio = 0.0f;
        ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(barRow, 1), &params, &ratio));
        EXPECT_FLOAT_NEAR(0.25f, ratio);
        EXPECT_EQ(kind == 1 ? 0xBFD47Au : 0xEECB4Bu, params.fillColor);
        FrameDestroy(barRow);
    }
    // Flag 2 turns the bar round.
    objective.inverted = true;
    // The bar shows the remainder of the objective's fraction: 1 - 0.25 = 0.75.
    const FrameId inverted = ObjectiveRowCreate(parent, 9, &objective, 1);
    ProgressBarParams params = {};
    float ratio = 0.0f;
    ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(inverted, 1), &params, &ratio));
    EXPECT_FLOAT_NEAR(0.75f, ratio);
    FrameDestroy(inverted);
}

TEST_F(OblObjectiveTest, ATimerBeepsAtWholeMinutesFromFourAndEverySecondFromFifteen) {
    CFakeObjective objective(18);
    objective.remainingMs = 301000;
    const FrameId row = ObjectiveRowCreate(parent, 9, &objective, 0);
    ASSERT_NE(0u, row);
    std::vector<uint32_t> beeped;
    // The samples sit on both sides of each edge. 300 is a whole minute but lies above the
    // four-minute limit, so it stays silent; 241 and 239 show that only 240 itself beeps, and 16
    // against 15 marks where the every-second beeps begin.
    for (uint32_t seconds : {300u, 299u, 241u, 240u, 239u, 180u, 120u, 61u, 60u, 59u, 16u, 15u, 14u, 1u, 0u}) {
        // The extra half second keeps the clock away from a second's edge: 240500 ms still counts
        // as second 240 once the fraction is dropped.
        objective.remainingMs = seconds * 1000 + 500;
        ui.Frame(0.1f);
        ui.Frame(0.1f);
        // Any cue counts as a beep, whatever its number. Taking the list also empties it for the
        // next sample.
        if (!TakeCues().empty())
            beeped.push_back(seconds);
    }
    EXPECT_EQ((std::vector<uint32_t>{240, 180, 120, 60, 15, 14, 1, 0}), beeped);
    FrameDestroy(row);
}

// Past a beep the timer flashes red while it is at or below its threshold.
TEST_F(OblObjectiveTest, ATimerFlashesAtABeepAndFromItsThresholdDown) {
    // 20 and 19 seconds are neither whole minutes nor within the last fifteen, so their flash can
    // come only from the threshold, which includes its own second. With a threshold of 0, second
    // 15 flashes because of its beep and 16 does not.
    const struct {
        uint32_t seconds, thresholdSeconds;
        bool flashes;
    } cases[] = {{21, 20, false}, {20, 20, true}, {19, 20, true}, {15, 0, true}, {16, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, threshold " << c.thresholdSeconds);
        CFakeObjective objective(18);
        // The threshold counts 10000 to the second while the remaining time counts 1000: 20 s is
        // 200000 here but 20000 in remainingMs.
        objective.threshold = c.thresholdSeconds * 10000;
        // The row starts one second above the tested one and is then moved into it, so it sees the
        // second change as a running clock would. For 20 that is 21500 ms, then 20500 ms.
        objective.remainingMs = (c.seconds + 1) * 1000 + 500;
        const FrameId row = ObjectiveRowCreate(parent, 9, &objective, 0);
        ui.Frame(0.1f);
        ui.Frame(0.1f);
        objective.remainingMs = c.seconds * 1000 + 500;
        ui.Frame(0.1f);
        const CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(FrameGetChild(row, 0));
        ASSERT_NE(nullptr, text);
        // The second-lowest byte of the colour is green. White has 0xFF there and a red tint
        // lowers it, so a value below 0xC0 is taken as flashing without tying the test to one
        // exact shade.
        const uint32_t green = (text->BaseState().textColor >> 8) & 0xFF;
        EXPECT_EQ(c.flashes, green < 0xC0) << std::hex << text->BaseState().textColor;
        FrameDestroy(row);
        TakeCues();
    }
}

TEST_F(OblObjectiveTest, TypesWithoutAKindGetNoRow) {
    // 1000 lies far above the other type numbers, so the lookup also has to cope with a type
    // outside its range.
    for (uint32_t type : {15u, 16u, 23u, 1000u}) {
        CFakeObjective objective(type);
        EXPECT_EQ(nullptr, ObjectiveRowProc(type));
        EXPECT_EQ(0u, ObjectiveRowCreate(parent, 9, &objective, 0)) << type;
        // A refused row must not have registered with the objective, since no frame would exist to
        // take the listener off again.
        EXPECT_TRUE(objective.listeners.empty());
    }
    EXPECT_EQ(0u, ObjectiveRowCreate(parent, 9, nullptr, 0));
}

TEST_F(OblObjectiveTest, ABulletRowTurnsDoneWhenItsObjectiveCompletes) {
    CFakeObjective objective(4);
    objective.target = 2;
    objective.count = 1;
    objective.percent = 0.5f;
    const BulletParams params = {&objective, 1};
    const FrameId bullet = FrameCreate(parent, 0x30, 5, OblBulletPointProc, &params);
    ASSERT_NE(0u, FrameGetChild(bullet, 0));
    EXPECT_EQ(uint32_t(BULLET_NEUTRAL), OblBulletGetState(bullet));
    // A new bullet stays neutral although its objective is already half done. This message is what
    // moves it to open.
    CtlSendMsg71(bullet);
    EXPECT_EQ(uint32_t(BULLET_OPEN), OblBulletGetState(bullet));
    // Nothing is sent to the bullet itself: the change reaches it through the objective's
    // listeners.
    objective.percent = 1.0f;
    objective.Changed();
    EXPECT_EQ(uint32_t(BULLET_DONE), OblBulletGetState(bullet));
    // A hidden objective hides its row.
    for (ObjectiveClient::IObjectiveNotify* listener : std::vector(objective.listeners))
        listener->OnObjectiveStateChanged(&objective, 1);
    // State 1 only hides the row, and the child frame can still be found by its code. The
    // listeners are walked through a copy, so one that leaves the list during its call cannot
    // upset the loop.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(bullet, 0)));
    FrameDestroy(bullet);
}

// The numbers of a row's progress text, or {~0, ~0} without one.
std::pair<uint32_t, uint32_t> Numbers(FrameId row, int32_t code) {
    uint32_t first = ~0u, second = ~0u;
    // A failed read returns the marker pair explicitly, whatever the getter may have written, so a
    // missing child or one of another kind fails the comparison clearly.
    if (!OblProgressTextGetNumbers(FrameGetChild(row, code), &first, &second))
        return {~0u, ~0u};
    return {first, second};
}

// Interacting completes once the done count reaches the needed one.
TEST_F(OblObjectiveTest, AnInteractionCompletesAtItsNeededCount) {
    ObjectiveClient::CObjectiveInteractWithGadget interact(1, 3, u"");
    // Set before the row exists, so the row has to read the current count when it is created
    // instead of waiting for a change.
    interact.SetValue(2);
    const FrameId row = ObjectiveRowCreate(parent, 9, &interact, 2);
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(2, 3)), Numbers(row, 1));
    EXPECT_EQ(0u, CompleteNotices());
    // SetValue is enough to reach the row; unlike the fake objective, no separate change call is
    // needed.
    interact.SetValue(3);
    EXPECT_EQ(1u, CompleteNotices());
    FrameDestroy(row);
}

TEST_F(OblObjectiveTest, KillIntimidateEscortAndDefendCountsRunUpOrDownByTheirFlag) {
    using Numbers_ = std::pair<uint32_t, uint32_t>;
    {
        // The last argument is the direction: 0 shows the kills and 1 shows what is left. With 3
        // of 8 kills the rows read 3 of 8 and 8 - 3 = 5 of 8.
        ObjectiveClient::CObjectiveCountKillsEnemy up(1, u"", u"", 0), down(2, u"", u"", 1);
        up.SetKills(3, 8);
        down.SetKills(3, 8);
        const FrameId a = ObjectiveRowCreate(parent, 9, &up, 2), b = ObjectiveRowCreate(parent, 10, &down, 2);
        EXPECT_EQ(Numbers_(3, 8), Numbers(a, 1));
        EXPECT_EQ(Numbers_(5, 8), Numbers(b, 1));
        EXPECT_EQ(0u, CompleteNotices());
        up.SetKills(8, 8);
        down.SetKills(8, 8);  // counting down never completes
        EXPECT_EQ(1u, CompleteNotices());
        FrameDestroy(a);
        FrameDestroy(b);
    }
    // Without this the completed kill row above would still be counted and the next total would be
    // 2, not 1.
    notices.clear();
    {
        // The fourth argument is the direction and the fifth the needed count, so a count of 1
        // reads 1 of 4 going up and 4 - 1 = 3 of 4 going down.
        ObjectiveClient::CObjectiveIntimidate up(3, u"", u"", 0, 4, 0), down(4, u"", u"", 1, 4, 0);
        up.SetCount(1);
        down.SetCount(1);
        const FrameId a = ObjectiveRowCreate(parent, 9, &up, 2), b = ObjectiveRowCreate(parent, 10, &down, 2);
        EXPECT_EQ(Numbers_(1, 4), Numbers(a, 1));
        EXPECT_EQ(Numbers_(3, 4), Numbers(b, 1));
        up.SetCount(4);
        EXPECT_EQ(1u, CompleteNotices());
        FrameDestroy(a);
        FrameDestroy(b);
    }
    {
        // The flag works the other way round from kills and intimidation: 1 counts up and 0 counts
        // down, giving 1 of 3 and 3 - 1 = 2 of 3. The text also sits at child code 2 instead of 1.
        ObjectiveClient::CObjectiveEscort up(5, u"", u"", 1, 3, 0), down(6, u"", u"", 0, 3, 0);
        up.SetCount(1);
        down.SetCount(1);
        const FrameId a = ObjectiveRowCreate(parent, 9, &up, 2), b = ObjectiveRowCreate(parent, 10, &down, 2);
        EXPECT_EQ(Numbers_(1, 3), Numbers(a, 2));
        EXPECT_EQ(Numbers_(2, 3), Numbers(b, 2));
        FrameDestroy(a);
        FrameDestroy(b);
    }
    // Here the objective's type decides the direction, as both cases pass the same value 0. From
    // an update of 2 of 5, type 6 shows 5 - 2 = 3 and type 8 shows 2.
    for (const auto& [type, expected] : {std::pair{6u, Numbers_(3, 5)}, std::pair{8u, Numbers_(2, 5)}}) {
        ObjectiveClient::CObjectiveDefendGadgets defend(7, type, 0, u"", u"");
        defend.Update(2, 5);
        const FrameId row = ObjectiveRowCreate(parent, 9, &defend, 2);
        EXPECT_EQ(expected, Numbers(row, 0)) << type;
        FrameDestroy(row);
    }
}

// The icon kind of a row's bar; ~0 without a bar.
uint32_t BarIcon(FrameId row, int32_t code) {
    ProgressBarParams params = {};
    float ratio = 0.0f;
    return OblProgressBarGetParams(FrameGetChild(row, code), &params, &ratio) ? params.iconKind : ~0u;
}

// A gadget that reports itself as a prop boss and has no attack target or substate, which leaves
// its kind as the only thing a row can tell from it.
class CPropBoss final : public GadgetTest::CGadgetStub, public GadgetClient::IGadgetPropBoss {
public:
    GadgetClient::IGadgetPropBoss* AsPropBoss() override { return this; }
    GadgetClient::IGadgetAttackTarget* GetNextAttackTarget(uint32_t&) override { return nullptr; }
    const GadgetClient::PropBossSubstate* GetCurrentSubstate() const override { return nullptr; }
};

// A single defended gadget's bar: 3 with value bit 1, else 5 counting down,
// else 8 for a prop boss and 7 for any other gadget.
TEST_F(OblObjectiveTest, ADefendedGadgetsIconTellsItsKind) {
    CPropBoss boss;
    GadgetTest::CGadgetStub plain;
    GadgetTest::CContextStub gadgets;
    GadgetClientContextSet(&gadgets);
    // The order of the tests matters. Value 2 has bit 1 set and wins over the boss gadget, while
    // value 1 has only bit 0 and falls through to it. Type 6 counts down, so it gives 5 even for a
    // boss. An id with no gadget behind it is treated like a plain one and gives 7.
    const struct {
        uint32_t type, value;
        GadgetClient::IGadget* gadget;
        uint32_t icon;
    } cases[] = {{8, 2, &boss, 3}, {6, 0, &boss, 5}, {8, 1, &boss, 8}, {9, 0, &plain, 7}, {8, 0, nullptr, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        gadgets.Set(31, c.gadget);
        ObjectiveClient::CObjectiveDefendGadgets defend(7, c.type, c.value, u"", u"");
        // A total of 1 is what makes the row show a bar; with a total of 5 the same kind of
        // objective shows numbers at this child code.
        defend.Update(0, 1);
        // The tracked id must match the one set in the gadget context, because the row can learn
        // the gadget's kind only through that lookup.
        defend.SetTracked(31, 0.5f);
        const FrameId row = ObjectiveRowCreate(parent, 9, &defend, 2);
        EXPECT_EQ(c.icon, BarIcon(row, 0));
        FrameDestroy(row);
    }
    // The context is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    GadgetClientContextSet(nullptr);
}

// A hold row counts the held points and names the fought-over objective.
TEST_F(OblObjectiveTest, AHoldRowNamesItsObjective) {
    Content::CTvtObjectiveDef def = {};
    // The objective receives only a pointer to the header, so the content type has to say which
    // definition the header belongs to.
    def.m_header.m_contentType = Content::CTvtObjectiveDef::TYPE;
    def.m_TextName = 4321;
    ObjectiveClient::CObjectiveTvtHold hold(1, &def.m_header, 2, 5);
    const FrameId row = ObjectiveRowCreate(parent, 9, &hold, 2);
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(2, 5)), Numbers(row, 0));
    TFArray<wchar> coded;
    // The label is a child of the progress text, which is itself child 0 of the row. Its coded
    // text is read, so the name is compared in encoded form and no text for 4321 has to exist.
    FrameSendMsg(FrameGetChild(FrameGetChild(row, 0), 0), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    ASSERT_NE(0u, coded.Count());
    const std::u16string shown(coded.Ptr()), name(ContentTextToString(4321));
    EXPECT_NE(std::u16string::npos, shown.find(name)) << "the objective's name is the label";
    FrameDestroy(row);
}

TEST_F(OblObjectiveTest, ASingleTargetShowsItsHealthUntilItIsDone) {
    ObjectiveClient::CObjectiveCountKillsEnemy kill(1, u"", u"", 0);
    // A needed count of 1 selects a bar with the target's health instead of the numbers.
    kill.SetKills(0, 1);
    kill.SetTracked(0, 0.4f);
    const FrameId row = ObjectiveRowCreate(parent, 9, &kill, 2);
    ProgressBarParams params = {};
    float ratio = 0.0f;
    ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(row, 1), &params, &ratio));
    EXPECT_FLOAT_NEAR(0.4f, ratio);
    EXPECT_EQ(8u, params.iconKind);
    // The bar follows the objective every frame, without a change notice.
    kill.SetTracked(0, 0.25f);
    ui.Frame(0.1f);
    ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(row, 1), &params, &ratio));
    EXPECT_FLOAT_NEAR(0.25f, ratio);
    // The tracked health is still 0.25 here. The bar drops to 0 because the kill is done, so
    // completion takes precedence over the last health reported.
    kill.SetKills(1, 1);
    ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(row, 1), &params, &ratio));
    EXPECT_FLOAT_NEAR(0.0f, ratio);
    EXPECT_EQ(1u, CompleteNotices());
    FrameDestroy(row);

    // A single escorted target works the same way, but its bar sits at child code 0, with another
    // child at code 1.
    ObjectiveClient::CObjectiveEscort escort(2, u"", u"", 0, 1, 0);
    escort.SetTracked(0, 0.75f);
    const FrameId escortRow = ObjectiveRowCreate(parent, 9, &escort, 2);
    ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(escortRow, 0), &params, &ratio));
    EXPECT_FLOAT_NEAR(0.75f, ratio);
    EXPECT_EQ(5u, params.iconKind);
    EXPECT_NE(0u, FrameGetChild(escortRow, 1));
    FrameDestroy(escortRow);
}

TEST_F(OblObjectiveTest, ARepairRowKeepsOneBarPerGadgetGreenOnceWhole) {
    ObjectiveClient::CObjectiveRepairGadgets repair(1, 0);
    repair.Add(11, u"", 0.5f);
    repair.Add(12, u"", 1.0f);
    repair.Add(13, u"", 0.2f);
    const FrameId row = ObjectiveRowCreate(parent, 9, &repair, 2);
    ProgressBarParams params = {};
    float ratio = 0.0f;
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(row, i), &params, &ratio)) << i;
    ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(row, 1), &params, &ratio));
    EXPECT_EQ(0x00B400u, params.fillColor);
    EXPECT_EQ(10u, params.iconKind);
    ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(row, 0), &params, &ratio));
    EXPECT_EQ(0xFFFFFFu, params.fillColor);
    EXPECT_FLOAT_NEAR(0.5f, ratio);
    const float barHeight = FrameMeasureNativeSize(FrameGetChild(row, 0), {300.0f, 0.0f}).y;
    // Each bar brings a gap of 5 with it, the last one included, so three bars take three gaps and
    // not two.
    EXPECT_FLOAT_NEAR(3.0f * (barHeight + 5.0f), FrameMeasureNativeSize(row, {300.0f, 0.0f}).y);

    // Kept before the removal, because afterwards the frame can no longer be reached by its code.
    const FrameId third = FrameGetChild(row, 2);
    // The middle gadget is removed, yet the frame with the last code is the one destroyed. Codes
    // are positions, not gadget ids, and stay without gaps, so a later gadget takes code 2 again.
    ASSERT_TRUE(repair.Remove(12));
    EXPECT_FALSE(FrameIsValid(third));
    EXPECT_EQ(0u, FrameGetChild(row, 2));
    EXPECT_FLOAT_NEAR(2.0f * (barHeight + 5.0f), FrameMeasureNativeSize(row, {300.0f, 0.0f}).y);
    repair.Add(14, u"", 0.0f);
    EXPECT_NE(0u, FrameGetChild(row, 2));
    FrameDestroy(row);
}

TEST_F(OblObjectiveTest, AnUpgradeRowShowsTheNextTiersSupplyOrItsBuildTime) {
    Content::CTvtObjectiveUpgradeInfo tiers[2] = {};
    tiers[0].m_SupplyCost = 10;
    tiers[1].m_SupplyCost = 20;
    tiers[1].m_BuildTime = 5000;
    const Content::CTvtObjectiveUpgradeInfo* tierPtrs[] = {&tiers[0], &tiers[1]};
    Content::CTvtObjectiveUpgradeLineDef line = {};
    line.m_header.m_contentType = Content::CTvtObjectiveUpgradeLineDef::TYPE;
    // The line definition refers to tierPtrs, which in turn points into tiers, so both arrays have
    // to outlive the rows that read them.
    line.m_TvtObjectiveUpgradeInfo = {tierPtrs, 2};
    Content::IContentDef objectiveDef = {};

    // The fourth argument is the supply, the sixth the current tier and the last one chooses a
    // bar. With 4 against the first tier's cost of 10 the bar stands at 1 - 4/10 = 0.6, while the
    // text form below shows the plain 4 of 10.
    ObjectiveClient::CObjectiveTvtUpgrade supply(1, &objectiveDef, &line.m_header, 4, 0, 0, 1);
    FrameId row = ObjectiveRowCreate(parent, 9, &supply, 2);
    ProgressBarParams params = {};
    float ratio = 0.0f;
    ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(row, 0), &params, &ratio));
    EXPECT_FLOAT_NEAR(0.6f, ratio);
    EXPECT_EQ(0u, CompleteNotices());
    FrameDestroy(row);
    ObjectiveClient::CObjectiveTvtUpgrade supplyText(2, &objectiveDef, &line.m_header, 4, 0, 0, 0);
    row = ObjectiveRowCreate(parent, 9, &supplyText, 2);
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(4, 10)), Numbers(row, 0));
    FrameDestroy(row);

    // Nothing spent on a tier with a build time: the build clock runs.
    ObjectiveClient::CObjectiveTvtUpgrade timed(3, &objectiveDef, &line.m_header, 0, 0, 1, 0);
    row = ObjectiveRowCreate(parent, 9, &timed, 2);
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(0, 100)), Numbers(row, 0));
    EXPECT_EQ(1u, CompleteNotices());
    FrameDestroy(row);

    // No tier above the top one: the row shows nothing.
    ObjectiveClient::CObjectiveTvtUpgrade top(4, &objectiveDef, &line.m_header, 0, 0, 2, 1);
    row = ObjectiveRowCreate(parent, 9, &top, 2);
    ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(row, 0), &params, &ratio));
    EXPECT_FLOAT_NEAR(0.0f, params.progress);
    // The total has not moved since the row before, so a row with no tier to show reports no
    // completion of its own.
    EXPECT_EQ(1u, CompleteNotices());
    FrameDestroy(row);
}

TEST_F(OblObjectiveTest, AnEventStatusRowNestsAnEntryPerListedEventWhileItsFlagHolds) {
    EventTest::CContext events;
    // The three entries cover three cases: event 5 exists with its flag set, event 6 exists
    // without it, and event 7 does not exist. Only the first gets a child, and the child's code is
    // the event id.
    events.Add(5).flag3 = true;
    events.Add(6);
    ObjectiveClient::CObjectiveEventStatus status(1, 0, u"");
    status.SetEntry(5, 0);
    status.SetEntry(6, 0);
    status.SetEntry(7, 0);  // no such event
    const FrameId row = ObjectiveRowCreate(parent, 9, &status, 2);
    ASSERT_NE(0u, row);
    EXPECT_NE(nullptr, OblEventFrameGet(FrameGetChild(row, 5)));
    EXPECT_EQ(0u, FrameGetChild(row, 6));
    EXPECT_EQ(0u, FrameGetChild(row, 7));

    // Listeners that leave while one is told are not told any more.
    const auto tell = [&events](auto f) {
        // Telling one listener can destroy frames whose listeners are still in the copy. Looking
        // each pointer up in the live list first compares addresses only, so a listener that is
        // gone is not called.
        for (EventClient::IEventBroadcastNotify* listener : std::vector(events.listeners))
            if (std::find(events.listeners.begin(), events.listeners.end(), listener) != events.listeners.end())
                f(listener);
    };
    // The flag is set before the notice goes out, since the row looks at it when told that the
    // event entered.
    events.events[1]->flag3 = true;
    tell([](EventClient::IEventBroadcastNotify* n) { n->OnEventEntered(6); });
    EXPECT_NE(nullptr, OblEventFrameGet(FrameGetChild(row, 6)));
    const FrameId first = FrameGetChild(row, 5);
    // The event is gone before the notice arrives, so the row has to find the entry by the id it
    // is given and cannot look the event up any more.
    events.events.erase(events.events.begin());
    tell([](EventClient::IEventBroadcastNotify* n) { n->OnEventLeft(5); });
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_NE(0u, FrameGetChild(row, 6));
    FrameDestroy(row);
    // Both the row and the event entry nested in it must have left the broadcast list by now.
    EXPECT_TRUE(events.listeners.empty());
}

bool DrewFile(const McTest::CRecordingMaterialCache& materials, const char16_t* file) {
    // Only the first file of a request is compared, and a request without files is skipped before
    // that first element is read.
    for (const auto& request : materials.requests)
        if (!request.files.empty() && request.files[0] == file)
            return true;
    return false;
}

TEST_F(OblObjectiveTest, ACollectRowCountsTheItemOrFillsABarAndShowsTheHeldCount) {
    Content::CItemDef item = {};
    item.m_header.m_contentType = Content::CItemDef::TYPE;
    item.m_TextName = 555;
    item.m_FileIcon = {u"item-icon.png", 0};
    ObjectiveClient::CObjectiveCollectItems counted(1, &item.m_header, nullptr, u"");
    // The two texts use different inputs. The progress is the fraction of the needed count, 0.5 *
    // 4 = 2 of 4, while child 0 shows the held count 3 with a second number of 0.
    counted.Update(3, 4, 0.5f, 0);
    FrameId row = ObjectiveRowCreate(parent, 9, &counted, 2);
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(2, 4)), Numbers(row, 2));
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(3, 0)), Numbers(row, 0));
    EXPECT_EQ(0u, CompleteNotices());
    counted.Update(4, 4, 1.0f, 0);
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(4, 4)), Numbers(row, 2));
    EXPECT_EQ(1u, CompleteNotices());
    // The count shows the item's icon beside it.
    FrameSetPlacement(row, {10, 10}, {260, 60});
    // Earlier requests are dropped, so a match can come only from the frame run next.
    materials.requests.clear();
    ui.Frame(0.05f);
    EXPECT_TRUE(DrewFile(materials, u"item-icon.png"));
    FrameDestroy(row);

    ObjectiveClient::CObjectiveCollectItems filled(2, &item.m_header, nullptr, u"");
    // With a needed count of 0 there is nothing to count towards: the fraction fills a bar at code
    // 1 and no text is made at code 2.
    filled.Update(1, 0, 0.25f, 0);
    row = ObjectiveRowCreate(parent, 9, &filled, 2);
    ProgressBarParams params = {};
    float ratio = 0.0f;
    ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(row, 1), &params, &ratio));
    EXPECT_FLOAT_NEAR(0.25f, ratio);
    EXPECT_EQ(0u, FrameGetChild(row, 2));
    // The bar's icon is the item's, named by file.
    FrameSetPlacement(row, {10, 10}, {260, 60});
    materials.requests.clear();
    ui.Frame(0.05f);
    EXPECT_TRUE(DrewFile(materials, u"item-icon.png"));
    FrameDestroy(row);

    // An objective without an item shows nothing.
    ObjectiveClient::CObjectiveCollectItems nameless(3, nullptr, nullptr, u"");
    row = ObjectiveRowCreate(parent, 9, &nameless, 2);
    // Asks for the first child of any code, so the check does not depend on knowing which codes a
    // filled row would use.
    EXPECT_EQ(0u, FrameGetRelative(row, FRAME_REL_FIRST_CREATED, 0));
    FrameDestroy(row);
}

TEST_F(OblObjectiveTest, ACaptureBarFillsForTheTargetSideAndDrainsWhileAnotherCaptures) {
    Content::CTeamDef ours = {}, theirs = {};
    ours.m_header.m_contentType = theirs.m_header.m_contentType = Content::CTeamDef::TYPE;
    // The progress is turned round once when another team captures while bit 0 is set, and once
    // more for bit 3. So 0.3 becomes 1 - 0.3 = 0.7 for flags 1, comes back to 0.3 for flags 9, and
    // is 0.7 for flags 8 without a capture. The icon follows bit 0 alone: 2 while a capture runs,
    // 4 otherwise.
    struct Case {
        uint32_t flags;  // bit 0 a capture runs, bit 3 turned round
        const Content::CTeamDef* capturer;
        float expected;
        uint32_t icon;
    } cases[] = {
        {0, nullptr, 0.3f, 4},
        {1, &ours, 0.3f, 2},
        {1, &theirs, 0.7f, 2},
        {0, &theirs, 0.3f, 4},  // no capture runs: the holder's progress
        {9, &theirs, 0.3f, 2},
        {8, nullptr, 0.7f, 4},
    };
    for (const Case& c : cases) {
        ObjectiveClient::CObjectiveCaptureLocation location(1, &ours.m_header, c.flags, 0.3f, u"");
        location.Update(0.3f, c.capturer ? &c.capturer->m_header : nullptr, nullptr);
        const FrameId row = ObjectiveRowCreate(parent, 9, &location, 0);
        ProgressBarParams params = {};
        float ratio = 0.0f;
        ASSERT_TRUE(OblProgressBarGetParams(FrameGetChild(row, 1), &params, &ratio)) << c.flags;
        EXPECT_FLOAT_NEAR(c.expected, ratio) << c.flags;
        EXPECT_EQ(c.icon, params.iconKind) << c.flags;
        FrameDestroy(row);
    }
    // Complete only when the bar is exactly full.
    ObjectiveClient::CObjectiveCaptureLocation location(2, &ours.m_header, 1, 0.0f, u"");
    // Another team at 0.0 gives 1 - 0.0 = 1.0, a full bar, so the row reports completion as soon
    // as it is created. The update to 0.5 leaves the bar half full and must not add a second
    // notice.
    location.Update(0.0f, &theirs.m_header, nullptr);
    const FrameId row = ObjectiveRowCreate(parent, 9, &location, 0);
    EXPECT_EQ(1u, CompleteNotices());
    location.Update(0.5f, &theirs.m_header, nullptr);
    EXPECT_EQ(1u, CompleteNotices());
    FrameDestroy(row);
}

}  // namespace
