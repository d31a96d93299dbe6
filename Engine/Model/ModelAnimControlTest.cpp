/*
 * Checks a single play's control and the layer that holds such controls. The control turns time
 * into a clock through its speed, and calls such as Stop, EaseIn and EndLoop write their result,
 * in clock values, to the attached kit control, where the tests read it back. A control marked as
 * deferred has no kit control yet: it records these calls with their times, and ReplayCommands
 * applies them after Bind and AttachKitControl. Events and override bones are kept on the control
 * itself. The remaining tests cover additive bone masks, root transforms and how a layer combines
 * its controls.
 */
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelRetarget.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace NModel;

namespace {

CModelAnimRequest Request(uint32_t flags = 0) {
    CModelAnimRequest request;
    request.Set(7, 0);
    request.flags = flags;
    return request;
}

// A control made at time `start` whose kit control plays a one-second
// animation for `length` seconds from start (no eases).
struct Played {
    // A negative length makes the play endless. The kit control starts at the same clock value as
    // the control, so the two clocks agree from the beginning.
    Played(float start, float length, uint32_t flags = 0) : control(1, 0, start, Request(flags)) {
        control.AttachKitControl(ModelGrannyCreateControl(nullptr, &animation, nullptr, nullptr, nullptr, 0, start,
                                                          0.0f, false, 1.0f, -1.0f, 0.0f, length, 0.0f));
    }
    // Declared before the control, so it is ready when the constructor body takes its address and
    // is destroyed after the control whose kit control plays it.
    Kit::KitAnimation animation = {"anim", 1.0f, 1.0f / 30, 0, nullptr};
    CModelAnimControl control;
};

}  // namespace

TEST(ModelAnimControl, SpeedChangesRebaseTheClock) {
    Played played(10.0f, -1.0f);
    CModelAnimControl& c = played.control;
    EXPECT_FLOAT_NEAR(c.GetClock(), 10.0f);
    // The change happens at time 10, clock 10. One second later at speed 2 the clock has moved by
    // 2, to 12.
    c.SetSpeed(2.0f);
    c.SetTime(11.0f);
    EXPECT_FLOAT_NEAR(c.GetClock(), 12.0f);
    // Going back to speed 1 must take the current pair, time 11 and clock 12, as the new base.
    // Scaling from the original start would give 11 and make the play jump back.
    c.SetSpeed(1.0f);
    EXPECT_FLOAT_NEAR(c.MapClock(11.0f), 12.0f) << "no jump at the change";
    c.Advance(1.0f);
    EXPECT_FLOAT_NEAR(c.GetTime(), 12.0f);
    EXPECT_FLOAT_NEAR(c.GetClock(), 13.0f);

    // The pause holds the clock at 13 however far Advance goes, so an ease-out could not progress.
    // Stop therefore completes at 13 and sets no ease.
    c.SetPaused(true);
    c.Advance(5.0f);
    EXPECT_FLOAT_NEAR(c.GetClock(), 13.0f);
    c.Stop(0.5f);
    EXPECT_FLOAT_NEAR(Kit::KitGetControlCompletionClock(c.GetKitControl()), 13.0f) << "paused: at once";
    EXPECT_FALSE(Kit::KitGetControlEaseOut(c.GetKitControl()));
}

