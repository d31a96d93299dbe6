#include "Engine/Audio/AuUtil.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AudioRandom.h"

#include "Core/Platform/Common/Time.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <vector>

using namespace Audio;

namespace {

uint32_t s_now;
uint32_t TestClock() {
    return s_now;
}

struct TestClockScope {
    TestClockScope() { TimeSetTestClock(TestClock); }
    ~TestClockScope() { TimeSetTestClock(nullptr); }
};

}  // namespace

TEST(AuClock, FrameTimeIsLimitedAndWrapSafe) {
    TestClockScope scope;
    s_now = 0xFFFFFFF0u;
    AudioClockStart();
    s_now = 0x10u;  // 32 ms later, across the wrap
    AudioClockTick();
    EXPECT_FLOAT_NEAR(AudioFrameTime(), 0.032f);
    s_now += 5000;
    AudioClockTick();
    EXPECT_FLOAT_NEAR(AudioFrameTime(), 0.2f);
    AudioClockTick();
    EXPECT_FLOAT_NEAR(AudioFrameTime(), 0.0001f);
    EXPECT_FLOAT_NEAR(AudioTotalTime(), 0.2321f);
}

TEST(AuRamp, RampsToItsTargetWithoutPassingIt) {
    AuRamp ramp;
    ramp.Init(1.0f);
    ramp.Start(0.0f, 0.5f);
    ramp.Advance(0.25f);
    EXPECT_FLOAT_NEAR(ramp.current, 0.5f);
    ramp.Advance(0.4f);
    EXPECT_FLOAT_NEAR(ramp.current, 0.0f);
    ramp.Advance(0.1f);
    EXPECT_FALSE(ramp.Changed());

    ramp.Start(0.7f, 0.0f);  // at once: changed until the next advance
    EXPECT_FLOAT_NEAR(ramp.current, 0.7f);
    EXPECT_TRUE(ramp.Changed());
    ramp.Advance(0.1f);
    EXPECT_FALSE(ramp.Changed());
    EXPECT_FLOAT_NEAR(ramp.current, 0.7f);
}

TEST(AuRamp, DurationsFromDataBelowZeroRunOutAtOnce) {
    // Fade and delay times are data: -1 must not become the open-ended mark,
    // and a negative ramp must not end in an assertion.
    for (float seconds : {-1.0f, -0.25f, std::nanf("")}) {
        AuTimer timer;
        timer.Start(seconds);
        EXPECT_TRUE(timer.Done()) << seconds;
        AuRamp ramp;
        ramp.Init(0.0f);
        ramp.Start(1.0f, seconds);
        EXPECT_FLOAT_NEAR(ramp.current, 1.0f);
        ramp.Advance(0.1f);
        EXPECT_FLOAT_NEAR(ramp.current, 1.0f);
    }
}

// A stopped timer stays stopped; an open-ended one runs without end; a
// bounded one stops at its duration.
TEST(AuTimer, AdvanceKeepsToTheTimersState) {
    AuTimer timer;
    timer.Advance(0.3f);
    EXPECT_FALSE(timer.Running());
    timer.Reset();
    timer.Advance(0.3f);
    EXPECT_TRUE(timer.Running());
    EXPECT_FALSE(timer.Done());
    EXPECT_FLOAT_NEAR(timer.elapsed, 0.3f);
    timer.Start(0.5f);
    timer.Advance(0.4f);
    EXPECT_FALSE(timer.Done());
    timer.Advance(0.4f);
    EXPECT_TRUE(timer.Done());
    EXPECT_FLOAT_NEAR(timer.elapsed, 0.5f);
}

