#include "Game/AgentView/AnimationContext.h"

#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelIk.h"
#include "Game/AgentView/AnimTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

using namespace Animation;

// Two machines: a cat's (first) and a dog's with an idle state that has
// variants, actions and transitions.
struct Fixture {
    // The first two words form one 64-bit animation key, low word first, so this plays
    // 0x2200000011. The other lists use keys 0x33 and 0x44, so the key found tells which list was
    // chosen.
    PackAnimPlayAnimation idlePlay = {0x11, 0x22, 0.5f, -1.0f, 0x10};
    PackAnimPlayAnimation swordPlay = {0x33, 0, 0.25f, 0.75f, 0};
    PackAnimPlayAnimation anyPlay = {0x44, 0, 0, 0, 0};
    PackAnimSetOptions options = {1.5f, -1.0f, 1};
    PackAnimSetRotation rotation = {{0, 0, 1, 0}};
    // Declaration order matters from here on: members are initialized from top to bottom, and each
    // array or pointer refers to members above it. Copying a Fixture would leave the copy pointing
    // into the source.
    std::vector<PackAnimAction> idleActions = {{ANIM_ACTION_SET_ANIMATION_OPTIONS, &options},
                                               {ANIM_ACTION_SET_ROTATION, &rotation},
                                               {ANIM_ACTION_PLAY_ANIMATION, &idlePlay}};
    std::vector<PackAnimAction> swordActions = {{ANIM_ACTION_PLAY_ANIMATION, &swordPlay}};
    std::vector<PackAnimAction> anyActions = {{ANIM_ACTION_PLAY_ANIMATION, &anyPlay}};
    PackAnimActionList idleList = {AnimTest::Array(idleActions)};
    PackAnimActionList swordList = {AnimTest::Array(swordActions)};
    PackAnimActionList anyList = {AnimTest::Array(anyActions)};
    // Action variants: wield letter 3 plays the sword list.
    std::vector<PackAnimVariant> actionVariants = {{{3, 0}, &swordList}};
    PackAnimVariantActionList variantList = {AnimTest::Array(actionVariants)};
    // C starts at bit 3 of word 1, so the 8 stands for C = 1 (1 << 3).
    std::vector<PackAnimVariant> landVariants = {{{0, 8}, &swordList}};  // field C = 1
    // The first name is the qualifier and may be null, the second the target state; FindTransition
    // takes them the other way round. The third entry has no action list, so a transition without
    // actions is covered too.
    std::vector<PackAnimTransition> transitions = {
        {u"Land Hard", u"Ground Idle", &swordList, AnimTest::Array(landVariants)},
        {nullptr, u"Ground Idle", &anyList, {0, nullptr}},
        {nullptr, u"Swim", nullptr, {0, nullptr}}};
    std::vector<PackAnimTransition> variantTransitions = {{nullptr, u"Ground Idle", &swordList, {0, nullptr}}};
    // Order matters: the all-zero variant matches any key, so it has to follow the one for letter
    // 3 or it would hide it.
    std::vector<PackAnimStateVariant> stateVariants = {
        {{3, 0}, &swordList, nullptr, AnimTest::Array(variantTransitions)},
        {{0, 0}, &anyList, nullptr, {0, nullptr}}};
    std::vector<PackAnimState> dogStates = {
        {u"Ground Idle", &idleList, &variantList, AnimTest::Array(transitions), AnimTest::Array(stateVariants)},
        {u"Swim", nullptr, nullptr, {0, nullptr}, {0, nullptr}}};
    std::vector<PackAnimState> catStates = {{u"Sit", &anyList, nullptr, {0, nullptr}, {0, nullptr}}};
    // Index 0 is the cat's machine, which is also the one an unknown model path falls back to. The
    // models below refer to the machines by these indices.
    std::vector<PackAnimMachine> machines = {{AnimTest::Array(catStates)}, {AnimTest::Array(dogStates)}};
    std::vector<PackAnimModel> models = {{u"Creatures\\Cat\\Cat.model", 0}, {u"Creatures\\Dog\\Dog.model", 1}};
    PackAnimMachines machineRoot = {AnimTest::Array(machines), AnimTest::Array(models)};

    // Steps, sequences, groups and configurations start zeroed at their final size; the
    // constructor fills them in place, so the arrays taken from them stay valid.
    std::vector<PackAnimStep> steps = std::vector<PackAnimStep>(2, PackAnimStep{});
    std::vector<PackAnimSequence> sequences = std::vector<PackAnimSequence>(2, PackAnimSequence{});
    std::vector<PackAnimGroup> groups = std::vector<PackAnimGroup>(2, PackAnimGroup{});
    PackAnimSequences sequenceRoot = {};