TEST(ModelAnimControl, EndLoopFinishesThePassOrWhatIsLeft) {
    {
        // 0.1 s left of two passes: ease out over what is left.
        Played played(0.0f, 2.0f, REQUEST_FLAG_HOLD);
        played.control.SetTime(1.9f);
        // The ease asked for is 0.2 s but 0.1 s is left, so it is cut to run from 1.9 to 2.0 and
        // the completion does not move. As the play was in its last pass anyway, it is not marked
        // as ending and keeps its hold.
        played.control.EndLoop(0.2f, false);
        Kit::KitControl* kit = played.control.GetKitControl();
        EXPECT_NEAR(Kit::KitGetControlCompletionClock(kit), 2.0f, 1e-5);
        float start, end;
        Kit::KitGetControlEaseCurve(kit, true, &start, &end);
        EXPECT_NEAR(start, 1.9f, 1e-5);
        EXPECT_NEAR(end, 2.0f, 1e-5);
        EXPECT_EQ(played.control.GetStateFlags() & ANIM_STATE_ENDING, 0u);
        EXPECT_NE(played.control.GetStateFlags() & ANIM_STATE_KEEP, 0u);
    }
    {
        // 3 s left, half way through a pass: end at the end of this pass.
        Played played(0.0f, 5.5f, REQUEST_FLAG_HOLD);
        played.control.SetTime(2.5f);
        // Passes last 1 s, so the one running at 2.5 ends at 3.0, well before the 5.5 first asked
        // for. The ease covers 2.8 to 3.0 and stands at 0.5 at 2.9.
        played.control.EndLoop(0.2f, false);
        Kit::KitControl* kit = played.control.GetKitControl();
        EXPECT_NEAR(Kit::KitGetControlCompletionClock(kit), 3.0f, 1e-5);
        EXPECT_NEAR(Kit::KitGetControlEaseOutAt(kit, 2.9f), 0.5f, 1e-4);
        EXPECT_FALSE(Kit::KitGetControlEaseIn(kit));
        // Compares the whole flag word: ending is set, and the keep state that came from the hold
        // flag is gone.
        EXPECT_EQ(played.control.GetStateFlags(), ANIM_STATE_ENDING);
    }
}

// An ease-in starts at the kit clock and lasts its duration at the speed,
// from 0 or from the current ease value; it ends any ease-out, and one of no
// length, or from a full value, is no ease at all. It answers the kit clock
// at which it ends.
TEST(ModelAnimControl, EaseInRunsFromNowOverTheDurationAtTheSpeed) {
    Played played(0.0f, -1.0f);
    CModelAnimControl& c = played.control;
    Kit::KitControl* kit = c.GetKitControl();
    c.SetSpeed(2.0f);
    c.SetTime(1.0f);  // clock 2
    // Switched on beforehand, so that the check below can show EaseIn switching it off.
    Kit::KitSetControlEaseOut(kit, true);
    // Half a second at speed 2 is 1.0 on the clock, so the ease runs from 2.0 to 3.0.
    EXPECT_FLOAT_NEAR(c.EaseIn(0.5f, false), 3.0f);
    ASSERT_TRUE(Kit::KitGetControlEaseIn(kit));
    EXPECT_FALSE(Kit::KitGetControlEaseOut(kit));
    float start, end;
    Kit::KitGetControlEaseCurve(kit, false, &start, &end);
    EXPECT_FLOAT_NEAR(start, 2.0f);
    EXPECT_FLOAT_NEAR(end, 3.0f);
    EXPECT_NEAR(Kit::KitGetControlEaseInAt(kit, 2.0f), 0.0f, 1e-5);
    EXPECT_NEAR(Kit::KitGetControlEaseInAt(kit, 3.0f), 1.0f, 1e-5);

    // From the current value, full here: no ease.
    Played full(0.0f, -1.0f);
    // The second argument chooses to start from the current ease value instead of 0. That value is
    // already 1 here, so nothing is left to ease.
    full.control.EaseIn(0.5f, true);
    EXPECT_FALSE(Kit::KitGetControlEaseIn(full.control.GetKitControl()));
    // No length: no ease; the shortest length is one.
    c.EaseIn(0.0f, false);
    EXPECT_FALSE(Kit::KitGetControlEaseIn(kit));
    c.SetSpeed(1.0f);
    c.EaseIn(1e-6f, false);
    EXPECT_TRUE(Kit::KitGetControlEaseIn(kit));
}

// Ending the loop with a pass left eases out over the end of the pass and
// keeps the ease-out's length for later speed changes; without a length it
// ends the ease-out there is.
TEST(ModelAnimControl, EndLoopEasesOutOverTheEndOfThePass) {
    struct Case {
        float easeOut;
        bool eased;
    } cases[] = {{0.2f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.easeOut);
        Played played(0.0f, 5.5f, REQUEST_FLAG_HOLD);
        Kit::KitControl* kit = played.control.GetKitControl();
        // Starts the flag at the opposite of what is expected, so that the test passes just when
        // EndLoop really sets it, in both cases.
        Kit::KitSetControlEaseOut(kit, !c.eased);
        played.control.SetTime(2.5f);
        played.control.EndLoop(c.easeOut, false);
        EXPECT_NEAR(Kit::KitGetControlCompletionClock(kit), 3.0f, 1e-5);
        EXPECT_EQ(Kit::KitGetControlEaseOut(kit), c.eased);
        // The length is stored in seconds, not as a clock span, so it can be applied again when
        // the speed changes.
        EXPECT_FLOAT_NEAR(played.control.GetEaseOutDuration(), c.eased ? 0.2f : 0.0f);
    }
}

