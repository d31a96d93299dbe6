/*
 * Checks the stored form of ability animations and the timing that CSkillAnimationData works out
 * from them. CAnimation writes a small animation from steps and events, reads it back and keeps
 * the bytes that the resulting record points into. Most tests bind such a record directly with a
 * null skill, while those that go through Init set up a host and a skill definition. Tables of
 * cases pin the loop, duration and final event rules at their boundaries.
 */
#include "Game/Char/CharSkillAnimation.h"

#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <vector>

using namespace CharCommon;

namespace {

// Builds an ability animation in its stored form and reads it back.
class CAnimation {
public:
    struct Step {
        uint8_t type;
        uint8_t flags;
        uint32_t duration;
    };
    struct Event {
        uint8_t type;
        uint32_t time;
    };
    CAnimation(std::vector<Step> steps, std::vector<Event> events) {
        for (const Step& s : steps) {
            // Zeroed, so the bytes that a case does not set are the same in each run.
            uint8_t record[SKILL_ANIM_STEP_BYTES] = {};
            record[0] = s.type;
            record[5] = s.flags;
            // A timed step has its duration at byte 9 and a charge step at byte 13, so the reader
            // finds it only if the type matches the offset.
            Put(record + (s.type == SKILL_ANIM_STEP_TIMED ? 9 : 13), s.duration);
            m_steps.insert(m_steps.end(), record, record + SKILL_ANIM_STEP_BYTES);
        }
        for (const Event& e : events) {
            uint8_t record[SKILL_ANIM_EVENT_BYTES] = {};
            record[0] = e.type;
            Put(record + 1, e.time);
            m_events.insert(m_events.end(), record, record + SKILL_ANIM_EVENT_BYTES);
        }
        // One charge stage with three different bytes goes into each animation, so a wrong offset
        // into the stages shows up.
        const uint8_t stage[SKILL_ANIM_CHARGE_STAGE_BYTES] = {1, 2, 3};
        m_stages.assign(stage, stage + 3);
        // The pointers are taken after both loops, because inserting into a vector can move its
        // data.
        const AbilityAnimationRecord source = {static_cast<uint32_t>(steps.size()), m_steps.data(), 1, m_stages.data(),
                                               static_cast<uint32_t>(events.size()), m_events.data()};
        AbilityAnimationWrite(source, &bytes);
        // The record points into the bytes member, so the object must stay alive as long as the
        // record is used.
        read = AbilityAnimationRead(bytes.Ptr(), bytes.Count(), &record);
    }
    // Writes the lowest byte first, as the reader expects.
    static void Put(uint8_t* p, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<uint8_t>(v >> (8 * i));
    }