    std::vector<uint64_t> fallbackKeys = {0x77, 0x78};
    std::vector<PackAnimFallback> fallbacks = {{0x55, 0, AnimTest::Array(fallbackKeys)}};
    PackAnimFallbacks fallbackRoot = {AnimTest::Array(fallbacks)};
    std::vector<PackAnimIkJoint> joints = {{1, 2, {0.1f, 0.2f, 0.3f}}};
    std::vector<PackAnimIkConfig> configs = std::vector<PackAnimIkConfig>(1, PackAnimIkConfig{});
    PackAnimIkConfigs configRoot = {};

    Fixture() {
        // Only the second step keeps the facing, so a lookup that returns the steps shifted or
        // swapped is noticed.
        steps[1].bytes[ANIM_STEP_FACING_BYTE] = ANIM_STEP_KEEP_FACING;
        // The keys are 1:5 and 2:2, high word first. They ascend by high word while their low
        // words descend, so comparing low words first would give another order.
        sequences[0] = {5, 1, 0, 0, {}, {}, AnimTest::Array(steps), {}};
        sequences[1] = {2, 2, 0, 0, {}, {}, {0, nullptr}, {}};
        // Groups sorted by high word first.
        groups[0] = {9, 1, AnimTest::Array(sequences)};
        // Group 2:1 exists but is empty, which separates a missing key from a missing group.
        groups[1] = {1, 2, {0, nullptr}};
        sequenceRoot = {AnimTest::Array(groups)};
        configs[0].joints = AnimTest::Array(joints);
        configs[0].flags = 0xFF;
        // The two values are the low and high word of the preset key: 0x1234 and 2 give
        // 0x0000000200001234, which the registry test looks up.
        configs[0].values[0] = 0x1234;
        configs[0].values[1] = 2;
        configRoot = {AnimTest::Array(configs)};
    }
    // The order is sequences, fallbacks, machines, inverse-kinematics configurations. The pointers
    // lead into this object, so a change to a member shows up in the next Write.
    AnimTest::Chunks All() { return {&sequenceRoot, &fallbackRoot, &machineRoot, &configRoot}; }
};

// Each test gets a new context, which it needs because a context takes a packfile once only.
class AnimationContextTest : public testing::Test {
protected:
    void SetUp() override {
        NPackFile::CPackFile* pack = AnimTest::Parse(AnimTest::Write(m_data.All()));
        ASSERT_NE(pack, nullptr);
        ASSERT_TRUE(m_context.LoadPackFile(pack, true));
        // The context added its own reference in LoadPackFile, so the test gives up the one it got
        // from Parse and the tables stay loaded.
        pack->Release();
    }
    Fixture m_data;
    CContext m_context;
};

TEST_F(AnimationContextTest, MachinesByNormalizedModelPath) {
    // The path becomes Creatures\Dog\Dog.model before the lookup, which is the spelling the model
    // table holds.
    const IMachine* dog = m_context.GetMachine(u"creatures/DOG/dog.model");
    ASSERT_NE(dog, nullptr);
    EXPECT_NE(dog->FindState(u"ground idle", 0, 0), nullptr);
    // No model has this path, so the first machine answers. Its "Sit" state, which the dog's
    // machine lacks, identifies it as the cat's.
    const IMachine* first = m_context.GetMachine(u"Creatures\\Horse\\Horse.model");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->FindState(u"Sit", 0, 0), nullptr);
    EXPECT_EQ(m_context.GetMachine(nullptr), first);
    // A backslash does not start a word.
    EXPECT_EQ(m_context.GetMachine(u"Creatures\\dog\\Dog.model"), first);

    // Only the start of the path and a '/' begin a word: in dog_2.MODEL the letters after the
    // digit and the dot become lower case. The short paths use a and z to cover both ends of the
    // letter range.
    const struct {
        const wchar* path;
        const wchar* normalized;
    } paths[] = {
        {u"creatures/DOG/dog_2.MODEL", u"Creatures\\Dog\\Dog_2.model"},
        {u"a/z/AZ", u"A\\Z\\Az"},
        {u"zAZa/aZ", u"Zaza\\Az"},
    };
    for (const auto& p : paths) {
        wchar out[64];
        // Filled with a visible character so that a missing terminator shows up in the comparison
        // instead of being hidden by zeros that happen to be there.
        std::fill(std::begin(out), std::end(out), u'#');
        ASSERT_TRUE(AnimNormalizePath(p.path, out, 64)) << std::u16string(p.path).size();
        EXPECT_EQ(std::u16string(out), p.normalized);
    }
    // The path and its terminator fit, or nothing is taken.
    wchar fits[6];
    // Five characters and the terminator need exactly six places; with five, the terminator no
    // longer fits and the call fails.
    ASSERT_TRUE(AnimNormalizePath(u"ab/cd", fits, 6));
    EXPECT_EQ(std::u16string(fits), u"Ab\\Cd");
    wchar tight[5];
    EXPECT_FALSE(AnimNormalizePath(u"ab/cd", tight, 5));
    EXPECT_FALSE(AnimNormalizePath(u"creatures/dog", tight, 5));
}