TEST(ModelAnimControl, StopEasesOutAtTheSpeed) {
    Played played(0.0f, -1.0f);
    CModelAnimControl& c = played.control;
    c.SetSpeed(2.0f);
    c.SetTime(1.0f);  // clock 2
    // Clock 2 plus 0.5 s at speed 2 gives an end at 3.0.
    c.Stop(0.5f);
    EXPECT_NEAR(Kit::KitGetControlCompletionClock(c.GetKitControl()), 3.0f, 1e-5);
    // A later speed change keeps the end and moves the start of the ease.
    c.SetSpeed(1.0f);
    float start, end;
    Kit::KitGetControlEaseCurve(c.GetKitControl(), true, &start, &end);
    EXPECT_NEAR(end, 3.0f, 1e-5);
    EXPECT_NEAR(start, 2.5f, 1e-5);
}

TEST(ModelAnimControl, EventsFireInTheirWindow) {
    // No kit control is attached: storing, finding and firing events works without one.
    CModelAnimControl c(1, 0, 0.0f, Request());
    float time = -1.0f;
    bool fromEnd = true;
    // An unknown token gives false and leaves both outputs as they were, which is why they start
    // with values no event here has.
    EXPECT_FALSE(c.GetEvent(5, &time, &fromEnd));
    EXPECT_FLOAT_NEAR(time, -1.0f);
    EXPECT_TRUE(fromEnd);

    c.SetEvent(1, 0.9f, false);
    c.SetEvent(2, 0.8f, false);
    c.SetEvent(3, 0.25f, true);  // position 2 - 0.25
    // A token that is already present is updated in its place, so event 2 moves from 0.8 to 0.5
    // and no second entry appears.
    c.SetEvent(2, 0.5f, false);  // updates
    ASSERT_TRUE(c.GetEvent(2, &time, &fromEnd));
    EXPECT_FLOAT_NEAR(time, 0.5f);
    EXPECT_FALSE(fromEnd);

    struct Case {
        float from, to;
        std::vector<uint64_t> fired;
    };
    // For a length of 2 the events sit at 0.9, 0.5 and 1.75. A forward window includes its start
    // and not its end: 0.5 to 0.9 fires event 2 but not event 1. A window whose end is below its
    // start wraps: 0.8 to 0.1 fires 0.9 and 1.75. When wrapping, an event exactly at the start
    // does not fire, so 0.5 to 0.1 leaves out event 2.
    for (const Case& w : {Case{0.8f, 0.1f, {1, 3}}, Case{0.5f, 0.9f, {2}}, Case{0.9f, 2.0f, {1, 3}},
                          Case{0.5f, 0.1f, {1, 3}}}) {
        std::vector<uint64_t> fired;
        // The callback is a plain function with a context pointer, so the lambda captures nothing
        // and gets the vector through that pointer.
        c.FireEventsInWindow(w.from, w.to, 2.0f,
                             [](void* context, uint64_t token) {
                                 static_cast<std::vector<uint64_t>*>(context)->push_back(token);
                             },
                             &fired);
        EXPECT_EQ(fired, w.fired) << w.from << ".." << w.to;
    }
    c.RemoveEvent(1);
    // Both output pointers may be null when the caller just wants to know whether the event
    // exists.
    EXPECT_FALSE(c.GetEvent(1, nullptr, nullptr));
    EXPECT_TRUE(c.GetEvent(3, nullptr, nullptr));
    EXPECT_TRUE(c.HasEvents());
}