    TFArray<uint8_t> bytes;
    AbilityAnimationRecord record{};
    bool read = false;

private:
    std::vector<uint8_t> m_steps, m_events, m_stages;
};

// The result keeps a pointer to the animation's record, so the animation must outlive it. EXPECT
// is used because the ASSERT macros can't be used in a function that returns a value.
CSkillAnimationData Bound(const CAnimation& animation) {
    EXPECT_TRUE(animation.read);
    CSkillAnimationData data;
    EXPECT_TRUE(data.InitWithRecord(nullptr, 0, &animation.record));
    return data;
}

TEST(SkillAnimationData, LoopsAddTheirStepsAndLeaveTheExpectedDuration) {
    struct Case {
        const char* name;
        std::vector<CAnimation::Step> steps;
        uint32_t loopDuration, loopStart, loopEnd, expected;
    };
    // In the second case the steps last 600 ms in all and the loop 200, which leaves 400. In the
    // third the loop takes 50 + 70 = 120 of 130. In the last the middle step is added twice, 10 +
    // 20 + 20 + 30 = 80, against a total of 60.
    const Case cases[] = {
        {"no loop", {{0, 0, 100}, {0, 0, 200}}, 0, 0, 0, 300},
        {"one step that starts and ends the loop", {{0, 0, 100}, {0, 0x30, 200}, {0, 0, 300}}, 200, 1, 2, 400},
        {"a loop over two steps", {{0, 0x10, 50}, {1, 0x20, 70}, {0, 0, 10}}, 120, 0, 2, 10},
        // The loop then lasts longer than the animation: no time is left.
        {"a second start inside the loop counts twice", {{0, 0x10, 10}, {0, 0x10, 20}, {0, 0x20, 30}}, 80, 1, 3, 0},
    };
    for (const Case& c : cases) {
        CAnimation animation(c.steps, {});
        const CSkillAnimationData data = Bound(animation);
        EXPECT_EQ(c.loopDuration, data.GetLoopDuration()) << c.name;
        EXPECT_EQ(c.loopStart, data.GetLoopStartStep()) << c.name;
        EXPECT_EQ(c.loopEnd, data.GetLoopEndStep()) << c.name;
        EXPECT_EQ(c.expected, data.GetExpectedDuration()) << c.name;
    }
    // Both steps have different durations at different offsets, which shows that the charge step
    // is read at its own place and starts where the timed step ends.
    CAnimation charged({{0, 0, 10}, {1, 0, 20}}, {});
    const CSkillAnimationData data = Bound(charged);
    EXPECT_TRUE(data.HasChargeStep());
    EXPECT_EQ(20u, data.GetStepDuration(1));
    EXPECT_EQ(10u, data.GetStepStartTime(1));
    EXPECT_EQ(2u, data.GetChargeStage(0)[1]);
}

TEST(SkillAnimationData, EventsBelongToTheStepTheyFallIn) {
    // Steps at 0, 100 and 300; events at 0, 100 (exactly the second step's
    // start), 250 and 310.
    CAnimation animation({{0, 0, 100}, {0, 0, 200}, {0, 0, 50}},
                         {{2, 0}, {0, 100}, {3, 250}, {4, 310}});
    // The event at 100 is not before the first step's end, so the cursor stops at 1. The second
    // step ends at 300 and moves it past 250 to 3, and the last ends at 350 and moves it past 310
    // to 4.
    const CSkillAnimationData data = Bound(animation);
    EXPECT_EQ(0u, data.GetStepFirstEvent(0));
    EXPECT_EQ(1u, data.GetStepEndEvent(0));
    EXPECT_EQ(1u, data.GetStepFirstEvent(1));
    EXPECT_EQ(3u, data.GetStepEndEvent(1));
    EXPECT_EQ(3u, data.GetStepFirstEvent(2));
    EXPECT_EQ(4u, data.GetStepEndEvent(2));  // the last step ends at the event count
    // The activation lies inside the animation: it ends the expected time.
    EXPECT_EQ(100u, data.GetExpectedDuration());
    // Types 3 and 4 are both phase events, and the type 4 event at index 3 is the later one. The
    // activation search goes on to the type 3 event at index 2.
    EXPECT_EQ(3u, data.GetFinalPhaseEvent());
    EXPECT_EQ(2u, data.GetFinalActivationEvent());
    // Both steps end as the last step once their events are passed.
    EXPECT_EQ(2u, data.GetFinalPhaseStep());
    // Event 2 is already passed in step 1, but step 2 overwrites the value because the cursor is
    // still beyond the event.
    EXPECT_EQ(2u, data.GetFinalActivationStep());
    EXPECT_EQ(nullptr, data.GetEvent(4));
    EXPECT_EQ(4u, AbilityEventType(data.GetEvent(3)));
}

TEST(SkillAnimationData, BytesThatHoldNoAnimationAreRefused) {
    TestSupport::CLogLines log;
    // The stored form has 4 + 34 bytes for the steps, 4 + 3 for the charge stage and 4 + 9 for the
    // event, 58 in all.
    CAnimation good({{0, 0, 100}, {1, 0, 40}}, {{0, 20}});
    ASSERT_TRUE(good.read);
    AbilityAnimationRecord record{};
    // Every cut of the stored form is short somewhere.
    for (uint32_t size = 0; size < good.bytes.Count(); ++size)
        EXPECT_FALSE(AbilityAnimationRead(good.bytes.Ptr(), size, &record)) << size;
    // A step of no known type.
    TFArray<uint8_t> bad;
    bad.Assign(good.bytes);
    // The type byte of the second step, after the 4-byte count and the first step of 17 bytes. The
    // sections still fit, so the type check is what refuses it.
    bad[4 + 17] = 2;
    EXPECT_FALSE(AbilityAnimationRead(bad.Ptr(), bad.Count(), &record));
    // A count far beyond the bytes.
    bad.Assign(good.bytes);
    // The highest byte of the step count, which turns 2 into 0xFF000002.
    bad[3] = 0xFF;
    EXPECT_FALSE(AbilityAnimationRead(bad.Ptr(), bad.Count(), &record));
    // The failed read has cleared the record, including the count it had already taken in.
    EXPECT_EQ(0u, record.stepCount);
    // Each refused read logs one error: 58 cuts and the two altered copies make 60. The read of
    // the good bytes logs none.
    EXPECT_EQ(good.bytes.Count() + 2, log.Count("", LOG_ERROR));
}

TEST(SkillAnimationData, ASkillWithoutItsAnimationIsLogged) {
    TestSupport::CLogLines log;
    CharTest::CHost host;
    static constexpr Content::TypeRecord ABILITY_RECORD = {0, u"SkillAbility", 0, 0, nullptr, 0, nullptr};
    Content::CSkillAbility ability{};
    ability.m_record = &ABILITY_RECORD;
    // A token that the plain test host has no animation for. The variant token stays 0.
    ability.m_Animation = 0x1234;
    Content::CSkillDef skill{};
    skill.m_header.m_name.full = u"Vlm.Common.Skill.Test";
    skill.m_TypePart = &ability;
    CSkillAnimationData data;
    EXPECT_FALSE(data.Init(&skill, 0));
    // Init fails before it binds anything, so a new object still has no record.
    EXPECT_EQ(nullptr, data.GetAnimationRecord());
    // Both counts are met by the same line, which names the token and the skill.
    EXPECT_EQ(1u, log.Count("GetSkillAbilityAnimationData could not find animation with token", LOG_ERROR));
    EXPECT_EQ(1u, log.Count("for skill 'Vlm.Common.Skill.Test'", LOG_ERROR));
}

// The ends of the cancelable part: the last event of types 3 to 5 and the
// last of type 3, searched from the end; the first type-0 event is the
// activation.
TEST(SkillAnimationData, FinalEventsAndTheActivationComeFromTheirTypes) {
    // The expected columns are the two event indices, the duration, and the steps that the two
    // events end up in.
    struct Case {
        const char* name;
        std::vector<CAnimation::Event> events;
        uint32_t finalPhase, finalActivation, expected;
        uint32_t phaseStep, activationStep;
    };
    constexpr uint32_t NONE = SKILL_ANIM_NONE;
    // One step of 400 ms without a loop.
    const Case cases[] = {
        {"no phase event", {{2, 10}, {6, 20}}, NONE, NONE, 400, NONE, NONE},
        {"an activation alone, first", {{3, 10}}, 0, 0, 400, 0, 0},
        {"the last of types 4 and 5", {{4, 10}, {5, 20}, {2, 30}}, 1, NONE, 400, 0, NONE},
        {"the later of two activations", {{3, 10}, {3, 20}}, 1, 1, 400, 0, 0},
        {"a phase after the activation", {{3, 10}, {4, 20}}, 1, 0, 400, 0, 0},
        // Not passed before the animation ends: no step.
        {"an activation at the very end", {{3, 400}}, 0, 0, 400, NONE, NONE},
        {"the first type-0 event, at the front", {{0, 150}, {0, 250}}, NONE, NONE, 150, NONE, NONE},
        {"an activation 1 ms in", {{0, 1}}, NONE, NONE, 1, NONE, NONE},
        {"an activation at the start", {{0, 0}}, NONE, NONE, 400, NONE, NONE},
        {"an activation at the end", {{0, 400}}, NONE, NONE, 400, NONE, NONE},
    };
    // With one step ending at 400, an event is passed only if it is earlier than 400, so the one
    // at 400 is found but has no step. An activation must lie strictly between 0 and 400 to cut
    // the duration, which is why 1 gives 1 while 0 and 400 both give 400.
    for (const Case& c : cases) {
        CAnimation animation({{0, 0, 400}}, c.events);
        const CSkillAnimationData data = Bound(animation);
        EXPECT_EQ(c.finalPhase, data.GetFinalPhaseEvent()) << c.name;
        EXPECT_EQ(c.finalActivation, data.GetFinalActivationEvent()) << c.name;
        EXPECT_EQ(c.expected, data.GetExpectedDuration()) << c.name;
        EXPECT_EQ(c.phaseStep, data.GetFinalPhaseStep()) << c.name;
        EXPECT_EQ(c.activationStep, data.GetFinalActivationStep()) << c.name;
        EXPECT_FALSE(data.HasChargeStep()) << c.name;
    }
    // Only the counted events are read: one more activation lies just past
    // the record's last event.
    CAnimation twoEvents({{0, 0, 100}, {0, 0, 300}, {0, 0, 50}}, {{2, 10}, {0, 100}});
    // The copy shares the event bytes with twoEvents and only lowers the count, so the type 0
    // event at 100 is still in memory behind it.
    AbilityAnimationRecord oneEvent = twoEvents.record;
    oneEvent.eventCount = 1;
    CSkillAnimationData data;
    ASSERT_TRUE(data.InitWithRecord(nullptr, 0, &oneEvent));
    // The full 100 + 300 + 50. Had the activation at 100 been read, the result would be 100.
    EXPECT_EQ(450u, data.GetExpectedDuration());
    // The single event at 10 is passed in the first step, so the last step starts at the event
    // count and has no events.
    EXPECT_EQ(1u, data.GetStepFirstEvent(2));
    // After a loop the activation counts only when it falls after the
    // loop's last step begins.
    CAnimation looped({{0, 0x10, 100}, {0, 0x20, 100}, {0, 0, 200}}, {{0, 50}});
    // The loop's last step begins at 100, so the activation at 50 does not cut the total of 400.
    EXPECT_EQ(400u - 200u, Bound(looped).GetExpectedDuration());
    CAnimation afterLoop({{0, 0x10, 100}, {0, 0x20, 100}, {0, 0, 200}}, {{0, 250}});
    // At 250 the activation is after 100 and before 400, so it replaces the total before the loop
    // time is taken off.
    EXPECT_EQ(250u - 200u, Bound(afterLoop).GetExpectedDuration());
}

// A host that holds one land and one underwater animation.
class CAnimationHost final : public CharTest::CHost {
public:
    // Notes each request before the search, so failed lookups are recorded too. Both tokens have
    // to match.
    const AbilityAnimationRecord* FindAbilityAnimation(uint64_t token, uint64_t variantToken) override {
        asked.push_back({token, variantToken});
        for (const auto& entry : records)
            if (entry.token == token && entry.variant == variantToken)
                return entry.record;
        return nullptr;
    }
    struct Entry {
        uint64_t token, variant;
        // Not owned: the animations in the test must outlive the host's use of them.
        const AbilityAnimationRecord* record;
    };
    std::vector<Entry> records;
    std::vector<std::pair<uint64_t, uint64_t>> asked;
};

TEST(SkillAnimationData, TheVariantPicksTheAnimationAndASecondInitStartsAfresh) {
    CAnimationHost host;
    // The underwater animation has a charge step, a loop and a final event, and the land one has
    // none of these, so a value left over from the first binding would be seen in the second.
    CAnimation water({{1, 0x30, 100}, {0, 0, 50}}, {{3, 50}});
    CAnimation land({{0, 0, 80}}, {});
    host.records = {{0x20, 0x21, &water.record}, {0x10, 0x11, &land.record}};
    static constexpr Content::TypeRecord ABILITY_RECORD = {0, u"SkillAbility", 0, 0, nullptr, 0, nullptr};
    Content::CSkillAbility ability{};
    ability.m_record = &ABILITY_RECORD;
    ability.m_Animation = 0x10;
    ability.m_AnimationVariant = 0x11;
    ability.m_AnimationUnderwater = 0x20;
    ability.m_AnimationUnderwaterVariant = 0x21;
    ability.m_LoopStepCount[0] = 3;
    ability.m_LoopStepCountUnderwater[0] = 7;
    Content::CSkillDef skill{};
    skill.m_header.m_name.full = u"Vlm.Common.Skill.Test";
    skill.m_TypePart = &ability;

    CSkillAnimationData data;
    // Variant 1 must take the tokens and the loop step count from the underwater fields, which
    // differ from the land fields throughout.
    ASSERT_TRUE(data.Init(&skill, 1));
    EXPECT_EQ(&water.record, data.GetAnimationRecord());
    EXPECT_EQ(1u, data.GetVariant());
    EXPECT_EQ(0x20u, data.GetAnimationToken());
    EXPECT_EQ(0x21u, data.GetAnimationVariantToken());
    SkillAnimationVariant variant{};
    EXPECT_EQ(7, data.GetVariantData(&variant)->loopStepCount[0]);
    EXPECT_TRUE(data.HasChargeStep());
    EXPECT_EQ(0u, data.GetFinalPhaseEvent());
    // The event at 50 is passed during step 0, and step 1 then overwrites the step index.
    EXPECT_EQ(1u, data.GetFinalPhaseStep());
    EXPECT_EQ(2u, data.GetStepCount());

    // The land animation: nothing of the first binding is left over.
    ASSERT_TRUE(data.Init(&skill, 0));
    EXPECT_EQ(&land.record, data.GetAnimationRecord());
    EXPECT_EQ(0u, data.GetVariant());
    EXPECT_EQ(0x10u, data.GetAnimationToken());
    EXPECT_EQ(3, data.GetVariantData(&variant)->loopStepCount[0]);
    // The flags are set anew by the second Init, so the charge flag of the water animation is
    // gone.
    EXPECT_FALSE(data.HasChargeStep());
    EXPECT_EQ(SKILL_ANIM_NONE, data.GetFinalPhaseEvent());
    EXPECT_EQ(SKILL_ANIM_NONE, data.GetFinalPhaseStep());
    EXPECT_EQ(SKILL_ANIM_NONE, data.GetFinalActivationStep());
    EXPECT_EQ(0u, data.GetLoopDuration());
    EXPECT_EQ(80u, data.GetExpectedDuration());
    EXPECT_EQ(1u, data.GetStepCount());
    // The step is the last one and there are no events, so its range is empty, from 0 to 0.
    EXPECT_EQ(0u, data.GetStepEndEvent(0));
    // One request for each Init, in order. The getters called in between use the bound record and
    // skill and do not ask the host again.
    EXPECT_EQ((std::vector<std::pair<uint64_t, uint64_t>>{{0x20, 0x21}, {0x10, 0x11}}), host.asked);
}

}  // namespace