TEST_F(AnimationContextTest, VariantsNarrowStatesActionsAndTransitions) {
    const IMachine* dog = m_context.GetMachine(u"Creatures/Dog/Dog.model");
    ASSERT_NE(dog, nullptr);
    const IMachineState* base = dog->FindState(u"Ground Idle", 0, 0);
    ASSERT_NE(base, nullptr);
    struct Case {
        const char* what;
        uint64_t key;
        uint64_t played;  // the first play-animation key of the state's actions
    };
    const Case cases[] = {
        {"key 0 ignores variants", 0, 0x2200000011ull},
        {"letter 3 matches whatever B and C", AnimVariantKey(3, 12345, 77), 0x33},
        // The all-zero variant after it matches every other key.
        {"letter 4 falls to the empty variant", AnimVariantKey(4, 0, 0), 0x44},
    };
    for (const Case& c : cases) {
        // The 64-bit key is passed as low word, then high word. The state name is matched whatever
        // its case, and GetName still gives the spelling of the file.
        const IMachineState* state = dog->FindState(u"GROUND IDLE", uint32_t(c.key), uint32_t(c.key >> 32));
        ASSERT_NE(state, nullptr) << c.what;
        EXPECT_EQ(std::u16string(state->GetName()), u"Ground Idle") << c.what;
        // The action key stays 0 so that the state variant alone decides which list is seen;
        // another key could also pick an action variant.
        const IMachineActionBlock* actions = state->GetActions(0, 0);
        ASSERT_NE(actions, nullptr) << c.what;
        const IMachineActionPlayAnimation* play = nullptr;
        // AsPlayAnimation gives null for actions of other types, so the loop passes over the
        // options and the rotation of the idle list and stops at its third action.
        for (uint32_t i = 0; i < actions->GetCount() && !play; ++i)
            play = actions->GetAction(i)->AsPlayAnimation();
        ASSERT_NE(play, nullptr) << c.what;
        EXPECT_EQ(play->GetAnimation(), c.played) << c.what;
    }
    // The base state's actions: options, rotation, play, in list order.
    const IMachineActionBlock* actions = base->GetActions(0, 0);
    ASSERT_EQ(actions->GetCount(), 3u);
    // An index equal to the count is already past the end and gives null.
    EXPECT_EQ(actions->GetAction(3), nullptr);
    const IMachineActionSetAnimationOptions* options = actions->GetAction(0)->AsSetAnimationOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(actions->GetAction(0)->AsPlayAnimation(), nullptr);
    EXPECT_FLOAT_NEAR(options->GetValue0(), 1.5f);
    EXPECT_EQ(options->GetFlags(), 1u);
    ASSERT_NE(actions->GetAction(1)->AsSetRotation(), nullptr);
    EXPECT_FLOAT_NEAR(actions->GetAction(1)->AsSetRotation()->GetData()->rotation[2], 1.0f);
    EXPECT_EQ(actions->GetAction(2)->GetType(), uint32_t(ANIM_ACTION_PLAY_ANIMATION));
    // Action variants of the base state.
    const uint64_t sword = AnimVariantKey(3, 0, 0);
    const IMachineActionBlock* swordActions = base->GetActions(uint32_t(sword), uint32_t(sword >> 32));
    // The variant's list replaces the base list instead of adding to it: one action, not three or
    // four.
    ASSERT_EQ(swordActions->GetCount(), 1u);
    EXPECT_EQ(swordActions->GetAction(0)->AsPlayAnimation()->GetAnimation(), 0x33u);

    // Transitions: with and without the qualifier.
    const IMachineTransition* hard = base->FindTransition(u"ground idle", u"LAND HARD", 0, 0);
    const IMachineTransition* plain = base->FindTransition(u"Ground Idle", nullptr, 0, 0);
    ASSERT_NE(hard, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(hard->GetActions()->GetAction(0)->AsPlayAnimation()->GetAnimation(), 0x33u);
    EXPECT_EQ(plain->GetActions()->GetAction(0)->AsPlayAnimation()->GetAnimation(), 0x44u);
    // A qualifier that matches no transition gives null; it does not fall back to the unqualified
    // transition to the same state.
    EXPECT_EQ(base->FindTransition(u"Ground Idle", u"Land Soft", 0, 0), nullptr);
    // The transition itself is found, but it has no action list, so callers have to check
    // GetActions for null.
    EXPECT_EQ(base->FindTransition(u"Swim", nullptr, 0, 0)->GetActions(), nullptr);
    const uint64_t landKey = AnimVariantKey(0, 0, 1);
    // C = 1 matches the land variant, so another transition object comes back than for key 0,
    // although the target and the qualifier are the same.
    EXPECT_NE(base->FindTransition(u"Ground Idle", u"Land Hard", uint32_t(landKey), uint32_t(landKey >> 32)), hard);
    // An unknown state gives null, unlike an unknown model path, which falls back to the first
    // machine.
    EXPECT_EQ(dog->FindState(u"Run", 0, 0), nullptr);
}

TEST_F(AnimationContextTest, SequencesAndRegistries) {
    // The arguments are group low, group high, key low, key high: group 1:9, sequence 1:5.
    const PackAnimSequence* sequence = m_context.FindSequence(9, 1, 5, 1);
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->steps.count, 2u);
    EXPECT_TRUE(sequence->steps.data[1].bytes[ANIM_STEP_FACING_BYTE] & ANIM_STEP_KEEP_FACING);
    EXPECT_NE(m_context.FindSequence(9, 1, 2, 2), nullptr);
    EXPECT_EQ(m_context.FindSequence(9, 1, 5, 2), nullptr);  // the group has no such key
    // The group 2:1 is there but holds no sequences; the next lookup names a group that is not
    // there at all.
    EXPECT_EQ(m_context.FindSequence(1, 2, 5, 1), nullptr);
    EXPECT_EQ(m_context.FindSequence(9, 2, 5, 1), nullptr);
    // The model runtime's lookups use the fallbacks and the aim presets.
    uint64_t fallback[4];
    // These lookups take no context: loading the packfile has registered the tables with the model
    // runtime. The result is the number of keys written, here both keys of 0x55 in file order.
    ASSERT_EQ(ModelAnimGetFallbacks(0x55, fallback, 4), 2u);
    EXPECT_EQ(fallback[1], 0x78u);
    EXPECT_TRUE(NModel::ModelIKHasPreset(0x0000000200001234ull));
}