// Progress: 0 stopped, 1 for a duration of 0, else the elapsed share; a
// timed start leaves the value where it was until the first advance.
TEST(AuRamp, ProgressOfEachTimerState) {
    AuRamp ramp;
    EXPECT_FLOAT_NEAR(ramp.Progress(), 0.0f);
    ramp.Init(0.25f);
    EXPECT_FLOAT_NEAR(ramp.Progress(), 0.0f);
    ramp.Start(0.75f, 0.5f);
    EXPECT_FLOAT_NEAR(ramp.current, 0.25f);
    EXPECT_FALSE(ramp.Changed());
    EXPECT_FLOAT_NEAR(ramp.Progress(), 0.0f);
    ramp.Advance(0.1f);
    EXPECT_FLOAT_NEAR(ramp.Progress(), 0.2f);
    ramp.Start(0.5f, 0.0f);
    EXPECT_FLOAT_NEAR(ramp.Progress(), 1.0f);
}

TEST(AuRandom, DistributionsStayInTheirRanges) {
    EXPECT_FLOAT_NEAR(AudioRandomRange({2.0f, 2.0f, 0}), 2.0f);
    EXPECT_FLOAT_NEAR(AudioRandomRange({5.0f, 1.0f, 7}), 0.0f);
    for (uint8_t distribution = 0; distribution <= 4; ++distribution) {
        float sum = 0.0f;
        for (int i = 0; i < 2000; ++i) {
            const float v = AudioRandomRange({10.0f, 2.0f, distribution});
            ASSERT_GE(v, 2.0f) << int(distribution);
            ASSERT_LE(v, 10.0f) << int(distribution);
            sum += v;
        }
        const float mean = sum / 2000.0f;
        // c = u^3 averages 1/4: 1 leans low, 3 high, 2 to the middle.
        const float expected[] = {6.0f, 4.0f, 6.0f, 8.0f, 0.0f};
        if (distribution < 4) {
            EXPECT_NEAR(mean, expected[distribution], 0.4f) << int(distribution);
        }
    }
    float offset[3] = {1, 1, 1};
    AudioRandomOffset({0, 0, 0}, {0, 0, 0}, offset);
    EXPECT_FLOAT_NEAR(offset[0], 0.0f);
    AudioRandomOffset({90.0f, 90.0f, 0}, {3.0f, 3.0f, 0}, offset);
    EXPECT_NEAR(offset[0], -3.0f, 1e-5);
    EXPECT_NEAR(offset[1], 0.0f, 1e-5);
}

// An angle range whose minimum exceeds its maximum runs through north: 350 to
// 10 degrees stays within 10 degrees of straight ahead.
TEST(AuRandom, AnAngleRangeAcrossNorthStaysBetweenItsEnds) {
    for (uint8_t distribution = 0; distribution <= 4; ++distribution) {
        for (int i = 0; i < 200; ++i) {
            float offset[3] = {1, 1, 1};
            RandState copy = *AudioRand();
            AudioRandomOffset({10.0f, 350.0f, distribution}, {2.0f, 2.0f, 0}, offset);
            if (distribution == 0) {
                const float angle = (350.0f + RandUnitFloatBelow1(&copy) * 20.0f) * float(M_PI) / 180.0f;
                EXPECT_NEAR(offset[0], -2.0f * std::sin(angle), 1e-4f);
            }
            ASSERT_GE(offset[1], 2.0f * std::cos(10.0f * float(M_PI) / 180.0f) - 1e-4f)
                << int(distribution) << " x " << offset[0];
            EXPECT_NEAR(offset[0] * offset[0] + offset[1] * offset[1], 4.0f, 1e-3f);
            EXPECT_FLOAT_NEAR(offset[2], 0.0f);
        }
    }
}

// The draws replayed on a copy of the generator: u, then (for the middle
// distribution) the sign from the next value's low bit.
TEST(AuRandom, EachDistributionShapesTheDrawAsAuthored) {
    bool below = false, above = false;
    for (uint8_t distribution = 0; distribution <= 4; ++distribution) {
        for (int i = 0; i < 60; ++i) {
            RandState copy = *AudioRand();
            const float u = RandUnitFloatBelow1(&copy);
            const float c = u * u * u;
            const float sign = (RandNext(&copy) & 1) ? 1.0f : -1.0f;
            const float expected[] = {2.0f + 8.0f * u, 2.0f + 8.0f * c, 6.0f + sign * c * 4.0f, 2.0f + 8.0f * (1.0f - c),
                                      c > 0.021952f ? 2.0f + 8.0f * (1.0f - c) : 2.0f + 8.0f * c};
            if (distribution == 4)
                (c > 0.021952f ? above : below) = true;
            ASSERT_NEAR(AudioRandomRange({10.0f, 2.0f, distribution}), expected[distribution], 1e-4f)
                << int(distribution) << " u " << u;
        }
    }
    EXPECT_TRUE(below && above);
}