TEST(ModelAnimControl, AdditiveControlsMaskBonesTheSourceLacks) {
    std::vector<Kit::KitBone> sourceBones(2), targetBones(3);
    const char* sourceNames[2] = {"root", "arm"};
    const char* targetNames[3] = {"root", "tail", "arm"};
    // Parent i - 1 makes a simple chain, with -1 marking the root.
    for (int i = 0; i < 2; ++i)
        sourceBones[i] = {sourceNames[i], i - 1, {}, {}, 0.0f, {}};
    for (int i = 0; i < 3; ++i)
        targetBones[i] = {targetNames[i], i - 1, {}, {}, 0.0f, {}};
    Kit::KitSkeleton sourceSkeleton = {"a", 2, sourceBones.data(), 0, {}};
    Kit::KitSkeleton targetSkeleton = {"b", 3, targetBones.data(), 0, {}};
    const Kit::KitModel source = {"a", &sourceSkeleton, {}, 0, nullptr, {}};
    const Kit::KitModel target = {"b", &targetSkeleton, {}, 0, nullptr, {}};

    // Declared outside the block so that the mask can be read after the controls, and their hold
    // on the shared retargeter, are gone.
    CBitArray bits;
    {
        CModelAnimControl first(1, 0, 0.0f, Request());
        CModelAnimControl second(2, 1, 0.0f, Request());
        first.AdditiveSetup(&source, &target);
        second.AdditiveSetup(&source, &target);
        // Two controls with the same pair of models share one retargeter, held by a reference from
        // each.
        EXPECT_EQ(first.GetRetargeter(), second.GetRetargeter());
        EXPECT_EQ(first.GetRetargeter()->GetReferenceCount(), 2u);
        EXPECT_TRUE(first.IsAdditive());
        // Bones are indexed as in the target and matched by name: target bone 2, "arm", is bone 1
        // in the source, so it counts in full. Target bone 1, "tail", has no counterpart and gets
        // weight 0.
        EXPECT_FLOAT_NEAR(first.GetBoneEffectiveWeight(2), 1.0f);
        EXPECT_FLOAT_NEAR(first.GetBoneEffectiveWeight(1), 0.0f);
        first.AddEffectiveBones(&bits);
        // A death test runs its statement in a child process, so the failed second setup leaves
        // this control usable.
        EXPECT_DEATH(first.AdditiveSetup(&source, &target), "AdditiveSetup called more than once");
        CModelAnimControl plain(3, 2, 0.0f, Request());
        EXPECT_DEATH(plain.AddEffectiveBones(&bits), "AddEffectiveBones called on non-additive");
    }
    ASSERT_EQ(bits.Count(), 1u);
    // Bits 0 and 2 are set for "root" and "arm", and bit 1 is clear for "tail". Three bones fit in
    // one word of the array.
    EXPECT_EQ(bits[0], 0x5u);
}

TEST(ModelAnimControl, RootTransformSkipsTheIdentityAndIsSetOnce) {
    Mat34 matrix;
    // An identity matrix in the request is treated as no transform at all, which leaves the single
    // assignment free for the SetRootTransform call below.
    MathMat34Identity(&matrix);
    CModelAnimRequest request = Request();
    request.rootTransform = &matrix;
    CModelAnimControl c(1, 0, 0.0f, request);
    EXPECT_EQ(c.GetRootTransform(), nullptr);
    EXPECT_STREQ(c.GetTypeName(), "Standard");
    Mat34 moved;
    // The matrix is split back into position, scale and rotation. The rotation is the identity
    // quaternion, whose w is the last of its four values.
    MathMat34FromQuatScaleTranslation(&moved, Vec3{2, 2, 2}, Vec3{1, 2, 3}, Quat{0, 0, 0, 1});
    c.SetRootTransform(moved);
    ASSERT_NE(c.GetRootTransform(), nullptr);
    EXPECT_NEAR(c.GetRootTransform()->Position[2], 3.0f, 1e-5);
    EXPECT_NEAR(c.GetRootTransform()->ScaleShear[1][1], 2.0f, 1e-5);
    EXPECT_NEAR(c.GetRootTransform()->Orientation[3], 1.0f, 1e-5);
    // Setting it again is a fatal error, not an overwrite.
    EXPECT_DEATH(c.SetRootTransform(moved), "!m_rootTransform");
}