// A step record: its type, its flags and its duration where its type keeps it.
PackAnimStep AbilityStep(uint8_t type, uint8_t flags, uint32_t ms) {
    PackAnimStep step{};
    step.bytes[0] = type;
    // This has to be the byte that ANIM_STEP_FACING_BYTE names, as the test below reads the
    // keep-facing flag back through that index.
    step.bytes[5] = flags;
    // The duration sits at byte 13 in a charge step and at byte 9 in the others. Both offsets are
    // odd, so the value is copied bytewise rather than stored through a uint32_t pointer.
    memcpy(step.bytes + (type == CharCommon::SKILL_ANIM_STEP_CHARGE ? 13 : 9), &ms, 4);
    return step;
}

// An event record: its type and its time.
PackAnimEvent AbilityEvent(uint8_t type, uint32_t ms) {
    PackAnimEvent event{};
    event.bytes[0] = type;
    memcpy(event.bytes + 1, &ms, 4);
    return event;
}

TEST(AnimationContextAbilityTest, ASequencesStepsGiveTheSkillItsTimingsLoopAndExpectedDuration) {
    TestSupport::CLogLines log;
    // Variant group 1:7 holds the animation 0x40 (a timed step of 100 ms, a
    // looping charge step of 250 ms that keeps the facing, a closing step of
    // 40 ms; an activation at 60 ms, executes at 120 and 360 ms; two charge
    // stages) and 0x41, whose step is of no known type; group 0 (no variant)
    // holds 0x40 with one step and nothing else.
    std::vector<PackAnimStep> steps = {AbilityStep(0, 0, 100), AbilityStep(1, 0x30 | ANIM_STEP_KEEP_FACING, 250),
                                       AbilityStep(0, 0, 40)};
    // The steps cover 0-100, 100-350 and 350-390 ms, so each step gets exactly one of these
    // events.
    std::vector<PackAnimEvent> events = {AbilityEvent(0, 60), AbilityEvent(3, 120), AbilityEvent(3, 360)};
    // Each stage is a 16-bit duration, low byte first, and a threshold: 0x2C, 0x01 is 0x012C, or
    // 300 ms, up to 10.
    std::vector<PackAnimChargeStage> stages = {{{0x2C, 0x01, 10}}, {{0xC8, 0x00, 90}}};
    std::vector<PackAnimStep> bad = {AbilityStep(2, 0, 10)};
    std::vector<PackAnimStep> plain = {AbilityStep(0, 0, 30)};
    std::vector<PackAnimSequence> variantSequences = {
        {0x40, 0, 0.1f, 0.3f, {}, AnimTest::Array(stages), AnimTest::Array(steps), AnimTest::Array(events)},
        {0x41, 0, 0, 0, {}, {}, AnimTest::Array(bad), {}}};
    std::vector<PackAnimSequence> plainSequences = {{0x40, 0, 0, 0, {}, {}, AnimTest::Array(plain), {}}};
    std::vector<PackAnimGroup> groups = {{0, 0, AnimTest::Array(plainSequences)},
                                         {7, 1, AnimTest::Array(variantSequences)}};
    PackAnimSequences root = {AnimTest::Array(groups)};
    NPackFile::CPackFile* pack = AnimTest::Parse(AnimTest::Write({&root, nullptr, nullptr, nullptr}));
    ASSERT_NE(pack, nullptr);
    CContext context;
    // Outside an interactive context the sequences are the one chunk required, so the three null
    // roots do not fail the load.
    ASSERT_TRUE(context.LoadPackFile(pack, false));
    pack->Release();

    constexpr uint64_t VARIANT = uint64_t{1} << 32 | 7;
    const CharCommon::AbilityAnimationRecord* record = context.FindAbilityAnimation(0x40, VARIANT);
    ASSERT_NE(record, nullptr);
    // The same pointer comes back because the context keeps one record per sequence once it was
    // asked for.
    EXPECT_EQ(record, context.FindAbilityAnimation(0x40, VARIANT));
    ASSERT_EQ(3u, record->stepCount);
    ASSERT_EQ(3u, record->eventCount);
    ASSERT_EQ(2u, record->chargeStageCount);
    // The steps are one packed byte array, so step 1 starts SKILL_ANIM_STEP_BYTES in.
    EXPECT_TRUE(record->steps[CharCommon::SKILL_ANIM_STEP_BYTES + ANIM_STEP_FACING_BYTE] & ANIM_STEP_KEEP_FACING);
    CharCommon::CSkillAnimationData data;
    ASSERT_TRUE(data.InitWithRecord(nullptr, 0, record));
    // The events in their steps, the last execute the final activation.
    EXPECT_EQ(360u, CharCommon::AbilityEventTime(data.GetEvent(2)));
    EXPECT_EQ(3u, CharCommon::AbilityEventType(data.GetEvent(1)));
    // Events 1 and 2 both execute; the later one, at 360 ms, is the final activation.
    EXPECT_EQ(2u, data.GetFinalActivationEvent());
    EXPECT_EQ(0u, data.GetStepFirstEvent(0));
    EXPECT_EQ(1u, data.GetStepFirstEvent(1));
    EXPECT_EQ(2u, data.GetStepFirstEvent(2));
    // The end is exclusive: the last step holds event 2 alone, so its end equals the event count.
    EXPECT_EQ(3u, data.GetStepEndEvent(2));
    // The second charge stage: 200 ms to a threshold of 90.
    const uint8_t* stage = data.GetChargeStage(1);
    EXPECT_EQ(0xC8u, stage[0] | stage[1] << 8);
    EXPECT_EQ(90u, stage[2]);
    EXPECT_EQ(0x12Cu, data.GetChargeStage(0)[0] | data.GetChargeStage(0)[1] << 8);
    const PackAnimSequence* sequence = context.FindSequence(7, 1, 0x40, 0);
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_NEAR(0.1f, sequence->blendIn);
    EXPECT_FLOAT_NEAR(0.3f, sequence->blendOut);
    EXPECT_EQ(100u, data.GetStepStartTime(1));
    // A step starts at the sum of the durations before it: 100 + 250.
    EXPECT_EQ(350u, data.GetStepStartTime(2));
    EXPECT_EQ(250u, data.GetStepDuration(1));
    EXPECT_TRUE(data.HasChargeStep());
    EXPECT_EQ(250u, data.GetLoopDuration());
    EXPECT_EQ(1u, data.GetLoopStartStep());
    // The loop's end step is exclusive as well: the loop covers step 1 alone, hence its 250 ms.
    EXPECT_EQ(2u, data.GetLoopEndStep());
    EXPECT_EQ(140u, data.GetExpectedDuration());  // 390 in all, less the loop

    const CharCommon::AbilityAnimationRecord* unvaried = context.FindAbilityAnimation(0x40, 0);
    ASSERT_NE(unvaried, nullptr);
    EXPECT_EQ(1u, unvaried->stepCount);
    EXPECT_EQ(0u, unvaried->eventCount);
    EXPECT_EQ(0u, unvaried->chargeStageCount);
    // An empty table is a null pointer with count 0, so readers have to go by the count.
    EXPECT_EQ(nullptr, unvaried->events);
    // In turn an unknown animation, an unknown group 1:8, and group 0:7, which has the right low
    // word but the wrong high word. Group 0 does hold 0x40, yet it is not used as a fallback for a
    // variant that is missing.
    EXPECT_EQ(nullptr, context.FindAbilityAnimation(0x42, VARIANT));
    EXPECT_EQ(nullptr, context.FindAbilityAnimation(0x40, VARIANT + 1));
    EXPECT_EQ(nullptr, context.FindAbilityAnimation(0x40, 7));
    // A plain miss is a normal answer and logs nothing; only data that is refused is an error.
    EXPECT_EQ(0u, log.Count("", LOG_ERROR));
    // A step of no known type refuses the animation, once logged.
    EXPECT_EQ(nullptr, context.FindAbilityAnimation(0x41, VARIANT));
    // The refusal is remembered for the sequence, so the second call gives null again without a
    // second log line.
    EXPECT_EQ(nullptr, context.FindAbilityAnimation(0x41, VARIANT));
    EXPECT_EQ(1u, log.Count("no known type", LOG_ERROR));
}