// With no angle range the direction is any of the turn; a range with one end
// at 0 is still a range, for the angle and for the distance.
TEST(AuRandom, OffsetsDrawTheAngleThenTheDistance) {
    struct Case {
        RangeData angle;
        RangeData distance;
    };
    const Case cases[] = {{{0.0f, 0.0f, 0}, {2.0f, 2.0f, 0}}, {{90.0f, 0.0f, 0}, {3.0f, 0.0f, 0}}};
    for (const Case& test : cases) {
        for (int i = 0; i < 20; ++i) {
            RandState copy = *AudioRand();
            const float first = RandUnitFloatBelow1(&copy);
            const float second = RandUnitFloatBelow1(&copy);
            const bool any = test.angle.max == 0.0f;
            const float angle = (any ? first * 360.0f : first * test.angle.max) * float(M_PI) / 180.0f;
            const float distance = test.distance.min + second * (test.distance.max - test.distance.min);
            float offset[3] = {1, 1, 1};
            AudioRandomOffset(test.angle, test.distance, offset);
            ASSERT_NEAR(offset[0], -distance * std::sin(angle), 1e-4f) << test.angle.max;
            ASSERT_NEAR(offset[1], distance * std::cos(angle), 1e-4f) << test.angle.max;
            ASSERT_FLOAT_NEAR(offset[2], 0.0f);
        }
    }
    float offset[3] = {1, 1, 1};
    AudioRandomOffset({90.0f, 0.0f, 0}, {0.0f, 0.0f, 0}, offset);
    for (float v : offset)
        EXPECT_FLOAT_NEAR(v, 0.0f);
}

TEST(AuUnits, Conversions) {
    EXPECT_FLOAT_NEAR(AudioGainToMillibels(0.0000009f), -10000.0f);
    EXPECT_FLOAT_NEAR(AudioGainToMillibels(1.0f), 0.0f);
    EXPECT_NEAR(AudioGainToMillibels(0.1f), -2000.0f, 0.01f);
    EXPECT_NEAR(AudioDecibelsToGain(-20.0f), 0.1f, 1e-6);
    EXPECT_NEAR(AudioSemitonesToRatio(12.0f), 2.0f, 1e-6);
    EXPECT_FLOAT_NEAR(AudioHighPassCutoff(1.0f), 20000.0f);
    EXPECT_FLOAT_NEAR(AudioHighPassCutoff(3.0f), 20000.0f);
    EXPECT_NEAR(AudioHighPassCutoff(0.9f), 8000.0f, 0.1f);
    EXPECT_FLOAT_NEAR(AudioHighPassCutoff(-1.0f), 0.0f);
}

TEST(AuEnvelope, InterpolatesBetweenPoints) {
    EnvelopePointData points[] = {{0.0f, 1.0f}, {10.0f, 0.0f}, {20.0f, 0.5f}};
    EnvelopeData envelope = {};
    envelope.envelopePoint = {3, points};
    EXPECT_FLOAT_NEAR(AudioEnvelopeEval(envelope, 5.0f), 0.5f);
    EXPECT_FLOAT_NEAR(AudioEnvelopeEval(envelope, 15.0f), 0.25f);
    EXPECT_FLOAT_NEAR(AudioEnvelopeEval(envelope, 30.0f), 0.5f);
    EXPECT_FLOAT_NEAR(AudioEnvelopeEval(envelope, -1.0f), 1.0f);
    envelope.envelopePoint = {0, nullptr};
    EXPECT_FLOAT_NEAR(AudioEnvelopeEval(envelope, 3.0f), 0.0f);
}