TEST(ModelAnimLayer, BoundsAreWeightedByEffectiveWeightAndEventsAreFound) {
    CModelAnimLayer layer(0, nullptr);
    std::vector<ModelAnimationData> parts(3);
    const float centers[3] = {0.0f, 4.0f, 100.0f};
    const float radii[3] = {1.0f, 5.0f, 100.0f};
    // With weights 1 and 3 the centre is (0 * 1 + 4 * 3) / 4 = 3 and the radius (1 * 1 + 5 * 3) /
    // 4 = 4. The third has weight 0, so its large values do not count.
    const float weights[3] = {1.0f, 3.0f, 0.0f};  // the third eased out
    Kit::KitAnimation animation = {"anim", 1.0f, 1.0f / 30, 0, nullptr};
    for (int i = 0; i < 3; ++i) {
        memset(&parts[i], 0, sizeof(ModelAnimationData));
        parts[i].center[0] = centers[i];
        parts[i].radius = radii[i];
        auto* control = new CModelAnimControl(static_cast<uint32_t>(i + 1), static_cast<uint32_t>(i), 0.0f, Request());
        control->Bind(&parts[i], 1.0f);
        Kit::KitControl* kit = ModelGrannyCreateControl(nullptr, &animation, nullptr, nullptr, nullptr, 0, 0.0f, 0.0f,
                                                        false, 1.0f, -1.0f, 0.0f, -1.0f, 0.0f);
        Kit::KitSetControlWeight(kit, weights[i]);
        control->AttachKitControl(kit);
        layer.m_controls.Add(control);
    }
    float bounds[4];
    layer.GetAnimationBounds(bounds);
    EXPECT_FLOAT_NEAR(bounds[0], 3.0f);
    EXPECT_FLOAT_NEAR(bounds[3], 4.0f);
    EXPECT_FALSE(layer.HasEvents());
    // A single control with an event is enough for the layer to report events.
    layer.m_controls[2]->SetEvent(9, 0.5f, false);
    EXPECT_TRUE(layer.HasEvents());

    layer.Stop(0.0f);
    // Brings the total weight to 0, the case in which a weighted mean would divide by zero. The
    // bounds must then come out as zeros.
    for (int i = 0; i < 3; ++i)
        Kit::KitSetControlWeight(layer.m_controls[i]->GetKitControl(), 0.0f);
    layer.GetAnimationBounds(bounds);
    EXPECT_FLOAT_NEAR(bounds[0], 0.0f);
    EXPECT_FLOAT_NEAR(bounds[3], 0.0f);
}

TEST(ModelAnimControl, AWaitingControlKeepsItsOperationsAndReplaysThemAtTheirTimes) {
    CModelAnimControl c(1, 0, 10.0f, Request(REQUEST_FLAG_HOLD));
    // Stands in for a play whose animation has not arrived, so the calls below are recorded
    // instead of acting on a kit control.
    c.m_deferred = true;
    c.SetWeight(0.5f);
    c.SetTime(10.5f);
    // The end of the ease is answered at once from the control's own clock, 10.5 + 0.3, although
    // there is no kit control to ask.
    EXPECT_FLOAT_NEAR(c.EaseIn(0.3f, false), 10.8f);
    c.SetTime(11.0f);
    c.Stop(0.5f);
    // In call order: 12 bytes for SetWeight, 16 for EaseIn and 12 for Stop. SetTime adds no record
    // of its own.
    EXPECT_EQ(c.GetCommandBytes(), 12u + 16u + 12u);
    EXPECT_FLOAT_NEAR(c.GetWeight(), 0.5f) << "queries answer from what was asked";
    EXPECT_FALSE(c.GetStateFlags() & ANIM_STATE_KEEP) << "a stop ends the keep at once";
    c.SetTime(12.0f);

    Kit::KitAnimation animation = {"anim", 1.0f, 1.0f / 30, 0, nullptr};
    // The order matters: the kit control has to be attached before the replay, since the recorded
    // calls are carried out on it.
    c.Bind(nullptr, 1.0f);
    c.AttachKitControl(ModelGrannyCreateControl(nullptr, &animation, nullptr, nullptr, nullptr, 0, c.GetClock(), 0.0f,
                                                false, 1.0f, -1.0f, 0.0f, -1.0f, 0.0f));
    c.ReplayCommands();
    Kit::KitControl* kit = c.GetKitControl();
    EXPECT_EQ(c.GetCommandBytes(), 0u);
    EXPECT_FLOAT_NEAR(Kit::KitGetControlWeight(kit), 0.5f);
    float start, end;
    Kit::KitGetControlEaseCurve(kit, false, &start, &end);
    EXPECT_FLOAT_NEAR(start, 10.5f) << "the ease-in starts when it was asked for";
    EXPECT_FLOAT_NEAR(end, 10.8f);
    // The stop was asked for at 11.0 with 0.5 s of ease. Replayed at the current time of 12 it
    // would have ended at 12.5, and the play would not yet be complete.
    EXPECT_FLOAT_NEAR(Kit::KitGetControlCompletionClock(kit), 11.5f) << "the stop eases out from its own time";
    EXPECT_FLOAT_NEAR(c.GetClock(), 12.0f) << "back at the current time";
    EXPECT_TRUE(c.IsComplete());

    // Bound, the operations act at once.
    c.SetWeight(0.25f);
    EXPECT_EQ(c.GetCommandBytes(), 0u);
    EXPECT_FLOAT_NEAR(Kit::KitGetControlWeight(kit), 0.25f);
}