// A sequence whose stored event or charge stage count runs past the file
// refuses the sequences, logged; the context answers no animation.
TEST(AnimationContextAbilityTest, CountsPastTheDataAreRefused) {
    // Distinctive words, so that the byte search below finds the sequence record and nothing else.
    constexpr uint32_t KEY_LOW = 0xA1B2C3D4u, KEY_HIGH = 0x0BADF00Du;
    std::vector<PackAnimStep> steps = {AbilityStep(0, 0, 100)};
    std::vector<PackAnimEvent> events = {AbilityEvent(3, 50)};
    std::vector<PackAnimChargeStage> stages = {{{100, 0, 1}}};
    std::vector<PackAnimSequence> sequences = {
        {KEY_LOW, KEY_HIGH, 0, 0, {}, AnimTest::Array(stages), AnimTest::Array(steps), AnimTest::Array(events)}};
    std::vector<PackAnimGroup> groups = {{0, 0, AnimTest::Array(sequences)}};
    PackAnimSequences root = {AnimTest::Array(groups)};
    const std::vector<uint8_t> good = AnimTest::Write({&root, nullptr, nullptr, nullptr});
    // The key as it is stored: low word first, each word with its low byte first.
    const uint8_t key[8] = {0xD4, 0xC3, 0xB2, 0xA1, 0x0D, 0xF0, 0xAD, 0x0B};
    const auto at = std::search(good.begin(), good.end(), std::begin(key), std::end(key));
    ASSERT_NE(at, good.end());
    const size_t record = static_cast<size_t>(at - good.begin());
    ASSERT_LE(record + 44, good.size());
    // From the start of the record, the event count lies at byte 36 and the charge stage count at
    // byte 20; the record ends at 44. Each round damages one of them in a new copy.
    for (const size_t countAt : {record + 36, record + 20}) {
        SCOPED_TRACE(countAt - record);
        TestSupport::CLogLines log;
        std::vector<uint8_t> bytes = good;
        // Over a million entries, far more than this small file can hold.
        const uint32_t count = 0x00100000u;
        memcpy(&bytes[countAt], &count, 4);
        NPackFile::CPackFile* pack = AnimTest::Parse(bytes);
        CContext context;
        // Either stage may refuse the bytes: Parse by giving null or LoadPackFile by failing. In
        // both cases there must be no animation and at least one logged error.
        if (pack) {
            EXPECT_FALSE(context.LoadPackFile(pack, false));
            pack->Release();
        }
        EXPECT_EQ(nullptr, context.FindAbilityAnimation(uint64_t(KEY_HIGH) << 32 | KEY_LOW, 0));
        EXPECT_GE(log.Count("", LOG_ERROR), 1u);
    }
    // Unchanged, the same bytes give the animation.
    NPackFile::CPackFile* pack = AnimTest::Parse(good);
    ASSERT_NE(pack, nullptr);
    CContext context;
    EXPECT_TRUE(context.LoadPackFile(pack, false));
    pack->Release();
    const CharCommon::AbilityAnimationRecord* found = context.FindAbilityAnimation(uint64_t(KEY_HIGH) << 32 | KEY_LOW, 0);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(1u, found->eventCount);
    EXPECT_EQ(1u, found->chargeStageCount);
}