namespace {

std::vector<int> Picks(uint32_t files, uint8_t mode, int count, CFileIterator* iterator = nullptr) {
    static FileNameData s_files[70];
    for (uint32_t i = 0; i < 70; ++i)
        s_files[i].weight = 1.0f;
    CFileIterator local;
    CFileIterator& it = iterator ? *iterator : local;
    it.Init(s_files, files, mode, 0, nullptr);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(it.Next());
        out.push_back(int(it.Current() - s_files));
    }
    return out;
}

}  // namespace

TEST(AuFileIteration, Modes) {
    EXPECT_EQ(Picks(3, FILE_ITERATE_SEQUENTIAL, 4), (std::vector<int>{0, 1, 2, 0}));
    for (int round = 0; round < 20; ++round) {
        EXPECT_EQ(Picks(5, FILE_ITERATE_SHUFFLE_FIRST, 1)[0], 0);
        // A shuffle plays every file once per cycle.
        std::vector<int> cycle = Picks(5, FILE_ITERATE_SHUFFLE, 5);
        std::sort(cycle.begin(), cycle.end());
        EXPECT_EQ(cycle, (std::vector<int>{0, 1, 2, 3, 4}));
        // Weighted picks never repeat the current file.
        std::vector<int> weighted = Picks(3, FILE_ITERATE_WEIGHTED, 10);
        for (size_t i = 1; i < weighted.size(); ++i)
            EXPECT_NE(weighted[i], weighted[i - 1]);
    }
    CFileIterator it;
    Picks(65, FILE_ITERATE_SHUFFLE, 1, &it);
    EXPECT_EQ(it.Mode(), FILE_ITERATE_WEIGHTED);
    Picks(2, FILE_ITERATE_SHUFFLE_FIRST, 1, &it);
    EXPECT_EQ(it.Mode(), FILE_ITERATE_SEQUENTIAL);
}

// Weighted picks walk from the file after the current one and stop where the
// running weight reaches the draw: with one weighted file among weightless
// ones the picks alternate between it and the file after it.
TEST(AuFileIteration, WeightedPicksFollowTheWeightsFromAfterTheCurrentFile) {
    FileNameData files[4] = {};
    files[1].weight = 5.0f;
    CFileIterator it;
    it.Init(files, 4, FILE_ITERATE_WEIGHTED, 0, nullptr);
    std::vector<int> picks;
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(it.Next());
        picks.push_back(int(it.Current() - files));
        expected.push_back(1 + i % 2);
    }
    EXPECT_EQ(picks, expected);

    // No files: nothing to pick in any mode.
    for (uint8_t mode = FILE_ITERATE_WEIGHTED; mode <= FILE_ITERATE_SHUFFLE_FIRST_ONCE; ++mode) {
        it.Init(files, 0, mode, 0, nullptr);
        EXPECT_FALSE(it.Next()) << int(mode);
        EXPECT_EQ(it.Current(), nullptr) << int(mode);
    }
}

// A shuffle plays every file once in its first cycle; each later cycle plays
// the files other than the one that ended the last (and, in the once mode,
// other than file 0). The first-file modes open with file 0.
TEST(AuFileIteration, ShufflesAcrossCycles) {
    int opened[4] = {};
    for (int round = 0; round < 200; ++round) {
        for (uint8_t mode : {FILE_ITERATE_SHUFFLE, FILE_ITERATE_SHUFFLE_FIRST, FILE_ITERATE_SHUFFLE_FIRST_ONCE}) {
            const std::vector<int> picks = Picks(4, mode, 40);
            if (mode != FILE_ITERATE_SHUFFLE) {
                EXPECT_EQ(picks[0], 0) << int(mode);
            }
            std::vector<int> first(picks.begin(), picks.begin() + 4);
            std::sort(first.begin(), first.end());
            EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3})) << int(mode);
            const bool once = mode == FILE_ITERATE_SHUFFLE_FIRST_ONCE;
            if (mode == FILE_ITERATE_SHUFFLE)
                ++opened[picks[0]];
            const size_t cycle = once ? 2 : 3;
            for (size_t at = 4; at + cycle <= picks.size(); at += cycle) {
                std::vector<int> expected;
                for (int file = 0; file < 4; ++file) {
                    if (file != picks[at - 1] && !(once && file == 0))
                        expected.push_back(file);
                }
                std::vector<int> got(picks.begin() + long(at), picks.begin() + long(at + cycle));
                std::sort(got.begin(), got.end());
                ASSERT_EQ(got, expected) << int(mode) << " at " << at;
            }
        }
    }
    // A plain shuffle opens with any file alike (50 of 200 each).
    for (int file = 0; file < 4; ++file) {
        EXPECT_GE(opened[file], 25) << file;
        EXPECT_LE(opened[file], 75) << file;
    }
}