TEST(ModelAnimControl, EndLoopOnAWaitingControlMarksItEnding) {
    CModelAnimControl c(1, 0, 0.0f, Request(REQUEST_FLAG_HOLD));
    c.m_deferred = true;
    c.EndLoop(0.2f, false);
    c.CompleteAt(3.0f);
    // The state flags change when the call is made, not at the replay, so a caller sees the play
    // as ending while it still waits.
    EXPECT_EQ(c.GetStateFlags() & (ANIM_STATE_ENDING | ANIM_STATE_KEEP), ANIM_STATE_ENDING);
    EXPECT_EQ(c.GetCommandBytes(), 16u + 12u);
}

TEST(ModelAnimControl, OverrideBonesAreKeptOnceAndResolvedByShortName) {
    CModelAnimControl c(1, 0, 0.0f, Request());
    const uint64_t hand = TokenFromStringA("hand");
    // The second call with the same token adds nothing, and so a single RemoveOverrideBone is
    // enough below.
    c.AddOverrideBone(hand);
    c.AddOverrideBone(hand);
    c.AddOverrideBone(TokenFromStringA("tail"));
    Kit::KitBone bones[2] = {};
    bones[0].Name = "root";
    bones[0].ParentIndex = -1;
    // Matches the token for "hand": the part of the name up to the colon is ignored.
    bones[1].Name = "L:hand";
    Kit::KitSkeleton skeleton = {"s", 2, bones, 0, {}};
    const TFArray<CModelAnimOverrideBone>& entries = c.ResolveOverrideBones(&skeleton);
    ASSERT_EQ(entries.Count(), 2u);
    EXPECT_EQ(entries[0].bone, 1);
    // A bone the skeleton lacks keeps its entry with index -1, so users of the list must check the
    // index.
    EXPECT_EQ(entries[1].bone, -1);
    c.RemoveOverrideBone(hand);
    ASSERT_EQ(c.ResolveOverrideBones(&skeleton).Count(), 1u);
    EXPECT_EQ(c.ResolveOverrideBones(&skeleton)[0].token, TokenFromStringA("tail"));
}

TEST(ModelAnimControl, AWaitingControlKeepsItsEventsByToken) {
    CModelAnimControl c(1, 0, 0.0f, Request());
    c.m_deferred = true;
    const uint64_t a = 0xA;
    c.SetEvent(a, 1.0f, false);
    // Replaces the first event of this token. Had both been kept, the one RemoveEvent below would
    // leave an event behind.
    c.SetEvent(a, 2.0f, false);
    c.RemoveEvent(a);
    float time = -1.0f;
    bool fromEnd = true;
    EXPECT_FALSE(c.GetEvent(a, &time, &fromEnd));
    EXPECT_FLOAT_NEAR(time, -1.0f) << "outputs untouched";
    c.SetEvent(a, 3.0f, true);
    ASSERT_TRUE(c.GetEvent(a, &time, &fromEnd));
    EXPECT_FLOAT_NEAR(time, 3.0f);
    EXPECT_TRUE(fromEnd);
    EXPECT_EQ(c.GetCommandBytes(), 0u) << "events live on the control itself";
}