TEST(AnimationContextLoadTest, LoadsOnceAndReportsMissingChunks) {
    TestSupport::CLogLines log;
    Fixture data;
    const std::vector<uint8_t> all = AnimTest::Write(data.All());
    {
        CContext context;
        NPackFile::CPackFile* pack = AnimTest::Parse(all);
        EXPECT_TRUE(context.LoadPackFile(pack, false));  // only the sequences outside the game
        // The file does contain machines, but a context that is not interactive does not take
        // them, so there is not even a first machine to fall back to.
        EXPECT_EQ(context.GetMachine(u"Creatures\\Dog\\Dog.model"), nullptr);
        // A second load is refused even though the packfile is valid and the first load took only
        // part of it.
        EXPECT_FALSE(context.LoadPackFile(pack, true));
        EXPECT_TRUE(log.Has("!m_packSequences", LOG_ERROR));
        pack->Release();
    }
    {
        CContext context;
        // The fallbacks are null and the configurations, left out of the list, are null too, so an
        // interactive load reports failure.
        NPackFile::CPackFile* pack = AnimTest::Parse(AnimTest::Write({&data.sequenceRoot, nullptr, &data.machineRoot}));
        EXPECT_FALSE(context.LoadPackFile(pack, true));
        pack->Release();
        EXPECT_NE(context.FindSequence(9, 1, 5, 1), nullptr);  // what was there stays usable
        EXPECT_NE(context.GetMachine(u"Creatures\\Dog\\Dog.model"), nullptr);
    }
    {
        // A model naming a machine past the table: no machines, and the load fails.
        data.models[1].machineIndex = 2;
        CContext context;
        NPackFile::CPackFile* pack = AnimTest::Parse(AnimTest::Write(data.All()));
        EXPECT_FALSE(context.LoadPackFile(pack, true));
        pack->Release();
        // The cat's own index is valid, but one bad model drops the whole set of machines.
        EXPECT_EQ(context.GetMachine(u"Creatures\\Cat\\Cat.model"), nullptr);
        EXPECT_TRUE(log.Has("modelPtr->machineIndex < m_pack->machineCount", LOG_ERROR));
    }
    {
        // An action without its data.
        data.models[1].machineIndex = 1;
        data.idleActions[2].data = nullptr;
        CContext context;
        NPackFile::CPackFile* pack = AnimTest::Parse(AnimTest::Write(data.All()));
        EXPECT_FALSE(context.LoadPackFile(pack, true));
        pack->Release();
        // A null path would give the first machine if there were one, so null here means that no
        // machines were kept.
        EXPECT_EQ(context.GetMachine(nullptr), nullptr);
        EXPECT_TRUE(log.Has("packActionPtr->actionData", LOG_ERROR));
    }
    CContext context;
    EXPECT_FALSE(context.Load());  // no archive
}