TEST(AuFileIteration, ModeFromDataOutsideTheFiveIsLoggedAndSequential) {
    AudioLogResetForTest();
    AudioLogOpen(AUDIO_LOG_TO_MEMORY);
    AudioLogSetLevel(1);
    CFileIterator it;
    EXPECT_EQ(Picks(3, 9, 4, &it), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(it.Mode(), FILE_ITERATE_SEQUENTIAL);
    TStrArray16 text;
    AudioLogTakeText(&text);
    ASSERT_GT(text.Count(), 0u);
    EXPECT_NE(std::u16string(text.Ptr(), text.Count()).find(u"Error: Invalid file iteration mode 9"),
              std::u16string::npos);
    AudioLogResetForTest();
}

TEST(AuFileIteration, ConditionRefusalReportsNoFile) {
    struct Refuse : IFileCondition {
        bool Check(uint64_t condition) override { return condition != 7; }
    } refuse;
    FileNameData files[2] = {};
    files[1].condition = 7;
    CFileIterator it;
    it.Init(files, 2, FILE_ITERATE_SEQUENTIAL, 0, &refuse);
    EXPECT_TRUE(it.Next());
    EXPECT_FALSE(it.Next());
}

TEST(AuVelocity, LargeJumpsKeepTheVelocity) {
    AuVelocityTracker tracker;
    const float a[3] = {1, 0, 0}, b[3] = {2, 0, 0}, far[3] = {1002, 0, 0};
    tracker.SetPosition(a);
    tracker.Update(1.0f, 1.0f);
    tracker.SetPosition(b);
    tracker.Update(1.5f, 1.0f);
    EXPECT_FLOAT_NEAR(tracker.velocity[0], 2.0f);
    tracker.SetPosition(far);
    tracker.Update(2.0f, 1.0f);
    EXPECT_FLOAT_NEAR(tracker.velocity[0], 2.0f);
}

// Each axis moves on its own; a start with one nonzero axis counts as a
// previous position, the origin does not, and the limit is in scaled units.
TEST(AuVelocity, TracksEveryAxisFromAPreviousPosition) {
    struct Case {
        float from[3];
        float to[3];
        float worldScale;
        float velocity[3];
    };
    const Case cases[] = {
        {{0, 0, 3}, {1, -2, 5}, 1.0f, {2, -4, 4}},
        {{0, 2, 0}, {0, 3, -1}, 1.0f, {0, 2, -2}},
        {{0, 0, 0}, {1, 0, 0}, 1.0f, {0, 0, 0}},
        {{0, 0, 3}, {1, -2, 5}, 100.0f, {0, 0, 0}},  // 600 scaled units a second
    };
    for (const Case& test : cases) {
        AuVelocityTracker tracker;
        tracker.SetPosition(test.from);
        tracker.Update(1.0f, test.worldScale);
        tracker.SetPosition(test.to);
        tracker.Update(1.5f, test.worldScale);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_NEAR(tracker.velocity[i], test.velocity[i]) << test.from[2] << " axis " << i;
    }
}

#include "Engine/Audio/AuContext.h"

TEST(AuObjectMemory, CountsAPropertySetAndItsEntriesWhileTheyLive) {
    const uint64_t before = Audio::AudioObjectMemory();
    {
        Audio::CPropertyManager set;
        set.SetFloat(1, 0.5f);
        set.SetFloat(2, 0.25f);
        set.SetFloat(1, 0.75f);  // the same entry
        EXPECT_EQ(Audio::AudioObjectMemory(),
                  before + sizeof(Audio::CPropertyManager) + 2 * sizeof(Audio::PropertyEntry));
    }
    EXPECT_EQ(Audio::AudioObjectMemory(), before);
}

namespace {

// A random parameter over the value range, moving on over the time range.
DynamicParamData RandomParameter(RandomParamData& random, const RangeData& value, const RangeData& time) {
    random = {};
    random.value = value;
    random.time = time;
    DynamicParamData data = {};
    data.type = 1;
    data.randomParamData = &random;
    return data;
}

struct NoInputs final : IDynamicParamProvider {
    float GetDistance() override { return 0.0f; }
    const float* GetGlobalProperty(uint64_t) override { return nullptr; }
    float GetScriptValue() override { return 0.0f; }
    const float* GetScriptProperty(uint64_t) override { return nullptr; }
    float GetAngle() override { return 0.0f; }
    float GetPlayTime() override { return 0.0f; }
};

}  // namespace

// A random parameter with a time range wanders: after its first value it
// ramps to new random values over random times; without a time range it
// keeps its first value.
TEST(AuDynamicParam, ARandomParameterWandersOverItsTimeRange) {
    NoInputs inputs;
    RandomParamData random = {};
    const DynamicParamData data = RandomParameter(random, {10.0f, 0.0f, 0}, {0.05f, 0.05f, 0});

    AuDynamicParam param;
    param.Setup(&inputs, &data, 0.0f, 10.0f, 0.0f);
    const float first = param.value;
    bool changed = false;
    for (int pass = 0; pass < 40 && !changed; ++pass) {
        param.Advance(0.1f);
        EXPECT_GE(param.value, 0.0f);
        EXPECT_LE(param.value, 10.0f);
        changed = std::fabs(param.value - first) > 1e-4f;
    }
    EXPECT_TRUE(changed);

    random.time = {0.0f, 0.0f, 0};
    AuDynamicParam still;
    still.Setup(&inputs, &data, 0.0f, 10.0f, 0.0f);
    const float kept = still.value;
    for (int pass = 0; pass < 5; ++pass)
        still.Advance(0.1f);
    EXPECT_FLOAT_NEAR(still.value, kept);
}

namespace {

// Inputs the test changes between passes; properties are asked by name.
struct Inputs final : IDynamicParamProvider {
    float GetDistance() override { return distance; }
    const float* GetGlobalProperty(uint64_t name) override {
        asked.push_back(name);
        return &global;
    }
    float GetScriptValue() override { return scriptValue; }
    const float* GetScriptProperty(uint64_t name) override {
        asked.push_back(name);
        return &script;
    }
    float GetAngle() override { return angle; }
    float GetPlayTime() override { return playTime; }
    float* Input(uint8_t type) {
        float* inputs[] = {&playTime, &distance, &angle, &script, &global, &scriptValue};
        return inputs[type];
    }
    float distance = 0, global = 0, scriptValue = 0, script = 0, angle = 0, playTime = 0;
    std::vector<uint64_t> asked;
};

}  // namespace

// An envelope (x -> x over 0..10) on each input, limited to 1..8: set up
// reads the input; each pass reads it again, except the script value, which
// is read once; properties are found by name once and followed after.
TEST(AuDynamicParam, EachInputDrivesItsEnvelopeWithinTheLimits) {
    EnvelopePointData points[] = {{0.0f, 0.0f}, {10.0f, 10.0f}};
    const struct {
        uint8_t type;
        float first, setup, later, advanced;
    } cases[] = {
        {0, 2.0f, 2.0f, 5.0f, 5.0f},  {1, 3.0f, 3.0f, 20.0f, 8.0f}, {2, 4.0f, 4.0f, 0.0f, 1.0f},
        {3, 9.0f, 8.0f, 6.5f, 6.5f},  {4, 0.5f, 1.0f, 7.0f, 7.0f},  {5, 6.0f, 6.0f, 2.0f, 6.0f},
    };
    for (const auto& c : cases) {
        Inputs inputs;
        EnvelopeData envelope = {};
        envelope.offsetParameter = 0x55;
        envelope.envelopePoint = {2, points};
        envelope.offsetType = c.type;
        DynamicParamData data = {};
        data.type = 2;
        data.envelopeData = &envelope;
        *inputs.Input(c.type) = c.first;
        AuDynamicParam param;
        param.Setup(&inputs, &data, 1.0f, 8.0f, 0.0f);
        EXPECT_FLOAT_NEAR(param.value, c.setup) << int(c.type);
        *inputs.Input(c.type) = c.later;
        param.Advance(0.1f);
        EXPECT_FLOAT_NEAR(param.value, c.advanced) << int(c.type);
        const bool property = c.type == 3 || c.type == 4;
        EXPECT_EQ(inputs.asked, property ? std::vector<uint64_t>{0x55} : std::vector<uint64_t>{}) << int(c.type);
    }
}

// A constant is limited; a random value is limited at set up only; without
// a definition the default stands and a pass changes nothing.
TEST(AuDynamicParam, ConstantAndRandomValuesAgainstTheLimits) {
    Inputs inputs;
    DynamicParamData constant = {};
    constant.value = 9.0f;
    AuDynamicParam fixed;
    fixed.Setup(&inputs, &constant, 0.0f, 8.0f, 3.0f);
    EXPECT_FLOAT_NEAR(fixed.value, 8.0f);
    fixed.Advance(0.1f);
    EXPECT_FLOAT_NEAR(fixed.value, 8.0f);

    RandomParamData random = {};
    const DynamicParamData data = RandomParameter(random, {30.0f, 20.0f, 0}, {0.1f, 0.1f, 0});
    AuDynamicParam wandering;
    wandering.Setup(&inputs, &data, 0.0f, 10.0f, 0.0f);
    EXPECT_FLOAT_NEAR(wandering.value, 10.0f);
    wandering.Advance(0.05f);
    EXPECT_GE(wandering.value, 20.0f);
    EXPECT_LE(wandering.value, 30.0f);

    AuDynamicParam plain;
    plain.Setup(&inputs, nullptr, 0.0f, 1.0f, 4.0f);
    EXPECT_FLOAT_NEAR(plain.value, 4.0f);
    plain.Advance(0.1f);
    EXPECT_FLOAT_NEAR(plain.value, 4.0f);
    AuDynamicParam unprovided;
    unprovided.Setup(nullptr, &constant, 0.0f, 8.0f, 3.0f);
    EXPECT_FLOAT_NEAR(unprovided.value, 3.0f);

    // The type picks the record: one of another kind beside it is unused,
    // and a type without its record keeps the default.
    EnvelopePointData points[] = {{0.0f, 5.0f}};
    EnvelopeData envelope = {};
    envelope.envelopePoint = {1, points};
    DynamicParamData mixed = data;
    mixed.envelopeData = &envelope;
    mixed.value = 2.0f;
    const struct {
        uint8_t type;
        bool withRandom, withEnvelope;
        float expected;
    } kinds[] = {{0, true, true, 2.0f}, {2, true, true, 5.0f}, {1, false, true, 6.0f}, {2, true, false, 6.0f}};
    for (const auto& k : kinds) {
        mixed.type = k.type;
        mixed.randomParamData = k.withRandom ? &random : nullptr;
        mixed.envelopeData = k.withEnvelope ? &envelope : nullptr;
        AuDynamicParam kind;
        kind.Setup(&inputs, &mixed, 0.0f, 8.0f, 6.0f);
        EXPECT_FLOAT_NEAR(kind.value, k.expected) << int(k.type);
        kind.Advance(0.1f);
        EXPECT_FLOAT_NEAR(kind.value, k.expected) << int(k.type);
    }
}