// A play to the end of the animation starts at its offset; from an offset at
// or beyond the end it shows the animation's last moment, for a moment.
TEST(ModelAnimLayer, APlayToTheEndFromItsOffsetEndsWithTheAnimation) {
    Kit::KitAnimation kit = {"anim", 1.0f, 1.0f / 30, 0, nullptr};
    ModelAnimationData animation;
    memset(&animation, 0, sizeof(animation));
    animation.data = {static_cast<uint32_t>(sizeof(kit)), reinterpret_cast<uint8_t*>(&kit)};
    struct Case {
        float offset;
        float local;
        float completion;
    };
    // Made at time 2.0. From offset 0.25 there is 0.75 s left, so it ends at 2.75. Offsets 1.0 and
    // 1.5 are both pulled back to 0.9999, just short of the end, so a last pose is shown for
    // 0.0001 s.
    const Case cases[] = {{0.25f, 0.25f, 2.75f}, {1.0f, 0.9999f, 2.0001f}, {1.5f, 0.9999f, 2.0001f}};
    for (const Case& c : cases) {
        CModelAnimLayer layer(0, nullptr);
        CModelAnimRequest request = Request();
        request.length = 0.0f;
        request.offset = c.offset;
        const CModelAnimPrepared prepared = {3, 0, nullptr, {&animation, nullptr, nullptr}};
        IAnimationControl* out = nullptr;
        layer.CreateControls(2.0f, 1, &request, &prepared, &out);
        auto* control = dynamic_cast<CModelAnimControl*>(out);
        ASSERT_TRUE(control && control->GetKitControl()) << c.offset;
        EXPECT_NEAR(Kit::KitGetControlClampedLocalClock(control->GetKitControl()), c.local, 1e-4) << c.offset;
        EXPECT_NEAR(control->GetCompletionTime(), c.completion, 1e-4) << c.offset;
    }
}

// A play waiting for its animation answers as one that plays nothing yet;
// once it knows the length (its file loading) it answers from the simulation.
TEST(ModelAnimControl, AWaitingControlAnswersAsOneThatPlaysNothingYet) {
    CModelAnimRequest request = Request();
    request.speed = 2.0f;
    request.length = 0.0f;  // one pass
    CModelAnimControl c(1, 0, 10.0f, request);
    c.m_deferred = true;
    c.SetEvent(0xA, 0.5f, false);
    // The requested speed of 2 is not reported while nothing plays; the neutral 1 is.
    EXPECT_FLOAT_NEAR(c.GetSpeed(), 1.0f);
    EXPECT_FLOAT_NEAR(c.GetEaseMultiplier(), 0.0f);
    EXPECT_FLOAT_NEAR(c.GetEffectiveWeight(), 0.0f);
    EXPECT_FLOAT_NEAR(c.GetDurationLeft(), 0.0f);
    EXPECT_FLOAT_NEAR(c.GetLocalClock(false), 0.0f);
    EXPECT_FALSE(c.HasEvents()) << "events count once it binds";
    // Having no time left does not make a waiting play complete. If it did, it could be dropped
    // before its animation arrives.
    EXPECT_FALSE(c.IsComplete());
    EXPECT_STREQ(c.GetTypeName(), "Deferred");

    // With a length of 2 s at speed 2, one pass takes 1 s, which is the time left expected below.
    // The control is still not bound, as its type name shows.
    c.BeginSimulation(2.0f);
    EXPECT_STREQ(c.GetTypeName(), "Smart Deferred");
    EXPECT_FLOAT_NEAR(c.GetSpeed(), 2.0f) << "the simulation runs at the rate";
    EXPECT_FLOAT_NEAR(c.GetEaseMultiplier(), 1.0f);
    EXPECT_FLOAT_NEAR(c.GetDurationLeft(), 1.0f);

    c.Bind(nullptr, 2.0f);
    EXPECT_FLOAT_NEAR(c.GetSpeed(), 2.0f);
    // The event set while waiting was kept and starts to count with Bind, even though no kit
    // control is attached here.
    EXPECT_TRUE(c.HasEvents());
    EXPECT_STREQ(c.GetTypeName(), "Standard");
}