// A lurk times its animation per model file (archive file ids); the first
// timing of the file counts.
TEST(AnimationLurkTimingTest, TheFirstTimingOfTheModelsFile) {
    Content::CLurkTiming other{}, own{}, again{}, none{};
    other.m_FileModel = {u"\u2720\u0101", 0};
    own.m_FileModel = {u"\u2721\u0101", 0};
    again.m_FileModel = {u"\u2721\u0101", 0};
    // The timing without a model comes first and the two for the same file last, so the search has
    // to pass over entries and then stop at the first match.
    const Content::CLurkTiming* timings[] = {&none, &other, &own, &again};
    Content::CLurkDef lurk{};
    lurk.m_Timing.data = timings;
    lurk.m_Timing.count = 4;
    const uint32_t fileId = FileConvertPathToId(u"\u2721\u0101", nullptr);
    ASSERT_NE(0u, fileId);
    EXPECT_EQ(&own, AnimFindLurkTiming(fileId, &lurk));
    EXPECT_EQ(&other, AnimFindLurkTiming(FileConvertPathToId(u"\u2720\u0101", nullptr), &lurk));
    EXPECT_EQ(nullptr, AnimFindLurkTiming(fileId + 1, &lurk));
    // File id 0 must not match the timing that names no model.
    EXPECT_EQ(nullptr, AnimFindLurkTiming(0, &lurk)) << "a model without a file";
    lurk.m_Timing.data = &timings[2];
    lurk.m_Timing.count = 1;
    EXPECT_EQ(&own, AnimFindLurkTiming(fileId, &lurk)) << "a lone timing";
    TestSupport::CLogLines log;
    EXPECT_EQ(nullptr, AnimFindLurkTiming(fileId, nullptr));
    EXPECT_EQ(1u, log.Count("no lurk", LOG_ERROR));
}

// Lurk definitions in content order; the lookup takes the first with the
// key that also times the model's file.
class CLurkList final : public Content::IContext {
public:
    // Installs itself as the content context for its whole lifetime, so a test has to create it
    // before its lookups; the destructor takes it out again.
    CLurkList() { ContentContextSet(this); }
    ~CLurkList() override { ContentContextSet(nullptr); }
    // Gives the next definition and moves the iterator on. At the end, or for another type, it
    // resets the iterator to 0 and returns null, so a new pass can start with the same variable.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type != Content::CLurkDef::TYPE || *iterator >= lurks.size()) {
            *iterator = 0;
            return nullptr;
        }
        return &lurks[(*iterator)++]->m_header;
    }
    // Not owned: the definitions have to outlive the list.
    std::vector<Content::CLurkDef*> lurks;
};

TEST(AnimationLurkTimingTest, ALurkByKeyIsTheFirstThatTimesTheFile) {
    Content::CLurkTiming dog{}, cat{};
    dog.m_FileModel = {u"\u2721\u0101", 0};
    cat.m_FileModel = {u"\u2720\u0101", 0};
    const Content::CLurkTiming* dogTimings[] = {&dog};
    const Content::CLurkTiming* catTimings[] = {&cat};
    const uint64_t key = 0x0000000700000005ull;
    Content::CLurkDef lurks[5] = {};
    // The key has high word 7 and low word 5; the first lurk has them swapped, so a lookup that
    // mixes up the words finds the wrong lurk.
    const uint64_t keys[5] = {0x0000000500000007ull, key, key, key, key};  // words swapped, then the key
    const Content::CLurkTiming** timings[5] = {dogTimings, catTimings, dogTimings, dogTimings, dogTimings};
    CLurkList content;
    for (int i = 0; i < 5; ++i) {
        lurks[i].m_header.m_contentType = Content::CLurkDef::TYPE;
        lurks[i].m_Token = keys[i];
        lurks[i].m_Timing = {timings[i], 1};
        content.lurks.push_back(&lurks[i]);
    }
    lurks[3].m_header.m_contentType = Content::CLurkDef::TYPE + 1;  // not a lurk after all
    const uint32_t dogFile = FileConvertPathToId(u"\u2721\u0101", nullptr);
    const uint32_t catFile = FileConvertPathToId(u"\u2720\u0101", nullptr);
    // No packfile is loaded: lurk definitions come from the content context, not from the
    // animation tables.
    CContext context;
    // Lurk 1 has the same key but times the cat's file, so the search goes on to lurk 2; lurk 4
    // would match as well but comes later.
    EXPECT_EQ(&lurks[2], context.FindLurkDef(dogFile, 5, 7));
    EXPECT_EQ(&lurks[1], context.FindLurkDef(catFile, 5, 7));
    EXPECT_EQ(&lurks[0], context.FindLurkDef(dogFile, 7, 5));
    EXPECT_EQ(nullptr, context.FindLurkDef(dogFile, 5, 8));
    EXPECT_EQ(nullptr, context.FindLurkDef(dogFile + 1, 5, 7)) << "no timing of that file";
    // Now a lurk with key 0 does time the dog's file, yet key 0 is still refused and logged.
    lurks[0].m_Token = 0;
    TestSupport::CLogLines log;
    EXPECT_EQ(nullptr, context.FindLurkDef(dogFile, 0, 0));
    EXPECT_EQ(1u, log.Count("sequence", LOG_ERROR));
}

// A variant cares only about the key fields its conditions touch: A in bits
// 0-4 of word 0, B over bits 5-31 of word 0 and 0-2 of word 1, C in the rest.
TEST(AnimationVariantTest, AKeyMatchesOnTheFieldsTheConditionsTouch) {
    // B is compared as a whole once any of its bits is set. With word 1 = 1, key 3:1 (low, high)
    // matches, as only A differs, but 0x23:1 does not, because bit 5 of the low word belongs to B
    // too. With word 1 = 8, C is 1: a high word of 0xF gives C = 1 and matches, while 0x10 gives
    // 2.
    const struct {
        uint32_t word0, word1, keyLow, keyHigh;
        bool matches;
    } cases[] = {
        {3, 0, 0xFFFFFFE3, 0xFFFFFFFF, true},  // A only
        {3, 0, 2, 0, false},
        {0, 0, 0x12345679, 0x9ABCDEF0, true},  // no condition
        {0, 0x8, 0x1F, 0xF, true},             // C only
        {0, 0x8, 0, 0x10, false},
        {0, 0x1, 0x3, 0x1, true},  // B through word 1
        {0, 0x1, 0x3, 0x2, false},
        {0, 0x1, 0x23, 0x1, false},
        {0x20, 0, 0x3F, 0x8, true},  // B through word 0
        {0x20, 0, 0x20, 0x1, false},
    };
    for (const auto& c : cases) {
        const CVariantCondition condition(c.word0, c.word1);
        EXPECT_EQ(c.matches, condition.Matches(c.keyLow, c.keyHigh))
            << std::hex << c.word0 << " " << c.word1 << " key " << c.keyLow << " " << c.keyHigh;
    }
}

}  // namespace
